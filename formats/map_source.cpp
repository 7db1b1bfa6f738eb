#include "formats/map_source.h"

#include "formats/map_bytes.h"
#include "formats/map_readers.h"
#include "formats/png_picture.h"
#include "model/fileio.h"

#include <algorithm>
#include <array>
#include <string>

namespace tavrin {
namespace {

// Why a file we wrote cannot fill map, or an empty text once it has.
std::string Read_Back(const MapReader& reader, std::span<const std::uint8_t> bytes,
                      std::span<std::uint8_t> map) {
    if (bytes.size() > kMaxMapSourceBytes)
        return "the " + std::string(reader.name) + " is larger than " +
               std::to_string(kMaxMapSourceBytes >> 20) + " MiB, more than any " +
               std::string(reader.name) + " of a character set needs";
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return reason;
    MapBytes read;
    if (Status status = reader.read(bytes, read); !status)
        return status.error();
    std::ranges::copy(read, map.begin());
    return {};
}

// Why bytes cannot fill map, or an empty text once they have.
std::string Fill_Map(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> map) {
    if (const MapReader* reader = Find_Map_Reader(bytes))
        return Read_Back(*reader, bytes, map);
    if (!Is_Png(bytes)) {
        // A shorter file overwrites only its own length.
        std::copy_n(bytes.begin(), std::min(bytes.size(), map.size()), map.begin());
        return {};
    }
    if (bytes.size() > kMaxMapSourceBytes)
        return "the PNG picture is larger than " + std::to_string(kMaxMapSourceBytes >> 20) +
               " MiB, more than any picture of a character set needs";
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return reason;
    std::array<std::uint8_t, kMapSize> decoded;
    if (std::string reason = Decode_Png_Map(bytes, decoded); !reason.empty())
        return reason;
    std::ranges::copy(decoded, map.begin());
    return {};
}

} // namespace

Status Read_Map_Source(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> map) {
    if (std::string reason = Fill_Map(bytes, map); !reason.empty())
        return Status::Failure("Cannot read the character map: " + reason);
    return Status::Ok();
}

Status Open_Map_Source(const std::filesystem::path& path, std::span<std::uint8_t> map,
                       const Read_Options& options) {
    // One byte past the limit tells a picture that is too large from one that just fits.
    Bytes bytes;
    if (Status status = Read_File(path, bytes, kMaxMapSourceBytes + 1, options); !status)
        return status;
    if (std::string reason = Fill_Map(bytes, map); !reason.empty())
        return Status::Failure(File_Error("read", path, reason));
    return Status::Ok();
}

} // namespace tavrin
