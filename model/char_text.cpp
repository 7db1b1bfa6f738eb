/*
 * Converts one character's 8 pattern rows to and from clipboard text. Char_To_Text writes the rows
 * twice, as a line of hex bytes and then as 8 drawn rows. Char_From_Text first splits the text
 * into trimmed, non-empty lines. It then tries the whole text as a single run of 8 hex bytes, and
 * failing that reads an optional byte line followed by exactly 8 drawn rows, which must agree with
 * those bytes. Hex_Line splits a line on blanks and commas, and Hex_Byte reads each token.
 */
#include "model/char_text.h"

#include <vector>

namespace tavrin {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// '\n' is missing on purpose: Lines splits on it first, and Trim then strips the '\r' of a "\r\n"
// line end.
bool Is_Blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Is_Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Is_Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The non-empty lines of text, trimmed.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// One value written "3C", "0x3C", "$3C" or "&H3C".
std::optional<std::uint8_t> Hex_Byte(std::string_view token) {
    // A prefix is taken off only if something follows it, so a bare "$" or "0x" stays whole and
    // fails as a hex digit.
    for (std::string_view prefix : {"0x", "0X", "$", "&H", "&h"})
        if (token.size() > prefix.size() && token.starts_with(prefix)) {
            token.remove_prefix(prefix.size());
            break;
        }
    // With one or two digits the value is at most 255, so the cast below loses nothing; "123" is
    // refused rather than cut down.
    if (token.empty() || token.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char ch : token) {
        const int d = Hex_Digit(ch);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return static_cast<std::uint8_t>(value);
}

// Bytes on one line, separated by blanks and commas; nullopt unless there are exactly 8.
std::optional<CharRows> Hex_Line(std::string_view line) {
    CharRows rows{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (Is_Blank(line[i]) || line[i] == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !Is_Blank(line[end]) && line[end] != ',')
            ++end;
        const auto value = Hex_Byte(line.substr(i, end - i));
        // A ninth byte fails at once instead of being dropped.
        if (!value || count == rows.size())
            return std::nullopt;
        rows[count++] = *value;
        i = end;
    }
    if (count != rows.size())
        return std::nullopt;
    return rows;
}

// Row r of a drawing: 8 of '#' and '.'.
std::optional<std::uint8_t> Drawn_Row(std::string_view line) {
    if (line.size() != 8)
        return std::nullopt;
    unsigned row = 0;
    for (std::size_t col = 0; col < 8; ++col) {
        if (line[col] == '#')
            row |= 0x80u >> col;
        else if (line[col] != '.')
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(row);
}

std::optional<CharRows> Drawing(const std::vector<std::string_view>& lines, std::size_t first) {
    // The drawing must be the last 8 lines, so any extra line is refused. first is 0 or 1 and
    // lines is never empty here, so the subtraction cannot wrap.
    if (lines.size() - first != 8)
        return std::nullopt;
    CharRows rows{};
    for (std::size_t r = 0; r < 8; ++r) {
        const auto row = Drawn_Row(lines[first + r]);
        if (!row)
            return std::nullopt;
        rows[r] = *row;
    }
    return rows;
}

// Returns nullopt so a caller can return its result directly; error may be null.
std::optional<CharRows> Refuse(std::string* error, const char* reason) {
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

int Hex_Digit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

std::string Char_To_Text(const CharRows& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += ' ';
        // High nibble first: 3Ch gives "3C".
        text += kHex[rows[r] >> 4];
        text += kHex[rows[r] & 0xF];
    }
    text += '\n';
    for (std::uint8_t row : rows) {
        for (int col = 0; col < 8; ++col)
            text += (row & (0x80 >> col)) ? '#' : '.';
        text += '\n';
    }
    return text;
}

std::optional<CharRows> Char_From_Text(std::string_view text, std::string* error) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty())
        return Refuse(error, "the text is empty");

    // Bytes alone may stand one a line or all on one: line ends are blanks too.
    std::string joined;
    // Eight lines of one byte each, or one line of eight, both join into "3C 42 ... " and parse
    // alike.
    for (std::string_view line : lines)
        (joined += line) += ' ';
    if (const std::optional<CharRows> all = Hex_Line(joined))
        return all;
    const std::optional<CharRows> bytes = Hex_Line(lines[0]);
    // When the first line holds 8 bytes, the drawing starts under it; otherwise every line must be
    // part of the drawing.
    const std::optional<CharRows> drawing = Drawing(lines, bytes ? 1 : 0);
    if (!drawing)
        return Refuse(error, "the text is neither 8 bytes in hexadecimal nor 8 rows of 8 '#' "
                             "and '.'");
    if (bytes && *bytes != *drawing)
        return Refuse(error, "the bytes and the drawing under them differ");
    return drawing;
}

} // namespace tavrin
