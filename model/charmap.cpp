/*
 * Finds the program's data directory and loads and saves the character map through it.
 * Executable_Dir supplies the AppDir that Datas_Dir starts from. Read_Original reads the default
 * map into a local buffer and hands it over only once its size is checked, so the output is left
 * untouched on any failure.
 */
#include "model/charmap.h"

namespace fs = std::filesystem;

namespace tavrin {

fs::path ModMain::Executable_Dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory is used instead; should that fail too, the
    // result is an empty path.
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path Datas_Dir(const ModMain& m) {
    std::error_code ec;
    const fs::path beside = m.AppDir / "DATAS";
    if (fs::is_directory(beside, ec))
        return beside;
    // AppDir comes from /proc/self/exe, links already resolved, so ".." can be taken lexically.
    const fs::path installed =
        (m.AppDir / ".." / "share" / "tavrin-factory" / "DATAS").lexically_normal();
    if (fs::is_directory(installed, ec))
        return installed;
    // When neither directory exists, the path beside the executable is still returned, so a later
    // read error names that path.
    return beside;
}

fs::path Default_Map_Path(const ModMain& m) {
    return Datas_Dir(m) / "ZX_Original.Chr";
}

fs::path Loader_Template_Path(const ModMain& m) {
    return Datas_Dir(m) / "Blank-LOADER.BIN";
}

Status Read_Original(const ModMain& m, Bytes& out) {
    const fs::path path = Default_Map_Path(m);
    Bytes bytes;
    // A data file of ours: nothing but an ordinary file makes sense there, and nothing may block.
    if (Status status = Read_File(path, bytes, kWholeFile, {.ordinary_only = true}); !status)
        return status;
    // A file longer than kMapSize is kept whole, not cut to the map size.
    if (bytes.size() < kMapSize)
        return Status::Failure(File_Error("load", path,
                                          "the file holds " + std::to_string(bytes.size()) +
                                              " bytes; a character map needs " +
                                              std::to_string(kMapSize)));
    out = std::move(bytes);
    return Status::Ok();
}

Status Load_Original(ModMain& m) {
    // On failure m.CharMap keeps its previous contents.
    return Read_Original(m, m.CharMap);
}

Status Save_Map(const ModMain& m, const fs::path& path, const Write_Options& options) {
    return Write_File(path, m.CharMap, options);
}

} // namespace tavrin
