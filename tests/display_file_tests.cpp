// The screen as a file: the display file written and read back, and every layout the reader
// tells by content (display file, collapsed display file, raw codes, a program file's display
// file), with the codes it cannot show and the files it refuses.
#include "formats/display_file.h"

#include "formats/show_program.h"
#include "formats/zx81_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Random_Screen;

// Random codes the screen can show: bit 6 cleared leaves 0-63 and 128-191.
ScreenFile Read_Ok(const Bytes& bytes) {
    // When Read_Screen refuses, the failure is recorded with its message and the default
    // ScreenFile is returned, because a refused read leaves its output untouched
    // (FilesInNoLayoutAreRefused checks this).
    ScreenFile screen;
    const Status status = Read_Screen(bytes, screen);
    EXPECT_TRUE(status.ok()) << status.error();
    return screen;
}

// A display file from rows given as codes; each row ends with 76h, so a short row is collapsed.
Bytes Display_Of(const std::vector<Bytes>& rows) {
    // The file opens with one 76h before row 0, so n rows make 1 + n + the sum of their lengths
    // bytes. For example, 24 empty rows give 25 bytes.
    Bytes bytes = {kZxNewline};
    for (const Bytes& row : rows) {
        bytes.insert(bytes.end(), row.begin(), row.end());
        bytes.push_back(kZxNewline);
    }
    return bytes;
}

TEST(DisplayFile, RandomScreensGoRoundTheDisplayFile) {
    // Four seeds give four different screens; SCOPED_TRACE tags each failure with the seed that
    // produced it.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const ScreenCodes codes = Random_Screen(seed);
        const Bytes file = Display_File_Bytes(codes);
        ASSERT_EQ(file.size(), kDisplayFileSize);
        for (std::size_t i = 0; i < file.size(); ++i)
            ASSERT_EQ(file[i] == kZxNewline, i % 33 == 0) << "byte " << i;
        const ScreenFile screen = Read_Ok(file);
        EXPECT_EQ(screen.codes, codes);
        EXPECT_EQ(screen.source, ScreenSource::DisplayFile);
        EXPECT_FALSE(screen.collapsed);
        EXPECT_EQ(screen.unshown, 0);
        EXPECT_EQ(Screen_Read_Note(screen), "");
    }
}

TEST(DisplayFile, CodesTheScreenCannotShowAreWrittenAsSpaces) {
    ScreenCodes codes = Random_Screen(5);
    // Every code here has bit 6 set (40h to 7Fh or C0h to FFh). The cells are the first and last
    // of row 0, the first of row 1, one in the middle and the very last. The writer stores each as
    // 0, so reading back finds spaces and counts none as unshown.
    const std::vector<std::pair<int, std::uint8_t>> bad = {
        {0, 0x40}, {31, 0x76}, {32, 0x7F}, {400, 0xC0}, {767, 0xFF}};
    for (const auto& [cell, code] : bad)
        codes[static_cast<std::size_t>(cell)] = code;
    const ScreenFile screen = Read_Ok(Display_File_Bytes(codes));
    for (const auto& [cell, code] : bad)
        codes[static_cast<std::size_t>(cell)] = 0;
    EXPECT_EQ(screen.codes, codes);
    EXPECT_EQ(screen.unshown, 0);
}

TEST(DisplayFile, ACollapsedDisplayFileIsPaddedWithSpaces) {
    const Bytes hello = {0x2D, 0x2A, 0x31, 0x31, 0x34}; // HELLO
    const Bytes full = Bytes(32, 0x88);
    // Row 0 is short, row 5 is full, row 23 holds one code and every other row is empty, so short,
    // full and empty collapsed rows are all covered.
    std::vector<Bytes> rows(24);
    rows[0] = hello;
    rows[5] = full;
    rows[23] = {0x80};
    const ScreenFile screen = Read_Ok(Display_Of(rows));
    ScreenCodes expected{};
    // Row r begins at cell 32 * r, and cells missing from a short row stay 0, the space.
    std::ranges::copy(hello, expected.begin());
    std::ranges::copy(full, expected.begin() + 5 * 32);
    expected[23 * 32] = 0x80;
    EXPECT_EQ(screen.codes, expected);
    EXPECT_EQ(screen.source, ScreenSource::DisplayFile);
    EXPECT_TRUE(screen.collapsed);

    // The 25 bytes of an empty 1K screen.
    const ScreenFile empty = Read_Ok(Display_Of(std::vector<Bytes>(24)));
    EXPECT_EQ(empty.codes, ScreenCodes{});
    EXPECT_TRUE(empty.collapsed);
}

TEST(DisplayFile, RawCodesAreReadRowByRow) {
    const ScreenCodes codes = Random_Screen(6);
    // 768 bytes with no row structure are read as 24 rows of 32 codes.
    const ScreenFile screen = Read_Ok(Bytes(codes.begin(), codes.end()));
    EXPECT_EQ(screen.codes, codes);
    EXPECT_EQ(screen.source, ScreenSource::RawCodes);

    // 768 bytes that also make a collapsed display file are that display file.
    std::vector<Bytes> rows(24, Bytes(31, 0x26));
    rows[0].resize(30); // 25 row ends and 743 codes
    const Bytes both = Display_Of(rows);
    ASSERT_EQ(both.size(), 768u);
    // When both readings fit the same bytes, the display file is chosen over raw codes.
    EXPECT_EQ(Read_Ok(both).source, ScreenSource::DisplayFile);
}

// A program file as the ZX81 saves one: a line of BASIC, then the given display file.
Bytes Program_With(const Bytes& display) {
    Bytes program;
    const Bytes codes = {kZxPrint, kZxQuote, 0x26, kZxQuote};
    const std::uint16_t line = Add_Line(program, 10, codes);
    return Program_File(program, display, line);
}

TEST(DisplayFile, AProgramFilesDisplayFileIsFoundThroughDFile) {
    const ScreenCodes codes = Random_Screen(7);
    // Only the program file layout locates the screen through its D_FILE system variable, not at a
    // fixed offset.
    const Bytes file = Program_With(Display_File_Bytes(codes));
    const ScreenFile screen = Read_Ok(file);
    EXPECT_EQ(screen.codes, codes);
    EXPECT_EQ(screen.source, ScreenSource::ProgramFile);
    EXPECT_FALSE(screen.collapsed);

    // A 1K machine's program keeps its display file collapsed.
    std::vector<Bytes> rows(24);
    // Row 2 starts at cell 2 * 32 = 64, so the two codes land at cells 64 and 65.
    rows[2] = {0x38, 0x39}; // ST
    const ScreenFile small = Read_Ok(Program_With(Display_Of(rows)));
    EXPECT_EQ(small.source, ScreenSource::ProgramFile);
    EXPECT_TRUE(small.collapsed);
    EXPECT_EQ(small.codes[64], 0x38);
    EXPECT_EQ(small.codes[65], 0x39);

    // LOAD stops at E_LINE: bytes after it are not the program's.
    Bytes longer = file;
    // One hundred 76h bytes after the end would read as extra rows if the reader went past E_LINE;
    // the codes must stay the same.
    longer.insert(longer.end(), 100, 0x76);
    EXPECT_EQ(Read_Ok(longer).codes, codes);
}

// The program files we write: REM's loader (a blank screen) and the show program.
TEST(DisplayFile, OurProgramFilesDisplayFilesAreRead) {
    const ScreenCodes codes = Random_Screen(11);
    Bytes show;
    // The show program is built from 512 random bytes and these codes; reading it back must return
    // exactly these codes.
    ASSERT_TRUE(Show_Program_Bytes(test::Random_Bytes(512, 12), codes, show).ok());
    const struct {
        const char* what;
        Bytes file;
        ScreenCodes codes;
    } cases[] = {
        {"loader template", test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), {}},
        {"show program", show, codes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenFile screen = Read_Ok(c.file);
        EXPECT_EQ(screen.source, ScreenSource::ProgramFile);
        EXPECT_EQ(screen.codes, c.codes);
        EXPECT_EQ(screen.unshown, 0);
        EXPECT_FALSE(screen.collapsed);
    }
}

TEST(DisplayFile, CodesTheScreenCannotShowAreCountedAndReadAsSpaces) {
    const ScreenCodes codes = Random_Screen(8);
    const std::pair<int, std::uint8_t> bad[] = {
        {3, 0x40}, {100, 0x7F}, {101, 0xC0}, {700, 0xFF}, {767, 0x75}};
    ScreenCodes expected = codes;
    Bytes display = Display_File_Bytes(codes);
    Bytes raw(codes.begin(), codes.end());
    for (const auto& [cell, code] : bad) {
        expected[static_cast<std::size_t>(cell)] = 0;
        // Cell k sits in row k / 32, at byte 1 + k + k / 32 of the display file: one byte for the
        // leading 76h and one row end for each earlier row. For example, cell 100 is in row 3, at
        // byte 1 + 100 + 3 = 104.
        display[static_cast<std::size_t>(1 + cell + cell / 32)] = code; // past the row ends
        raw[static_cast<std::size_t>(cell)] = code;
    }
    // In raw codes no row ends: 76h is one more code the screen cannot show.
    raw[200] = kZxNewline;
    ScreenCodes expected_raw = expected;
    expected_raw[200] = 0;

    const struct {
        const char* layout;
        Bytes file;
        ScreenCodes expected;
        int unshown;
    } cases[] = {{"display file", display, expected, 5},
                 {"program file", Program_With(display), expected, 5},
                 {"raw codes", raw, expected_raw, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const ScreenFile screen = Read_Ok(c.file);
        EXPECT_EQ(screen.codes, c.expected);
        EXPECT_EQ(screen.unshown, c.unshown);
        // The note gives the count and the ranges, and uses plural wording here; the single-code
        // case after the loop checks the singular wording.
        EXPECT_EQ(Screen_Read_Note(screen),
                  std::to_string(c.unshown) +
                      " codes the screen cannot show (64 to 127, 192 to 255) are shown as spaces");
    }
    // A default ScreenFile with unshown set to 1 is enough to test the note alone, without reading
    // any file.
    ScreenFile one;
    one.unshown = 1;
    EXPECT_EQ(Screen_Read_Note(one),
              "1 code the screen cannot show (64 to 127, 192 to 255) is shown as a space");
}

TEST(DisplayFile, FilesInNoLayoutAreRefused) {
    const Bytes display = Display_File_Bytes(Random_Screen(9));
    const Bytes program = Program_With(display);
    // Returns a copy with one byte changed, so each case starts from an intact file.
    auto changed = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // Writes a 16-bit value low byte first at an image address. The file's bytes start at
    // kImageStart, so address minus kImageStart is the offset into the file.
    auto with_word = [](Bytes bytes, std::uint16_t address, unsigned value) {
        bytes[address - kImageStart] = static_cast<std::uint8_t>(value);
        bytes[address - kImageStart + 1u] = static_cast<std::uint8_t>(value >> 8);
        return bytes;
    };
    // D_FILE and VARS are taken from the good program so the cases below can move them by exactly
    // one byte.
    const unsigned d_file = Image_Word(program, kDFileAddress);
    const unsigned vars = Image_Word(program, kVarsAddress);
    // One extra byte after the last row: read alone it is a display file that runs on past its
    // end, and inside Program_With it leaves a byte between the display file and VARS.
    Bytes longer_display = display;
    longer_display.push_back(0);
    Bytes longer_program = program;
    longer_program.push_back(0);

    // Each case breaks one rule of an otherwise readable layout. For example, changing byte 33 of
    // the display file removes row 0's 76h, so row 0 runs into row 1.
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason; // a part of the message
    } cases[] = {
        {"empty", {}, "empty"},
        {"767 bytes", test::Random_Bytes(767, 1), "767 bytes are no ZX81 screen"},
        {"769 bytes", test::Random_Bytes(769, 2), "769 bytes are no ZX81 screen"},
        {"random 3000 bytes", test::Random_Bytes(3000, 3), "no ZX81 screen"},
        {"a row of 33 codes", changed(display, 33, 0x00), "row 0 holds more than 32 codes"},
        {"a byte after the last row", longer_display, "goes on for 1 bytes after its last row"},
        {"no end to the last row", Bytes(display.begin(), display.end() - 1), "row 23 has no 76h"},
        {"VERSN not 0", changed(program, 0, 1), "no ZX81 screen"},
        {"E_LINE past the file's end",
         with_word(program, kELineAddress, kImageStart + static_cast<unsigned>(program.size()) + 1),
         "no ZX81 screen"},
        {"D_FILE among the system variables", with_word(program, kDFileAddress, 0x4020),
         "are not in the ZX81's order"},
        {"D_FILE after VARS", with_word(program, kDFileAddress, vars + 1),
         "are not in the ZX81's order"},
        {"no 80h before E_LINE", changed(program, program.size() - 1, 0x00), "do not end with 80h"},
        {"D_FILE one byte off", with_word(program, kDFileAddress, d_file + 1),
         "is no display file: it does not start with 76h"},
        {"a byte between the display file and VARS", Program_With(longer_display),
         "not where its variables start"},
        {"E_LINE one past the end marker",
         with_word(longer_program, kELineAddress, Image_Word(program, kELineAddress) + 1),
         "do not end with 80h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenFile screen;
        // Marker values: a refused file must leave out exactly as it was, so both of these must
        // survive the call.
        screen.codes[0] = 0x26;
        screen.unshown = 99;
        const Status status = Read_Screen(c.bytes, screen);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(c.reason), std::string::npos) << status.error();
        EXPECT_EQ(screen.codes[0], 0x26) << "out was changed";
        EXPECT_EQ(screen.unshown, 99) << "out was changed";
    }
}

TEST(DisplayFile, OpenScreenNamesTheFileItCannotRead) {
    test::TempDir dir;
    const ScreenCodes codes = Random_Screen(10);
    const fs::path good = dir / "title.d81";
    // A display file written to disk must come back through Open_Screen with the same codes.
    test::Write_Bytes(good, Display_File_Bytes(codes));
    ScreenFile screen;
    ASSERT_TRUE(Open_Screen(good, screen).ok());
    EXPECT_EQ(screen.codes, codes);

    const fs::path bad = dir / "notes.txt";
    test::Write_Bytes(bad, {'h', 'i', '\n'});
    // A file in no layout and a path that does not exist are both refused. The message must name
    // the path, and kept must still hold the codes read earlier.
    for (const fs::path& path : {bad, dir / "missing.d81"}) {
        ScreenFile kept = screen;
        const Status status = Open_Screen(path, kept);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
        EXPECT_EQ(kept.codes, codes);
    }
}

} // namespace
} // namespace tavrin
