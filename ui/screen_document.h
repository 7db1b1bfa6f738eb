#pragma once

#include "model/zx81_screen.h"

#include <QObject>
#include <QString>

#include <vector>

namespace tavrin {

class Document;
class ScreenCommand;

// The ZX81 screen as a document: the ScreenText, changed only through steps pushed on the map
// document's undo stack, so that the map and the screen share one history. The screen keeps its
// own clean state inside that history: the screen step that was the latest applied one when it
// was last saved or opened.
class ScreenDocument : public QObject {
    Q_OBJECT
public:
    // document (and its undo stack) must outlive this object.
    explicit ScreenDocument(Document& document, QObject* parent = nullptr);
    ~ScreenDocument() override;

    const ScreenText& Text() const { return text_; }
    Document& Map_Document() const { return document_; }

    // The whole screen becomes codes and the cursor moves to cursor, as one undoable step named
    // step_name; undo puts back codes and cursor. When no code changes there is no step, and the
    // cursor only moves. Codes the screen cannot show are stored as spaces.
    void Set_Codes(const ScreenCodes& codes, int cursor, const QString& step_name);

    // Cell becomes code as one step named step_name; the steps of one stroke (a number from
    // New_Stroke) merge, so that a drag is undone whole. A cell off the screen or a code it
    // cannot show is refused: false, and nothing changes.
    bool Put(int cell, int code, const QString& step_name, int stroke = 0);
    int New_Stroke() { return ++last_stroke_; }

    // A typed character: code goes at the cursor and the cursor one cell on (on the last cell it
    // stays). Typing merges into one step while it goes on along one row; a cursor move, a save
    // or any other step ends it.
    bool Type(int code);

    // The cursor moves (clamped to the screen): no step of the history.
    void Set_Cursor(int cell);
    void Set_Inverse_Typing(bool on);

    // The screen differs from the one last saved or opened by at least one step.
    bool Is_Modified() const { return head_ != saved_head_; }
    // The screen as it is now is saved (or was just opened).
    void Mark_Saved();

signals:
    // Any code may have changed.
    void codesChanged();
    // The cursor moved (also by undo and redo).
    void cursorChanged();
    // Is_Modified changed.
    void modifiedChanged(bool modified);
    // Undo or redo went through a screen step: the windows that show the screen should show it.
    void stepShown();

private:
    friend class ScreenCommand;
    struct Change {
        int cell;
        std::uint8_t before;
        std::uint8_t after;
    };
    // The only writers of the codes: the commands, as they are pushed, undone and redone.
    void Apply(const std::vector<Change>& changes, bool forward, int cursor, long head);
    std::vector<Change> Change_Of(int cell, int code) const; // none when cell holds code
    void Set_Head(long head);
    // A step of changes (none: no step, the cursor only moves); merge_id and run as the
    // command's, where run is the stroke or typing run that may merge.
    void Push(std::vector<Change> changes, int cursor_after, const QString& step_name,
              int merge_id = -1, int run = 0);

    Document& document_;
    ScreenText text_;
    long last_serial_ = 0; // numbers screen steps
    long head_ = 0;        // the serial of the latest screen step applied; 0: none
    long saved_head_ = 0;
    int last_stroke_ = 0;
    int typing_ = 0;      // the run of typing that may merge; a new number ends it
    int typing_row_ = -1; // the row it goes along
    long epoch_ = 0;      // a save ends every merge: no step both before and after it
};

} // namespace tavrin
