#pragma once

#include <filesystem>
#include <string>

namespace tavrin {

// The folder of the running executable, where the data files are looked up from.
std::filesystem::path Executable_Dir();

// The two places a program in app_dir looks for its data folder, in this order: DATAS/ beside
// it (the build tree), then ../share/tavrin-factory/DATAS from it (an installed program,
// wherever its prefix was moved).
std::filesystem::path Beside_Datas_Dir(const std::filesystem::path& app_dir);
std::filesystem::path Installed_Datas_Dir(const std::filesystem::path& app_dir);

// The first of the two places that exists; when neither does, the one beside the program, so
// that a failure names a file there.
std::filesystem::path Datas_Dir(const std::filesystem::path& app_dir);

std::filesystem::path Default_Map_Path(const std::filesystem::path& app_dir); // ZX_Original.Chr
std::filesystem::path
Loader_Template_Path(const std::filesystem::path& app_dir); // Blank-LOADER.BIN

// Why a data file cannot be found when neither data folder exists, naming both places; empty
// when one of them does (the file's own failure then says what is wrong).
std::string Missing_Datas_Reason(const std::filesystem::path& app_dir);

} // namespace tavrin
