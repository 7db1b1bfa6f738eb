#include "ui/document.h"

#include "ui/map_commands.h"

#include <QUndoCommand>

#include <algorithm>

namespace tavrin {

Document::Document(Bytes map, QObject* parent) : QObject(parent), saved_map_(map) {
    state_.CharMap = std::move(map);
    // No depth limit: every step can be undone back to start-up.
    undo_stack_.setUndoLimit(0);
}

CharRows Document::Char(int c) const {
    return Char_Rows(state_.CharMap, c);
}

void Document::Select_Char(int c) {
    Check_Char_Index(state_.CharMap.size(), c);
    if (c == state_.CurChar)
        return;
    state_.CurChar = static_cast<std::int16_t>(c);
    emit currentCharChanged(c);
}

void Document::Copy_Char(int c) {
    state_.CopyBuf = Char(c);
    if (!can_paste_) {
        can_paste_ = true;
        emit pasteAvailableChanged(true);
    }
}

void Document::Set_Char(int c, const CharRows& rows, const QString& text, int stroke) {
    const CharRows before = Char(c);
    if (before == rows)
        return;
    undo_stack_.push(new CharCommand(*this, c, before, rows, stroke, text));
}

void Document::Replace_Map(Bytes map, const QString& text, const QString& command) {
    if (map == state_.CharMap)
        return;
    auto* step = new MapCommand(*this, state_.CharMap, std::move(map), state_.CurChar, text);
    step->command_ = command.isEmpty() ? text : command;
    step->replaces_unsaved_ = Is_Modified();
    undo_stack_.push(step);
}

void Document::Mark_Saved() {
    saved_map_ = state_.CharMap;
    // The stack's own clean index also keeps a later step from merging into the saved one.
    undo_stack_.setClean();
    const bool was_modified = Is_Modified();
    saved_head_ = head_;
    // The map saved now is the drawing that a later step replaced: that step loses its mark.
    // The stack lends its commands read-only; the mark is the document's own bookkeeping.
    if (const auto* next = dynamic_cast<const MapCommand*>(undo_stack_.command(Next_Map_Step())))
        const_cast<MapCommand*>(next)->replaces_unsaved_ = false;
    if (was_modified)
        emit cleanChanged(true);
    emit saved();
}

std::optional<Document::Replaced_Work> Document::Unsaved_Replaced_Work() const {
    const int shown = undo_stack_.index();
    const int next = Next_Map_Step();
    for (int i = undo_stack_.count() - 1; i >= 0; --i) {
        // The next map step to redo replaced the map shown: that drawing is in the window.
        if (i == next)
            continue;
        const auto* step = dynamic_cast<const MapCommand*>(undo_stack_.command(i));
        if (step && step->replaces_unsaved_)
            return Replaced_Work{step->command_, i < shown, step->before_};
    }
    return std::nullopt;
}

void Document::Set_Head(long head) {
    const bool was_modified = Is_Modified();
    head_ = head;
    if (Is_Modified() != was_modified)
        emit cleanChanged(!Is_Modified());
}

int Document::Next_Map_Step() const {
    int i = undo_stack_.index();
    while (i < undo_stack_.count() && !Is_Map_Step(undo_stack_.command(i)))
        ++i;
    return i;
}

void Document::Apply_Char(int c, const CharRows& rows) {
    std::ranges::copy(rows, state_.CharMap.begin() + kBytesPerChar * c);
    emit charChanged(c);
}

void Document::Apply_Map(const Bytes& map) {
    state_.CharMap = map;
    emit mapReplaced();
}

void Follow_Current_Char(const Document& document, QObject* context,
                         const std::function<void()>& refresh) {
    QObject::connect(&document, &Document::currentCharChanged, context, refresh);
    QObject::connect(&document, &Document::mapReplaced, context, refresh);
    QObject::connect(&document, &Document::charChanged, context, [&document, refresh](int c) {
        if (c == document.Current_Char())
            refresh();
    });
}

} // namespace tavrin
