#include "ui/screen_link.h"

#include "ui/message_sink.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_window.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace tavrin {

ScreenLink::ScreenLink(QWidget& main_window, Document& document,
                       const std::filesystem::path& app_dir, QMenu* context_menu)
    : QObject(&main_window), main_window_(main_window), document_(document), app_dir_(app_dir),
      screen_(new ScreenDocument(document, this)),
      files_(new ScreenFiles(*screen_, document, Warning_Box(&main_window), this)) {
    setObjectName(QStringLiteral("ScreenLink"));
    // A step through the history of the screen shows it, in its window when that is open.
    connect(screen_, &ScreenDocument::stepShown, this, [this] {
        if (window_ && window_->isVisible()) {
            window_->raise();
            window_->activateWindow();
        }
    });
    action_ = new QAction(tr("ZX81 screen"), this);
    action_->setObjectName(QStringLiteral("ScreenAction"));
    action_->setCheckable(true);
    action_->setShortcut(QKeySequence(Qt::Key_F2));
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setStatusTip(tr("See and type text in the set, as the ZX81 shows it"));
    connect(action_, &QAction::triggered, this, [this](bool checked) { Set_Open(checked); });
    main_window_.addAction(action_);
    if (context_menu) {
        context_menu->addSeparator();
        context_menu->addAction(action_);
    }
    // Closing the editor window closes this one too.
    main_window_.installEventFilter(this);
}

const ScreenText& ScreenLink::Text() const {
    return screen_->Text();
}

ScreenLink::~ScreenLink() {
    main_window_.removeEventFilter(this);
}

void ScreenLink::Set_Open(bool open) {
    if (!open) {
        if (window_)
            window_->close();
        action_->setChecked(false);
        return;
    }
    if (!window_) {
        window_ = std::make_unique<ScreenWindow>(document_, *screen_, *files_, app_dir_);
        window_->addAction(action_); // F2 closes it from there too
        window_->Context_Menu()->addSeparator();
        window_->Context_Menu()->addAction(action_);
        connect(window_.get(), &ScreenWindow::shownChanged, action_, &QAction::setChecked);
        emit windowMade(window_.get());
        // Beside the editor window at first, where it fits on the screen.
        window_->adjustSize();
        const QRect main = main_window_.frameGeometry();
        const QRect beside(QPoint(main.right() + 12, main.top()), window_->frameGeometry().size());
        if (const QScreen* screen = main_window_.screen();
            screen && screen->availableGeometry().contains(beside))
            window_->move(beside.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    action_->setChecked(true);
}

bool ScreenLink::eventFilter(QObject* watched, QEvent* e) {
    // A minimised editor window hides spontaneously; only a real close takes this one along.
    if (watched == &main_window_ && e->type() == QEvent::Hide && !e->spontaneous())
        Set_Open(false);
    return QObject::eventFilter(watched, e);
}

} // namespace tavrin
