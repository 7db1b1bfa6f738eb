#include "ui/grid_pen.h"

#include "ui/document.h"

#include <QString>

namespace tavrin {

namespace {

// The editing grid as it shows the current character.
EditGrid Current_Grid(const Document& document) {
    EditGrid grid;
    Show_Char(grid, document.Map(), document.Current_Char());
    return grid;
}

} // namespace

void GridPen::End_Stroke() {
    starting_ = false;
    stroke_ = 0;
}

// The cell toggles and the grid goes back into the map, as one step.
void GridPen::Toggle(int k) {
    EditGrid grid = Current_Grid(document_);
    Toggle_Cell(grid, k);
    int stroke = 0;
    if (starting_) {
        stroke = stroke_ = document_.New_Stroke();
        colour_ = grid.cells[static_cast<std::size_t>(k)];
        starting_ = false;
    }
    document_.Set_Char(document_.Current_Char(), Grid_Rows(grid), tr("Draw"), stroke);
}

void GridPen::Paint(int k) {
    if (stroke_ == 0)
        return;
    EditGrid grid = Current_Grid(document_);
    grid.cells[static_cast<std::size_t>(k)] = colour_;
    document_.Set_Char(document_.Current_Char(), Grid_Rows(grid), tr("Draw"), stroke_);
}

} // namespace tavrin
