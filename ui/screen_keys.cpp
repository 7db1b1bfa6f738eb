#include "ui/screen_keys.h"

#include <algorithm>

namespace tavrin {

std::optional<int> Cursor_For_Key(const ScreenText& text, int key,
                                  Qt::KeyboardModifiers modifiers) {
    constexpr int kLastCell = kScreenCells - 1;
    const int cursor = text.Cursor();
    const int row = cursor / kScreenColumns;
    const int row_start = row * kScreenColumns;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
        return std::max(cursor - 1, 0);
    case Qt::Key_Right:
        return std::min(cursor + 1, kLastCell);
    case Qt::Key_Up:
        return row > 0 ? cursor - kScreenColumns : cursor;
    case Qt::Key_Down:
        return row < kScreenRows - 1 ? cursor + kScreenColumns : cursor;
    case Qt::Key_Home:
        return ctrl ? 0 : row_start;
    case Qt::Key_End: {
        if (ctrl)
            return kLastCell;
        int end = row_start + kScreenColumns;
        while (end > row_start && text.Code(end - 1) == 0)
            --end;
        return std::min(end, row_start + kScreenColumns - 1);
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return std::min(row + 1, kScreenRows - 1) * kScreenColumns;
    default:
        return std::nullopt;
    }
}

bool Types_Text(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::NoModifier || held == (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace tavrin
