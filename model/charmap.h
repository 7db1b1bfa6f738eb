#pragma once

#include "model/binary.h"
#include "model/fileio.h"
#include "model/grid.h"
#include "model/status.h"
#include "model/transforms.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tavrin {

inline constexpr int kCharCount = 64;
inline constexpr int kBytesPerChar = 8;
inline constexpr std::size_t kMapSize = 512; // the bytes every character and export addresses

// The editor's program-wide state, in one place: the window owns one, a test makes its own.
struct ModMain {
    Bytes CharMap;            // empty until Load_Original; from then on at least kMapSize bytes
    std::int16_t CurChar = 0; // 0..63, set only by the character selection
    CopyBuffer CopyBuf{};     // rows of the last COPY, all 0 before
    EditGrid Grid;            // the character being edited
    std::filesystem::path AppDir = Executable_Dir(); // where DATAS/ is looked up

    static std::filesystem::path Executable_Dir();
};

// The data folder: AppDir/DATAS when that folder exists (the build tree), else
// AppDir/../share/tavrin-factory/DATAS when that one does (an installed program, wherever its
// prefix was moved), else AppDir/DATAS, so that a failure names the folder beside the program.
std::filesystem::path Datas_Dir(const ModMain& m);

std::filesystem::path Default_Map_Path(const ModMain& m);     // Datas_Dir/ZX_Original.Chr
std::filesystem::path Loader_Template_Path(const ModMain& m); // Datas_Dir/Blank-LOADER.BIN

// The default map file's bytes, whole. A missing, unreadable or short (< 512 bytes) file is a
// failure and leaves out as it was.
Status Read_Original(const ModMain& m, Bytes& out);

// Replaces CharMap with the default map file, taking its length. A missing, unreadable or
// short (< 512 bytes) file is a failure and leaves CharMap as it was; so is anything but an
// ordinary file (the map is read without waiting on a FIFO or device) and a file over kReadLimit.
Status Load_Original(ModMain& m);

// Writes every byte of CharMap; the file then holds exactly these bytes.
Status Save_Map(const ModMain& m, const std::filesystem::path& path,
                const Write_Options& options = {});

} // namespace tavrin
