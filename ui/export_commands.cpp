/*
 * Runs the export and picture-import commands through the window's shared file dialog from
 * FileCommands. Export_As builds a filter from the export formats and picks the format from the
 * typed name's extension, or else from the chosen filter. It then adds that extension and writes
 * the map, reading the loader template from the app folder. Import_Picture reads a PNG over a copy
 * of the current map and replaces the document's map only when the read succeeds. Both note the
 * file in the start folder only after the file work has succeeded.
 */
#include "ui/export_commands.h"

#include "dialogs/clsCDEx.h"
#include "formats/formats.h"
#include "formats/map_source.h"
#include "model/charmap.h"
#include "ui/document.h"
#include "ui/format_names.h"

#include <QFileInfo>
#include <QStringList>

#include <string>

namespace tavrin {
namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Assembler source (*.asm)|*.asm|C source (*.c)|*.c|…", in the order of the formats.
QString Format_Filter() {
    QStringList parts;
    for (const FormatInfo& info : Export_Formats())
        parts << Translated_Filter_Name(info.filter) << QLatin1Char('*') + Q(info.extension);
    return parts.join(QLatin1Char('|'));
}

} // namespace

ExportCommands::ExportCommands(Document& document, FileCommands& files,
                               const std::filesystem::path& app_dir)
    : document_(document), files_(files), app_dir_(app_dir) {}

Outcome ExportCommands::Export_As() {
    clsCDEx& dialog = files_.Dialog();
    // The one dialog object serves every command: the type chosen last is this dialog's alone.
    dialog.FilterIndex = last_filter_;
    const bool chosen =
        files_.Ask(true, tr("Export UDG character map as..."), Format_Filter()).has_value();
    // Reset at once, whether the user chose or cancelled, so OPEN, SAVE and the other users of the
    // shared dialog never open on an export type.
    dialog.FilterIndex = 0;
    if (!chosen)
        return Outcome::Ended_Early();

    // A name typed with a format's extension says the format; otherwise the type selected does.
    const auto formats = Export_Formats();
    const FormatInfo* info = Format_Of_File_Name(To_Path(QFileInfo(dialog.Filename).fileName()));
    if (!info) {
        const int selected = dialog.Chosen_Filter();
        // Chosen_Filter counts from 1; an index outside 1..size falls back to the first format,
        // and e.g. 3 with five formats picks formats[2].
        info = &formats[selected >= 1 && selected <= static_cast<int>(formats.size())
                            ? static_cast<std::size_t>(selected - 1)
                            : 0];
    }
    // Stored from 1, as FilterIndex counts, so a name typed with an extension also makes that
    // format the next export's default type.
    last_filter_ = static_cast<int>(info - formats.data()) + 1;
    dialog.Filename = With_Extension(dialog.Filename, std::string(info->extension).c_str());

    ExportOptions options;
    options.template_path = Loader_Template_Path(app_dir_);
    options.template_read = kWindowRead;
    const std::filesystem::path path = To_Path(dialog.Filename);
    if (Status status = Save_Export(info->format, document_.Map(), options, path, kWindowWrite);
        !status)
        return Outcome::Failed(tr("The character map was not exported."), status);
    files_.Start_Folder().Note_File(path);
    return {};
}

Outcome ExportCommands::Import_Picture() {
    const std::optional<QString> chosen =
        files_.Ask(false, tr("Import UDG character map picture..."),
                   tr("PNG pictures (*.png)") + QStringLiteral("|*.png"));
    if (!chosen)
        return Outcome::Ended_Early();
    const std::filesystem::path path = To_Path(*chosen);

    // The picture is read over a copy, so a failed read leaves the document's map untouched.
    Bytes map(document_.Map().begin(), document_.Map().end());
    if (Map_Read read = Open_Map_Source(path, map, {.read = kWindowRead, .pictures_only = true});
        !read)
        return Outcome::Failed(tr("The picture was not imported."), read.status);
    files_.Start_Folder().Note_File(path);
    document_.Replace_Map(std::move(map), tr("Import picture"));
    return {};
}

} // namespace tavrin
