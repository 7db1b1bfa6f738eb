#pragma once

#include "model/fileio.h"
#include "ui/message_sink.h"

#include <QWidget>

#include <filesystem>
#include <memory>

class QAction;
class QMenu;

namespace tavrin {

class Document;
class ScreenDocument;
class ScreenFiles;
class ScreenSelection;
class ScreenStatus;
class ScreenView;
class StartFolder;
class clsCDEx;

// The "ZX81 screen" window: the picture of the screen document in the map document's map, a
// status line under it, and the commands to open, save and export the screen, to undo (in the
// history it shares with the map), and to zoom, copy and save what is seen. A top-level window of
// its own that never ends the program when it closes.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    // The count of changed characters compares with the ZX81's own set, read from the data
    // folder of app_dir.
    ScreenWindow(Document& document, ScreenDocument& screen, ScreenFiles& files,
                 const std::filesystem::path& app_dir, QWidget* parent = nullptr);
    ~ScreenWindow() override;

    ScreenView* View() const { return view_; }
    QMenu* Context_Menu() const { return menu_; }

    QAction* Copy_Action() const { return copy_; }
    QAction* Save_Action() const { return save_; }
    QAction* Zoom_In_Action() const { return zoom_in_; }
    QAction* Zoom_Out_Action() const { return zoom_out_; }
    QAction* Inverse_Typing_Action() const { return inverse_typing_; }
    QAction* Open_Screen_Action() const { return open_screen_; }
    QAction* Save_Screen_Action() const { return save_screen_; }
    QAction* Save_Screen_As_Action() const { return save_screen_as_; }
    QAction* Export_Screen_Action() const { return export_screen_; }
    QAction* Pixel_Mode_Action() const { return pixel_mode_; }
    ScreenSelection* Selection() const { return selection_; }
    QAction* Clear_Action() const { return clear_; }

    // The picture's zoom, 1 to 4, and never so large that the window would not fit in the
    // available area of its screen: the zoom stops there and the status line says so. The window
    // takes the picture's new size at once, and moves to stay inside the screen.
    void Set_Zoom(int zoom);

    // The picture at the current zoom, as Copy and Save give it.
    QImage Picture() const;
    void Copy_Picture();
    // Asks for a file, then writes the picture there as PNG; ".png" is added to a name without a
    // dot. A failure is told and leaves any existing file as it was.
    void Save_Picture();

    // The save dialog; tests answer it.
    clsCDEx& Dialog() { return *dialog_; }

    // Every message goes through here, the screen files' too; a warning box by default.
    void Set_Message_Sink(Message_Sink sink);

    // The editor's start folder: the save dialog opens there when there is no pictures folder,
    // and a saved picture is noted in it. Optional; start must outlive this window.
    void Set_Start_Folder(StartFolder* start) { start_folder_ = start; }

signals:
    // The window was shown or closed (not minimised).
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // The largest zoom at which the window's frame fits in the available area (at least 1).
    int Largest_Fitting_Zoom() const;
    void Show_Status();
    void Make_Actions(Document& document, ScreenFiles& files);

    ScreenDocument& screen_;
    ScreenFiles& files_;
    std::unique_ptr<clsCDEx> dialog_;
    Message_Sink message_sink_;
    StartFolder* start_folder_ = nullptr;
    bool has_pictures_folder_ = false; // the dialog opens there first
    bool saved_once_ = false;          // then where the last picture went
    int zoom_limit_ = 0;               // the largest zoom the screen holds when below 4; else 0

    ScreenView* view_;
    ScreenStatus* status_;
    ScreenSelection* selection_;
    QMenu* menu_;
    QAction* open_screen_;
    QAction* save_screen_;
    QAction* save_screen_as_;
    QAction* export_screen_;
    QAction* undo_;
    QAction* redo_;
    QAction* copy_;
    QAction* save_;
    QAction* zoom_in_;
    QAction* zoom_out_;
    QAction* inverse_typing_;
    QAction* pixel_mode_;
    QAction* clear_;
};

} // namespace tavrin
