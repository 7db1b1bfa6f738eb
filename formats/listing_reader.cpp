/*
 * Reads a character set back out of a ZX81 BASIC listing shaped like the one Listing_Text writes.
 * The text loses any UTF-8 byte order mark, then Lines yields it one trimmed line at a time, and
 * Basic_Line splits each line into its number and statement. Is_Listing only checks that the first
 * non-empty line is a numbered "REM INIT UDG". Read_Listing skips the head up to the first "REM
 * CHAR:" line, then collects the POKEs that land in 2000h..21FFh into a local map. It writes out
 * only when every one of the 512 bytes was poked.
 */
#include "formats/listing_reader.h"

#include <bitset>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {
namespace {

constexpr int kTableAddress = 8192; // 2000h, where the listing pokes the set
constexpr std::string_view kFirstLine = "REM INIT UDG";
constexpr std::string_view kCharLine = "REM CHAR:";
constexpr std::string_view kPoke = "POKE";

std::string_view Text_Of(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // These three bytes are the UTF-8 byte order mark that some editors put at the start of a text
    // file.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

std::string_view Trimmed(std::string_view text) {
    // Carriage returns are trimmed because lines are split only at LF, so a CR LF line keeps its
    // CR. An all-blank line becomes empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits text into lines; CR LF and LF both end a line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    // The next line, trimmed; nullopt at the end.
    std::optional<std::string_view> Next() {
        if (text_.empty())
            return std::nullopt;
        const auto end = text_.find('\n');
        const std::string_view line = text_.substr(0, end);
        // When the last line has no LF, it is taken whole. After a final LF the text is empty, so
        // no extra blank line is returned. Blank lines are still counted, which keeps number() in
        // step with an editor's line count.
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        ++number_;
        return Trimmed(line);
    }
    int number() const { return number_; } // of the line last returned, from 1

private:
    std::string_view text_;
    int number_ = 0;
};

// A whole integer, with an optional minus sign; nullopt for anything else.
std::optional<int> Integer(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading minus but not a plus or spaces, and the check on at rejects
    // trailing text: "8192" is read, "8192x" and "+5" are not. A value beyond int's range gives an
    // error and nullopt.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty())
        return std::nullopt;
    return value;
}

struct BasicLine {
    int number = 0;
    std::string_view statement; // trimmed
};

// "<number> <statement>"; nullopt when the line does not start with a line number.
std::optional<BasicLine> Basic_Line(std::string_view line) {
    // Line numbers can be negative, since a listing may start as low as -32768. A lone "-" or a
    // line with no digits fails Integer. "-5 REM INIT UDG" gives {-5, "REM INIT UDG"}, and "10REM"
    // gives statement "REM".
    std::size_t digits = line.starts_with('-') ? 1 : 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    const std::optional<int> number = Integer(line.substr(0, digits));
    if (!number)
        return std::nullopt;
    return BasicLine{*number, Trimmed(line.substr(digits))};
}

// The first line that holds anything.
std::optional<std::string_view> First_Line(Lines& lines) {
    while (std::optional<std::string_view> line = lines.Next())
        if (!line->empty())
            return line;
    return std::nullopt;
}

std::string Where(const Lines& lines, std::optional<int> basic_line = std::nullopt) {
    std::string where = "line " + std::to_string(lines.number()) + " of the listing";
    if (basic_line)
        where += " (BASIC line " + std::to_string(*basic_line) + ")";
    return where;
}

} // namespace

bool Is_Listing(std::span<const std::uint8_t> bytes) {
    // Only the first 4096 bytes are looked at, so a large file of another kind is rejected
    // cheaply. The statement must equal "REM INIT UDG" exactly.
    Lines lines(Text_Of(bytes.first(std::min<std::size_t>(bytes.size(), 4096))));
    const std::optional<std::string_view> first = First_Line(lines);
    if (!first)
        return false;
    const std::optional<BasicLine> line = Basic_Line(*first);
    return line && line->statement == kFirstLine;
}

Status Read_Listing(std::span<const std::uint8_t> bytes, MapBytes& out) {
    Lines lines(Text_Of(bytes));
    bool in_head = true;
    MapBytes map{};
    std::bitset<kMapSize> set;
    while (std::optional<std::string_view> text = lines.Next()) {
        if (text->empty())
            continue;
        const std::optional<BasicLine> line = Basic_Line(*text);
        if (!line)
            return Status::Failure(Where(lines) + " is not a numbered BASIC line: \"" +
                                   std::string(*text) + "\"");
        // The head is skipped as a whole because its "POKE R,CODE C$(1)..." line is no plain
        // number pair and would fail below. The "REM CHAR:" line ends the head and is itself
        // skipped. Later "REM CHAR:" lines and the tail's RAND, SLOW and RETURN are passed over as
        // non-POKE statements.
        if (in_head) {
            in_head = !line->statement.starts_with(kCharLine);
            continue;
        }
        if (!line->statement.starts_with(kPoke))
            continue;
        const std::string_view args = line->statement.substr(kPoke.size());
        const auto comma = args.find(',');
        // For "POKE 8192, 60" the args are " 8192, 60", giving address 8192 and value 60. Without
        // a comma the value is nullopt, and the line fails.
        const std::optional<int> address = Integer(Trimmed(args.substr(0, comma)));
        const std::optional<int> value = comma == std::string_view::npos
                                             ? std::nullopt
                                             : Integer(Trimmed(args.substr(comma + 1)));
        if (!address || !value)
            return Status::Failure(Where(lines, line->number) + " pokes something other than a " +
                                   "plain number into a plain address: \"" +
                                   std::string(line->statement) + "\"");
        const int index = *address - kTableAddress;
        // A POKE outside the table is skipped before its value is checked, so any integer value is
        // allowed there.
        if (index < 0 || index >= static_cast<int>(kMapSize))
            continue;
        if (*value < 0 || *value > 255)
            return Status::Failure(Where(lines, line->number) + " pokes " + std::to_string(*value) +
                                   ", which is no byte (0 to 255)");
        // When a byte is poked twice, the later POKE wins.
        map[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(*value);
        set.set(static_cast<std::size_t>(index));
    }
    if (in_head)
        return Status::Failure("the listing has no \"REM CHAR:\" line, where our listing's "
                               "character data starts");
    if (!set.all()) {
        std::size_t missing = 0;
        // Since set.all() is false, some bit is clear and this loop stops inside the set. With
        // byte 8 missing, the message reads "pokes 511 of the 512 bytes ... byte 8 (POKE 8200)".
        while (set.test(missing))
            ++missing;
        return Status::Failure("the listing pokes " + std::to_string(set.count()) +
                               " of the 512 bytes of the set; " + "the first missing is byte " +
                               std::to_string(missing) + " (POKE " +
                               std::to_string(kTableAddress + static_cast<int>(missing)) + ")");
    }
    // The map was built locally, so every failure above leaves out as it was.
    out = map;
    return Status::Ok();
}

} // namespace tavrin
