#pragma once

#include "model/status.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace tavrin {

class Document;

// The editing commands on the document's current character: those of the command bar (NEW,
// COPY, PASTE, DEL, INV, SH, SV) and those the keys and the context menu add. Each builds the
// new bytes with the model's functions and pushes them as one undoable step.
class EditCommands {
    Q_DECLARE_TR_FUNCTIONS(tavrin::EditCommands)

public:
    // NEW and the revert to the ZX81's own set read the default map from the data folder of
    // app_dir, which must outlive this object.
    EditCommands(Document& document, const std::filesystem::path& app_dir)
        : document_(document), app_dir_(app_dir) {}

    // The ZX81's own set again, its length included. A default map that cannot be read is
    // reported, and the drawing kept.
    Status New_Map();

    void Copy();
    void Paste();

    // transform rewrites character c of map (here the current character alone, as character 0).
    using Transform_Fn = std::function<void(std::span<std::uint8_t> map, int c)>;
    void Transform(const Transform_Fn& transform, const QString& text);

    // The character as clipboard text, and back; Paste_Text gives the reason when text is no
    // character, and then changes nothing.
    QString Copy_Text() const;
    Status Paste_Text(const QString& text);

    // The character as in the ZX81's own set (the default map file), or as last saved.
    Status Revert_To_Original();
    void Revert_To_Saved();

private:
    Document& document_;
    const std::filesystem::path& app_dir_;
};

} // namespace tavrin
