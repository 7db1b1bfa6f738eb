#include "ui/screen_view.h"

#include "model/zx81_charset.h"
#include "ui/document.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

constexpr QRgb kInkRgb = 0xFF000000;
constexpr QRgb kPaperRgb = 0xFFFFFFFF;
constexpr int kLastCell = kScreenCells - 1;

int Row_Of(int cell) {
    return cell / kScreenColumns;
}

// Ctrl, Alt or Meta alone make a key a command, not a typed character; Ctrl+Alt is AltGr on
// some systems and types.
bool Types_Text(const QKeyEvent* e) {
    const Qt::KeyboardModifiers held =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::NoModifier || held == (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

ScreenView::ScreenView(Document& document, ScreenText& text, QWidget* parent)
    : QWidget(parent), document_(document), text_(text),
      shown_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("ScreenView"));
    setAccessibleName(QStringLiteral("ZX81 screen picture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Render_All();

    blink_.setInterval(std::max(QApplication::cursorFlashTime() / 2, 1));
    connect(&blink_, &QTimer::timeout, this, [this] { Blink(); });

    connect(&document_, &Document::charChanged, this, [this](int c) { Char_Changed(c); });
    connect(&document_, &Document::mapReplaced, this, [this] {
        if (!isVisible())
            return; // drawn afresh when shown
        Render_All();
        update();
        emit cursorChanged(); // the count of changed characters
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

int ScreenView::Device_Scale() const {
    return std::max(1, qRound(zoom_ * devicePixelRatioF()));
}

QSize ScreenView::sizeHint() const {
    const qreal per_pixel = Device_Scale() / devicePixelRatioF();
    return QSize(static_cast<int>(std::ceil((kScreenWidth + 2 * kBorder) * per_pixel)),
                 static_cast<int>(std::ceil((kScreenHeight + 2 * kBorder) * per_pixel)));
}

QRect ScreenView::Cell_Rect(int cell) const {
    const int s = Device_Scale();
    const qreal dpr = devicePixelRatioF();
    const int x = (kBorder + 8 * (cell % kScreenColumns)) * s;
    const int y = (kBorder + 8 * Row_Of(cell)) * s;
    const QPoint top_left(static_cast<int>(std::floor(x / dpr)),
                          static_cast<int>(std::floor(y / dpr)));
    const QPoint past(static_cast<int>(std::ceil((x + 8 * s) / dpr)),
                      static_cast<int>(std::ceil((y + 8 * s) / dpr)));
    return QRect(top_left, past - QPoint(1, 1));
}

int ScreenView::Cell_At(QPointF p) const {
    const int s = Device_Scale();
    const QPointF device = p * devicePixelRatioF();
    const int x = static_cast<int>(std::floor(device.x() / s)) - kBorder;
    const int y = static_cast<int>(std::floor(device.y() / s)) - kBorder;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return -1;
    return (y / 8) * kScreenColumns + x / 8;
}

QImage ScreenView::Picture(int zoom) const {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    QImage picture(kScreenWidth * zoom, kScreenHeight * zoom, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(shown_.constScanLine(y / zoom));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            to[x] = from[x / zoom];
    }
    return picture;
}

void ScreenView::Render_All() {
    Render_Screen(document_.Map(), text_.Codes(), bits_);
    for (int cell = 0; cell < kScreenCells; ++cell)
        Show_Cell(cell);
}

// Only the cells that show c, plain or inverse, are drawn again and repainted.
void ScreenView::Char_Changed(int c) {
    if (!isVisible())
        return;
    const std::vector<int> cells = Cells_Showing(text_.Codes(), c);
    // Past a few dozen rectangles Qt's region arithmetic costs more than painting their bounds.
    constexpr std::size_t kMostRects = 48;
    QRect bounds;
    for (int cell : cells) {
        Render_Cell(document_.Map(), text_.Codes(), cell, bits_);
        Show_Cell(cell);
        const QRect rect = Cell_Rect(cell).adjusted(-1, -1, 1, 1);
        if (cells.size() <= kMostRects)
            update(rect);
        else
            bounds |= rect;
    }
    if (!bounds.isNull())
        update(bounds);
    emit cursorChanged(); // the count of changed characters
}

void ScreenView::Show_Cell(int cell) {
    const int col = cell % kScreenColumns;
    const int top = 8 * Row_Of(cell);
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t byte = bits_[static_cast<std::size_t>((top + y) * kScreenStride + col)];
        auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(top + y)) + 8 * col;
        for (int x = 0; x < 8; ++x)
            line[x] = (byte & (0x80 >> x)) ? kInkRgb : kPaperRgb;
    }
}

void ScreenView::Store(int cell, int code) {
    if (!text_.Put(cell, code))
        return;
    Render_Cell(document_.Map(), text_.Codes(), cell, bits_);
    Show_Cell(cell);
    update(Cell_Rect(cell).adjusted(-1, -1, 1, 1));
    if (cell == text_.Cursor())
        emit cursorChanged();
}

void ScreenView::Move_Cursor(int cell) {
    const int before = text_.Cursor();
    text_.Set_Cursor(cell);
    update(Cell_Rect(before).adjusted(-1, -1, 1, 1));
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
    p.fillRect(e->rect(), Qt::white);
    // Drawn in device pixels, so that a ZX81 pixel is a whole square of them at any scale.
    const qreal dpr = devicePixelRatioF();
    const int s = Device_Scale();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const QRect picture(kBorder * s, kBorder * s, kScreenWidth * s, kScreenHeight * s);
    p.drawImage(picture, shown_);

    const int cursor = text_.Cursor();
    const QRect cell(picture.x() + 8 * s * (cursor % kScreenColumns),
                     picture.y() + 8 * s * Row_Of(cursor), 8 * s, 8 * s);
    if (hasFocus()) {
        if (blink_on_) {
            // The cell in inverse video, as the ZX81 shows its cursor.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(cell, Qt::white);
        }
    } else {
        const int line = std::max(1, s / 2);
        p.setPen(QPen(palette().color(QPalette::Highlight), line, Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cell).adjusted(line / 2.0, line / 2.0, -line / 2.0, -line / 2.0));
    }
}

void ScreenView::keyPressEvent(QKeyEvent* e) {
    const int cursor = text_.Cursor();
    const int row = Row_Of(cursor);
    const int row_start = row * kScreenColumns;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        Move_Cursor(std::max(cursor - 1, 0)); // from column 0 to the end of the row above
        return;
    case Qt::Key_Right:
        Move_Cursor(std::min(cursor + 1, kLastCell));
        return;
    case Qt::Key_Up:
        Move_Cursor(row > 0 ? cursor - kScreenColumns : cursor);
        return;
    case Qt::Key_Down:
        Move_Cursor(row < kScreenRows - 1 ? cursor + kScreenColumns : cursor);
        return;
    case Qt::Key_Home:
        Move_Cursor(ctrl ? 0 : row_start);
        return;
    case Qt::Key_End: {
        if (ctrl) {
            Move_Cursor(kLastCell);
            return;
        }
        // Just past the row's last character that is not a space, as in a text.
        int end = row_start + kScreenColumns;
        while (end > row_start && text_.Code(end - 1) == 0)
            --end;
        Move_Cursor(std::min(end, row_start + kScreenColumns - 1));
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The screen never scrolls: on the last row Return goes back to its start.
        Move_Cursor(std::min(row + 1, kScreenRows - 1) * kScreenColumns);
        return;
    case Qt::Key_Backspace:
        // The cell before the cursor becomes a space; from column 0 that is the last cell of the
        // row above, as the text ran on from there.
        if (cursor > 0) {
            Move_Cursor(cursor - 1);
            Store(cursor - 1, 0);
        }
        return;
    case Qt::Key_Delete:
        Store(cursor, 0);
        return;
    default:
        break;
    }

    bool typed = false;
    if (Types_Text(e)) {
        for (char32_t ch : e->text().toUcs4()) {
            const auto code = ZX81_Code_Of(ch);
            if (!code)
                continue;
            const int at = text_.Cursor();
            Store(at, *code + (text_.Inverse_Typing() ? kInverseBit : 0));
            // On the last cell the cursor stays, and the next character replaces it.
            Move_Cursor(std::min(at + 1, kLastCell));
            typed = true;
        }
    }
    if (!typed)
        QWidget::keyPressEvent(e);
}

void ScreenView::mousePressEvent(QMouseEvent* e) {
    // A second button during a stroke changes nothing. A press of the stroke's own button means
    // its release went elsewhere (a popup took it): a new stroke starts.
    if (stroke_button_ != Qt::NoButton && e->button() != stroke_button_ &&
        (e->buttons() & stroke_button_))
        return;
    if (e->button() == Qt::LeftButton) {
        const int c = std::clamp<int>(document_.State().CurChar, 0, 63);
        stroke_code_ = c + ((e->modifiers() & Qt::ShiftModifier) ? kInverseBit : 0);
    } else if (e->button() == Qt::RightButton) {
        stroke_code_ = 0;
    } else {
        QWidget::mousePressEvent(e);
        return;
    }
    stroke_button_ = e->button();
    last_point_ = e->position();
    last_cell_ = Cell_At(last_point_);
    if (last_cell_ >= 0) {
        Store(last_cell_, stroke_code_);
        Move_Cursor(last_cell_);
    }
}

void ScreenView::mouseMoveEvent(QMouseEvent* e) {
    if (stroke_button_ != Qt::NoButton)
        Drag_To(e->position());
}

void ScreenView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != stroke_button_)
        return;
    Drag_To(e->position());
    stroke_button_ = Qt::NoButton;
}

// Pointer events come far apart when the pointer moves fast: every cell on the line from the
// last position to this one is placed, so none is skipped.
void ScreenView::Drag_To(QPointF p) {
    const qreal pixels = QLineF(last_point_, p).length() * devicePixelRatioF() / Device_Scale();
    const int steps = std::max(1, static_cast<int>(std::ceil(pixels)));
    for (int i = 1; i <= steps; ++i) {
        const int cell = Cell_At(last_point_ + (p - last_point_) * i / steps);
        if (cell >= 0 && cell != last_cell_)
            Store(cell, stroke_code_);
        last_cell_ = cell;
    }
    last_point_ = p;
}

void ScreenView::contextMenuEvent(QContextMenuEvent* e) {
    // On the picture a right click puts a space; the menu opens from the paper around it and
    // from the keyboard's menu key.
    if (e->reason() != QContextMenuEvent::Mouse)
        emit menuRequested(mapToGlobal(Cell_Rect(text_.Cursor()).center()));
    else if (Cell_At(e->pos()) < 0)
        emit menuRequested(e->globalPos());
    e->accept();
}

void ScreenView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    Restart_Blink();
}

void ScreenView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    blink_.stop();
    update(Cell_Rect(text_.Cursor()).adjusted(-1, -1, 1, 1));
}

void ScreenView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Render_All(); // the map may have changed while hidden
    emit cursorChanged();
}

} // namespace tavrin
