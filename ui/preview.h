#pragma once

#include "model/grid.h"

#include <QImage>
#include <QWidget>

namespace tavrin {

class Document;

// App: the document's current character at twice its size, 16 x 16 pixels. It follows the
// document by itself and keeps its picture between updates.
class Preview : public QWidget {
public:
    Preview(const Document& document, QWidget* parent);

    // Draws each pixel of the current character as a 2 x 2 block; repaints only when the
    // picture changed.
    void Refresh();
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Document& document_;
    QImage image_;
    CharRows shown_{};
    bool drawn_ = false;
};

} // namespace tavrin
