// A map read from a file's bytes: a PNG picture by its signature, anything else raw.
#include "formats/map_source.h"

#include "formats/png_picture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::Write_Bytes;
using Map = std::vector<std::uint8_t>;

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

Map Part(const Map& map, std::size_t from, std::size_t to) {
    return Map(map.begin() + static_cast<std::ptrdiff_t>(from),
               map.begin() + static_cast<std::ptrdiff_t>(to));
}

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
        ASSERT_TRUE(Read_Map_Source(bytes, map).ok());
        EXPECT_EQ(map, expected);
    }
}

TEST(ReadMapSource, AnUnusablePictureLeavesTheMapAsItWas) {
    const Map before = test::Random_Bytes(512, 34);
    Bytes cut = Picture_Of(test::Random_Bytes(512, 35), 2);
    cut.resize(cut.size() / 2);
    const std::pair<const char*, Bytes> cases[] = {
        {"a broken picture", cut},
        {"a picture too large to be a character set's",
         Joined(Part(Picture_Of(before, 1), 0, 8), Bytes(kMaxMapSourceBytes, 0))},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Map map = before;
        const Status status = Read_Map_Source(bytes, map);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.error().empty());
        EXPECT_EQ(map, before);
    }
    Map short_map(100, 7);
    EXPECT_FALSE(Read_Map_Source(Picture_Of(before, 1), short_map).ok()) << "a 100-byte map";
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
    ASSERT_TRUE(Open_Map_Source(picture, map).ok());
    EXPECT_EQ(map, drawn);
    map.assign(512, 0);
    ASSERT_TRUE(Open_Map_Source(raw, map).ok());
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
    const std::pair<fs::path, std::string> cases[] = {
        {too_long, "16 MiB"}, {missing, "No such file"}, {broken, "damaged"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        Map map = before;
        const Status status = Open_Map_Source(path, map);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(reason), std::string::npos) << status.error();
        EXPECT_EQ(map, before);
    }
}

} // namespace
} // namespace tavrin
