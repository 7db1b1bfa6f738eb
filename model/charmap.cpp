#include "model/charmap.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace tavrin {

Status Read_Original(const fs::path& app_dir, Bytes& out) {
    const fs::path path = Default_Map_Path(app_dir);
    if (const std::string missing = Missing_Datas_Reason(app_dir); !missing.empty())
        return Status::Failure(File_Error("load", path, missing));
    Bytes bytes;
    // A data file of ours: nothing but an ordinary file makes sense there, and nothing may block.
    if (Status status = Read_File(path, bytes, kWholeFile, {.ordinary_only = true}); !status)
        return status;
    if (bytes.size() < kMapSize)
        return Status::Failure(File_Error("load", path,
                                          "the file holds " + std::to_string(bytes.size()) +
                                              " bytes; a character map needs 512"));
    out = std::move(bytes);
    return Status::Ok();
}

Status Load_Original(ModMain& m, const fs::path& app_dir) {
    return Read_Original(app_dir, m.CharMap);
}

namespace {

// A shorter file overwrites only its own length; the map never changes size.
void Put_Map(ModMain& m, const Bytes& bytes) {
    std::ranges::copy(bytes, m.CharMap.begin());
}

} // namespace

Status Open_Map(ModMain& m, const fs::path& path, const Read_Options& options) {
    Bytes bytes;
    if (Status status = Read_File(path, bytes, m.CharMap.size(), options); !status)
        return status;
    Put_Map(m, bytes);
    return Status::Ok();
}

Status Open_Map_Fd(ModMain& m, int fd, const std::string& what) {
    Bytes bytes;
    if (Status status = Read_Fd(fd, what, bytes, m.CharMap.size()); !status)
        return status;
    Put_Map(m, bytes);
    return Status::Ok();
}

Status Save_Map(std::span<const std::uint8_t> map, const fs::path& path,
                const Write_Options& options) {
    return Write_File(path, map, options);
}

} // namespace tavrin
