/*
 * Carries out the screen's file commands with one shared file dialog: Open and Open_Path go
 * through Load, Save and Save_As through Write, and Export through the table of screen export
 * formats. Load pushes the codes it read as one undoable step and then marks the screen saved.
 * file_ keeps the path only for an uncollapsed display file, so after other loads Save falls back
 * to Save_As. The dialog opens in the start folder until a first file is chosen, and after that in
 * the folder of the last one. Failures go to the message sink as a message followed by the reason.
 */
#include "ui/screen_files.h"

#include "dialogs/clsCDEx.h"
#include "formats/display_file.h"
#include "formats/formats.h"
#include "formats/screen_formats.h"
#include "ui/document.h"
#include "ui/file_commands.h"
#include "ui/format_names.h"
#include "ui/screen_document.h"
#include "ui/start_folder.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin {
namespace {

// The view is converted by its length, so it needs no terminating null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr char kDisplayFilter[] = "ZX81 display file (*.d81)";

} // namespace

ScreenFiles::ScreenFiles(ScreenDocument& screen, const Document& document, Message_Sink sink,
                         QObject* parent)
    : QObject(parent), screen_(screen), document_(document), sink_(std::move(sink)),
      dialog_(std::make_unique<clsCDEx>()) {}

ScreenFiles::~ScreenFiles() = default;

std::optional<QString> ScreenFiles::Ask(bool save, const QString& title, const QString& filter) {
    // The start folder decides only until a file is chosen, so it never pulls the dialog back from
    // a folder the user went to.
    if (!chosen_ && start_folder_)
        dialog_->InitDir = start_folder_->Path();
    // The name proposed: the screen's file without its extension, which the chosen type gives.
    const QString initial =
        file_.empty() ? tr("screen") : QString::fromStdString(file_.stem().string());
    std::optional<QString> named = Ask_For_File(*dialog_, save, title, filter, initial);
    if (named) {
        chosen_ = true;
        // Later dialogs open in the folder of the chosen file.
        dialog_->InitDir = QFileInfo(*named).absolutePath();
    }
    return named;
}

void ScreenFiles::Tell(const QString& what, const std::string& reason) {
    // The message and its reason are separated by a blank line.
    sink_(what + QStringLiteral("\n\n") + QString::fromStdString(reason));
}

bool ScreenFiles::Open() {
    const std::optional<QString> chosen =
        Ask(false, tr("Open screen…"),
            tr("ZX81 screens (*.d81 *.p *.scr)|*.d81;*.p;*.P;*.scr|All files (*.*)|*.*"));
    // A cancelled dialog returns false and tells nothing.
    return chosen && Open_Path(To_Path(*chosen));
}

bool ScreenFiles::Open_Path(const std::filesystem::path& path) {
    const Status status = Load(path);
    if (!status)
        Tell(tr("The screen was not opened."), status.error());
    return status.ok();
}

bool ScreenFiles::Is_Display_File(const std::filesystem::path& path) {
    // A .d81 name decides alone, in any case of letters, without reading the file.
    if (Lower_Extension(path) == ".d81")
        return true;
    ScreenFile read;
    // Any other file is read, and counts only if it comes out as an uncollapsed display file; a
    // failed read counts as no.
    return Open_Screen(path, read, kWindowRead).ok() && read.source == ScreenSource::DisplayFile &&
           !read.collapsed;
}

Status ScreenFiles::Load(const std::filesystem::path& path) {
    ScreenFile read;
    if (Status status = Open_Screen(path, read, kWindowRead); !status)
        return status;
    // The cursor stays where it is; only the codes change, as the step named "Open screen".
    screen_.Set_Codes(read.codes, screen_.Text().Cursor(), tr("Open screen"));
    // Marking saved after the push makes the opened screen unmodified, and the new epoch keeps the
    // next edit from merging into the open step.
    screen_.Mark_Saved();
    // Save writes a display file: never over a program file or raw codes.
    file_ = read.source == ScreenSource::DisplayFile && !read.collapsed ? path
                                                                        : std::filesystem::path();
    if (start_folder_)
        start_folder_->Note_File(path);
    // A note from the read is told only after the screen has loaded.
    if (const std::string note = Screen_Read_Note(read); !note.empty())
        sink_(Q(note));
    return Status::Ok();
}

bool ScreenFiles::Write(const std::filesystem::path& path) {
    // When the write fails, file_ and the saved state stay as they were.
    const Bytes bytes = Display_File_Bytes(screen_.Text().Codes());
    if (Status status = Write_File(path, bytes, kWindowWrite); !status) {
        Tell(tr("The screen was not saved."), status.error());
        return false;
    }
    file_ = path;
    screen_.Mark_Saved();
    if (start_folder_)
        start_folder_->Note_File(path);
    return true;
}

bool ScreenFiles::Save() {
    // Without a display file, Save asks for a name.
    return file_.empty() ? Save_As() : Write(file_);
}

bool ScreenFiles::Save_As() {
    const std::optional<QString> chosen =
        Ask(true, tr("Save screen as…"),
            Translated_Filter_Name(kDisplayFilter) + QStringLiteral("|*.d81"));
    // With_Extension gives the chosen name the .d81 extension before the write.
    return chosen && Write(To_Path(With_Extension(*chosen, ".d81")));
}

bool ScreenFiles::Export() {
    const auto formats = Screen_Export_Formats();
    QStringList filter;
    for (const ScreenFormatInfo& info : formats)
        filter << Translated_Filter_Name(info.filter) << QLatin1Char('*') + Q(info.extension);
    // The dialog starts on the last export type and is reset to 0 afterwards, so Open and Save do
    // not start on it.
    dialog_->FilterIndex = last_export_;
    const std::optional<QString> chosen =
        Ask(true, tr("Export screen as…"), filter.join(QLatin1Char('|')));
    dialog_->FilterIndex = 0;
    if (!chosen)
        return false;

    // A name typed with a format's extension says the format; otherwise the type selected does.
    const ScreenFormatInfo* info =
        Screen_Format_Of_File_Name(To_Path(QFileInfo(*chosen).fileName()));
    if (!info) {
        const int selected = dialog_->Chosen_Filter();
        // Chosen_Filter is 1-based; any value outside 1..size falls back to the first format, e.g.
        // 0 gives index 0.
        info = &formats[selected >= 1 && selected <= static_cast<int>(formats.size())
                            ? static_cast<std::size_t>(selected - 1)
                            : 0];
    }
    // Kept 1-based from the format's place in the table, e.g. the third format gives 3.
    last_export_ = static_cast<int>(info - formats.data()) + 1;
    const std::filesystem::path path =
        To_Path(With_Extension(*chosen, std::string(info->extension).c_str()));
    if (Status status = Save_Screen_Export(info->format, document_.Map(), screen_.Text().Codes(),
                                           {}, path, kWindowWrite);
        !status) {
        Tell(tr("The screen was not exported."), status.error());
        return false;
    }
    // Export changes neither file_ nor the saved state; only the start folder notes the path.
    if (start_folder_)
        start_folder_->Note_File(path);
    return true;
}

} // namespace tavrin
