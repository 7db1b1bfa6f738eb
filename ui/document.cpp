#include "ui/document.h"

#include "ui/map_commands.h"

#include <algorithm>

namespace tavrin {

Document::Document(Bytes map, QObject* parent) : QObject(parent), saved_map_(map) {
    state_.CharMap = std::move(map);
    // No depth limit: every step can be undone back to start-up.
    undo_stack_.setUndoLimit(0);
    connect(&undo_stack_, &QUndoStack::cleanChanged, this, &Document::cleanChanged);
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

void Document::Replace_Map(Bytes map, const QString& text) {
    if (map == state_.CharMap)
        return;
    undo_stack_.push(new MapCommand(*this, state_.CharMap, std::move(map), state_.CurChar, text));
}

void Document::Mark_Saved() {
    saved_map_ = state_.CharMap;
    undo_stack_.setClean();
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
