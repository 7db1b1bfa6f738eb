#pragma once

#include "model/zx81_screen.h"
#include "ui/screen_pixel_pen.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tavrin {

class Document;
class ScreenDocument;
class StrokeTracker;

// The ZX81's picture of the screen document drawn with the map document's map, and the place to
// compose it: typed keys write at the blinking cursor, the left button places the main window's
// current character (Shift: inverse), the right button a space, each an undoable step of the
// screen. In pixel mode the left button draws the pixels of the characters the cells show
// instead, and that is the only change it makes to the map; otherwise it follows it.
class ScreenView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 4;
    static constexpr int kDefaultZoom = 2;
    // The paper around the picture, in ZX81 pixels.
    static constexpr int kBorder = 8;

    ScreenView(Document& document, ScreenDocument& screen, QWidget* parent = nullptr);

    int Zoom() const { return zoom_; }
    void Set_Zoom(int zoom); // clamped to kMinZoom..kMaxZoom

    // The picture as shown, without the cursor: kScreenWidth x kScreenHeight pixels.
    const ScreenBits& Bits() const { return bits_; }
    // The same at zoom pixels a ZX81 pixel, black ink on white paper.
    QImage Picture(int zoom) const;

    // Where cell (0..767) stands, in this widget's coordinates; the cell under p, or -1.
    QRect Cell_Rect(int cell) const;
    int Cell_At(QPointF p) const;
    // The picture's pixel under p, as y * kScreenWidth + x, or -1.
    int Pixel_At(QPointF p) const;

    // The left button draws pixels (ScreenPixelPen) instead of placing characters.
    bool Pixel_Mode() const { return pixel_mode_; }
    void Set_Pixel_Mode(bool on);

    // The picture's size, its paper included, at a zoom from kMinZoom to kMaxZoom.
    QSize Size_At(int zoom) const;
    QSize sizeHint() const override { return Size_At(zoom_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The cursor moved, or the code under it changed.
    void cursorChanged();
    // The keyboard asked for the window's menu, to be shown at global_position.
    void menuRequested(QPoint global_position);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Device pixels a ZX81 pixel: a whole number at every zoom and screen scale, so that every
    // pixel of the picture is the same square of device pixels.
    int Device_Scale(int zoom) const;
    int Device_Scale() const { return Device_Scale(zoom_); }

    void Render_All();
    void Char_Changed(int c);
    void Show_Cell(int cell);
    void Redraw_Cells(const std::vector<int>& cells);
    void Codes_Changed();
    void Cursor_Moved();
    void Restart_Blink();
    void Blink();

    const Document& document_;
    ScreenDocument& screen_;
    const ScreenText& text_;
    int shown_cursor_ = 0; // where the cursor was drawn last
    ScreenBits bits_{};
    QImage shown_;        // bits_ as 32-bit pixels, what the painter scales
    ScreenCodes drawn_{}; // the code each cell of shown_ was drawn from
    int zoom_ = kDefaultZoom;

    QTimer blink_;
    bool blink_on_ = true;

    StrokeTracker* stroke_;
    int stroke_code_ = 0;   // what the stroke under way places in every cell it passes over
    int stroke_number_ = 0; // its number in the screen document: one step
    bool pixel_mode_ = false;
    bool pixel_stroke_ = false; // the stroke under way follows pixels, not cells
    ScreenPixelPen pen_;
};

} // namespace tavrin
