#include "formats/listing.h"

#include "model/fileio.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace tavrin {
namespace {

constexpr int kCharacters = 64;
constexpr int kRows = 8;
constexpr int kTableAddress = 8192; // 2000h, where the listing pokes the map

// Fixed lines, in order; the map's lines come between the head and the tail.
constexpr std::string_view kHead[] = {
    "REM INIT UDG",
    // NXTLIN (16425) points at the REM below; +5 skips its number, length and REM token.
    "LET UDG=(PEEK 16426*256)+PEEK 16425+5",
    "REM XXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
    "FAST",
    "LET C = 256",
    // LD HL,1E00h; LD DE,2000h; LD BC,0200h; LDIR; then stores LD A,20h; LD I,A; RET at 2200h.
    "LET C$ = \"21001E110020010002EDB0210022363E2336202336ED2336472336C9C900\"",
    "FOR R = UDG TO UDG + 28",
    // Hex digit characters are value + 28 on the ZX81: 476 = 28 * 16 + 28.
    "POKE R,CODE C$(1)*16+CODE C$(2)-476",
    "LET C$=C$(3 TO )",
    "NEXT R",
    "RAND USR UDG",
};
constexpr std::string_view kTail[] = {
    "RAND USR 8704", // the LD A,20h; LD I,A; RET stored above: display from 2000h
    "SLOW",
    "RETURN",
};

// Appends to a buffer sized in advance: the listing is built without a single reallocation.
class Writer {
public:
    explicit Writer(char* at) : at_(at) {}

    void Text(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Decimal(int value) { at_ = std::to_chars(at_, at_ + 8, value).ptr; }
    // " 8000 " for 0 and above, "-5 " below: the sign takes the place of the leading space.
    void Number_Field(int value) {
        if (value >= 0)
            *at_++ = ' ';
        Decimal(value);
        *at_++ = ' ';
    }
    void End_Line() {
        *at_++ = '\r';
        *at_++ = '\n';
    }
    char* at() const { return at_; }

private:
    char* at_;
};

// More than the longest listing can take (first line -32768, every byte 255: 13,775 bytes).
constexpr std::size_t kCapacity = 16384;

} // namespace

std::string Listing_Text(std::span<const std::uint8_t> map, std::int16_t first_line) {
    const int first = first_line > kLastFirstLine ? kLastFirstLine + 1 : first_line;
    int number = first;

    std::string text(kCapacity, '\0');
    Writer out(text.data());
    for (std::string_view line : kHead) {
        out.Number_Field(number++);
        out.Text(line);
        out.End_Line();
    }
    for (int c = 0; c < kCharacters; ++c) {
        out.Number_Field(number++);
        out.Text("REM CHAR: -");
        out.Number_Field(c);
        out.Text("-");
        out.End_Line();
        for (int r = 0; r < kRows; ++r) {
            const std::size_t index = static_cast<std::size_t>(kRows * c + r);
            // A map is never shorter than 512 bytes; should one be, its missing bytes read as 0.
            const int value = index < map.size() ? map[index] : 0;
            out.Number_Field(number++);
            out.Text("POKE ");
            out.Decimal(kTableAddress + static_cast<int>(index));
            out.Text(", ");
            out.Decimal(value);
            out.End_Line();
        }
    }
    for (std::string_view line : kTail) {
        out.Number_Field(number++);
        out.Text(line);
        out.End_Line();
    }
    text.resize(static_cast<std::size_t>(out.at() - text.data()));
    return text;
}

Status Save_Listing(std::span<const std::uint8_t> map, const std::filesystem::path& path,
                    std::int16_t first_line, const Write_Options& options) {
    const std::string text = Listing_Text(map, first_line);
    return Write_File(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

} // namespace tavrin
