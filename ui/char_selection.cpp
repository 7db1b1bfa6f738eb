#include "ui/char_selection.h"

#include "ui/document.h"

namespace tavrin {

CharScrollBar::CharScrollBar(const Document& document, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("HScroll1"));
    setRange(0, 63);
    setSingleStep(1);
    setPageStep(5);
    setValue(document.Current_Char());
    // Dragging reports each step through Scroll; the value itself changes (Change) when the
    // thumb is let go, or at once for the arrows, the track and the program.
    setTracking(false);
    // A thumb being dragged already stands on the character it selected.
    connect(&document, &Document::currentCharChanged, this, [this](int c) {
        if (sliderPosition() != c)
            setValue(c);
    });
}

CharNumber::CharNumber(const Document& document, int base, QWidget* parent)
    : QLabel(parent), base_(base) {
    Show(document.Current_Char());
    connect(&document, &Document::currentCharChanged, this, [this](int c) { Show(c); });
}

void CharNumber::Show(int c) {
    setText(base_ == 16 ? QString::number(c, 16).toUpper() + QLatin1Char('H')
                        : QString::number(c, base_));
}

} // namespace tavrin
