#include "ui/udg.h"

#include "ui/file_drop.h"
#include "ui/recovery.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_link.h"
#include "ui/screen_parts.h"
#include "ui/screen_window.h"

#include <QCloseEvent>
#include <QUndoStack>

// The editor window's work as a whole: the map and the ZX81 screen, opened at start, kept for
// recovery, and asked about before closing.
namespace tavrin {

void UDG::Wire_Screen() {
    ScreenFiles& files = screen_link_->Files();
    files.Set_Start_Folder(&file_commands_.Start_Folder());
    close_guard_.Add_Part(Screen_Close_Part(screen_link_->Screen(), files));
    connect(screen_link_.get(), &ScreenLink::windowMade, this, [this](ScreenWindow* window) {
        // A display file dropped here is the screen's; any other file is the map's.
        new FileDrop(*window, [this](const QString& path) {
            if (ScreenFiles::Is_Display_File(To_Path(path)))
                screen_link_->Files().Open_Path(To_Path(path));
            else
                Open_File(path);
        });
        window->Set_Start_Folder(&file_commands_.Start_Folder());
    });
}

Status UDG::Open_At_Start(const QString& path) {
    const Map_Read read = file_commands_.Open_Map(To_Path(path));
    if (read.kind == Map_Read_Kind::Read) {
        document_.Undo_Stack()->clear();
        document_.Mark_Saved();
    }
    return read.kind == Map_Read_Kind::Failed ? read.status : Status::Ok();
}

Status UDG::Open_Screen_At_Start(const QString& path) {
    ScreenFiles& files = screen_link_->Files();
    // Its note (codes it cannot show) goes where the editor's messages go; a failure is returned.
    files.Set_Message_Sink(message_sink_);
    const Status status = files.Load(To_Path(path));
    if (status)
        document_.Undo_Stack()->clear();
    return status;
}

void UDG::Enable_Recovery(std::filesystem::path dir) {
    recovery_ = std::make_unique<Recovery>(std::move(dir), this,
                                           [this](const QString& text) { message_sink_(text); });
    Keep_Map(*recovery_, document_);
    Keep_Screen(*recovery_, screen_link_->Screen());
}

void UDG::Offer_Recovered() {
    if (recovery_)
        recovery_->Offer_Recovered();
}

// Without leave to ask, a failure to keep the work goes only to the log: no box may be shown.
void UDG::Commit_Data(const Session_End& session) {
    close_guard_.Session_Ending(
        session,
        [this] {
            if (const Status kept = recovery_ ? recovery_->Write_Now() : Status::Ok(); !kept)
                qWarning("%s", kept.error().c_str());
        },
        [this] {
            if (recovery_)
                recovery_->Remove(); // saved or discarded: nothing left to recover
        });
}

void UDG::closeEvent(QCloseEvent* e) {
    e->setAccepted(close_guard_.May_Close());
    if (e->isAccepted() && recovery_)
        recovery_->Remove();
}

} // namespace tavrin
