// The set and the ZX81 screen as PNG pictures: written, decoded here with libpng and compared
// pixel by pixel; and the set read back from pictures of every colour type, depth and scale,
// made here with libpng.
#include "formats/png_picture.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {
namespace {

using Map = std::vector<std::uint8_t>;

// Reads the character set kept in the test data directory. The tests below use it as a map whose
// picture has known shapes, such as the letter checked further down.
Map Rom_Map() {
    return test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
}

// Whether the unscaled picture of map has ink at (px, py), 0 <= px < 128, 0 <= py < 32.
bool Map_Ink(const Map& map, int px, int py) {
    // Cells run 16 to a row of the 128-pixel picture, and each character's eight rows are eight
    // consecutive bytes with the leftmost pixel in bit 7. For (50, 17): cell 2 * 16 + 6 = 38, byte
    // 38 * 8 + 1 = 305, mask 0x80 >> 2 = 0x20.
    const int c = (py / 8) * 16 + px / 8;
    return (map[static_cast<std::size_t>(c * 8 + py % 8)] & (0x80 >> (px % 8))) != 0;
}

// Reads four bytes at at, most significant first, as PNG stores its integers. The caller must keep
// at + 3 inside bytes.
std::uint32_t Big_Endian32(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The IHDR fields, which stand at fixed places right after the signature.
struct Ihdr {
    std::uint32_t width, height;
    // Single bytes of the header, widened to int.
    int bit_depth, colour_type, interlace;
};
// After the 8-byte signature come IHDR's 4-byte length and 4-byte type. So width starts at 16 and
// height at 20, then bit depth at 24 and colour type at 25. Compression and filter follow, and
// interlace sits at 28.
Ihdr Header_Of(const Bytes& png) {
    return {Big_Endian32(png, 16), Big_Endian32(png, 20), png[24], png[25], png[28]};
}

// Every pixel as 8-bit grey, through libpng's simplified reader.
std::vector<std::uint8_t> Grey_Pixels(const Bytes& png) {
    // libpng's simplified API needs the struct zeroed and its version set before the begin call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << image.message;
        return {};
    }
    // Asking for grey once the header is read makes libpng convert whatever the file holds to one
    // byte per pixel, so PNG_IMAGE_SIZE is width times height.
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means the rows are packed one after another. On failure the empty vector
    // makes the caller's size check fail as well.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
        return {};
    }
    return pixels;
}

// png is a 1-bit grey picture of width x height pixels, each drawn as a scale x scale block,
// black where ink(px, py) says and white elsewhere.
void Expect_Mono_Picture(const Bytes& png, std::uint32_t width, std::uint32_t height, int scale,
                         const std::function<bool(int, int)>& ink) {
    // The header is checked on its own because Grey_Pixels turns any depth and type into 8-bit
    // grey, which would hide a wrong format.
    const Ihdr header = Header_Of(png);
    EXPECT_EQ(header.width, width * scale);
    EXPECT_EQ(header.height, height * scale);
    EXPECT_EQ(header.bit_depth, 1);
    EXPECT_EQ(header.colour_type, PNG_COLOR_TYPE_GRAY);
    const std::vector<std::uint8_t> pixels = Grey_Pixels(png);
    ASSERT_EQ(pixels.size(), std::size_t{header.width} * header.height);
    // wrong counts every bad pixel, but only the first five are reported, so a wholly wrong
    // picture does not flood the log.
    int wrong = 0;
    for (std::uint32_t y = 0; y < header.height; ++y)
        for (std::uint32_t x = 0; x < header.width; ++x) {
            // Dividing the picture position by scale gives the unscaled pixel whose block it lies
            // in. At scale 3, x 7 belongs to pixel 2.
            const bool is_ink = ink(static_cast<int>(x) / scale, static_cast<int>(y) / scale);
            if (pixels[y * header.width + x] != (is_ink ? 0 : 255) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " should be "
                              << (is_ink ? "ink" : "paper");
        }
    EXPECT_EQ(wrong, 0);
}

// The 600-byte map shows that bytes past the first 512 do not change the picture, since Map_Ink
// never reads past index 511.
TEST(PngBytes, IsAOneBitGreyPictureOfTheMapAtEachScale) {
    const std::pair<const char*, Map> maps[] = {{"ROM set", Rom_Map()},
                                                {"random map", test::Random_Bytes(512, 11)},
                                                {"random 600 bytes", test::Random_Bytes(600, 12)}};
    for (const auto& [what, map] : maps) {
        // Scale 16 is accepted here, while 17 is refused in the test below.
        for (int scale : {1, 2, 3, 16}) {
            SCOPED_TRACE(std::string(what) + " at scale " + std::to_string(scale));
            Bytes png;
            ASSERT_TRUE(Png_Bytes(map, scale, png).ok());
            Expect_Mono_Picture(png, 128, 32, scale,
                                [&map](int px, int py) { return Map_Ink(map, px, py); });
        }
    }
}

TEST(PngBytes, PutsEachCharacterInItsCell) {
    // "A" (code 38) sits in column 6, row 2: its cell starts at (48, 16). Its second row is 3Ch.
    Bytes png;
    ASSERT_TRUE(Png_Bytes(Rom_Map(), 1, png).ok());
    const std::vector<std::uint8_t> pixels = Grey_Pixels(png);
    ASSERT_EQ(pixels.size(), 128u * 32u);
    // Rows are 128 one-byte pixels: 0 for ink, 255 for paper.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 128 + x)]; };
    EXPECT_EQ(at(49, 17), 255);
    // 3Ch sets bits 5 to 2, which are columns 2 to 5 of the cell. So x 50 to 53 are ink, and 49
    // and 54 on either side are paper.
    for (int x = 50; x <= 53; ++x)
        EXPECT_EQ(at(x, 17), 0) << x;
    EXPECT_EQ(at(54, 17), 255);
    EXPECT_EQ(at(48, 16), 255) << "the top row of A is blank";
}

// The screen's picture against the ZX81's own rule: a cell shows character code & 3Fh of the
// map, in inverse when bit 7 of its code is set.
TEST(ScreenPngBytes, IsAOneBitGreyPictureOfTheScreenAtEachScale) {
    const Map map = test::Random_Bytes(512, 13);
    const ScreenCodes codes = test::Random_Screen(14);
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Bytes png;
        ASSERT_TRUE(Screen_Png_Bytes(map, codes, scale, png).ok());
        Expect_Mono_Picture(png, 256, 192, scale, [&](int px, int py) {
            // The screen is 32 cells across and 24 down. Only the low six bits choose the
            // character, so each code reads the map at (code & 3Fh) * 8 plus the row.
            const std::uint8_t code = codes[static_cast<std::size_t>(py / 8 * 32 + px / 8)];
            const bool set =
                map[(code & 0x3Fu) * 8 + static_cast<std::size_t>(py % 8)] & (0x80 >> (px % 8));
            // Bit 7 flips the result, so a set map bit shows paper in an inverse cell.
            return set != ((code & 0x80) != 0);
        });
    }

    // Each failing call must leave out as it was, neither cleared nor half written.
    const Bytes before = {1, 2, 3};
    Bytes out = before;
    EXPECT_FALSE(Screen_Png_Bytes(map, codes, 0, out).ok());
    EXPECT_FALSE(Screen_Png_Bytes(map, codes, 17, out).ok());
    // 511 bytes is one short of 64 characters of 8 bytes each.
    EXPECT_FALSE(Screen_Png_Bytes(Map(511, 0), codes, 1, out).ok());
    EXPECT_EQ(out, before);
}

TEST(PngBytes, RefusesABadScaleOrAShortMap) {
    const Bytes before = {1, 2, 3};
    // Negative and far-too-large scales are tried too, and each error must name the scale it
    // refused.
    for (int scale : {0, -1, 17, 1000}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Bytes out = before;
        const Status status = Png_Bytes(Rom_Map(), scale, out);
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.error().find(std::to_string(scale)), std::string::npos) << status.error();
        EXPECT_EQ(out, before);
    }
    Bytes out = before;
    EXPECT_FALSE(Png_Bytes(Map(511, 0), 1, out).ok());
    EXPECT_EQ(out, before);
}

TEST(DecodePngMap, RoundTripsAtEveryScale) {
    const Map map = test::Random_Bytes(512, 13);
    // Every scale that can be written must read back to the same 512 bytes.
    for (int scale = kMinPngScale; scale <= kMaxPngScale; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Bytes png;
        ASSERT_TRUE(Png_Bytes(map, scale, png).ok());
        std::array<std::uint8_t, 512> read{};
        // An empty string means success; otherwise the string holds the reason.
        EXPECT_EQ(Decode_Png_Map(png, read), "");
        EXPECT_EQ(Map(read.begin(), read.end()), map);
    }
}

// ---- pictures made here, in any colour type and depth ----

struct Rgba {
    // One colour with straight alpha, 255 being opaque.
    std::uint8_t r, g, b, a;
};

// A picture to encode: its kind, and the colour of every pixel.
struct PictureKind {
    // A libpng PNG_COLOR_TYPE_* value.
    int colour_type;
    // Bits per sample, as that colour type allows: 1, 2, 4, 8 or 16.
    int bit_depth;
    // Adam7 interlacing when true.
    bool interlaced;
};

// Everything Write_Picture needs, gathered so it passes as one pointer. Its pointers refer to
// Encode's locals and are valid only during that call.
struct WriteJob {
    const PictureKind* kind;
    png_uint_32 width, height;
    png_bytepp rows;
    png_colorp palette;
    int palette_size;
    png_bytep palette_alphas;
    // True when some palette entry has alpha below 255. Only then is a palette tRNS written.
    bool translucent_palette;
    png_color_16p transparent; // the tRNS colour of a picture without alpha, or nullptr
    // Receives the encoded bytes through Append.
    Bytes* out;
};

// libpng's write callback. The io pointer is the Bytes handed to png_set_write_fn, and each call
// appends length bytes to it.
void Append(png_structp png, png_bytep bytes, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

// The libpng calls alone, so that a jump back from its error handler skips no destructor.
bool Write_Picture(png_structp png, png_infop info, const WriteJob* job) {
    // libpng's error handling longjmps back here and makes setjmp return non-zero, so any failing
    // call below ends in false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // No flush callback is needed, since the output goes to memory.
    png_set_write_fn(png, job->out, Append, nullptr);
    png_set_IHDR(png, info, job->width, job->height, job->kind->bit_depth, job->kind->colour_type,
                 job->kind->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette picture needs PLTE before its pixel data. tRNS then gives one alpha per palette
    // entry.
    if (job->kind->colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, job->palette, job->palette_size);
        if (job->translucent_palette)
            png_set_tRNS(png, info, job->palette_alphas, job->palette_size, nullptr);
    } else if (job->transparent) {
        // For grey or RGB without alpha, tRNS holds the single colour to treat as fully
        // transparent.
        png_set_tRNS(png, info, nullptr, 0, job->transparent);
    }
    // Info, image and end must come in this order. png_write_image itself runs the Adam7 passes of
    // an interlaced picture.
    png_write_info(png, info);
    png_write_image(png, job->rows);
    png_write_end(png, nullptr);
    return true;
}

// Writes pixels (row by row, width * height) in the kind asked for. A palette holds the
// distinct colours in order of first use; without an alpha channel, a transparent colour
// (alpha 0) becomes the tRNS colour, and must be the only one.
Bytes Encode(const PictureKind& kind, std::uint32_t width, std::uint32_t height,
             const std::vector<Rgba>& pixels) {
    // Palette indexes come from a linear search over the colours met so far, so the first pixel's
    // colour is always entry 0.
    auto same = [](Rgba x, Rgba y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> index(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::size_t k = 0;
        while (k < palette.size() && !same(palette[k], pixels[i]))
            ++k;
        if (k == palette.size())
            palette.push_back(pixels[i]);
        index[i] = static_cast<std::uint8_t>(k);
    }
    const int depth = kind.bit_depth;
    // Scales an 8-bit value to the depth. At 16, 255 * 257 = 65535. Below 8 only the top bits are
    // kept, so at depth 2, 255 becomes 3 and 128 becomes 2.
    auto sample = [depth](std::uint8_t v) -> std::uint32_t {
        return depth == 16 ? v * 257u : static_cast<std::uint32_t>(v >> (8 - depth));
    };
    // Palette and grey pictures carry one sample per pixel.
    const int channels = kind.colour_type == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : kind.colour_type == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                         : 1;
    // Rows are padded to whole bytes. 127 pixels of 1-bit grey take (127 + 7) / 8 = 16 bytes, and
    // 128 RGBA pixels at 8 bits take 512.
    const std::size_t row_bytes = (std::size_t{width} * channels * depth + 7) / 8;
    // Rows must start zeroed because put ORs sub-byte samples into place.
    std::vector<png_byte> data(row_bytes * height, 0);
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        rows[y] = data.data() + y * row_bytes;
        std::size_t bit = 0;
        // put writes one sample at the running bit position, high bits first. 16-bit values go in
        // as two big-endian bytes, and smaller ones are shifted into place: at depth 2, a sample
        // at bit 2 is shifted left by 4.
        auto put = [&](std::uint32_t value) {
            if (depth == 16) {
                rows[y][bit / 8] = static_cast<png_byte>(value >> 8);
                rows[y][bit / 8 + 1] = static_cast<png_byte>(value);
            } else {
                rows[y][bit / 8] |= static_cast<png_byte>(value << (8 - depth - bit % 8));
            }
            bit += static_cast<std::size_t>(depth);
        };
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t{y} * width + x;
            const Rgba p = pixels[i];
            switch (kind.colour_type) {
            case PNG_COLOR_TYPE_PALETTE:
                // Palette pixels store their index, not their colour.
                put(index[i]);
                break;
            // Grey takes only the red channel; the grey cases' colours have equal channels.
            case PNG_COLOR_TYPE_GRAY:
                put(sample(p.r));
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                put(sample(p.r));
                put(sample(p.a));
                break;
            case PNG_COLOR_TYPE_RGB:
                put(sample(p.r));
                put(sample(p.g));
                put(sample(p.b));
                break;
            // Reached only by RGB with alpha.
            default:
                put(sample(p.r));
                put(sample(p.g));
                put(sample(p.b));
                put(sample(p.a));
                break;
            }
        }
    }

    // PLTE and tRNS are built from the same list, so entry k has the colour and alpha of the k-th
    // distinct pixel colour.
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (Rgba p : palette) {
        colours.push_back({p.r, p.g, p.b});
        alphas.push_back(p.a);
    }
    png_color_16 transparent{};
    bool keyed = false;
    // A tRNS colour is only for grey and RGB without alpha. It is sampled to the picture's depth
    // like the pixels, so it matches them exactly.
    if ((kind.colour_type & PNG_COLOR_MASK_ALPHA) == 0 &&
        kind.colour_type != PNG_COLOR_TYPE_PALETTE)
        for (Rgba p : palette)
            if (p.a == 0) {
                keyed = true;
                // A grey picture's key is read from the gray field, which is fed from red as its
                // pixels are.
                transparent.gray = transparent.red = static_cast<png_uint_16>(sample(p.r));
                transparent.green = static_cast<png_uint_16>(sample(p.g));
                transparent.blue = static_cast<png_uint_16>(sample(p.b));
            }
    const bool translucent_palette =
        std::any_of(alphas.begin(), alphas.end(), [](png_byte a) { return a != 255; });

    Bytes out;
    // Given no error functions, libpng uses its defaults, which longjmp to the buffer set in
    // Write_Picture.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const WriteJob job{&kind,
                       width,
                       height,
                       rows.data(),
                       colours.data(),
                       static_cast<int>(colours.size()),
                       alphas.data(),
                       translucent_palette,
                       keyed ? &transparent : nullptr,
                       &out};
    const bool written = Write_Picture(png, info, &job);
    // Both structs are destroyed here, outside the setjmp frame, whether writing succeeded or not.
    png_destroy_write_struct(&png, &info);
    // On failure the test is marked failed, but whatever bytes were written are still returned.
    EXPECT_TRUE(written) << "libpng could not write the test picture";
    return out;
}

// The picture of map at scale with the given ink and paper. When noisy, every pixel but the
// centre of its block (offset scale / 2 across and down) shows the opposite colour.
std::vector<Rgba> Map_Pixels(const Map& map, int scale, Rgba ink, Rgba paper, bool noisy) {
    // Each map pixel becomes a scale by scale block of the 128 x 32 picture.
    const int width = 128 * scale, height = 32 * scale;
    std::vector<Rgba> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool is_ink = Map_Ink(map, x / scale, y / scale);
            // At scale 1 the only offset is 0, which is the centre, so nothing flips. At scale 2
            // only offset (1, 1) of each block keeps the true colour, so a decoder must sample
            // block centres to read the map back.
            if (noisy && (x % scale != scale / 2 || y % scale != scale / 2))
                is_ink = !is_ink;
            pixels.push_back(is_ink ? ink : paper);
        }
    return pixels;
}

TEST(DecodePngMap, ReadsEveryColourTypeAndDepthAtAnyScale) {
    constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
    constexpr Rgba kClear{0, 0, 0, 0}; // transparent black: paper once laid on white
    struct Case {
        const char* what;
        PictureKind kind;
        int scale;
        Rgba ink, paper;
        bool noisy;
    };
    // Each case runs with both maps below. Transparent colours are judged as laid over white, so
    // kClear paper reads as white.
    const Case cases[] = {
        {"grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1, false}, 1, kBlack, kWhite, false},
        {"grey 2-bit", {PNG_COLOR_TYPE_GRAY, 2, false}, 2, kBlack, kWhite, true},
        {"grey 4-bit interlaced", {PNG_COLOR_TYPE_GRAY, 4, true}, 3, kBlack, kWhite, true},
        {"grey 8-bit, dark grey on transparent black (tRNS)",
         {PNG_COLOR_TYPE_GRAY, 8, false},
         2,
         {40, 40, 40, 255},
         kClear,
         false},
        {"grey 16-bit interlaced", {PNG_COLOR_TYPE_GRAY, 16, true}, 5, kBlack, kWhite, true},
        {"grey and alpha 8-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, 4, kBlack, kClear, true},
        {"grey and alpha 16-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, 1, kBlack, kClear, false},
        {"RGB 8-bit, dark red on light green",
         {PNG_COLOR_TYPE_RGB, 8, false},
         3,
         {128, 0, 0, 255},
         {128, 255, 128, 255},
         true},
        {"RGB 16-bit interlaced", {PNG_COLOR_TYPE_RGB, 16, true}, 2, kBlack, kWhite, false},
        {"RGB 8-bit, blue on transparent red (tRNS)",
         {PNG_COLOR_TYPE_RGB, 8, false},
         1,
         {0, 0, 255, 255},
         {255, 0, 0, 0},
         false},
        {"RGBA 8-bit, blue on transparent red",
         {PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
         6,
         {0, 0, 255, 255},
         {255, 0, 0, 0},
         true},
        {"RGBA 16-bit interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 16, true}, 2, kBlack, kClear, true},
        {"palette 1-bit, navy on pale yellow",
         {PNG_COLOR_TYPE_PALETTE, 1, false},
         20,
         {0, 0, 128, 255},
         {255, 255, 128, 255},
         true},
        {"palette 4-bit interlaced", {PNG_COLOR_TYPE_PALETTE, 4, true}, 7, kBlack, kWhite, true},
        {"palette 8-bit with a transparent entry",
         {PNG_COLOR_TYPE_PALETTE, 8, false},
         2,
         kBlack,
         kClear,
         false},
    };
    // The character set gives regular shapes, and a random map gives arbitrary bytes.
    const Map maps[] = {Rom_Map(), test::Random_Bytes(512, 14)};
    for (const Case& c : cases) {
        for (const Map& map : maps) {
            SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(c.scale) +
                         (c.noisy ? ", only block centres right" : ""));
            // The picture is 128 x 32 times scale, the only shape the decoder accepts at any
            // scale.
            const Bytes png = Encode(c.kind, 128u * c.scale, 32u * c.scale,
                                     Map_Pixels(map, c.scale, c.ink, c.paper, c.noisy));
            std::array<std::uint8_t, 512> read{};
            EXPECT_EQ(Decode_Png_Map(png, read), "");
            EXPECT_EQ(Map(read.begin(), read.end()), map);
        }
    }
}

TEST(DecodePngMap, InkIsLuminanceUnderHalfOverWhite) {
    struct Colour {
        const char* what;
        Rgba rgba;
        bool ink;
    };
    const Colour colours[] = {
        {"black", {0, 0, 0, 255}, true},
        {"grey 127", {127, 127, 127, 255}, true},
        {"grey 128", {128, 128, 128, 255}, false},
        {"red", {255, 0, 0, 255}, true},
        {"green", {0, 255, 0, 255}, false},
        {"blue", {0, 0, 255, 255}, true},
        {"yellow", {255, 255, 0, 255}, false},
        {"magenta", {255, 0, 255, 255}, true},
        {"cyan", {0, 255, 255, 255}, false},
        // Rec. 709 weights give 131 (paper); Rec. 601's would give 112 (ink).
        {"sea green", {0, 175, 80, 255}, false},
        {"black at alpha 128: 127 over white", {0, 0, 0, 128}, true},
        {"black at alpha 127: 128 over white", {0, 0, 0, 127}, false},
        {"transparent black", {0, 0, 0, 0}, false},
        {"transparent white", {255, 255, 255, 0}, false},
    };
    // Colour k on the top-left pixel of character k, white everywhere else.
    std::vector<Rgba> pixels(128 * 32, Rgba{255, 255, 255, 255});
    Map expected(512, 0);
    for (std::size_t k = 0; k < std::size(colours); ++k) {
        // With 14 colours, all lie in the first character row: colour k goes to y 0 and x = k * 8,
        // the top-left pixel of character k.
        pixels[(k / 16) * 8 * 128 + (k % 16) * 8] = colours[k].rgba;
        // A character's top-left pixel is bit 7 of its first byte, k * 8.
        if (colours[k].ink)
            expected[k * 8] = 0x80;
    }
    // RGBA at 8 bits keeps every colour and alpha exactly.
    const Bytes png = Encode({PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, 128, 32, pixels);
    std::array<std::uint8_t, 512> read{};
    ASSERT_EQ(Decode_Png_Map(png, read), "");
    for (std::size_t k = 0; k < std::size(colours); ++k)
        EXPECT_EQ(read[k * 8], expected[k * 8]) << colours[k].what;
    EXPECT_EQ(Map(read.begin(), read.end()), expected);
}

// An all-white picture is paper everywhere, so a successful read gives 512 zero bytes.
std::vector<Rgba> White(std::uint32_t width, std::uint32_t height) {
    return std::vector<Rgba>(std::size_t{width} * height, Rgba{255, 255, 255, 255});
}

TEST(DecodePngMap, RefusesPicturesOfAnotherSize) {
    // None of these sizes is the same whole-number scale of 128 x 32 on both axes: some are one
    // pixel off, some double only one side, and some are smaller.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {127, 32}, {128, 31}, {129, 32}, {256, 32}, {128, 64}, {256, 63}, {1, 1}, {64, 16}};
    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        SCOPED_TRACE(size);
        const Bytes png =
            Encode({PNG_COLOR_TYPE_GRAY, 1, false}, width, height, White(width, height));
        // The 0x5A fill shows that a refused picture leaves the output untouched.
        std::array<std::uint8_t, 512> read;
        read.fill(0x5A);
        const std::string reason = Decode_Png_Map(png, read);
        // The reason must name both the size found and the size expected.
        EXPECT_NE(reason.find(size + " pixels"), std::string::npos) << reason;
        EXPECT_NE(reason.find("128 x 32"), std::string::npos) << reason;
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](auto b) { return b == 0x5A; }));
    }
}

TEST(DecodePngMap, ReadsUpToTheLargestScaleAndRefusesLargerUndecoded) {
    // The largest picture read is 128 by 32 times kMaxReadScale.
    const std::uint32_t largest = kMaxReadScale;
    const Bytes fits = Encode({PNG_COLOR_TYPE_GRAY, 1, false}, 128 * largest, 32 * largest,
                              White(128 * largest, 32 * largest));
    std::array<std::uint8_t, 512> read;
    read.fill(0x5A);
    EXPECT_EQ(Decode_Png_Map(fits, read), "");
    // White decodes to all-zero bytes, which replace the fill.
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](auto b) { return b == 0; }));

    // One scale larger must be refused from its size alone, leaving read as filled.
    const std::uint32_t over = largest + 1;
    const Bytes too_large = Encode({PNG_COLOR_TYPE_GRAY, 1, false}, 128 * over, 32 * over,
                                   White(128 * over, 32 * over));
    read.fill(0x5A);
    const std::string reason = Decode_Png_Map(too_large, read);
    EXPECT_NE(reason.find("larger than 8192 x 2048"), std::string::npos) << reason;
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](auto b) { return b == 0x5A; }));
}

TEST(DecodePngMap, RefusesBrokenFiles) {
    Bytes good;
    ASSERT_TRUE(Png_Bytes(test::Random_Bytes(512, 15), 2, good).ok());
    const std::size_t idat = 8 + 25; // signature, then IHDR's 25 bytes; IDAT's data from +8
    // The chunk type follows its 4-byte length at 37 to 40, which confirms where IDAT starts.
    ASSERT_EQ(std::string(good.begin() + idat + 4, good.begin() + idat + 8), "IDAT");
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
    auto flipped = [&](std::size_t at) {
        Bytes bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    // Cuts at 8 and 20 stop after the signature and inside IHDR's fields. IEND is the last 12
    // bytes: length, type and CRC, with no data. Byte 17 is part of the width, and idat + 10 is
    // the third byte of IDAT's data; each is changed under an unchanged CRC.
    const std::pair<const char*, Bytes> broken[] = {
        {"the signature alone", cut(8)},
        {"cut inside IHDR", cut(20)},
        {"cut inside IDAT", cut(idat + 20)},
        {"without IEND", cut(good.size() - 12)},
        {"IHDR changed under its CRC", flipped(17)},
        {"IDAT changed under its CRC", flipped(idat + 10)},
        {"no PNG at all", test::Random_Bytes(300, 16)},
        {"nothing", Bytes{}},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        std::array<std::uint8_t, 512> read;
        read.fill(0x5A);
        // Any non-empty reason will do, but read must stay as filled.
        EXPECT_NE(Decode_Png_Map(bytes, read), "");
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](auto b) { return b == 0x5A; }));
    }
}

// ---- hostile files: what reading may cost ----

Bytes Chunk(const std::string& type, const Bytes& data, std::uint32_t claimed) {
    // Lays out a chunk as PNG does: big-endian length, four-byte type, data, then a CRC-32 over
    // type and data. claimed is written as the length even when it differs from the data, which
    // makes a chunk that lies about its size.
    Bytes chunk = {static_cast<std::uint8_t>(claimed >> 24),
                   static_cast<std::uint8_t>(claimed >> 16),
                   static_cast<std::uint8_t>(claimed >> 8), static_cast<std::uint8_t>(claimed)};
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    // zlib's crc32 is chained from 0, so the CRC covers type then data as one stream.
    const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4), data.data(),
                            static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    return chunk;
}

Bytes Chunk(const std::string& type, const Bytes& data) {
    return Chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

// A picture with chunks put right after its IHDR.
Bytes With_Chunks(const Bytes& png, const Bytes& chunks) {
    // 8 + 25 is the signature plus IHDR. Everything from IDAT on follows the inserted chunks.
    Bytes out(png.begin(), png.begin() + 8 + 25);
    out.insert(out.end(), chunks.begin(), chunks.end());
    out.insert(out.end(), png.begin() + 8 + 25, png.end());
    return out;
}

// 51 bytes: the signature, an IHDR, and the head of a chunk that claims 2 GiB less a byte, which
// libpng once allocated and zeroed whole before finding the file at its end.
Bytes Claims_2_GiB(const std::string& type) {
    Bytes png;
    EXPECT_TRUE(Png_Bytes(Rom_Map(), 1, png).ok());
    // The signature and IHDR are 33 bytes. Adding the chunk's 8-byte head (its length and type,
    // without the CRC) and 10 more bytes gives 51.
    Bytes bytes(png.begin(), png.begin() + 8 + 25);
    const Bytes head = Chunk(type, {}, 0x7FFFFFFF);
    bytes.insert(bytes.end(), head.begin(), head.begin() + 8);
    const std::string rest = "abcdefghij";
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Chunks of compressed text that inflate to far more than the file: 100 of 1 MiB each.
Bytes Inflating_Text() {
    const Bytes text(1 << 20, 'a');
    constexpr std::string_view kKeyword("Comment\0\0", 9); // the keyword, its NUL, method 0
    // compressBound leaves room for the worst case, and the buffer is then trimmed to what
    // compress actually wrote.
    Bytes data(kKeyword.size() + compressBound(text.size()));
    std::ranges::copy(kKeyword, data.begin());
    uLongf size = data.size() - kKeyword.size();
    // A mebibyte of one letter compresses to far less, so the file stays small while its 100
    // chunks hold 100 MiB of text.
    EXPECT_EQ(compress(data.data() + kKeyword.size(), &size, text.data(), text.size()), Z_OK);
    data.resize(kKeyword.size() + size);
    Bytes chunks;
    for (int i = 0; i < 100; ++i) {
        const Bytes chunk = Chunk("zTXt", data);
        chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    }
    Bytes png;
    EXPECT_TRUE(Png_Bytes(Rom_Map(), 1, png).ok());
    return With_Chunks(png, chunks);
}

// Returns the number after field's colon in /proc/self/status, in kB. std::stol skips the spaces
// and stops before the unit. The colon check keeps a field from matching a longer name it
// prefixes. Returns -1 when no line matches.
long Status_Kib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0 && line[std::strlen(field)] == ':')
            return std::stol(line.substr(std::strlen(field) + 1));
    return -1;
}

// How much resident memory decoding png adds at its peak, in bytes, measured in a child process
// from its own resident size; the reason on stderr and nullopt when that cannot be measured.
std::optional<long> Decoding_Peak(const Bytes& png) {
    // The child sends its measurement back through this pipe as a raw long.
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    // Measuring in a forked child keeps the parent's memory, and any huge allocation, out of the
    // test process.
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Should the 2 GiB allocation come back, it is made and seen; anything beyond, not.
        const rlim_t guard = static_cast<rlim_t>(Status_Kib("VmSize")) * 1024 + (3ull << 30);
        // Soft and hard limits are equal, and the limit holds only in the child.
        const rlimit limit{guard, guard};
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush; // the peak starts again from the resident size now
        // Exit code 2 marks a child that could not set up the measurement; the parent then returns
        // nullopt.
        if (setrlimit(RLIMIT_AS, &limit) != 0 || !clear)
            _exit(2);
        // Taken after the peak reset, so VmHWM minus this counts only what decoding added.
        const long before = Status_Kib("VmRSS");
        std::array<std::uint8_t, 512> read;
        // The reason is not used here; the test checks the decoding outcome in its own process.
        const std::string reason = Decode_Png_Map(png, read);
        const long grown = (Status_Kib("VmHWM") - before) * 1024;
        // _exit skips the destructors and atexit handlers inherited from the test process. The
        // exit code reports whether the whole long was written.
        _exit(write(ends[1], &grown, sizeof grown) == sizeof grown ? 0 : 2);
    }
    close(ends[1]);
    long grown = 0;
    // A failed fork gives -1, so nothing is read and the result is nullopt.
    const bool got = child > 0 && read(ends[0], &grown, sizeof grown) == sizeof grown;
    close(ends[0]);
    int status = 0;
    // Waiting reaps the child and collects its status. A child ended by a signal fails WIFEXITED.
    if (child > 0)
        waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return grown;
}

TEST(DecodePngMap, AChunkLongerThanTheFileIsRefusedBeforeLibpngSeesIt) {
    // Text, palette and image chunk types, plus an unknown ancillary one, must all be refused the
    // same way.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "IDAT", "abCd"}) {
        SCOPED_TRACE(type);
        const Bytes png = Claims_2_GiB(type);
        ASSERT_EQ(png.size(), 51u);
        std::array<std::uint8_t, 512> read;
        // 2147483647 is the claimed 0x7FFFFFFF, and 10 is the bytes left after the chunk head.
        EXPECT_EQ(Decode_Png_Map(png, read),
                  std::string("the PNG picture is damaged (its ") + type +
                      " chunk claims 2147483647 bytes, more than the 10 left in the file)");
    }
}

// Whatever a PNG holds, reading it costs at most a few MiB beyond its own bytes.
TEST(DecodePngMap, ReadingAnyPictureTakesLittleMemory) {
    // The largest accepted width. The picture below uses a quarter of it as its height, which is
    // the exact 4:1 shape.
    const std::uint32_t largest = 128 * kMaxReadScale;
    struct Case {
        const char* what;
        Bytes png;
        bool decodes;
    };
    // The 2 GiB claims are refused, while the text chunks and the largest picture decode. Each
    // must still stay within the memory bound.
    const Case cases[] = {
        {"a tEXt chunk claiming 2 GiB", Claims_2_GiB("tEXt"), false},
        {"a zTXt chunk claiming 2 GiB", Claims_2_GiB("zTXt"), false},
        {"an iTXt chunk claiming 2 GiB", Claims_2_GiB("iTXt"), false},
        {"an sPLT chunk claiming 2 GiB", Claims_2_GiB("sPLT"), false},
        {"100 MiB of text in 100 small zTXt chunks", Inflating_Text(), true},
        {"the largest picture read, interlaced",
         Encode({PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, largest, largest / 4,
                White(largest, largest / 4)),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, 512> read;
        // This decode runs in the test process and checks the expected outcome, apart from the
        // memory measure.
        EXPECT_EQ(Decode_Png_Map(c.png, read).empty(), c.decodes);
        const std::optional<long> grown = Decoding_Peak(c.png);
        // Without clear_refs the peak cannot be reset, so the test is skipped rather than failed.
        if (!grown)
            GTEST_SKIP()
                << "the peak resident size cannot be measured here (/proc/self/clear_refs)";
        // The allowed growth is the file's own size plus 4 MiB.
        EXPECT_LT(*grown, static_cast<long>(c.png.size()) + (4l << 20));
    }
}

} // namespace
} // namespace tavrin
