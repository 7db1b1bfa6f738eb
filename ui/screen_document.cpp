/*
 * Turns screen edits into ScreenCommand steps on the map document's undo stack, and the codes
 * change only through Apply, which the commands call. Each step gets a new serial. head_ holds the
 * serial of the latest applied screen step and saved_head_ the serial at the last save, so the
 * screen is modified when the two differ. Steps merge by a key made of the epoch and a run number.
 * A typing run takes a new number when typing starts on a new row or starts again after something
 * ended it. A stroke's number comes from New_Stroke.
 */
#include "ui/screen_document.h"

#include "ui/document.h"
#include "ui/screen_commands.h"

#include <QUndoStack>

#include <algorithm>

namespace tavrin {

ScreenDocument::ScreenDocument(Document& document, QObject* parent)
    : QObject(parent), document_(document) {}

ScreenDocument::~ScreenDocument() = default;

void ScreenDocument::Set_Codes(const ScreenCodes& codes, int cursor, const QString& step_name) {
    std::vector<Change> changes;
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const int code = codes[static_cast<std::size_t>(cell)];
        // A code that Is_Screen_Code rejects is stored as 0.
        const std::uint8_t after = Is_Screen_Code(code) ? static_cast<std::uint8_t>(code) : 0;
        // Only cells that differ become changes, so an identical screen pushes no step.
        if (after != text_.Code(cell))
            changes.push_back({cell, text_.Code(cell), after});
    }
    Push(std::move(changes), cursor, step_name);
}

std::vector<ScreenDocument::Change> ScreenDocument::Change_Of(int cell, int code) const {
    if (text_.Code(cell) == code)
        return {};
    return {{cell, text_.Code(cell), static_cast<std::uint8_t>(code)}};
}

bool ScreenDocument::Put(int cell, int code, const QString& step_name, int stroke) {
    if (cell < 0 || cell >= kScreenCells || !Is_Screen_Code(code))
        return false;
    // A non-zero stroke merges with that stroke's other Puts; stroke 0 gives merge id -1, which
    // merges with nothing.
    Push(Change_Of(cell, code), text_.Cursor(), step_name,
         stroke != 0 ? ScreenCommand::kStrokeId : -1, stroke);
    return true;
}

bool ScreenDocument::Type(int code) {
    if (!Is_Screen_Code(code))
        return false;
    const int cell = text_.Cursor();
    const int row = cell / kScreenColumns;
    // typing_row_ is -1 after a cursor move, an undo, a redo or a save, so the next Type also
    // starts a new run here.
    if (row != typing_row_) {
        ++typing_;
        typing_row_ = row;
    }
    // On the last cell the cursor stays, and the next character replaces it.
    Push(Change_Of(cell, code), std::min(cell + 1, kScreenCells - 1), tr("Typing"),
         ScreenCommand::kTypingId, typing_);
    return true;
}

void ScreenDocument::Set_Cursor(int cell) {
    typing_row_ = -1; // a move ends the run of typing
    cell = std::clamp(cell, 0, kScreenCells - 1);
    // Clamping comes first, so an out-of-range cell such as -3 becomes 0 and may then change
    // nothing.
    if (cell == text_.Cursor())
        return;
    text_.Set_Cursor(cell);
    emit cursorChanged();
}

void ScreenDocument::Set_Inverse_Typing(bool on) {
    text_.Set_Inverse_Typing(on);
}

void ScreenDocument::Mark_Saved() {
    // The new epoch goes into the high part of every later merge key, so keys made before the save
    // never match keys made after it.
    ++epoch_;
    typing_row_ = -1;
    if (saved_head_ == head_)
        return;
    saved_head_ = head_;
    emit modifiedChanged(false);
}

void ScreenDocument::Push(std::vector<Change> changes, int cursor_after, const QString& step_name,
                          int merge_id, int run) {
    cursor_after = std::clamp(cursor_after, 0, kScreenCells - 1);
    if (changes.empty()) {
        // Typing over the same character moves on without ending the run.
        const int row = typing_row_;
        Set_Cursor(cursor_after);
        if (merge_id == ScreenCommand::kTypingId)
            typing_row_ = row;
        return;
    }
    auto* step =
        new ScreenCommand(*this, std::move(changes), text_.Cursor(), cursor_after, step_name);
    step->merge_id_ = merge_id;
    step->merge_key_ = (epoch_ << 32) + run;
    // Serials only grow, so a head value is never reused, even after undone steps are dropped.
    step->serial_ = ++last_serial_;
    step->head_before_ = head_;
    // push calls the step's redo at once, which applies it; the stack may then merge it into the
    // top step through mergeWith.
    document_.Undo_Stack()->push(step);
}

void ScreenDocument::Apply(const std::vector<Change>& changes, bool forward, int cursor,
                           long head) {
    for (const Change& change : changes)
        text_.Put(change.cell, forward ? change.after : change.before);
    Set_Head(head);
    if (cursor != text_.Cursor()) {
        text_.Set_Cursor(cursor);
        emit cursorChanged();
    }
    // codesChanged fires on every apply; cursorChanged fires only when the cursor really moved.
    emit codesChanged();
}

void ScreenDocument::Set_Head(long head) {
    const bool was = Is_Modified();
    head_ = head;
    // modifiedChanged fires only when the modified state flips.
    if (Is_Modified() != was)
        emit modifiedChanged(Is_Modified());
}

} // namespace tavrin
