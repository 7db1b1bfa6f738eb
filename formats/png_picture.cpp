#include "formats/png_picture.h"

#include "formats/map_bytes.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace tavrin {
namespace {

constexpr int kColumns = 16; // characters across the picture

// libpng reports a failure by calling the error function, which must not return: it keeps the
// message and jumps back to the setjmp of the function that made the libpng calls. Those
// functions (Encode, Read_Header, Read_Rows) hold nothing that needs a destructor, so the jump
// skips none; everything with one lives in their callers.
struct PngError {
    char message[256] = "";
    char warning[256] = ""; // the first: a limit hit in the header is a warning, then an error
};

[[noreturn]] void On_Error(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->message, sizeof error->message, "%s", message);
    png_longjmp(png, 1);
}

void On_Warning(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    if (error->warning[0] == '\0')
        std::snprintf(error->warning, sizeof error->warning, "%s", message);
}

// ---- writing ----

struct PngOutput {
    Bytes* bytes;
};

void On_Write(png_structp png, png_bytep data, std::size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool full = false;
    try {
        output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) // outside the handler: the jump must not leave an exception behind
        png_error(png, "out of memory");
}

void On_Flush(png_structp) {}

bool Encode(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows,
            PngOutput* output) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, On_Write, On_Flush);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

class WriteStruct {
public:
    explicit WriteStruct(PngError* error)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, error, On_Error, On_Warning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~WriteStruct() { png_destroy_write_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// ---- reading ----

struct PngInput {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void On_Read(png_structp png, png_bytep data, std::size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->bytes.size() - input->at < length)
        png_error(png, "the file ends in the middle of the picture");
    std::memcpy(data, input->bytes.data() + input->at, length);
    input->at += length;
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    std::size_t row_bytes = 0;
};

// The ancillary chunks that the pixels do not depend on here (gamma, colour spaces, text and the
// rest): skipped unread, so that none of them is ever held or inflated. tRNS is kept.
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0"
                                      "pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

// A chunk longer than this is refused; only PLTE and tRNS, of a few hundred bytes, are held.
constexpr png_alloc_size_t kChunkMax = 1 << 20;

// Reads up to the pixels and asks libpng for 8-bit RGBA whatever the picture holds.
bool Read_Header(png_structp png, png_infop info, PngInput* input, Header* header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, input, On_Read);
    // A "benign" error lets libpng go on, for one a chunk far larger than any limit, which it then
    // allocates: every error ends the reading here.
    png_set_benign_errors(png, 0);
    png_set_user_limits(png, kPictureWidth * kMaxReadScale, kPictureHeight * kMaxReadScale);
    png_set_chunk_malloc_max(png, kChunkMax);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_read_info(png, info);
    png_set_expand(png); // palette to RGB, 1/2/4-bit grey to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER); // only where there is no alpha yet
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->row_bytes = png_get_rowbytes(png, info);
    return true;
}

// rows[y] receives picture row y; the caller points every row it does not need at one scratch
// row, so that an interlaced picture, whose passes each add pixels to every row, costs only the
// rows sampled.
bool Read_Rows(png_structp png, const Header* header, png_bytep const* rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int pass = 0; pass < header->passes; ++pass)
        for (png_uint_32 y = 0; y < header->height; ++y)
            png_read_row(png, rows[y], nullptr);
    png_read_end(png, nullptr); // the rest of the file must be sound too
    return true;
}

class ReadStruct {
public:
    explicit ReadStruct(PngError* error)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, error, On_Error, On_Warning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~ReadStruct() {
        png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr);
    }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// An RGBA pixel composited on white is ink when 0.2126 R + 0.7152 G + 0.0722 B < 127.5, in
// exact integers: with v' = (v a + 255 (255 - a)) / 255 for each of R, G, B, both sides times
// 255 * 10000 * 2.
bool Is_Ink(const png_byte* rgba) {
    const std::uint64_t a = rgba[3];
    auto over_white = [a](std::uint64_t v) { return v * a + 255 * (255 - a); };
    const std::uint64_t luminance =
        2126 * over_white(rgba[0]) + 7152 * over_white(rgba[1]) + 722 * over_white(rgba[2]);
    return 2 * luminance < 255ull * 10000 * 255;
}

std::string Size_Fault(png_uint_32 width, png_uint_32 height) {
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; a character set picture is " + std::to_string(kPictureWidth) + " x " +
           std::to_string(kPictureHeight) + " pixels or a whole multiple of that (" +
           std::to_string(2 * kPictureWidth) + " x " + std::to_string(2 * kPictureHeight) + ", " +
           std::to_string(3 * kPictureWidth) + " x " + std::to_string(3 * kPictureHeight) +
           ", ...)";
}

std::uint32_t Big_Endian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// libpng takes a chunk's length on trust, and may allocate it before it finds that the file is
// shorter: every chunk up to IEND must fit in the bytes that are there. Returns why one does not.
std::string Chunk_Fault(std::span<const std::uint8_t> png) {
    for (std::size_t at = 8; png.size() - at >= 8;) {
        const std::uint32_t length = Big_Endian(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t left = png.size() - at - 8; // for the data and the CRC
        if (std::size_t{length} + 4 > left) {
            const bool named = std::ranges::all_of(
                type, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
            return (named ? "its " + type + " chunk" : std::string("a chunk")) + " claims " +
                   std::to_string(length) + " bytes, more than the " + std::to_string(left) +
                   " left in the file";
        }
        if (type == "IEND")
            break;
        at += 12 + std::size_t{length};
    }
    return {};
}

// ---- pictures of the set and of the screen ----

Status Picture_Fault(std::span<const std::uint8_t> map, int scale) {
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the PNG picture: " + reason);
    if (scale < kMinPngScale || scale > kMaxPngScale)
        return Status::Failure("Cannot make the PNG picture: the scale must be a whole number "
                               "from " +
                               std::to_string(kMinPngScale) + " to " +
                               std::to_string(kMaxPngScale) + ", not " + std::to_string(scale));
    return Status::Ok();
}

// A picture of across x down pixels, each drawn as a scale x scale block, where is_ink(x, y)
// says which are ink: a 1-bit greyscale PNG, black ink (0) on white (1).
template <class IsInk>
Status Mono_Png(std::size_t across, std::size_t down, int scale, IsInk is_ink, Bytes& out) {
    const auto n = static_cast<std::size_t>(scale);
    const std::size_t width = across * n;
    const std::size_t height = down * n;
    const std::size_t row_bytes = width / 8;
    // Leftmost pixel in bit 7: paper is 1 (white), ink 0 (black).
    std::vector<png_byte> pixels(row_bytes * height, 0xFF);
    for (std::size_t y = 0; y < height; ++y) {
        png_byte* row = pixels.data() + y * row_bytes;
        for (std::size_t x = 0; x < width; ++x)
            if (is_ink(x / n, y / n))
                row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
    }
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * row_bytes;

    PngError error;
    WriteStruct png(&error);
    if (!png.png() || !png.info())
        return Status::Failure("Cannot make the PNG picture: libpng could not start");
    Bytes bytes;
    PngOutput output{&bytes};
    if (!Encode(png.png(), png.info(), static_cast<png_uint_32>(width),
                static_cast<png_uint_32>(height), rows.data(), &output))
        return Status::Failure(std::string("Cannot make the PNG picture: ") + error.message);
    out = std::move(bytes);
    return Status::Ok();
}

} // namespace

bool Is_Png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

Status Png_Bytes(std::span<const std::uint8_t> map, int scale, Bytes& out) {
    if (Status fault = Picture_Fault(map, scale); !fault)
        return fault;
    return Mono_Png(
        kPictureWidth, kPictureHeight, scale,
        [map](std::size_t px, std::size_t py) {
            const std::size_t c = (py / kBytesPerChar) * kColumns + px / 8;
            return (map[c * kBytesPerChar + py % kBytesPerChar] & (0x80 >> (px % 8))) != 0;
        },
        out);
}

Status Screen_Png_Bytes(std::span<const std::uint8_t> map, const ScreenCodes& codes, int scale,
                        Bytes& out) {
    if (Status fault = Picture_Fault(map, scale); !fault)
        return fault;
    ScreenBits bits;
    Render_Screen(map, codes, bits);
    return Mono_Png(
        kScreenWidth, kScreenHeight, scale,
        [&bits](std::size_t px, std::size_t py) {
            return (bits[py * kScreenStride + px / 8] & (0x80 >> (px % 8))) != 0;
        },
        out);
}

std::string Decode_Png_Map(std::span<const std::uint8_t> png_bytes,
                           std::array<std::uint8_t, kMapSize>& out) {
    if (!Is_Png(png_bytes))
        return "the file is not a PNG picture";
    if (std::string fault = Chunk_Fault(png_bytes); !fault.empty())
        return "the PNG picture is damaged (" + fault + ")";
    PngError error;
    ReadStruct png(&error);
    if (!png.png() || !png.info())
        return "libpng could not start";

    PngInput input{png_bytes};
    Header header;
    if (!Read_Header(png.png(), png.info(), &input, &header)) {
        // libpng names the limit it hit in a warning; say what it means here.
        if (std::strstr(error.warning, "exceeds user limit"))
            return "the picture is larger than " + std::to_string(kPictureWidth * kMaxReadScale) +
                   " x " + std::to_string(kPictureHeight * kMaxReadScale) + " pixels (scale " +
                   std::to_string(kMaxReadScale) +
                   "), the largest picture of a character set read here";
        return std::string("the PNG picture is damaged (") + error.message + ")";
    }
    const png_uint_32 scale = header.width / kPictureWidth;
    if (scale < 1 || header.width != scale * kPictureWidth ||
        header.height != scale * kPictureHeight)
        return Size_Fault(header.width, header.height);
    if (header.row_bytes != std::size_t{header.width} * 4)
        return "the picture's pixels cannot be converted to colours";

    // The rows through the centre of each pixel block, and one scratch row for all the others.
    const png_uint_32 centre = scale / 2;
    std::vector<png_byte> sampled((kPictureHeight + 1) * header.row_bytes);
    png_byte* scratch = sampled.data() + kPictureHeight * header.row_bytes;
    std::vector<png_bytep> rows(header.height, scratch);
    for (int py = 0; py < kPictureHeight; ++py)
        rows[py * scale + centre] = sampled.data() + py * header.row_bytes;
    if (!Read_Rows(png.png(), &header, rows.data()))
        return std::string("the PNG picture is damaged (") + error.message + ")";

    std::array<std::uint8_t, kMapSize> map{};
    for (int py = 0; py < kPictureHeight; ++py) {
        const png_byte* row = rows[py * scale + centre];
        for (int px = 0; px < kPictureWidth; ++px) {
            if (!Is_Ink(row + 4 * (static_cast<std::size_t>(px) * scale + centre)))
                continue;
            const int c = (py / kBytesPerChar) * kColumns + px / 8;
            map[static_cast<std::size_t>(c * kBytesPerChar + py % kBytesPerChar)] |=
                static_cast<std::uint8_t>(0x80 >> (px % 8));
        }
    }
    out = map;
    return {};
}

} // namespace tavrin
