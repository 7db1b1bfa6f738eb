/*
 * Maps key presses to screen edits. Cursor_For_Key gives a navigation key's target cell from the
 * current cursor. Edit_By_Key tries it first, then makes Backspace and Delete write a space
 * through Put, and otherwise types each character of the key's text that has a ZX81 code through
 * ScreenDocument::Type.
 */
#include "ui/screen_keys.h"

#include "model/zx81_charset.h"
#include "ui/screen_document.h"

#include <QCoreApplication>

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
        // Cells run in order across rows, which gives the wrap; Left and Right stop at the first
        // and last cell.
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
        // Scanning back from one past the row's end skips trailing zero codes; an empty row gives
        // row_start, and a character in the last column would give the next row's start, so the
        // result is capped at the row's last cell.
        int end = row_start + kScreenColumns;
        while (end > row_start && text.Code(end - 1) == 0)
            --end;
        return std::min(end, row_start + kScreenColumns - 1);
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the last row, Return goes to the start of that row.
        return std::min(row + 1, kScreenRows - 1) * kScreenColumns;
    default:
        return std::nullopt;
    }
}

bool Types_Text(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift is masked out, so Shift+letter still types.
    return held == Qt::NoModifier || held == (Qt::ControlModifier | Qt::AltModifier);
}

bool Edit_By_Key(ScreenDocument& screen, int key, Qt::KeyboardModifiers modifiers,
                 const QString& text) {
    const ScreenText& shown = screen.Text();
    if (const std::optional<int> cell = Cursor_For_Key(shown, key, modifiers)) {
        screen.Set_Cursor(*cell);
        return true;
    }
    const int cursor = shown.Cursor();
    switch (key) {
    case Qt::Key_Backspace:
        // The cell before the cursor becomes a space; from column 0 that is the last cell of the
        // row above, as the text ran on from there.
        if (cursor > 0) {
            // Moving first makes the Put record this cell as the cursor both before and after, so
            // an undo leaves the cursor on the erased cell.
            screen.Set_Cursor(cursor - 1);
            screen.Put(cursor - 1, 0,
                       QCoreApplication::translate("tavrin::ScreenView", "Backspace"));
        }
        return true;
    case Qt::Key_Delete:
        // Delete leaves the cursor where it is.
        screen.Put(cursor, 0, QCoreApplication::translate("tavrin::ScreenView", "Delete"));
        return true;
    default:
        break;
    }

    bool typed = false;
    if (Types_Text(modifiers)) {
        for (char32_t ch : text.toUcs4()) {
            const auto code = ZX81_Code_Of(ch);
            // Characters with no ZX81 code are skipped, and the key counts as taken only when at
            // least one character was typed.
            if (!code)
                continue;
            // Each character is its own Type call, so it merges into the current typing run.
            screen.Type(*code + (shown.Inverse_Typing() ? kInverseBit : 0));
            typed = true;
        }
    }
    return typed;
}

} // namespace tavrin
