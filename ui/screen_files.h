#pragma once

#include "model/status.h"
#include "ui/message_sink.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

namespace tavrin {

class Document;
class ScreenDocument;
class StartFolder;
class clsCDEx;

// The screen's files: "Open screen…", "Save screen", "Save screen as…" and "Export screen as…".
// A screen is saved as a ZX81 display file; it opens from a display file (collapsed or not), 768
// raw codes or the display file of a ZX81 program file. Every failure is told and leaves the
// screen and the files as they were.
class ScreenFiles : public QObject {
    Q_OBJECT
public:
    // screen and document must outlive this object.
    ScreenFiles(ScreenDocument& screen, const Document& document, Message_Sink sink,
                QObject* parent = nullptr);
    ~ScreenFiles() override;

    bool Open();
    // What Open does with the file it is given: the screen becomes the file's, as one undoable
    // step, and is saved as it stands; codes the screen cannot show are told with their count.
    bool Open_Path(const std::filesystem::path& path);
    // The same, the failure returned instead of told (for the file named at start).
    Status Load(const std::filesystem::path& path);
    // A file dropped on the screen window opens as a screen when it is plainly one: named .d81,
    // or a whole display file (793 bytes in its rows); anything else goes to the map, as on the
    // editor, because a raw map can hold any bytes.
    static bool Is_Display_File(const std::filesystem::path& path);
    // To the screen's display file; without one (never saved, or opened from another layout),
    // as Save_As.
    bool Save();
    bool Save_As();
    bool Export();

    // The display file the screen was last saved to or opened from; empty: none.
    const std::filesystem::path& File() const { return file_; }

    // The file dialog; tests answer it.
    clsCDEx& Dialog() { return *dialog_; }
    void Set_Message_Sink(Message_Sink sink) { sink_ = std::move(sink); }
    // Where the dialogs open when no screen file was chosen yet; start must outlive this.
    void Set_Start_Folder(StartFolder* start) { start_folder_ = start; }

private:
    std::optional<QString> Ask(bool save, const QString& title, const QString& filter);
    bool Write(const std::filesystem::path& path);
    void Tell(const QString& what, const std::string& reason);

    ScreenDocument& screen_;
    const Document& document_;
    Message_Sink sink_;
    std::unique_ptr<clsCDEx> dialog_;
    StartFolder* start_folder_ = nullptr;
    std::filesystem::path file_;
    bool chosen_ = false; // a file was chosen: the dialog opens where it was
    int last_export_ = 0; // the export type chosen last (1-based; 0: the first)
};

} // namespace tavrin
