#include "ui/close_guard.h"

#include "ui/document.h"

#include <QMessageBox>

namespace tavrin {

CloseGuard::CloseGuard(const Document& document, QWidget* window, std::function<void()> save)
    : document_(document), save_(std::move(save)) {
    question_ = [window] {
        QMessageBox box(QMessageBox::Warning, window->windowTitle(),
                        QStringLiteral("The character map has changes that are not saved."),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
        box.setInformativeText(QStringLiteral("Save them before closing?"));
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return Answer::kSave;
        case QMessageBox::Discard:
            return Answer::kDiscard;
        default:
            return Answer::kCancel;
        }
    };
}

bool CloseGuard::May_Close() {
    if (!document_.Is_Modified())
        return true;
    switch (question_()) {
    case Answer::kDiscard:
        return true;
    case Answer::kCancel:
        return false;
    case Answer::kSave:
        save_();
        return !document_.Is_Modified();
    }
    return false;
}

} // namespace tavrin
