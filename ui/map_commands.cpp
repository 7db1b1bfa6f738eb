/*
 * Undo steps for the character map. CharCommand rewrites single characters and folds the commands
 * of one stroke into one; MapCommand swaps the whole map. Both write through the document, and
 * each keeps its serial and the head before it so that the document can tell which map step is
 * applied. Each selects the touched character only on a step through the history, not on the first
 * redo that makes the edit.
 */
#include "ui/map_commands.h"

#include "ui/document.h"

#include <algorithm>

namespace tavrin {

// The serial is drawn when the command is made, and the head current at that moment becomes
// head_before.
CharCommand::CharCommand(Document& document, int c, const CharRows& before, const CharRows& after,
                         int stroke, const QString& text)
    : QUndoCommand(text), document_(document),
      stroke_(stroke), place_{document.Next_Serial(), document.Head()}, pieces_{
                                                                            {c, before, after}} {}

// A step through the history selects the character it touched first, so that the user sees it.
void CharCommand::undo() {
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece)
        document_.Apply_Char(piece->c, piece->before);
    document_.Set_Head(place_.head_before);
    document_.Select_Char(pieces_.front().c);
}

void CharCommand::redo() {
    for (const Piece& piece : pieces_)
        document_.Apply_Char(piece.c, piece.after);
    document_.Set_Head(place_.serial);
    if (pushed_)
        document_.Select_Char(pieces_.front().c);
    pushed_ = true;
}

bool CharCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const CharCommand*>(other);
    // Qt merges only commands with equal ids other than -1, and only a stroke command returns
    // kStrokeId, so other is a CharCommand; stroke 0 never merges.
    if (next->stroke_ != stroke_)
        return false;
    for (const Piece& added : next->pieces_) {
        // A character touched again keeps its first before and takes the newest after: rows A→B
        // then B→C become one piece A→C.
        const auto same = std::ranges::find(pieces_, added.c, &Piece::c);
        if (same != pieces_.end())
            same->after = added.after;
        else
            pieces_.push_back(added);
    }
    // A stroke that ends where it began leaves nothing to undo.
    setObsolete(std::ranges::all_of(pieces_, [](const Piece& p) { return p.after == p.before; }));
    // The stack drops an obsolete command, so the head falls back to the step before it.
    document_.Set_Head(isObsolete() ? place_.head_before : place_.serial);
    return true;
}

MapCommand::MapCommand(Document& document, Bytes before, Bytes after, int touched,
                       const QString& text)
    : QUndoCommand(text), document_(document),
      touched_(touched), place_{document.Next_Serial(), document.Head()},
      before_(std::move(before)), after_(std::move(after)) {}

void MapCommand::undo() {
    document_.Apply_Map(before_);
    document_.Set_Head(place_.head_before);
    document_.Select_Char(touched_);
}

void MapCommand::redo() {
    document_.Apply_Map(after_);
    document_.Set_Head(place_.serial);
    if (pushed_)
        document_.Select_Char(touched_);
    pushed_ = true;
}

bool Is_Map_Step(const QUndoCommand* step) {
    return dynamic_cast<const CharCommand*>(step) || dynamic_cast<const MapCommand*>(step);
}

} // namespace tavrin
