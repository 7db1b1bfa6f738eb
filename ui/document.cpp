#include "ui/document.h"

#include "ui/map_commands.h"

#include <algorithm>

namespace tavrin {

Document::Document(ModMain& state, QObject* parent)
    : QObject(parent), state_(state), saved_map_(state.CharMap) {
    // No depth limit: every step can be undone back to start-up.
    undo_stack_.setUndoLimit(0);
}

CharRows Document::Char(int c) const {
    CharRows rows{};
    std::copy_n(state_.CharMap.begin() + 8 * c, 8, rows.begin());
    return rows;
}

void Document::Set_Char(int c, const CharRows& rows, const QString& text) {
    const CharRows before = Char(c);
    if (before == rows)
        return;
    undo_stack_.push(new CharCommand(*this, c, before, rows, stroke_, text));
}

void Document::Begin_Stroke() {
    stroke_ = ++last_stroke_;
}

void Document::End_Stroke() {
    stroke_ = 0;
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
    std::ranges::copy(rows, state_.CharMap.begin() + 8 * c);
    emit charChanged(c);
}

void Document::Apply_Map(const Bytes& map) {
    state_.CharMap = map;
    emit mapReplaced();
}

} // namespace tavrin
