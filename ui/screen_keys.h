#pragma once

#include "model/zx81_screen.h"

#include <QString>
#include <Qt>

#include <optional>

namespace tavrin {

// Where a navigation key takes the screen's cursor, as in a text: the arrows (Left from column 0
// to the end of the row above); Home and End, with Ctrl the first and the last cell, End alone
// just past the row's last character that is not a space; Return to the start of the next row,
// or of the last row, as the screen never scrolls. nullopt for any other key.
std::optional<int> Cursor_For_Key(const ScreenText& text, int key, Qt::KeyboardModifiers modifiers);

// Ctrl, Alt or Meta alone make a key a command, not a typed character; Ctrl+Alt is AltGr on some
// systems and types.
bool Types_Text(Qt::KeyboardModifiers modifiers);

class ScreenDocument;

// What a key does to the screen where the cursor is, as one step of its history: a navigation
// key moves the cursor, Backspace and Delete put a space, a typed character its ZX81 code (plus
// 128 in inverse typing). False when the key is none of these and the screen did not take it.
bool Edit_By_Key(ScreenDocument& screen, int key, Qt::KeyboardModifiers modifiers,
                 const QString& text);

} // namespace tavrin
