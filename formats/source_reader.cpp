/*
 * Finds byte data in assembler or C source, to read it as a character map or as a list of blocks.
 * Data_Blocks refuses bytes that are not text, strips comments with Code_Lines, and collects
 * assembler data directives. Only when that finds none does it read C "= { ... }" initializers
 * instead. Each Block gathers bytes until its first fault; Number reads one item in many
 * notations, and Add_Item turns the result into a byte or a fault. Read_Byte_Source prefers one
 * faultless block of kMapSize bytes, then reports the first fault, then joins blocks whose sizes
 * add up to kMapSize; Read_Byte_Blocks returns every faultless block.
 */
#include "formats/source_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {
namespace {

enum class Language { Asm, C };

// Every byte from 0x20 up passes except 7Fh, so UTF-8 text is accepted; NUL or any other control
// byte besides the listed whitespace rejects the whole input.
bool Is_Text(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t b) {
        return (b >= 0x20 && b != 0x7F) || b == '\t' || b == '\n' || b == '\r' || b == '\f' ||
               b == '\v';
    });
}

bool Is_Blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v';
}

// '\n' is not trimmed, since lines have already been split on it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && Is_Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Is_Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// Each source line gets an entry even when it is emptied, so faults can quote the right line
// numbers.
struct Line {
    int number; // from 1
    std::string text;
};

// The text's lines with comments removed (kept in quotes): "/* */" across lines, "//" to the end
// of the line, and in assembler ";" too; in C, preprocessor lines (with their continuations) go.
std::vector<Line> Code_Lines(std::string_view text, Language language) {
    // in_block carries across lines, so a multi-line comment empties the lines in between while
    // they still count. The check for number == 0 makes empty text yield one empty line. A text
    // that ends in '\n' gives no extra empty line, because text is then empty and number is above
    // 0.
    std::vector<Line> lines;
    bool in_block = false;
    bool in_directive = false; // a C preprocessor line continued with "\"
    int number = 0;
    while (!text.empty() || number == 0) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        std::string code;
        // A quote opened on a line ends at the next matching quote character on that line, and
        // never runs past the line's end.
        char quote = 0;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const char ch = raw[k];
            const char next = k + 1 < raw.size() ? raw[k + 1] : '\0';
            if (in_block) {
                if (ch == '*' && next == '/') {
                    in_block = false;
                    ++k;
                    code += ' ';
                }
                continue;
            }
            if (quote) {
                code += ch;
                if (ch == quote)
                    quote = 0;
                continue;
            }
            if (ch == '/' && next == '*') {
                in_block = true;
                ++k;
                continue;
            }
            // ';' starts a comment only in assembler; in C it is code.
            if ((ch == '/' && next == '/') || (ch == ';' && language == Language::Asm))
                break;
            if (ch == '"' || ch == '\'')
                quote = ch;
            code += ch;
        }
        // A line starting with '#' is emptied, and so is every following line while the one before
        // ended in '\\'. Example: "#define X \\" empties the next line too.
        if (language == Language::C) {
            const std::string_view trimmed = Trimmed(code);
            const bool directive = in_directive || trimmed.starts_with('#');
            in_directive = directive && trimmed.ends_with('\\');
            if (directive)
                code.clear();
        }
        lines.push_back({number, std::move(code)});
        if (end == std::string_view::npos)
            break;
    }
    return lines;
}

// A number as assemblers and C write it; nullopt when the item is none of those forms.
std::optional<long> Number(std::string_view item, Language language) {
    bool negative = false;
    if (item.starts_with('-')) {
        negative = true;
        // Blanks after the minus are allowed, so "- 5" gives -5.
        item = Trimmed(item.substr(1));
    }
    // sdcc's immediate mark, before a number whose base its prefix gives.
    if (item.starts_with('#') && item.size() > 1 &&
        std::string_view("$%&0").find(item[1]) != std::string_view::npos)
        item.remove_prefix(1);
    if (language == Language::C)
        while (!item.empty() &&
               std::string_view("uUlL").find(item.back()) != std::string_view::npos)
            item.remove_suffix(1);
    if (item.empty())
        return std::nullopt;

    int base = 10;
    const std::string lower = Lower(item);
    std::string_view digits = lower;
    if (digits.starts_with("0x")) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.starts_with("&h")) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.starts_with('$') || digits.starts_with('&')) {
        base = 16;
        digits.remove_prefix(1);
    } else if (digits.starts_with('%')) {
        base = 2;
        digits.remove_prefix(1);
    } else if (digits.size() > 2 && digits.starts_with("0b") &&
               digits.find_first_not_of("01", 2) == std::string_view::npos) {
        base = 2;
        digits.remove_prefix(2);
    } else if (digits.size() > 1 && digits.ends_with('h') && std::isdigit(digits.front())) {
        base = 16;
        digits.remove_suffix(1);
    } else if (digits.size() > 1 && digits.ends_with('b') &&
               digits.find_first_not_of("01") == digits.size() - 1) {
        base = 2;
        digits.remove_suffix(1);
    } else if (language == Language::C && digits.size() > 1 && digits.starts_with('0')) {
        base = 8;
    }
    // "0x" or "$" with no digits, and more than 16 digits, give no number.
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    long value = 0;
    for (char ch : digits) {
        // Letters g..z map to base itself, so the check below refuses them in every base.
        const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                          : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                                                                       : base;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// Whether an item starts as a number does: tells data from a word that merely looks like a
// directive ("byte font[512] = {" in C).
bool Starts_As_Number(std::string_view item) {
    return !item.empty() &&
           (std::isdigit(static_cast<unsigned char>(item.front())) ||
            std::string_view("$%&#-").find(item.front()) != std::string_view::npos);
}

// Once fault is set, Add_Item adds nothing more, so bytes holds only the items that came before
// the first bad one.
struct Block {
    int first_line = 0;
    std::vector<std::uint8_t> bytes;
    std::string fault;            // the first item that is no byte, with its line
    bool starts_as_number = true; // its first item; C initializers of other data do not
};

// Adds item to block, or notes why it cannot be.
void Add_Item(Block& block, std::string_view item, int line, Language language) {
    // Allows -128..255: a negative value is stored as its two's complement, so -1 becomes 255,
    // while 300 becomes a fault.
    if (!block.fault.empty())
        return;
    item = Trimmed(item);
    const std::optional<long> value = Number(item, language);
    if (!value)
        block.fault = "line " + std::to_string(line) + ": \"" + std::string(item) +
                      "\" is no number that can be read as a byte (such as $3C, 0x3C, 3Ch, &3C, "
                      "%00111100, 0b00111100 or 60)";
    else if (*value < -128 || *value > 255)
        block.fault =
            "line " + std::to_string(line) + ": " + std::string(item) + " does not fit in a byte";
    else
        block.bytes.push_back(static_cast<std::uint8_t>(*value));
}

// Each item of an assembler's comma-separated list into block.
void Add_List(Block& block, std::string_view list, int line) {
    // Commas inside quotes do not split items. A ',' made up at k == size flushes the last item.
    const Language language = Language::Asm;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= list.size(); ++k) {
        const char ch = k < list.size() ? list[k] : ',';
        if (quote) {
            quote = ch == quote ? 0 : quote;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ',') {
            Add_Item(block, list.substr(start, k - start), line, language);
            start = k + 1;
        }
    }
}

std::string_view First_Word(std::string_view text) {
    text = Trimmed(text);
    const auto end = std::ranges::find_if(text, Is_Blank);
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

// A leading '.' is dropped and case is ignored, so ".byte", "DB" and "defb" all match.
bool Is_Data_Directive(std::string_view word) {
    std::string lower = Lower(word);
    if (lower.starts_with('.'))
        lower.erase(0, 1);
    for (std::string_view directive : {"defb", "db", "byte", "dfb", "fcb", "dc.b"})
        if (lower == directive)
            return true;
    return false;
}

// A first word is a label when it ends with ':' or when it starts in column 0 and is not a data
// directive. So "font DEFB 1,2" has the label font, while "DEFB 1" in column 0 is a directive. A
// label, any other statement, or a directive whose operands do not start as a number closes the
// open block. Unlabelled data lines in a row extend it. Lines that are empty or only a comment
// leave it open.
std::vector<Block> Asm_Blocks(const std::vector<Line>& lines) {
    std::vector<Block> blocks;
    bool open = false; // the last block still takes data lines
    for (const Line& line : lines) {
        std::string_view rest = line.text;
        std::string_view word = First_Word(rest);
        if (word.empty())
            continue;
        bool labelled = false;
        if (word.ends_with(':') ||
            (!Is_Data_Directive(word) && !rest.empty() && !Is_Blank(rest.front()))) {
            labelled = true;
            // The label is cut off, and the next word is taken as the directive.
            rest = Trimmed(rest).substr(word.size());
            word = First_Word(rest);
        }
        if (labelled)
            open = false;
        if (word.empty())
            continue;
        const std::string_view operands = Trimmed(Trimmed(rest).substr(word.size()));
        if (!Is_Data_Directive(word) || !Starts_As_Number(operands)) {
            open = false;
            continue;
        }
        // A new block records the line of its first directive.
        if (!open)
            blocks.push_back({line.number, {}, {}});
        open = true;
        Add_List(blocks.back(), operands, line.number);
    }
    return blocks;
}

// Each "= { ... }" initializer as a block, its nested braces read flat.
std::vector<Block> C_Blocks(const std::vector<Line>& lines) {
    std::vector<Block> blocks;
    bool after_equals = false;
    int depth = 0;
    std::string item;
    int item_line = 0;
    for (const Line& line : lines) {
        char quote = 0;
        for (char ch : line.text) {
            if (depth == 0) {
                if (quote) {
                    quote = ch == quote ? 0 : quote;
                } else if (ch == '"' || ch == '\'') {
                    quote = ch;
                    after_equals = false;
                } else if (ch == '{' && after_equals) {
                    depth = 1;
                    blocks.push_back({line.number, {}, {}});
                    item.clear();
                } else if (!Is_Blank(ch)) {
                    after_equals = ch == '=';
                }
                continue;
            }
            if (quote) {
                item += ch;
                quote = ch == quote ? 0 : quote;
                continue;
            }
            const bool ends_item = ch == ',' || ch == '{' || ch == '}';
            if (ends_item) {
                Block& block = blocks.back();
                if (!Trimmed(item).empty()) {
                    // starts_as_number is decided only by the block's first item.
                    if (block.bytes.empty() && block.fault.empty())
                        block.starts_as_number = Starts_As_Number(Trimmed(item));
                    Add_Item(block, item, item_line, Language::C);
                }
                item.clear();
                depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
                if (depth == 0)
                    after_equals = false;
                continue;
            }
            if (ch == '"' || ch == '\'')
                quote = ch;
            if (Trimmed(item).empty())
                item_line = line.number;
            item += ch;
        }
        if (depth > 0)
            item += ' ';
    }
    // An initializer still open at the end of the text gets this fault unless it already has one.
    if (depth > 0 && !blocks.empty() && blocks.back().fault.empty())
        blocks.back().fault = "the initializer that starts on line " +
                              std::to_string(blocks.back().first_line) + " never ends";
    return blocks;
}

// The data blocks of the source, or none when it holds no data in either shape.
std::vector<Block> Data_Blocks(std::span<const std::uint8_t> bytes) {
    // Assembler is tried first, so a source with any assembler data block is never read as C.
    if (!Is_Text(bytes))
        return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<Block> blocks = Asm_Blocks(Code_Lines(text, Language::Asm));
    if (!blocks.empty())
        return blocks;
    blocks = C_Blocks(Code_Lines(text, Language::C));
    // Data only when it starts with a number: "struct point p = { x, y };" is none.
    std::erase_if(blocks, [](const Block& block) {
        // Drops blocks whose first item does not start as a number, and empty faultless ones such
        // as "= {}".
        return !block.starts_as_number || (block.bytes.empty() && block.fault.empty());
    });
    return blocks;
}

} // namespace

// True even when every block has a fault, so a source with broken data is still recognized as one.
bool Is_Byte_Source(std::span<const std::uint8_t> bytes) {
    return !Data_Blocks(bytes).empty();
}

// out is written only on success. A faultless block of exactly kMapSize bytes wins even when other
// blocks are faulty.
Status Read_Byte_Source(std::span<const std::uint8_t> bytes, MapBytes& out) {
    const std::vector<Block> blocks = Data_Blocks(bytes);
    if (blocks.empty())
        return Status::Failure("the source holds no byte data");
    for (const Block& block : blocks)
        if (block.fault.empty() && block.bytes.size() == kMapSize) {
            std::ranges::copy(block.bytes, out.begin());
            return Status::Ok();
        }
    // Any faulty block stops the joining below, so the total counts only faultless blocks.
    for (const Block& block : blocks)
        if (!block.fault.empty())
            return Status::Failure(block.fault);
    std::size_t total = 0;
    std::string sizes;
    for (const Block& block : blocks) {
        total += block.bytes.size();
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(block.bytes.size());
    }
    // Blocks are joined in source order. Example: two faultless blocks of 256 bytes fill the map
    // together, while 256 and 200 fail with "456 bytes of data in 2 blocks (256, 200 bytes)".
    if (total == kMapSize) {
        auto at = out.begin();
        for (const Block& block : blocks)
            at = std::ranges::copy(block.bytes, at).out;
        return Status::Ok();
    }
    std::string reason = "the source holds " + std::to_string(total) + " bytes of data";
    if (blocks.size() > 1)
        reason += " in " + std::to_string(blocks.size()) + " blocks (" + sizes +
                  " bytes); a character set is one block of exactly 512 bytes";
    else
        reason += "; a character set has exactly 512";
    return Status::Failure(reason);
}

// Faulty blocks are dropped without a word whenever any good one remains. When none does, every
// block has a fault, and the first one is reported; out is left as it was.
Status Read_Byte_Blocks(std::span<const std::uint8_t> bytes,
                        std::vector<std::vector<std::uint8_t>>& out) {
    const std::vector<Block> blocks = Data_Blocks(bytes);
    std::vector<std::vector<std::uint8_t>> good;
    for (const Block& block : blocks)
        if (block.fault.empty())
            good.push_back(block.bytes);
    if (good.empty())
        return Status::Failure(blocks.empty() ? "the source holds no byte data"
                                              : blocks.front().fault);
    out = std::move(good);
    return Status::Ok();
}

} // namespace tavrin
