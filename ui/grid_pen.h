#pragma once

#include "model/grid.h"

#include <QCoreApplication>

#include <cstdint>

namespace tavrin {

class Document;

// What a click or a stroke on the grid does to the document's current character: the cell
// clicked toggles (Pixel_Click), and during a stroke every cell the pointer then passes over
// takes the colour that first cell took. A stroke is one undoable step; anything else done
// meanwhile (a key, a command) is a step of its own.
class GridPen {
    Q_DECLARE_TR_FUNCTIONS(tavrin::GridPen)

public:
    explicit GridPen(Document& document) : document_(document) {}

    // The next Toggle starts a stroke, which Paint continues until End_Stroke.
    void Begin_Stroke() { starting_ = true; }
    void End_Stroke();

    void Toggle(int k);
    void Paint(int k);

private:
    Document& document_;
    bool starting_ = false;
    int stroke_ = 0;              // the stroke under way, 0 when none
    std::uint32_t colour_ = kInk; // what the cells of the stroke become
};

} // namespace tavrin
