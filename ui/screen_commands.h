#pragma once

#include "ui/screen_document.h"

#include <QUndoCommand>

#include <vector>

namespace tavrin {

// One step of the screen: the cells it changed, each with its code before and after, and the
// cursor before and after, so that a step through the history shows where it happened. Steps of
// one stroke, or of one run of typing, merge. Only the screen document makes them.
class ScreenCommand : public QUndoCommand {
public:
    static constexpr int kStrokeId = 2;
    static constexpr int kTypingId = 3;

    void undo() override;
    void redo() override;
    int id() const override { return merge_id_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    friend class ScreenDocument;
    using Change = ScreenDocument::Change;
    ScreenCommand(ScreenDocument& screen, std::vector<Change> changes, int cursor_before,
                  int cursor_after, const QString& text);

    ScreenDocument& screen_;
    std::vector<Change> changes_;
    int cursor_before_;
    int cursor_after_;
    int merge_id_ = -1;    // kStrokeId, kTypingId or -1: merges with nothing
    long merge_key_ = 0;   // the stroke or typing run, which must match to merge
    long serial_ = 0;      // this step's number among the screen's steps
    long head_before_ = 0; // the screen step applied before this one
    bool pushed_ = false;  // the first redo is the edit itself, not a step through the history
};

} // namespace tavrin
