/*
 * Edits rectangles of the ZX81 screen's code array, which is stored row by row. Rect_Between turns
 * two picked cells into a CellRect. Copy_Block, Fill_Block and Invert_Block index that rect
 * directly, so it must lie inside the screen. Paste_Block writes a ScreenBlock at any cell and
 * clips it at the edges. Block_Text and Block_From_Text turn a block into hex text and back; the
 * reader checks the shape and every code before it writes out.
 */
#include "model/screen_block.h"

#include "model/char_text.h"

#include <algorithm>
#include <cstdio>

namespace tavrin {
namespace {

std::size_t At(int row, int column) {
    return static_cast<std::size_t>(row * kScreenColumns + column);
}

std::string Line_Name(int line) {
    return "line " + std::to_string(line);
}

} // namespace

bool CellRect::Contains(int cell) const {
    const int r = cell / kScreenColumns, c = cell % kScreenColumns;
    return cell >= 0 && r >= row && r < row + rows && c >= column && c < column + columns;
}

CellRect Rect_Between(int a, int b) {
    a = std::clamp(a, 0, kScreenCells - 1);
    b = std::clamp(b, 0, kScreenCells - 1);
    const int ra = a / kScreenColumns, ca = a % kScreenColumns;
    const int rb = b / kScreenColumns, cb = b % kScreenColumns;
    // With 32 columns, a = 33 (row 1, column 1) and b = 2 (row 0, column 2) give row 0, column 1,
    // 2 rows by 2 columns.
    return {std::min(ra, rb), std::min(ca, cb), std::abs(ra - rb) + 1, std::abs(ca - cb) + 1};
}

ScreenBlock Copy_Block(const ScreenCodes& codes, const CellRect& rect) {
    ScreenBlock block{rect.rows, rect.columns, {}};
    // No bounds are checked here; rect must lie inside the screen, as Rect_Between's results do.
    block.codes.reserve(static_cast<std::size_t>(rect.rows * rect.columns));
    for (int r = 0; r < rect.rows; ++r)
        for (int c = 0; c < rect.columns; ++c)
            block.codes.push_back(codes[At(rect.row + r, rect.column + c)]);
    return block;
}

void Paste_Block(ScreenCodes& codes, const ScreenBlock& block, int at) {
    if (at < 0 || at >= kScreenCells)
        return;
    const int row = at / kScreenColumns, column = at % kScreenColumns;
    // A block 3 wide pasted at column 30 of 32 keeps only its first 2 columns; rows are cut the
    // same way at the bottom.
    const int rows = std::min(block.rows, kScreenRows - row);
    const int columns = std::min(block.columns, kScreenColumns - column);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            codes[At(row + r, column + c)] =
                block.codes[static_cast<std::size_t>(r * block.columns + c)];
}

void Fill_Block(ScreenCodes& codes, const CellRect& rect, std::uint8_t code) {
    for (int r = 0; r < rect.rows; ++r)
        for (int c = 0; c < rect.columns; ++c)
            codes[At(rect.row + r, rect.column + c)] = code;
}

void Invert_Block(ScreenCodes& codes, const CellRect& rect) {
    for (int r = 0; r < rect.rows; ++r)
        for (int c = 0; c < rect.columns; ++c)
            codes[At(rect.row + r, rect.column + c)] ^= kInverseBit;
}

std::string Block_Text(const ScreenBlock& block) {
    std::string text;
    // Each code takes 3 chars: 2 digits plus a space or the line end.
    text.reserve(static_cast<std::size_t>(block.rows * (3 * block.columns)));
    char hex[3];
    for (int r = 0; r < block.rows; ++r) {
        for (int c = 0; c < block.columns; ++c) {
            // hex holds the 2 digits and the terminator; a uint8_t never needs more than 2 digits.
            std::snprintf(hex, sizeof hex, "%02X",
                          block.codes[static_cast<std::size_t>(r * block.columns + c)]);
            if (c > 0)
                text += ' ';
            text += hex;
        }
        text += '\n';
    }
    return text;
}

Status Block_From_Text(std::string_view text, ScreenBlock& out) {
    // Drops a single last line end, first "\n" then "\r", so "26\r\n" counts as one line, while a
    // second blank line still fails as empty.
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    if (text.empty())
        return Status::Failure("The text holds no codes.");
    ScreenBlock block;
    int line = 0;
    // After the last line, start becomes size + 1, which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view row = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (row.ends_with('\r'))
            row.remove_suffix(1);
        int columns = 0;
        for (std::size_t i = 0; i < row.size();) {
            if (row[i] == ' ' || row[i] == '\t') {
                ++i;
                continue;
            }
            // npos from the last token is clamped to the row's end.
            const std::size_t token_end = std::min(row.find_first_of(" \t", i), row.size());
            const std::string_view token = row.substr(i, token_end - i);
            i = token_end;
            // "F" or "0FF" is refused by length; a non-hex char is refused because Hex_Digit gives
            // a negative value.
            if (token.size() != 2 || Hex_Digit(token[0]) < 0 || Hex_Digit(token[1]) < 0)
                return Status::Failure(Line_Name(line) + ": \"" + std::string(token) +
                                       "\" is not a code of 2 hex digits.");
            const int code = Hex_Digit(token[0]) * 16 + Hex_Digit(token[1]);
            if (!Is_Screen_Code(code))
                return Status::Failure(Line_Name(line) + ": code " + std::string(token) +
                                       " is not one the screen shows (00-3F, 80-BF).");
            block.codes.push_back(static_cast<std::uint8_t>(code));
            ++columns;
        }
        if (columns == 0)
            return Status::Failure(Line_Name(line) + " holds no codes.");
        if (line == 1)
            block.columns = columns;
        else if (columns != block.columns)
            return Status::Failure(Line_Name(line) + " holds " + std::to_string(columns) +
                                   " codes, line 1 " + std::to_string(block.columns) + ".");
        if (columns > kScreenColumns)
            return Status::Failure(Line_Name(line) + " holds more than 32 codes.");
        if (line > kScreenRows)
            return Status::Failure("The text holds more than 24 lines.");
    }
    block.rows = line;
    // out is only written here, after every line has passed.
    out = std::move(block);
    return Status::Ok();
}

} // namespace tavrin
