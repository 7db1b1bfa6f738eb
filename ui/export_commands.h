#pragma once

#include "ui/file_commands.h"

namespace tavrin {

class Document;

// "Export as…" and "Import picture…": the set in the formats of the user's toolchain, and a
// picture of the set read back as the map.
class ExportCommands {
public:
    // The dialogs are those of files, the window's one dialog object.
    ExportCommands(Document& document, FileCommands& files);

    // One save dialog whose file types are the formats: the type chosen decides the format, and
    // its extension is added to a file name without a "." as SAVE adds ".Chr".
    FileCommands::Outcome Export_As();

    // A PNG picture laid out as the png format makes it, at any scale, replaces the map as one
    // undoable step. Anything else is refused with the reason, and the map stays as it was.
    FileCommands::Outcome Import_Picture();

private:
    Document& document_;
    FileCommands& files_;
};

} // namespace tavrin
