#pragma once

#include <QObject>

#include <functional>

namespace tavrin {

class EditorActions;
class GridView;

// The keyboard's cell cursor on the grid: hidden on the top-left cell until the keyboard first
// asks for it, moved by the arrow keys within the grid, and Space toggles the cell under it as a
// click would.
class CellCursor : public QObject {
public:
    // toggle is Pixel_Click.
    CellCursor(GridView& grid, const EditorActions& actions, std::function<void(int)> toggle);

    // A click on cell k takes a shown cursor along.
    void Follow_Click(int k);

private:
    void Move(int dx, int dy);

    GridView& grid_;
    std::function<void(int)> toggle_;
};

} // namespace tavrin
