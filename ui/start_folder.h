#pragma once

#include <QString>

#include <filesystem>

namespace tavrin {

// Where the file dialogs open: in the application's folder, as they always have, where the user
// may write there. Installed, that is /usr/bin, where no user may save: they open instead in the
// folder of the last file read or written in this run, else in the user's home.
class StartFolder {
public:
    // app_dir must outlive this object.
    explicit StartFolder(const std::filesystem::path& app_dir) : app_dir_(app_dir) {}

    // A file was read or written.
    void Note_File(const std::filesystem::path& file);

    QString Path() const;

private:
    const std::filesystem::path& app_dir_;
    std::filesystem::path last_folder_;
};

} // namespace tavrin
