#pragma once

#include "model/binary.h"
#include "model/data_files.h"
#include "model/fileio.h"
#include "model/grid.h"
#include "model/status.h"
#include "model/transforms.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tavrin {

inline constexpr int kCharCount = 64;
inline constexpr int kBytesPerChar = 8;
inline constexpr std::size_t kMapSize = 512; // the bytes every character and export addresses

// The editor's editing state, in one place: the editor's document holds one, the exporter too.
struct ModMain {
    Bytes CharMap;            // empty until Load_Original; from then on at least kMapSize bytes
    std::int16_t CurChar = 0; // 0..63, set only by the character selection
    CopyBuffer CopyBuf{};     // rows of the last COPY, all 0 before
};

// The default map file's bytes, whole, from the data folder of a program in app_dir. A missing,
// unreadable or short (< 512 bytes) file is a failure and leaves out as it was; so is anything
// but an ordinary file (it is read without waiting on a FIFO or device) and a file over
// kReadLimit. When neither data folder exists, the failure names both places.
Status Read_Original(const std::filesystem::path& app_dir, Bytes& out);

// Replaces CharMap with the default map file, taking its length; fails as Read_Original does and
// then leaves CharMap as it was.
Status Load_Original(ModMain& m, const std::filesystem::path& app_dir = Executable_Dir());

// Writes every byte of the map; the file then holds exactly these bytes.
Status Save_Map(std::span<const std::uint8_t> map, const std::filesystem::path& path,
                const Write_Options& options = {});

} // namespace tavrin
