#include "ui/file_commands.h"

#include "dialogs/Dialog_Frame.h"
#include "dialogs/clsCDEx.h"
#include "formats/line_number.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_source.h"
#include "ui/document.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <filesystem>

namespace tavrin {
namespace {

struct Command {
    EditorActions::Id action;
    const char* title;
    const char* filter;
    const char* initial_name;
    const char* extension; // added to a chosen file name without "."; empty: none
    const char* failure;   // heads the message when the file work fails
};

// The window must never freeze: it reads only ordinary files, and opens what it writes without
// waiting, so that a FIFO no program reads fails at once.

constexpr const char* kMapFilter = "UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr";

// The titles and filters are the original program's, the same in every language; only the
// failures, added since, are translated.
constexpr Command kCommands[] = {
    {EditorActions::kOpen, "Load UDG character map...", kMapFilter, "", "",
     QT_TRANSLATE_NOOP("tavrin::FileCommands", "The character map was not loaded.")},
    {EditorActions::kSave, "Save UDG character map...", kMapFilter, "", ".Chr",
     QT_TRANSLATE_NOOP("tavrin::FileCommands", "The character map was not saved.")},
    {EditorActions::kListing,
     "Save UDG character map in stand-alone ZxBasic format ('Poke' used chars)...",
     "ZxBASIC files (*.txt)|*.txt", "", ".txt",
     QT_TRANSLATE_NOOP("tavrin::FileCommands", "The ZxBasic listing was not written.")},
    {EditorActions::kLoader,
     "Save UDG character map in P file loader (in &h2000-&h2200 segment)...",
     "ZxBASIC files (*.P)|*.P", "Loader.p", ".p",
     QT_TRANSLATE_NOOP("tavrin::FileCommands", "The P file loader was not written.")},
};

const Command* Find_Command(EditorActions::Id action) {
    for (const Command& command : kCommands)
        if (command.action == action)
            return &command;
    return nullptr;
}

std::optional<QString> Platform_Input_Box(const QString& prompt, const QString& title,
                                          const QString& default_answer) {
    bool ok = false;
    // exec() is application modal: the editor window takes no clicks meanwhile.
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                 QLineEdit::Normal, default_answer, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

bool Platform_Text_Question(const QString& path) {
    QWidget* window = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, window ? window->windowTitle() : QString(),
                    FileCommands::tr("This looks like a text file, not a character map. Open "
                                     "it as raw bytes anyway?"),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setInformativeText(path);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

// Only the file name counts: a "." in a folder name ("my.fonts/set") is no extension.
QString With_Extension(const QString& path, const char* extension) {
    if (*extension == '\0' || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QString::fromUtf8(extension);
}

std::filesystem::path To_Path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

FileCommands::FileCommands(Document& document, const std::filesystem::path& app_dir)
    : document_(document), app_dir_(app_dir), start_folder_(app_dir),
      input_box_(Platform_Input_Box), text_question_(Platform_Text_Question) {}

FileCommands::~FileCommands() = default;

void FileCommands::Set_Input_Box(InputBox box) {
    input_box_ = box ? std::move(box) : InputBox(Platform_Input_Box);
}

void FileCommands::Set_Text_Question(Text_Question question) {
    text_question_ = question ? std::move(question) : Text_Question(Platform_Text_Question);
}

clsCDEx& FileCommands::Dialog() {
    if (!dialog_)
        dialog_ = std::make_unique<clsCDEx>();
    return *dialog_;
}

std::optional<QString> Ask_For_File(clsCDEx& dialog, bool save, const QString& title,
                                    const QString& filter, const QString& initial_name) {
    {
        Dialog_Frame frame; // the dialog's hidden owner, for this dialog only
        dialog.CancelError = true;
        dialog.DialogTitle = title;
        dialog.Filename = initial_name;
        dialog.hOwner = &frame;
        dialog.Filter = filter;
        if (save)
            dialog.ShowSave();
        else
            dialog.ShowOpen();
        dialog.hOwner = nullptr; // the frame goes now
    }
    // A chosen file comes back with its folder, so the bare initial name means a cancel.
    if (dialog.Filename == initial_name)
        return std::nullopt;
    return dialog.Filename;
}

std::optional<QString> FileCommands::Ask(bool save, const QString& title, const QString& filter,
                                         const QString& initial_name) {
    clsCDEx& dialog = Dialog();
    dialog.InitDir = start_folder_.Path();
    return Ask_For_File(dialog, save, title, filter, initial_name);
}

Map_Read FileCommands::Open_Map(const std::filesystem::path& path) {
    // Read once: the question must be about the bytes that are then taken.
    Bytes bytes;
    if (Status status = Read_File(path, bytes, kMaxMapSourceBytes + 1, kWindowRead); !status)
        return {Map_Read_Kind::Failed, std::move(status)};
    Bytes map = document_.Map();
    Map_Read read = Read_Map_Source(bytes, path, map);
    if (read.kind == Map_Read_Kind::Text && text_question_(QFile::decodeName(path.c_str())))
        read = Read_Map_Source(bytes, path, map, {.allow_text = true});
    if (!read)
        return read;
    start_folder_.Note_File(path);
    document_.Replace_Map(std::move(map), tr("Open"), QStringLiteral("OPEN"));
    document_.Mark_Saved();
    return read;
}

Outcome FileCommands::Run(EditorActions::Id action) {
    const Command* command = Find_Command(action);
    if (!command)
        return Outcome::Ended_Early();

    if (!Ask(action != EditorActions::kOpen, QString::fromUtf8(command->title),
             QString::fromUtf8(command->filter), QString::fromUtf8(command->initial_name)))
        return Outcome::Ended_Early();
    clsCDEx& dialog = Dialog();

    dialog.Filename = With_Extension(dialog.Filename, command->extension);
    const QString chosen = dialog.Filename;
    const std::filesystem::path path = To_Path(chosen);
    const QString failure = tr(command->failure);

    Status status = Status::Ok();
    switch (action) {
    case EditorActions::kOpen: {
        Map_Read read = Open_Map(path);
        if (read.kind == Map_Read_Kind::Text)
            return Outcome::Ended_Early(); // the user said No: nothing to tell
        status = std::move(read.status);
        break;
    }
    case EditorActions::kSave:
        status = Save_Map(document_.Map(), path, kWindowWrite);
        if (status)
            document_.Mark_Saved();
        break;
    case EditorActions::kListing: {
        const std::optional<QString> answer =
            input_box_(QStringLiteral("Numero de ligne de départ;"),
                       QStringLiteral("Numérotation:"), QStringLiteral("8000"));
        // Cancel keeps the file the user may just have chosen to replace.
        if (!answer)
            return Outcome::Ended_Early();
        const std::optional<std::int16_t> first_line =
            First_Line_From_Answer(answer->toStdString());
        if (!first_line)
            return Outcome::Failed(
                tr("The line number \"%1\" is out of range (-32768 to 32767): nothing was "
                   "written to \"%2\".")
                    .arg(*answer, chosen));
        status = Save_Listing(document_.Map(), path, *first_line, kWindowWrite);
        break;
    }
    default: // kLoader
        status = Save_Loader(document_.Map(), path, Loader_Template_Path(app_dir_), kWindowRead,
                             kWindowWrite);
        break;
    }
    if (!status)
        return Outcome::Failed(failure, status);
    start_folder_.Note_File(path);
    return {};
}

} // namespace tavrin
