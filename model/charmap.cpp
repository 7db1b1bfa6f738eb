#include "model/charmap.h"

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
                                              " bytes; a character map needs " +
                                              std::to_string(kMapSize)));
    out = std::move(bytes);
    return Status::Ok();
}

Status Load_Original(ModMain& m, const fs::path& app_dir) {
    return Read_Original(app_dir, m.CharMap);
}

Status Save_Map(std::span<const std::uint8_t> map, const fs::path& path,
                const Write_Options& options) {
    return Write_File(path, map, options);
}

} // namespace tavrin
