/*
 * Picks where file dialogs open: the application's folder when this process may write in it,
 * otherwise the folder of the last file noted if it is still a directory, and otherwise the home
 * folder.
 */
#include "ui/start_folder.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace tavrin {
namespace {

QString Q(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// As the kernel decides for this user: permissions, a read-only mount, root's privileges.
bool May_Write_In(const std::filesystem::path& folder) {
    // Creating a file in a folder needs both write and search permission on that folder.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

void StartFolder::Note_File(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (!error)
        last_folder_ = absolute.parent_path();
}

QString StartFolder::Path() const {
    if (May_Write_In(app_dir_))
        return Q(app_dir_);
    std::error_code error;
    if (!last_folder_.empty() && std::filesystem::is_directory(last_folder_, error))
        return Q(last_folder_);
    return QDir::homePath();
}

} // namespace tavrin
