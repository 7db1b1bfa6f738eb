#pragma once

#include "model/fileio.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// The 64 characters of a map, 16 a row, each ZX81 pixel 2 x 2 pixels: at any screen scale a
// whole square of device pixels, never smoothed, as the picker's thumbnails are. Codes can be
// marked with a red frame (what an import could not find).
class CharSetView : public QWidget {
public:
    static constexpr int kZoom = 2;
    static constexpr int kPerRow = 16;

    explicit CharSetView(QWidget* parent = nullptr);

    // The first 64 characters of map (shorter: blank from its end on).
    void Set_Map(std::span<const std::uint8_t> map);
    void Set_Marked(std::vector<int> codes);

    const Bytes& Map() const { return map_; }
    const std::vector<int>& Marked() const { return marked_; }

    // Device pixels a ZX81 pixel takes at the widget's scale, and where code's 8 x 8 glyph lies
    // in them.
    int Device_Scale() const;
    QRect Device_Glyph_Rect(int code) const;
    // The code whose glyph is under p (logical pixels), or -1.
    int Code_At(QPoint p) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QImage Render() const;

    Bytes map_;
    std::vector<int> marked_;
    QImage rendered_; // in device pixels; null when it must be drawn again
};

} // namespace tavrin
