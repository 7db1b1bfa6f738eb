/*
 * Routes the editor's cursor actions to the grid's cell cursor, a cell index 0..63 on an 8×8 grid
 * that the grid reports as negative while hidden. The arrow actions move it one cell and clamp it
 * at the edges. The toggle action first shows it in place, then passes its cell to the toggle
 * callback.
 */
#include "ui/cell_cursor.h"

#include "ui/editor_actions.h"
#include "ui/grid_view.h"

#include <QAction>

#include <algorithm>

namespace tavrin {

CellCursor::CellCursor(GridView& grid, const EditorActions& actions,
                       std::function<void(int)> toggle)
    : QObject(&grid), grid_(grid), toggle_(std::move(toggle)) {
    // Each action is connected with this object as context, so the connections end when the cursor
    // is destroyed.
    const auto on = [this, &actions](EditorActions::Id id, auto handler) {
        connect(actions.Action(id), &QAction::triggered, this, handler);
    };
    on(EditorActions::kCursorLeft, [this] { Move(-1, 0); });
    on(EditorActions::kCursorRight, [this] { Move(1, 0); });
    on(EditorActions::kCursorUp, [this] { Move(0, -1); });
    on(EditorActions::kCursorDown, [this] { Move(0, 1); });
    // The first Space draws too: the hidden cursor stands on the top-left cell, and shows.
    on(EditorActions::kToggleCell, [this] {
        Move(0, 0);
        toggle_(grid_.Cursor());
    });
}

void CellCursor::Follow_Click(int k) {
    // A hidden cursor (negative) stays hidden when a cell is clicked.
    if (grid_.Cursor() >= 0)
        grid_.Set_Cursor(k);
}

void CellCursor::Move(int dx, int dy) {
    // A hidden cursor counts as cell 0. For example, k = 7 with dx = 1 gives col clamp(8) = 7, so
    // it stays at the right edge.
    const int k = std::max(grid_.Cursor(), 0);
    const int row = std::clamp(k / 8 + dy, 0, 7);
    const int col = std::clamp(k % 8 + dx, 0, 7);
    grid_.Set_Cursor(8 * row + col);
}

} // namespace tavrin
