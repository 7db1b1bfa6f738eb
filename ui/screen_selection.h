#pragma once

#include "model/screen_block.h"

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace tavrin {

class Document;
class ScreenDocument;
class ScreenView;
class StrokeTracker;

// A rectangle of cells of the ZX81 screen, and what is done to it: Shift with the cursor keys
// stretches it from the cursor, Ctrl with the left button drags it over the picture; Ctrl+X,
// Ctrl+C, Delete, "Fill selection with the current character" and "Invert selection" act on it,
// Ctrl+V pastes at the cursor. The clipboard holds a block as rows of hex codes and as a
// picture. Every change is one undoable step of the screen document. It is drawn over the
// picture (never in the picture itself) and goes when the cursor moves by other means.
class ScreenSelection : public QObject {
    Q_OBJECT
public:
    // Its keys and mouse presses are taken from view before the view sees them; its actions go
    // to window, which must hold view.
    ScreenSelection(ScreenDocument& screen, const Document& document, ScreenView& view,
                    QWidget& window);

    bool Active() const { return anchor_ >= 0; }
    CellRect Rect() const; // empty when nothing is selected
    void Clear();

    QAction* Cut_Action() const { return cut_; }
    QAction* Paste_Action() const { return paste_; }
    QAction* Delete_Action() const { return delete_; }
    QAction* Fill_Action() const { return fill_; }
    QAction* Invert_Action() const { return invert_; }
    QList<QAction*> Actions() const { return {cut_, paste_, delete_, fill_, invert_}; }

    // Copies the block to the clipboard; false, and nothing copied, when nothing is selected.
    bool Copy();
    void Cut();
    void Paste();
    void Delete();
    void Fill();
    void Invert();

    // For the status line: the selection's size, or what the last paste found wrong; empty
    // when there is nothing to say.
    QString Status_Text() const;

signals:
    // The selection or its status text changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Overlay;

    void Start(int cell);
    void Move_Cursor(int cell);
    void Replace(const ScreenCodes& codes, const QString& step_name);
    void Fill_Selection(int code, const QString& step_name);
    void Tell(const QString& note);
    void Changed();

    ScreenDocument& screen_;
    const Document& document_;
    ScreenView& view_;
    Overlay* overlay_;
    StrokeTracker* drag_;
    int anchor_ = -1;     // the corner opposite the cursor; -1: nothing selected
    bool moving_ = false; // the cursor moves for the selection, which stays
    QString note_;

    QAction* cut_;
    QAction* paste_;
    QAction* delete_;
    QAction* fill_;
    QAction* invert_;
};

} // namespace tavrin
