/*
 * Records one screen edit as a list of cell changes and plays it either way through
 * ScreenDocument::Apply, which also sets the cursor and the screen's head serial. The undo stack
 * calls redo once on push to make the edit, and pushed_ tells that call from later steps through
 * the history. A step folds into the one before it when both have the same merge id and key: each
 * cell keeps its first before and takes the latest after.
 */
#include "ui/screen_commands.h"

#include <algorithm>

namespace tavrin {

ScreenCommand::ScreenCommand(ScreenDocument& screen, std::vector<Change> changes, int cursor_before,
                             int cursor_after, const QString& text)
    : QUndoCommand(text), screen_(screen), changes_(std::move(changes)),
      cursor_before_(cursor_before), cursor_after_(cursor_after) {}

// A step through the history ends the run of typing: the cursor went elsewhere.
void ScreenCommand::undo() {
    screen_.typing_row_ = -1;
    // Undo sets the head back to the serial that was current when this step was pushed, so
    // Is_Modified is right again.
    screen_.Apply(changes_, false, cursor_before_, head_before_);
    emit screen_.stepShown();
}

void ScreenCommand::redo() {
    screen_.Apply(changes_, true, cursor_after_, serial_);
    if (pushed_) {
        screen_.typing_row_ = -1;
        emit screen_.stepShown();
    }
    pushed_ = true;
}

bool ScreenCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const ScreenCommand*>(other);
    if (next->merge_key_ != merge_key_)
        return false;
    for (const Change& change : next->changes_) {
        // A cell already in this step keeps its first before and takes only the newer after, e.g.
        // 0→5 then 5→7 becomes 0→7.
        auto same = std::ranges::find(changes_, change.cell, &Change::cell);
        if (same == changes_.end())
            changes_.push_back(change);
        else
            same->after = change.after;
    }
    // Cells back at their first code drop out, e.g. 0→5 then 5→0.
    std::erase_if(changes_, [](const Change& c) { return c.before == c.after; });
    cursor_after_ = next->cursor_after_;
    // A stroke that ends where it began leaves nothing to undo.
    setObsolete(changes_.empty());
    // The stack drops an obsolete step, so the head falls back to the step before it.
    screen_.Set_Head(isObsolete() ? head_before_ : serial_);
    return true;
}

} // namespace tavrin
