#pragma once

#include <QLabel>
#include <QScrollBar>

namespace tavrin {

class Document;

// HScroll1: the scroll bar that selects the current character, 0 to 63. It follows the
// document's selection by itself; what the user does with it goes to the window's HScroll1_Scroll
// (the thumb dragged) and HScroll1_Change (the value changed).
class CharScrollBar : public QScrollBar {
public:
    CharScrollBar(const Document& document, QWidget* parent);
};

// dec and hexa: the current character's number in decimal ("10"), or in hexadecimal with "H"
// ("AH"); they follow the document by themselves.
class CharNumber : public QLabel {
public:
    CharNumber(const Document& document, int base, QWidget* parent);

private:
    void Show(int c);
    int base_;
};

} // namespace tavrin
