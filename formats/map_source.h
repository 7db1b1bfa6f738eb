#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tavrin {

// The most a map source may hold: a PNG picture, or another file we write, larger than this is
// refused unread.
inline constexpr std::size_t kMaxMapSourceBytes = 16 * 1024 * 1024;

struct Map_Source_Options {
    Read_Options read{};        // how a file is read (the window: ordinary files only)
    bool pictures_only = false; // "Import picture…": nothing but a PNG picture is taken
    bool allow_text = false;    // a file that looks like text is read as raw bytes all the same
};

enum class Map_Read_Kind {
    Read,   // the map holds what the source gave
    Text,   // not read: it looks like a text file; the caller may ask, then read with allow_text
    Failed, // not read: status says why
};

// What became of a map source. Unless it was read, the map is as it was and status holds the
// message to show, naming the file ("Cannot read "x.c": ...").
struct [[nodiscard]] Map_Read {
    Map_Read_Kind kind = Map_Read_Kind::Read;
    Status status = Status::Ok();

    explicit operator bool() const { return kind == Map_Read_Kind::Read; }
};

// The bytes that the rules of the map source look at.
struct Map_Source {
    std::span<const std::uint8_t> bytes; // the file's, up to kMaxMapSourceBytes + 1
    std::filesystem::path name;          // empty: standard input, which has no name
    std::size_t map_size = 0;            // the map's length, which never changes
    Map_Source_Options options;
};

// A rule's answer for a source it claims.
struct Map_Claim {
    Map_Read_Kind kind = Map_Read_Kind::Read;
    Bytes map;          // Read: the bytes that replace the map's from byte 0 on
    std::string reason; // Text, Failed: why, a phrase to follow "Cannot read <file>: "
};

// One rule: nullopt leaves the source to the next rule.
using Map_Rule = std::optional<Map_Claim> (*)(const Map_Source& source);

// Fills map from a source's bytes; the first rule that claims them decides:
// 1. a PNG picture that decodes, as Decode_Png_Map reads it, into map bytes 0..511;
// 2. the PNG signature without a picture behind it: a raw map, unless the name ends in ".png"
//    (any case) or only pictures are taken, when it is refused with the reason;
// 3. a GIF, BMP, JPEG, WebP, TIFF or ICO picture: refused, only PNG is read;
// 4. with pictures_only, anything else: refused;
// 5. a file we write that one of Map_Readers recognises (a tape recording, a program file of
//    ours, a BASIC listing, assembler or C source), as it reads it; refused with its reason when
//    it holds no set that can be read, or holds more than kMaxMapSourceBytes;
// 6. plain text (printable ASCII or UTF-8, tabs and line ends in the first 512 bytes) that is
//    longer than 512 bytes or starts as source code or a BASIC line does: Text, unless allow_text;
// 7. anything else: a raw map, from the start of the map, at most the map's length; a shorter
//    file overwrites only its own length.
// The map's length never changes.
Map_Read Read_Map_Source(std::span<const std::uint8_t> bytes, const std::filesystem::path& name,
                         std::span<std::uint8_t> map, const Map_Source_Options& options = {});

// Reads the file at path (at most kMaxMapSourceBytes + 1 bytes) into map as Read_Map_Source
// does; a failure names the file and leaves map as it was.
Map_Read Open_Map_Source(const std::filesystem::path& path, std::span<std::uint8_t> map,
                         const Map_Source_Options& options = {});

} // namespace tavrin
