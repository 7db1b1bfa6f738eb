#pragma once

#include "ui/outcome.h"

#include <QCoreApplication>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class Document;
class FileCommands;
class FontImportDialog;

// "Import font…": a font file chosen through the window's file dialog, read as the import dialog
// is told, its glyphs put over the chosen codes of the map as one undoable step.
class FontImportCommand {
    Q_DECLARE_TR_FUNCTIONS(tavrin::FontImportCommand)

public:
    // The action goes to window (it has no key) and into context_menu just after after; the
    // outcome of each run goes to report. window, document and files must outlive this object.
    FontImportCommand(QWidget& window, Document& document, FileCommands& files, QMenu* context_menu,
                      QAction* after, std::function<void(const Outcome&)> report);

    QAction* Action() const { return action_; }

    // Shows the import dialog and returns when the user is done with it (exec() by default).
    // Tests drive the dialog's widgets here instead, and accept or reject it.
    using Runner = std::function<void(FontImportDialog& dialog)>;
    void Set_Runner(Runner runner);

    // The file dialog, then the import dialog; OK replaces the chosen characters as one step
    // named "Import font". A file that cannot be read or holds no font the dialog could read is
    // refused with the reason, before any import dialog; the map then stays as it was.
    Outcome Run();

private:
    QWidget& window_;
    Document& document_;
    FileCommands& files_;
    QAction* action_;
    Runner runner_;
};

} // namespace tavrin
