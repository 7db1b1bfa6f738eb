/*
 * Picks the folder that holds the data files for a program directory: DATAS beside it first, then
 * the installed share location, falling back to the first so that failures name it. The map and
 * loader paths are built on that choice, and Missing_Datas_Reason names both places only when
 * neither exists.
 */
#include "model/data_files.h"

namespace fs = std::filesystem;

namespace tavrin {

fs::path Executable_Dir() {
    std::error_code ec;
    // When /proc/self/exe cannot be read, this falls back to the working directory, or to an empty
    // path if that fails too.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path Beside_Datas_Dir(const fs::path& app_dir) {
    return app_dir / "DATAS";
}

// app_dir comes from /proc/self/exe, links already resolved, so ".." can be taken lexically.
fs::path Installed_Datas_Dir(const fs::path& app_dir) {
    // For example, /opt/x/bin becomes /opt/x/share/tavrin-factory/DATAS.
    return (app_dir / ".." / "share" / "tavrin-factory" / "DATAS").lexically_normal();
}

fs::path Datas_Dir(const fs::path& app_dir) {
    std::error_code ec;
    // If is_directory fails, it counts as false, so that place is skipped.
    if (const fs::path beside = Beside_Datas_Dir(app_dir); fs::is_directory(beside, ec))
        return beside;
    if (const fs::path installed = Installed_Datas_Dir(app_dir); fs::is_directory(installed, ec))
        return installed;
    return Beside_Datas_Dir(app_dir);
}

fs::path Default_Map_Path(const fs::path& app_dir) {
    return Datas_Dir(app_dir) / "ZX_Original.Chr";
}

fs::path Loader_Template_Path(const fs::path& app_dir) {
    return Datas_Dir(app_dir) / "Blank-LOADER.BIN";
}

std::string Missing_Datas_Reason(const fs::path& app_dir) {
    std::error_code ec;
    const fs::path beside = Beside_Datas_Dir(app_dir);
    const fs::path installed = Installed_Datas_Dir(app_dir);
    if (fs::is_directory(beside, ec) || fs::is_directory(installed, ec))
        return {};
    return "there is no data folder, neither \"" + beside.string() +
           "\" beside the program nor \"" + installed.string() + "\"";
}

} // namespace tavrin
