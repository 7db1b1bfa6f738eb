#pragma once

#include "ui/image_list.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QToolButton;

namespace tavrin {

class Document;

// Toolbar1: one thumbnail button per character, 16 a row; button Index c + 1 stands for
// character c. The thumbnails live in the image list Ascii under "ICN<c>" and follow the
// document's map by themselves.
class Picker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtons = 64;
    static constexpr int kPerRow = 16;

    Picker(const Document& document, QWidget* parent);

    // Brings thumbnails 0..count-1 in line with the map, redrawing only the characters whose
    // 8 bytes changed since they were last drawn.
    void Show_Map(int count);

    QToolButton* Button(int index) const; // 1-based; nullptr outside 1..64
    const ImageList& Ascii() const { return ascii_; }

signals:
    void buttonClicked(int index);
    // A right click over button index (0 between buttons), or the menu key, over the current
    // character's button.
    void menuRequested(int index, QPoint global_position);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* event) override;

private:
    void Show_Thumbnail(int c);
    void Draw_Thumbnail(std::span<const std::uint8_t, 8> rows);
    void Follow_Scale();

    const Document& document_;
    std::array<QToolButton*, kButtons> buttons_{};
    ImageList ascii_;
    QImage tmp_char_pic_; // TmpCharPic, the scratch surface of one thumbnail
    std::array<std::array<std::uint8_t, 8>, kButtons> drawn_{};
    std::array<bool, kButtons> is_drawn_{};
    qreal drawn_ratio_ = 1; // the device pixel ratio the icons were last drawn for
};

} // namespace tavrin
