#pragma once

#include "model/zx81_screen.h"

#include <QObject>

#include <filesystem>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class Document;
class ScreenDocument;
class ScreenFiles;
class ScreenWindow;

// Brings the ZX81 screen window to the editor: its action (F2) in the editor window and in its
// context menu, the screen document and its files for as long as the program runs, and the
// window itself, made when first opened and closed with the editor window.
class ScreenLink : public QObject {
    Q_OBJECT
public:
    // main_window must outlive this object, and so must document and app_dir (where the data
    // files are looked up from).
    ScreenLink(QWidget& main_window, Document& document, const std::filesystem::path& app_dir,
               QMenu* context_menu);
    ~ScreenLink() override;

    QAction* Action() const { return action_; }
    const ScreenText& Text() const;
    ScreenDocument& Screen() { return *screen_; }
    ScreenFiles& Files() { return *files_; }
    ScreenWindow* Window() const { return window_.get(); } // nullptr until first opened

    void Set_Open(bool open);

signals:
    // The window was made, at its first opening; the editor lends it what it shares.
    void windowMade(ScreenWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget& main_window_;
    Document& document_;
    const std::filesystem::path& app_dir_;
    ScreenDocument* screen_;
    ScreenFiles* files_;
    QAction* action_;
    std::unique_ptr<ScreenWindow> window_;
};

} // namespace tavrin
