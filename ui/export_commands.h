#pragma once

#include "ui/file_commands.h"

#include <QCoreApplication>

namespace tavrin {

class Document;

// "Export as…" and "Import picture…": the set in the formats of the user's toolchain, and a
// picture of the set read back as the map.
class ExportCommands {
    Q_DECLARE_TR_FUNCTIONS(tavrin::ExportCommands)

public:
    // The dialogs are those of files, the window's one dialog object; the program file's
    // loader template is read from the data folder of app_dir, which must outlive this object.
    ExportCommands(Document& document, FileCommands& files, const std::filesystem::path& app_dir);

    // One save dialog whose file types are the formats, opening on the format used last in this
    // run. A name typed with one of the formats' extensions (any case) is written in that format;
    // otherwise the type chosen decides, and its extension is added to a file name without a "."
    // as SAVE adds ".Chr".
    Outcome Export_As();

    // A PNG picture laid out as the png format makes it, at any scale, replaces the map as one
    // undoable step. Anything else is refused with the reason, and the map stays as it was.
    Outcome Import_Picture();

private:
    Document& document_;
    FileCommands& files_;
    const std::filesystem::path& app_dir_;
    int last_filter_ = 0; // the file type of the last export, from 1; 0: the first
};

} // namespace tavrin
