#include "ui/map_commands.h"

#include "ui/document.h"

namespace tavrin {

CharCommand::CharCommand(Document& document, int c, const CharRows& before, const CharRows& after,
                         int stroke, const QString& text)
    : QUndoCommand(text), document_(document), c_(c),
      stroke_(stroke), place_{document.Next_Serial(), document.Head()}, before_(before),
      after_(after) {}

// A step through the history selects the character it touched, so that the user sees it.
void CharCommand::undo() {
    document_.Apply_Char(c_, before_);
    document_.Set_Head(place_.head_before);
    document_.Select_Char(c_);
}

void CharCommand::redo() {
    document_.Apply_Char(c_, after_);
    document_.Set_Head(place_.serial);
    if (pushed_)
        document_.Select_Char(c_);
    pushed_ = true;
}

bool CharCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const CharCommand*>(other);
    if (next->stroke_ != stroke_ || next->c_ != c_)
        return false;
    after_ = next->after_;
    // A stroke that ends where it began leaves nothing to undo.
    setObsolete(after_ == before_);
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
