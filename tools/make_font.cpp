// make_font <drawing.txt> <out.Chr>
//
// Turns the character set drawn as text (DATAS/zx81_font.txt) into the 512-byte map file the
// editor starts from. Each character is a line "char <code>  <label>" followed by exactly 8 rows
// of 8 cells, '#' for ink and '.' for paper, leftmost cell = bit 7. Between characters, blank
// lines and lines starting with ';' are skipped. The codes must run 0 to 63 in order. Anything
// else is an error: a message naming the file and line, exit status 1, and no output file.

#include "model/fileio.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kCharacters = 64;
constexpr int kRows = 8;
constexpr int kColumns = 8;

struct Parse_Error {
    int line;
    std::string reason;
};

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The code of a "char <code>  <label>" line, or nullopt when the line is not one.
std::optional<int> Header_Code(std::string_view line) {
    constexpr std::string_view kKeyword = "char ";
    if (line.substr(0, kKeyword.size()) != kKeyword)
        return std::nullopt;
    std::string_view rest = line.substr(kKeyword.size());
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    const std::size_t digits_start = i;
    int code = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i - digits_start < 3)
        code = code * 10 + (rest[i++] - '0');
    if (i == digits_start)
        return std::nullopt;
    // The label, if any, is set off by blanks: "char 12x" is not a header.
    if (i < rest.size() && rest[i] != ' ' && rest[i] != '\t')
        return std::nullopt;
    return code;
}

std::optional<std::uint8_t> Row_Byte(std::string_view row) {
    if (row.size() != kColumns)
        return std::nullopt;
    std::uint8_t value = 0;
    for (int column = 0; column < kColumns; ++column) {
        if (row[column] == '#')
            value |= static_cast<std::uint8_t>(0x80 >> column);
        else if (row[column] != '.')
            return std::nullopt;
    }
    return value;
}

// The 512 bytes of the drawing, or the first thing wrong with it.
std::vector<std::uint8_t> Parse(const std::string& text, std::optional<Parse_Error>& error) {
    std::vector<std::uint8_t> map;
    std::istringstream lines(text);
    std::string raw;
    int line_number = 0;
    int rows_left = 0; // rows still due for the current character
    auto fail = [&](std::string reason) {
        error = Parse_Error{line_number, std::move(reason)};
        return std::vector<std::uint8_t>{};
    };

    while (std::getline(lines, raw)) {
        ++line_number;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') // a checkout with Windows line ends
            line.remove_suffix(1);
        const int character = static_cast<int>(map.size()) / kRows;

        if (rows_left > 0) {
            const auto value = Row_Byte(line);
            if (!value)
                return fail("row " + std::to_string(kRows - rows_left) + " of character " +
                            std::to_string(character) + " must be exactly 8 cells of '#' and '.'");
            map.push_back(*value);
            --rows_left;
            continue;
        }
        if (Trim(line).empty() || line.front() == ';')
            continue;
        const auto code = Header_Code(line);
        if (!code)
            return fail("expected \"char " + std::to_string(character) + "\"");
        if (character >= kCharacters)
            return fail("more than " + std::to_string(kCharacters) + " characters");
        if (*code != character)
            return fail("character " + std::to_string(*code) + " where " +
                        std::to_string(character) + " was due");
        rows_left = kRows;
    }
    if (rows_left > 0)
        return fail("the file ends inside character " +
                    std::to_string(static_cast<int>(map.size()) / kRows));
    if (map.size() != static_cast<std::size_t>(kCharacters * kRows))
        return fail("the file holds " + std::to_string(map.size() / kRows) +
                    " characters instead of " + std::to_string(kCharacters));
    return map;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font <drawing.txt> <out.Chr>\n";
        return 1;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path target = argv[2];

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "make_font: cannot open " << source.string() << "\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::cerr << "make_font: cannot read " << source.string() << "\n";
        return 1;
    }

    std::optional<Parse_Error> error;
    const std::vector<std::uint8_t> map = Parse(text, error);
    if (error) {
        std::cerr << "make_font: " << source.string() << ":" << error->line << ": " << error->reason
                  << "\n";
        return 1;
    }
    // Written whole or not at all: a failed run leaves no half-written map behind.
    if (const tavrin::Status written = tavrin::Write_File(target, map); !written) {
        std::cerr << "make_font: " << written.error() << "\n";
        return 1;
    }
    return 0;
}
