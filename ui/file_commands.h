#pragma once

#include "formats/map_source.h"
#include "model/charmap.h"
#include "ui/editor_actions.h"
#include "ui/outcome.h"
#include "ui/start_folder.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class clsCDEx;
class Document;

// How the window reads and writes the user's files: it never waits on a FIFO or a device with
// nothing behind it, so it never freezes.
inline constexpr Read_Options kWindowRead{.ordinary_only = true};
inline constexpr Write_Options kWindowWrite{.no_wait = true};

// The chosen path with extension added when the chosen file name has no "." (empty: nothing).
QString With_Extension(const QString& path, const char* extension);
// A path from a dialog as the file functions take it.
std::filesystem::path To_Path(const QString& path);

// What every file command does before its file work: a hidden owner window for this dialog
// only, the settings, the open or save dialog. The chosen full path, or nullopt when the user
// cancelled (the name proposed comes back unchanged).
std::optional<QString> Ask_For_File(clsCDEx& dialog, bool save, const QString& title,
                                    const QString& filter, const QString& initial_name = {});

// OPEN, SAVE, TXT and REM, each keyed by its action.
class FileCommands {
    Q_DECLARE_TR_FUNCTIONS(tavrin::FileCommands)

public:
    // OPEN replaces the document's map as one undoable step; OPEN and SAVE mark it saved. REM
    // reads the loader template from the data folder of app_dir. Both must outlive this object.
    FileCommands(Document& document, const std::filesystem::path& app_dir);
    ~FileCommands();

    // command is kOpen, kSave, kListing or kLoader; any other ends early.
    Outcome Run(EditorActions::Id command);

    // What OPEN does with the file it is given, without the dialog: a map file, or a picture laid
    // out as the PNG export makes it, replaces the map as one undoable step and is the saved
    // state. A file that looks like text is read as raw bytes only if the text question says Yes;
    // on No the map stays as it was and the result's kind is Text. For a file named on the
    // command line or dropped on the window too.
    Map_Read Open_Map(const std::filesystem::path& path);

    // Whether a file (named by path) that looks like text is to be read as raw bytes all the
    // same; a Yes/No box by default, No the default button. Tests put their own answer here.
    using Text_Question = std::function<bool(const QString& path)>;
    void Set_Text_Question(Text_Question question);

    // The input box of TXT; nullopt is Cancel. Tests put their own answer here.
    using InputBox = std::function<std::optional<QString>(
        const QString& prompt, const QString& title, const QString& default_answer)>;
    void Set_Input_Box(InputBox box);

    // The window's one dialog object, created at first use.
    clsCDEx& Dialog();

    // Ask_For_File with that dialog, opened in the start folder.
    std::optional<QString> Ask(bool save, const QString& title, const QString& filter,
                               const QString& initial_name = {});

    // Where the dialogs open; every file the window reads or writes is noted there.
    StartFolder& Start_Folder() { return start_folder_; }

private:
    Document& document_;
    const std::filesystem::path& app_dir_;
    StartFolder start_folder_;
    std::unique_ptr<clsCDEx> dialog_;
    InputBox input_box_;
    Text_Question text_question_;
};

} // namespace tavrin
