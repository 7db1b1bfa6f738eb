#include "ui/screen_view.h"

#include "ui/document.h"
#include "ui/screen_document.h"
#include "ui/screen_image.h"
#include "ui/screen_keys.h"
#include "ui/stroke_tracker.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrin {

ScreenView::ScreenView(Document& document, ScreenDocument& screen, QWidget* parent)
    : QWidget(parent), document_(document), screen_(screen), text_(screen.Text()),
      shown_cursor_(text_.Cursor()), shown_(kScreenWidth, kScreenHeight, QImage::Format_RGB32),
      pen_(document) {
    setObjectName(QStringLiteral("ScreenView"));
    setAccessibleName(tr("ZX81 screen picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Render_All();

    blink_.setInterval(std::max(QApplication::cursorFlashTime() / 2, 1));
    connect(&blink_, &QTimer::timeout, this, [this] { Blink(); });

    // Cells on the line between pointer events: one a ZX81 pixel apart.
    // A pixel stroke takes the pixels as its cells; the pen joins them with straight lines.
    stroke_ =
        new StrokeTracker([this](QPointF p) { return pixel_stroke_ ? Pixel_At(p) : Cell_At(p); },
                          [this] { return Device_Scale() / devicePixelRatioF(); },
                          Qt::LeftButton | Qt::RightButton, this);
    // A stroke is one step, which undo shows at the cell where it began.
    connect(stroke_, &StrokeTracker::started, this, [this](int cell) {
        if (pixel_stroke_ && cell >= 0) {
            pen_.Press(text_.Codes(), Pixel_Of(cell));
        } else if (cell >= 0) {
            stroke_number_ = screen_.New_Stroke();
            screen_.Set_Cursor(cell);
            screen_.Put(cell, stroke_code_, tr("Place"), stroke_number_);
        }
    });
    connect(stroke_, &StrokeTracker::entered, this, [this](int cell) {
        if (pixel_stroke_)
            pen_.Drag_To(text_.Codes(), Pixel_Of(cell));
        else
            screen_.Put(cell, stroke_code_, tr("Place"), stroke_number_);
    });
    connect(stroke_, &StrokeTracker::ended, this, [this] { pen_.End(); });
    connect(&screen_, &ScreenDocument::codesChanged, this, [this] { Codes_Changed(); });
    connect(&screen_, &ScreenDocument::cursorChanged, this, [this] { Cursor_Moved(); });

    connect(&document_, &Document::charChanged, this, [this](int c) { Char_Changed(c); });
    connect(&document_, &Document::mapReplaced, this, [this] {
        if (!isVisible())
            return; // drawn afresh when shown
        Render_All();
        update();
    });
}

void ScreenView::Set_Zoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    updateGeometry();
    update();
}

int ScreenView::Device_Scale(int zoom) const {
    return std::max(1, qRound(zoom * devicePixelRatioF()));
}

QSize ScreenView::Size_At(int zoom) const {
    const qreal per_pixel = Device_Scale(zoom) / devicePixelRatioF();
    return QSize(static_cast<int>(std::ceil((kScreenWidth + 2 * kBorder) * per_pixel)),
                 static_cast<int>(std::ceil((kScreenHeight + 2 * kBorder) * per_pixel)));
}

QRect ScreenView::Cell_Rect(int cell) const {
    const int s = Device_Scale();
    const qreal dpr = devicePixelRatioF();
    const int x = (kBorder + 8 * (cell % kScreenColumns)) * s;
    const int y = (kBorder + 8 * (cell / kScreenColumns)) * s;
    const QPoint top_left(static_cast<int>(std::floor(x / dpr)),
                          static_cast<int>(std::floor(y / dpr)));
    const QPoint past(static_cast<int>(std::ceil((x + 8 * s) / dpr)),
                      static_cast<int>(std::ceil((y + 8 * s) / dpr)));
    return QRect(top_left, past - QPoint(1, 1));
}

int ScreenView::Cell_At(QPointF p) const {
    const int pixel = Pixel_At(p);
    if (pixel < 0)
        return -1;
    const ScreenPixel at = Pixel_Of(pixel);
    return (at.y / 8) * kScreenColumns + at.x / 8;
}

int ScreenView::Pixel_At(QPointF p) const {
    const int s = Device_Scale();
    const QPointF device = p * devicePixelRatioF();
    const int x = static_cast<int>(std::floor(device.x() / s)) - kBorder;
    const int y = static_cast<int>(std::floor(device.y() / s)) - kBorder;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return -1;
    return y * kScreenWidth + x;
}

void ScreenView::Set_Pixel_Mode(bool on) {
    if (on == pixel_mode_)
        return;
    stroke_->End(); // a stroke keeps the mode it began in
    pixel_mode_ = on;
    update(Cell_Rect(text_.Cursor()).adjusted(-1, -1, 1, 1));
}

QImage ScreenView::Picture(int zoom) const {
    return Blown_Up(shown_, std::clamp(zoom, kMinZoom, kMaxZoom));
}

void ScreenView::Render_All() {
    Render_Screen(document_.Map(), text_.Codes(), bits_);
    for (int cell = 0; cell < kScreenCells; ++cell)
        Show_Cell(cell);
}

// Only the cells that show c, plain or inverse, are drawn again and repainted.
void ScreenView::Char_Changed(int c) {
    if (isVisible())
        Redraw_Cells(Cells_Showing(text_.Codes(), c));
}

void ScreenView::Redraw_Cells(const std::vector<int>& cells) {
    // Past a few dozen rectangles Qt's region arithmetic costs more than painting their bounds.
    constexpr std::size_t kMostRects = 48;
    int top = kScreenRows, bottom = 0, left = kScreenColumns, right = 0;
    for (int cell : cells) {
        Render_Cell(document_.Map(), text_.Codes(), cell, bits_);
        Show_Cell(cell);
        if (cells.size() <= kMostRects) {
            update(Cell_Rect(cell).adjusted(-1, -1, 1, 1));
            continue;
        }
        top = std::min(top, cell / kScreenColumns);
        bottom = std::max(bottom, cell / kScreenColumns);
        left = std::min(left, cell % kScreenColumns);
        right = std::max(right, cell % kScreenColumns);
    }
    if (cells.size() > kMostRects)
        update(Cell_Rect(top * kScreenColumns + left)
                   .united(Cell_Rect(bottom * kScreenColumns + right))
                   .adjusted(-1, -1, 1, 1));
}

void ScreenView::Show_Cell(int cell) {
    Draw_Screen_Cell(bits_, cell, shown_);
    drawn_[static_cast<std::size_t>(cell)] = text_.Code(cell);
}

// Whatever changed them (a key, a click, undo, an opened file), only the cells whose code is
// not the one drawn are drawn again and repainted.
void ScreenView::Codes_Changed() {
    std::vector<int> cells;
    for (int cell = 0; cell < kScreenCells; ++cell)
        if (drawn_[static_cast<std::size_t>(cell)] != text_.Code(cell))
            cells.push_back(cell);
    Redraw_Cells(cells);
    emit cursorChanged(); // the code under the cursor may be another
}

void ScreenView::Cursor_Moved() {
    update(Cell_Rect(shown_cursor_).adjusted(-1, -1, 1, 1));
    shown_cursor_ = text_.Cursor();
    Restart_Blink();
    emit cursorChanged();
}

// The cursor shows at once after a key or a click, then blinks while the view has the focus.
void ScreenView::Restart_Blink() {
    blink_on_ = true;
    if (hasFocus() && QApplication::cursorFlashTime() > 0)
        blink_.start();
    else
        blink_.stop();
    update(Cell_Rect(text_.Cursor()).adjusted(-1, -1, 1, 1));
}

void ScreenView::Blink() {
    blink_on_ = !blink_on_;
    update(Cell_Rect(text_.Cursor()).adjusted(-1, -1, 1, 1));
}

bool ScreenView::event(QEvent* e) {
    // On a screen of another scale a ZX81 pixel takes another number of device pixels.
    if (e->type() == QEvent::ScreenChangeInternal) {
        updateGeometry();
        update();
    }
    return QWidget::event(e);
}

void ScreenView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Drawn in device pixels, so that a ZX81 pixel is a whole square of them at any scale.
    const qreal dpr = devicePixelRatioF();
    const int s = Device_Scale();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const QRect picture(kBorder * s, kBorder * s, kScreenWidth * s, kScreenHeight * s);
    // Paper only around the picture: under it every pixel is the picture's.
    const QRect exposed =
        QRectF(QPointF(e->rect().topLeft()) * dpr, QSizeF(e->rect().size()) * dpr).toAlignedRect();
    for (const QRect& paper : QRegion(exposed).subtracted(picture))
        p.fillRect(paper, Qt::white);
    p.drawImage(picture, shown_);

    const int cursor = text_.Cursor();
    const QRect cell(picture.x() + 8 * s * (cursor % kScreenColumns),
                     picture.y() + 8 * s * (cursor / kScreenColumns), 8 * s, 8 * s);
    // In pixel mode, or without the focus, the cursor is only outlined.
    const bool solid = hasFocus() && !pixel_mode_;
    Draw_Screen_Cursor(p, cell, s,
                       !solid      ? Cursor_Look::Outlined
                       : blink_on_ ? Cursor_Look::Solid
                                   : Cursor_Look::Hidden,
                       palette().color(QPalette::Highlight));
}

void ScreenView::keyPressEvent(QKeyEvent* e) {
    if (!Edit_By_Key(screen_, e->key(), e->modifiers(), e->text()))
        QWidget::keyPressEvent(e);
}

void ScreenView::mousePressEvent(QMouseEvent* e) {
    // Left: the editor's current character (Shift: its inverse), or a pixel in pixel mode;
    // right: a space, and in pixel mode the menu.
    if (pixel_mode_ && e->button() == Qt::RightButton)
        return QWidget::mousePressEvent(e);
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int code =
        e->button() == Qt::RightButton ? 0 : document_.Current_Char() + (shift ? kInverseBit : 0);
    const int before = stroke_code_;
    const bool was_pixels = pixel_stroke_;
    stroke_code_ = code;
    pixel_stroke_ = pixel_mode_;
    if (!stroke_->Press(e->button(), e->buttons(), e->position())) {
        // Not a new stroke: the one under way goes on as it was.
        stroke_code_ = before;
        pixel_stroke_ = was_pixels;
        QWidget::mousePressEvent(e);
    }
}

void ScreenView::mouseMoveEvent(QMouseEvent* e) {
    stroke_->Move(e->position(), e->buttons());
}

void ScreenView::mouseReleaseEvent(QMouseEvent* e) {
    stroke_->Release(e->button(), e->position());
}

void ScreenView::contextMenuEvent(QContextMenuEvent* e) {
    // On the picture a right click puts a space; the menu opens from the paper around it and
    // from the keyboard's menu key.
    if (e->reason() != QContextMenuEvent::Mouse)
        emit menuRequested(mapToGlobal(Cell_Rect(text_.Cursor()).center()));
    else if (Cell_At(e->pos()) < 0 || pixel_mode_)
        emit menuRequested(e->globalPos());
    e->accept();
}

void ScreenView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    Restart_Blink();
}

void ScreenView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    Restart_Blink(); // without the focus: stopped, the cursor outlined
}

void ScreenView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Render_All(); // the map may have changed while hidden
}

} // namespace tavrin
