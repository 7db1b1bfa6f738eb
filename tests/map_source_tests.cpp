// A map read from a file's bytes: a PNG picture, a refusal of other pictures, a question for text,
// and raw bytes for everything else.
#include "formats/map_source.h"

#include "formats/display_file.h"
#include "formats/listing.h"
#include "formats/png_picture.h"
#include "formats/source.h"
#include "model/charmap.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::Write_Bytes;
using Map = std::vector<std::uint8_t>;

// ASSERT cannot be used in a function that returns a value, so a failed encoding is only recorded
// and whatever png holds is returned.
Bytes Picture_Of(const Map& map, int scale) {
    Bytes png;
    EXPECT_TRUE(Png_Bytes(map, scale, png).ok());
    return png;
}

Map Joined(const Map& head, const Map& tail) {
    Map all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

// Copies elements from up to but not including to; to must not exceed the map's size.
Map Part(const Map& map, std::size_t from, std::size_t to) {
    return Map(map.begin() + static_cast<std::ptrdiff_t>(from),
               map.begin() + static_cast<std::ptrdiff_t>(to));
}

// The 520-byte start map is longer than a picture's 512 bytes, so each case shows what survives. A
// picture replaces bytes 0 to 511 and keeps 512 to 519, raw bytes replace as many bytes as they
// have up to 520, and no bytes change nothing. Seven bytes of PNG's eight-byte signature are not
// taken as a picture and are read raw.
TEST(ReadMapSource, TakesAPictureOrRawBytesAndNeverChangesTheMapsLength) {
    const Map before = test::Random_Bytes(520, 31); // longer than 512, as a default map may be
    const Map drawn = test::Random_Bytes(512, 32);
    const Map raw = test::Random_Bytes(600, 33);
    const std::tuple<const char*, Bytes, Map> cases[] = {
        // A picture holds exactly 512 bytes: the rest of a longer map stays.
        {"picture at scale 1", Picture_Of(drawn, 1), Joined(drawn, Part(before, 512, 520))},
        {"picture at scale 7", Picture_Of(drawn, 7), Joined(drawn, Part(before, 512, 520))},
        {"100 raw bytes", Part(raw, 0, 100), Joined(Part(raw, 0, 100), Part(before, 100, 520))},
        {"600 raw bytes", raw, Part(raw, 0, 520)},
        {"no bytes", Bytes{}, before},
        {"7 bytes of the signature", Part(Picture_Of(drawn, 1), 0, 7),
         Joined(Part(Picture_Of(drawn, 1), 0, 7), Part(before, 7, 520))},
    };
    for (const auto& [what, bytes, expected] : cases) {
        SCOPED_TRACE(what);
        Map map = before;
        // {} passes no file name, as for bytes that come from no file.
        ASSERT_TRUE(Read_Map_Source(bytes, {}, map).status.ok());
        EXPECT_EQ(map, expected);
    }
}

TEST(ReadMapSource, AnUnusablePictureLeavesTheMapAsItWas) {
    const Map before = test::Random_Bytes(512, 34);
    Bytes cut = Picture_Of(test::Random_Bytes(512, 35), 2);
    // Half a picture is damaged; the other case keeps a real PNG's first eight bytes, its
    // signature, then kMaxMapSourceBytes zeros, eight bytes over the limit.
    cut.resize(cut.size() / 2);
    const std::pair<const char*, Bytes> cases[] = {
        {"a broken picture", cut},
        {"a picture too large to be a character set's",
         Joined(Part(Picture_Of(before, 1), 0, 8), Bytes(kMaxMapSourceBytes, 0))},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Map map = before;
        const Status status = Read_Map_Source(bytes, "set.png", map).status;
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.error().empty());
        EXPECT_EQ(map, before);
    }
    // A picture holds 512 bytes, so a 100-byte map is refused and keeps its bytes.
    Map short_map(100, 7);
    EXPECT_FALSE(Read_Map_Source(Picture_Of(before, 1), {}, short_map).status.ok())
        << "a 100-byte map";
    EXPECT_EQ(short_map, Map(100, 7));
}

TEST(OpenMapSource, ReadsAPictureOrARawFile) {
    TempDir dir;
    const Map drawn = test::Random_Bytes(512, 36);
    const fs::path picture = dir / "set.png";
    const fs::path raw = dir / "set.chr";
    Write_Bytes(picture, Picture_Of(drawn, 3));
    Write_Bytes(raw, Part(drawn, 0, 300));
    Map map(512, 0);
    ASSERT_TRUE(Open_Map_Source(picture, map).status.ok());
    EXPECT_EQ(map, drawn);
    map.assign(512, 0);
    // A 300-byte raw file fills bytes 0 to 299 and leaves the other 212 bytes at 0.
    ASSERT_TRUE(Open_Map_Source(raw, map).status.ok());
    EXPECT_EQ(map, Joined(Part(drawn, 0, 300), Map(212, 0)));
}

TEST(OpenMapSource, AFailureNamesTheFileAndLeavesTheMapAsItWas) {
    TempDir dir;
    const Map before = test::Random_Bytes(512, 37);
    const fs::path too_long = dir / "huge.png";
    Write_Bytes(too_long, Joined(Part(Picture_Of(before, 1), 0, 8), Bytes(kMaxMapSourceBytes, 0)));
    const fs::path missing = dir / "missing.png";
    Bytes cut = Picture_Of(before, 2);
    cut.resize(40);
    const fs::path broken = dir / "broken.png";
    Write_Bytes(broken, cut);
    // Each failure must name the path and give its reason: the size limit, a file never written, a
    // picture cut to 40 bytes, and a folder in place of a file.
    const std::pair<fs::path, std::string> cases[] = {{too_long, "16 MiB"},
                                                      {missing, "No such file"},
                                                      {broken, "damaged"},
                                                      {dir.path(), "Is a directory"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        Map map = before;
        const Status status = Open_Map_Source(path, map).status;
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(reason), std::string::npos) << status.error();
        EXPECT_EQ(map, before);
    }
}

// OPEN's raw map: the file's bytes from the start of the map, at most the map's length, which
// never changes (a default map longer than 512 bytes makes a longer map).
TEST(OpenMapSource, ARawMapIsReadUpToTheMapsLengthWhichNeverChanges) {
    // Save_Map writes exactly the map's bytes, and opening reads only up to the map's length: 600
    // bytes into a 512-byte map keep 512, 300 bytes replace only the first 300, and a 530-byte
    // file into a 520-byte map keeps 520.
    TempDir dir;
    ModMain state;
    state.CharMap = test::Random_Bytes(512, 40);
    const Map saved = state.CharMap;
    ASSERT_TRUE(Save_Map(state.CharMap, dir / "new.chr").ok());
    EXPECT_EQ(test::Read_Bytes(dir / "new.chr"), saved);
    state.CharMap.assign(512, 0);
    ASSERT_TRUE(Open_Map_Source(dir / "new.chr", state.CharMap).status.ok());
    EXPECT_EQ(state.CharMap, saved);

    const Map longer = test::Random_Bytes(600, 41);
    Write_Bytes(dir / "600.bin", longer);
    ASSERT_TRUE(Open_Map_Source(dir / "600.bin", state.CharMap).status.ok());
    EXPECT_EQ(state.CharMap, Part(longer, 0, 512));

    state.CharMap = saved;
    const Map shorter = test::Random_Bytes(300, 42);
    Write_Bytes(dir / "300.c", shorter);
    ASSERT_TRUE(Open_Map_Source(dir / "300.c", state.CharMap).status.ok());
    EXPECT_EQ(state.CharMap, Joined(shorter, Part(saved, 300, 512)));

    state.CharMap = test::Random_Bytes(520, 43);
    ASSERT_TRUE(Save_Map(state.CharMap, dir / "520.chr").ok());
    EXPECT_EQ(test::Read_Bytes(dir / "520.chr").size(), 520u);
    const Map other = test::Random_Bytes(530, 44);
    Write_Bytes(dir / "530.chr", other);
    ASSERT_TRUE(Open_Map_Source(dir / "530.chr", state.CharMap).status.ok());
    EXPECT_EQ(state.CharMap, Part(other, 0, 520));
}

Bytes Text_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// size bytes of printable text, lines of 40 characters.
std::string Prose(std::size_t size) {
    // Each position p with p mod 41 = 40 holds a newline and the others hold 'a' + p mod 26, so
    // Prose(82) is two lines of 40 letters, each ended by a newline; the text may stop mid-line.
    std::string text;
    while (text.size() < size)
        text += text.size() % 41 == 40 ? '\n' : static_cast<char>('a' + text.size() % 26);
    return text;
}

const Map kDrawn = test::Random_Bytes(512, 50);

// Random bytes (seed 51) with head copied over their start, so only the header says what the bytes
// are; head must be no longer than size.
Bytes With_Head(std::initializer_list<std::uint8_t> head, std::size_t size = 512) {
    Bytes bytes = test::Random_Bytes(size, 51);
    std::ranges::copy(head, bytes.begin());
    return bytes;
}

// Runs one of the source writers, such as C_Text, on kDrawn with the default label and returns the
// text as bytes, a text file of this program's own format.
Bytes Source_Of(Status (*make)(std::span<const std::uint8_t>, std::string_view, std::string&)) {
    std::string text;
    EXPECT_TRUE(make(kDrawn, kDefaultLabel, text).ok());
    return Text_Bytes(text);
}

// The headers of real files of each kind, as far as the rules look.
Bytes Bmp() {
    // Bytes 2 to 5 hold 0x258 = 600 little-endian, the buffer's length; 54 is where pixel data
    // starts and 40 the info header's size, as in a real BMP.
    return With_Head({'B', 'M', 0x58, 2, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0}, 600);
}

Bytes Ico() {
    // An icon directory with one 16 by 16 entry of 32 bits per pixel, 0x190 = 400 bytes of data
    // starting at byte 22, just past the 6-byte header and the 16-byte entry.
    return With_Head({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x90, 1, 0, 0, 22, 0, 0, 0},
                     600);
}

Bytes Png_Signature_Then_Map() {
    // PNG's eight-byte signature followed by random bytes, so no picture chunks follow it.
    return With_Head({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
}

enum class Source { File, StandardInput };

// One case: the bytes, the name they are stored under, how they reach the reader, the options and
// the expected outcome.
struct Row {
    const char* what;
    Bytes bytes;
    const char* name; // the file's name; for standard input, only the row's
    Source source;
    Map_Source_Options options;
    Map_Read_Kind kind;
    const char* reason; // part of the message; nullptr when read: a raw map
};

// Designated initialisers set one option each and leave the rest at their defaults: kRaw lets text
// be read as a raw map, kPictures refuses anything that is not a PNG picture.
constexpr Map_Source_Options kRaw{.allow_text = true};
constexpr Map_Source_Options kPictures{.pictures_only = true};
// Messages are matched as substrings, so these are parts of a full message.
constexpr const char* kOnlyPng = "picture; only PNG pictures can be read; save it as PNG";
constexpr const char* kText = "it looks like a text file, not a character map";
constexpr auto kRead = Map_Read_Kind::Read;
constexpr auto kFailed = Map_Read_Kind::Failed;
constexpr auto kIsText = Map_Read_Kind::Text;
constexpr auto kFile = Source::File;
constexpr auto kStdin = Source::StandardInput;

// A PNG signature without a picture is a damaged picture only under a .png name, in any letter
// case, or when only pictures are taken, and otherwise raw map bytes. GIF, BMP, JPEG, WebP, TIFF
// and ICO signatures with their headers are refused whatever the name or options, while a bare
// signature without its header is a map. Text is asked about unless kRaw reads it raw or kPictures
// refuses it, and text holding NUL, control characters or invalid UTF-8 is a map.
std::vector<Row> Rows() {
    // Prose(511) ends at byte 510, so é takes bytes 511 and 512 and the first 512 bytes end inside
    // it; the row still expects text, whereas a sequence cut by the end of the file gives a raw
    // map.
    std::string cut_utf8 = Prose(511) + "\xC3\xA9" + Prose(100); // é across byte 512
    return {
        // Map bytes that begin as a PNG does, without a picture behind them.
        {"PNG signature in a .chr", Png_Signature_Then_Map(), "set.chr", kFile, {}, kRead, nullptr},
        {"PNG signature without a name", Png_Signature_Then_Map(), "-", kStdin, {}, kRead, nullptr},
        {"PNG signature in a .png",
         Png_Signature_Then_Map(),
         "set.png",
         kFile,
         {},
         kFailed,
         "damaged"},
        {"PNG signature in a .PnG",
         Png_Signature_Then_Map(),
         "SET.PnG",
         kFile,
         {},
         kFailed,
         "damaged"},
        {"PNG signature when only pictures are taken", Png_Signature_Then_Map(), "set.chr", kFile,
         kPictures, kFailed, "damaged"},
        // Other pictures, by their signatures, whatever the file is called.
        {"GIF87a",
         With_Head({'G', 'I', 'F', '8', '7', 'a'}),
         "set.chr",
         kFile,
         {},
         kFailed,
         kOnlyPng},
        {"GIF89a", With_Head({'G', 'I', 'F', '8', '9', 'a'}), "-", kStdin, {}, kFailed, kOnlyPng},
        {"BMP", Bmp(), "set.bmp", kFile, kRaw, kFailed, kOnlyPng},
        {"JPEG",
         With_Head({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}),
         "set.jpg",
         kFile,
         {},
         kFailed,
         kOnlyPng},
        {"WebP",
         With_Head({'R', 'I', 'F', 'F', 0, 2, 0, 0, 'W', 'E', 'B', 'P'}),
         "set.webp",
         kFile,
         {},
         kFailed,
         kOnlyPng},
        {"TIFF, little-endian",
         With_Head({'I', 'I', '*', 0}),
         "set.tif",
         kFile,
         {},
         kFailed,
         kOnlyPng},
        {"TIFF, big-endian",
         With_Head({'M', 'M', 0, '*'}),
         "set.tif",
         kFile,
         {},
         kFailed,
         kOnlyPng},
        {"ICO", Ico(), "set.ico", kFile, kPictures, kFailed, kOnlyPng},
        // Maps that begin as a picture's signature does, without the header that follows it.
        {"BM, then no BMP header", With_Head({'B', 'M'}), "set.chr", kFile, {}, kRead, nullptr},
        {"00 00 01 00, then no icon",
         With_Head({0, 0, 1, 0, 1, 0, 255}),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"FF D8 FF FF", With_Head({0xFF, 0xD8, 0xFF, 0xFF}), "set.chr", kFile, {}, kRead, nullptr},
        {"not a picture when only pictures are taken", kDrawn, "set.chr", kFile, kPictures, kFailed,
         "it is not a PNG picture"},
        // A screen we write holds no set; a map that merely has its length is a map.
        {"a ZX81 display file", Display_File_Bytes(test::Random_Screen(7)), "screen.chr", kFile,
         kRaw, kFailed, "it is a ZX81 display file, a screen with no character set"},
        {"793 bytes that are no display file",
         test::Random_Bytes(kDisplayFileSize, 7),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        // Text that no reader of our own formats claims (those are read back: readback_tests).
        {"a C source without byte data",
         Text_Bytes("/* my set */\nint main(void) { return 0; }\n"),
         "set.c",
         kFile,
         {},
         kIsText,
         kText},
        {"assembler without byte data",
         Text_Bytes("; my set\n\tLD A,0\n\tRET\n"),
         "set.asm",
         kFile,
         {},
         kIsText,
         kText},
        {"a BASIC program that is not our listing",
         Text_Bytes(" 10 PRINT \"HELLO\"\r\n 20 GOTO 10\r\n"),
         "set.txt",
         kFile,
         {},
         kIsText,
         kText},
        {"a BASIC program on standard input",
         Text_Bytes("5 PRINT \"HELLO\"\n"),
         "-",
         kStdin,
         {},
         kIsText,
         kText},
        {"a short assembler comment", Text_Bytes("; my set\n"), "set.C", kFile, {}, kIsText, kText},
        {"a short C comment", Text_Bytes("/* set */"), "set.C", kFile, {}, kIsText, kText},
        {"a short line comment", Text_Bytes("// set\r\n"), "set.C", kFile, {}, kIsText, kText},
        {"a short BASIC line",
         Text_Bytes(" \t10  REM SET\r\n"),
         "set.bin",
         kFile,
         {},
         kIsText,
         kText},
        {"long UTF-8 prose",
         Text_Bytes("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\t" + Prose(600)),
         "notes.chr",
         kFile,
         {},
         kIsText,
         kText},
        {"UTF-8 cut by byte 512", Text_Bytes(cut_utf8), "notes.chr", kFile, {}, kIsText, kText},
        {"text read as raw bytes", Source_Of(C_Text), "set.c", kFile, kRaw, kRead, nullptr},
        {"text when only pictures are taken", Source_Of(C_Text), "set.c", kFile, kPictures, kFailed,
         "it is not a PNG picture"},
        // Maps that are printable, or text that is not plainly text: raw maps.
        {"512 printable bytes", Text_Bytes(Prose(512)), "set.chr", kFile, {}, kRead, nullptr},
        {"a line number without a statement",
         Text_Bytes("10 \n"),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"digits then a letter", Text_Bytes("10REM\n"), "set.chr", kFile, {}, kRead, nullptr},
        {"a NUL in the first 512 bytes",
         Text_Bytes(Prose(300) + '\0' + Prose(300)),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"a control character", Text_Bytes("; set\x1B"), "set.chr", kFile, {}, kRead, nullptr},
        {"a C1 control character",
         Text_Bytes("; set\xC2\x85"),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"an overlong UTF-8 form",
         Text_Bytes("; set\xC0\xBB"),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"a UTF-8 surrogate",
         Text_Bytes("; set\xED\xA0\x80"),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
        {"a UTF-8 sequence cut by the end of the file",
         Text_Bytes("; set\xE2\x82"),
         "set.chr",
         kFile,
         {},
         kRead,
         nullptr},
    };
}

// Lets gtest show a Row by its description in failure messages instead of by its bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.what;
}

class MapSourceRules : public ::testing::TestWithParam<Row> {};

// Each case starts from a fresh folder and a 520-byte map, and is either stored under its name and
// opened, or handed over with no name as standard input.
TEST_P(MapSourceRules, EachSourceIsReadRefusedOrAskedAbout) {
    const Row& row = GetParam();
    const Map before = test::Random_Bytes(520, 52);
    Map map = before;
    TempDir dir;
    Map_Read read;
    if (row.source == Source::File) {
        Write_Bytes(dir / row.name, row.bytes);
        read = Open_Map_Source(dir / row.name, map, row.options);
    } else {
        read = Read_Map_Source(row.bytes, {}, map, row.options);
    }
    ASSERT_EQ(read.kind, row.kind) << read.status.error();
    // A Map_Read converts to true exactly when its kind is Read.
    EXPECT_EQ(static_cast<bool>(read), row.kind == Map_Read_Kind::Read);
    if (row.kind == Map_Read_Kind::Read) {
        ASSERT_TRUE(read.status.ok());
        // A source longer than 520 bytes fills the whole map; a shorter one replaces only its own
        // length and the rest of before stays.
        const Map head = Part(row.bytes, 0, std::min<std::size_t>(row.bytes.size(), 520));
        EXPECT_EQ(map, Joined(head, Part(before, head.size(), 520))) << "a raw map";
        return;
    }
    // A failure message starts by naming the file in quotes, or standard input, and then gives the
    // reason; the map must be left unchanged.
    const std::string named = row.source == Source::File
                                  ? "Cannot read \"" + (dir / row.name).string() + "\": "
                                  : std::string("Cannot read standard input: ");
    EXPECT_EQ(read.status.error().rfind(named, 0), 0u) << read.status.error();
    EXPECT_NE(read.status.error().find(row.reason), std::string::npos) << read.status.error();
    EXPECT_EQ(map, before);
}

// gtest test names may hold only letters, digits and underscores, so each run of other characters
// is dropped and the next character capitalised: "PNG signature in a .chr" becomes
// "PNGSignatureInAChr".
INSTANTIATE_TEST_SUITE_P(Rows, MapSourceRules, ::testing::ValuesIn(Rows()), [](const auto& info) {
    std::string name;
    bool up = true;
    for (const char c : std::string(info.param.what)) {
        // The cast keeps std::isalnum defined for bytes above 127, which a signed char would pass
        // as negative.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            up = true;
            continue;
        }
        name += up ? static_cast<char>(std::toupper(c)) : c;
        up = false;
    }
    return name;
});

} // namespace
} // namespace tavrin
