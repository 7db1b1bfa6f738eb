/*
 * Keeps a rectangle of screen cells selected between a fixed anchor cell and the screen document's
 * cursor. Cut, paste, delete, fill and invert each become one undoable replacement of the screen
 * codes. An event filter on the view takes Shift with a cursor key and Ctrl with the left button
 * before the view sees them. Both move the cursor and pin the anchor, the Ctrl drag going through
 * a stroke tracker. A translucent overlay drawn from Rect() shows the block. Any cursor move the
 * selection did not make itself (moving_ false) clears it, and Changed() keeps the actions, the
 * overlay and the changed signal in step.
 */
#include "ui/screen_selection.h"

#include "ui/document.h"
#include "ui/keys.h"
#include "ui/screen_document.h"
#include "ui/screen_keys.h"
#include "ui/screen_view.h"
#include "ui/stroke_tracker.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace tavrin {

// Drawn over the view, so that the picture the view keeps (and copies and saves) never holds
// the selection.
class ScreenSelection::Overlay : public QWidget {
public:
    Overlay(const ScreenSelection& selection, ScreenView& view)
        : QWidget(&view), selection_(selection), view_(view) {
        // Clicks pass through the overlay to the view, so the view and this filter still see every
        // press.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sized to the whole view here; the Resize case in eventFilter keeps it that way.
        setGeometry(view.rect());
        hide();
    }

    QRect Area() const {
        const CellRect r = selection_.Rect();
        if (r.Empty())
            return {};
        // First and last are the block's top-left and bottom-right cells. Take row 2, column 3, 4
        // columns by 2 rows, with 32 columns to a row. First is 2*32+3 = 67 and last is 3*32+6 =
        // 102. The union of those two cells' rectangles covers the block.
        const int first = r.row * kScreenColumns + r.column;
        const int last = (r.row + r.rows - 1) * kScreenColumns + r.column + r.columns - 1;
        return view_.Cell_Rect(first).united(view_.Cell_Rect(last));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QRect area = Area();
        if (area.isEmpty())
            return;
        QPainter p(this);
        QColor tint = palette().color(QPalette::Highlight);
        // A translucent tint (alpha 90 of 255) lets the cells show through, under a solid 2-pixel
        // outline in the same highlight colour.
        tint.setAlpha(90);
        p.fillRect(area, tint);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(area.adjusted(0, 0, -1, -1));
    }

private:
    const ScreenSelection& selection_;
    ScreenView& view_;
};

ScreenSelection::ScreenSelection(ScreenDocument& screen, const Document& document, ScreenView& view,
                                 QWidget& window)
    : QObject(&window), screen_(screen), document_(document), view_(view) {
    setObjectName(QStringLiteral("ScreenSelection"));
    // The overlay is a child of the view, which owns it and draws it on top of its own picture.
    overlay_ = new Overlay(*this, view_);
    // Keys and mouse events reach eventFilter before the view's own handlers.
    view_.installEventFilter(this);

    // Ctrl+drag: the one stroke tracker, so a release that never comes ends it as elsewhere.
    drag_ = new StrokeTracker([this](QPointF p) { return view_.Cell_At(p); },
                              [this] { return view_.Cell_Rect(0).width() / 2.0; }, Qt::LeftButton,
                              this);
    connect(drag_, &StrokeTracker::started, this, [this](int cell) {
        // A press outside the picture gives a negative cell and selects nothing. The first picture
        // cell entered afterwards then starts the block.
        if (cell >= 0)
            Start(cell);
    });
    connect(drag_, &StrokeTracker::entered, this, [this](int cell) {
        // Once a block exists, each cell the drag reaches moves only the cursor, so the anchor
        // stays where the drag began.
        if (!Active())
            Start(cell);
        else
            Move_Cursor(cell);
    });

    const auto make = [this, &window](const QString& text, QList<QKeySequence> keys) {
        auto* action = new QAction(text, this);
        action->setShortcuts(keys);
        // Window-wide shortcuts work wherever the focus is inside the window, not only in the
        // view.
        action->setShortcutContext(Qt::WindowShortcut);
        Show_All_Keys(action);
        window.addAction(action);
        return action;
    };
    constexpr auto ctrl = Qt::ControlModifier;
    cut_ = make(tr("Cu&t selection"), Keys(QKeySequence::Cut));
    paste_ = make(tr("&Paste"), Keys(QKeySequence::Paste));
    delete_ = make(tr("&Delete selection"), {QKeySequence(QKeySequence::Delete)});
    fill_ =
        make(tr("&Fill selection with the current character"), {QKeySequence(ctrl | Qt::Key_F)});
    invert_ = make(tr("In&vert selection"), {QKeySequence(ctrl | Qt::Key_I)});
    connect(cut_, &QAction::triggered, this, [this] { Cut(); });
    connect(paste_, &QAction::triggered, this, [this] { Paste(); });
    connect(delete_, &QAction::triggered, this, [this] { Delete(); });
    connect(fill_, &QAction::triggered, this, [this] { Fill(); });
    connect(invert_, &QAction::triggered, this, [this] { Invert(); });

    // A cursor moved by anything else (a click, a key, typing, undo) leaves the block behind.
    connect(&screen_, &ScreenDocument::cursorChanged, this, [this] {
        // Moves made by Start, Move_Cursor and Replace set moving_ around their call, so only
        // other moves clear the block.
        if (!moving_)
            Clear();
    });
    // Run once with no anchor, so the actions start disabled and the overlay hidden.
    Changed();
}

CellRect ScreenSelection::Rect() const {
    // Rect_Between is given the two corners in whatever order they lie.
    return Active() ? Rect_Between(anchor_, screen_.Text().Cursor()) : CellRect{};
}

void ScreenSelection::Clear() {
    // The drag is ended even when nothing is selected, so a drag under way cannot start a new
    // block after Escape or a foreign cursor move.
    drag_->End();
    // With nothing selected and no note, there is nothing to clear and changed is not emitted.
    if (!Active() && note_.isEmpty())
        return;
    anchor_ = -1;
    note_.clear();
    Changed();
}

void ScreenSelection::Start(int cell) {
    note_.clear();
    // The cursor goes to the cell with moving_ set, so its signal does not clear anything. The
    // anchor then pins the same cell, giving a 1×1 block.
    Move_Cursor(cell);
    anchor_ = cell;
    Changed();
}

void ScreenSelection::Move_Cursor(int cell) {
    moving_ = true;
    // moving_ must be set while Set_Cursor runs, since the cursorChanged handler runs inside this
    // call.
    screen_.Set_Cursor(cell);
    moving_ = false;
    Changed();
}

void ScreenSelection::Changed() {
    const bool active = Active();
    // Paste is left enabled, because it works at the cursor with or without a block.
    for (QAction* action : {cut_, delete_, fill_, invert_})
        action->setEnabled(active);
    overlay_->setVisible(active);
    overlay_->update();
    emit changed();
}

void ScreenSelection::Tell(const QString& note) {
    note_ = note;
    emit changed();
}

QString ScreenSelection::Status_Text() const {
    if (!note_.isEmpty())
        return note_;
    if (!Active())
        return {};
    const CellRect r = Rect();
    // A block 4 columns wide and 2 rows high reads "selection: 4×2".
    return tr("selection: %1×%2").arg(r.columns).arg(r.rows);
}

// The codes as one step; the cursor, and with it the selection, stays.
void ScreenSelection::Replace(const ScreenCodes& codes, const QString& step_name) {
    // Any cursor signal that setting the codes raises must not clear the block being acted on.
    moving_ = true;
    screen_.Set_Codes(codes, screen_.Text().Cursor(), step_name);
    moving_ = false;
}

bool ScreenSelection::Copy() {
    if (!Active())
        return false;
    const CellRect r = Rect();
    const ScreenBlock block = Copy_Block(screen_.Text().Codes(), r);
    // The block's part of the picture as the view draws it, at its zoom, without the cursor.
    const QImage whole = view_.Picture(view_.Zoom());
    // The picture has no border, so scale is its width over the screen's pixel width. One cell is
    // 8*scale pixels. At scale 3, column 5 starts at 8*3*5 = 120.
    const int scale = whole.width() / kScreenWidth;
    const QImage picture = whole.copy(8 * scale * r.column, 8 * scale * r.row,
                                      8 * scale * r.columns, 8 * scale * r.rows);
    // The clipboard takes ownership of the mime data.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(Block_Text(block)));
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void ScreenSelection::Cut() {
    if (Copy())
        Fill_Selection(0, tr("Cut"));
}

void ScreenSelection::Paste() {
    const QString text = QGuiApplication::clipboard()->text();
    ScreenBlock block;
    const Status read = Block_From_Text(text.toStdString(), block);
    // A failed read leaves the screen untouched and shows why on the status line. An empty
    // clipboard gets its own message.
    if (!read) {
        Tell(text.isEmpty() ? tr("Nothing pasted: the clipboard holds no text of screen codes")
                            : tr("Nothing pasted: %1").arg(QString::fromStdString(read.error())));
        return;
    }
    ScreenCodes codes = screen_.Text().Codes();
    // The block goes in at the cursor cell, whether or not a block is selected.
    Paste_Block(codes, block, screen_.Text().Cursor());
    note_.clear();
    Replace(codes, tr("Paste"));
    // Replace does not call Changed, so the cleared note is announced here.
    emit changed();
}

void ScreenSelection::Delete() {
    if (Active())
        Fill_Selection(0, tr("Delete"));
}

void ScreenSelection::Fill() {
    if (Active())
        Fill_Selection(document_.Current_Char(), tr("Fill"));
}

void ScreenSelection::Invert() {
    if (!Active())
        return;
    ScreenCodes codes = screen_.Text().Codes();
    Invert_Block(codes, Rect());
    Replace(codes, tr("Invert"));
}

void ScreenSelection::Fill_Selection(int code, const QString& step_name) {
    ScreenCodes codes = screen_.Text().Codes();
    // The code is narrowed to one byte for the screen codes.
    Fill_Block(codes, Rect(), static_cast<std::uint8_t>(code));
    Replace(codes, step_name);
}

bool ScreenSelection::eventFilter(QObject* watched, QEvent* e) {
    if (watched != &view_)
        return false;
    switch (e->type()) {
    case QEvent::Resize:
        overlay_->setGeometry(view_.rect());
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Escape is taken only when there is a block to drop; otherwise the view gets it.
        if (key->key() == Qt::Key_Escape && Active()) {
            Clear();
            return true;
        }
        // Only Shift combinations stretch the block. Shift+Return and Shift+Enter are left to the
        // view.
        if (!(key->modifiers() & Qt::ShiftModifier) || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter)
            return false;
        const auto cell =
            Cursor_For_Key(screen_.Text(), key->key(), key->modifiers() & ~Qt::ShiftModifier);
        if (!cell)
            return false;
        if (!Active())
            anchor_ = screen_.Text().Cursor();
        note_.clear();
        Move_Cursor(*cell);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (!(mouse->modifiers() & Qt::ControlModifier)) {
            // A plain press belongs to the view. Any Ctrl drag still open, whose release went
            // elsewhere, is ended first.
            drag_->End(); // its release went elsewhere; the press is the view's
            return false;
        }
        // The view takes the focus as a plain click would, so Escape and the Shift keys then come
        // through this filter.
        view_.setFocus(Qt::MouseFocusReason);
        return drag_->Press(mouse->button(), mouse->buttons(), mouse->position());
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        // The tracker's answer decides whether the event stops here, so moves it does not use
        // still reach the view.
        return drag_->Move(mouse->position(), mouse->buttons());
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        return drag_->Release(mouse->button(), mouse->position());
    }
    default:
        return false;
    }
}

} // namespace tavrin
