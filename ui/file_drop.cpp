/*
 * Lets a window open a single dropped local file. An event filter on the window accepts a drag
 * only when its data is exactly one local file URL. On drop it queues the open callback instead of
 * calling it, so the drag source is released first.
 */
#include "ui/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tavrin {

namespace {

// One local file, or nothing.
QString Dropped_File(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

FileDrop::FileDrop(QWidget& window, std::function<void(const QString& path)> open)
    : QObject(&window), open_(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(e);
        if (!Dropped_File(enter->mimeData()).isEmpty())
            enter->acceptProposedAction();
        // Returning true consumes every drag-enter, accepted or not, so the window's own handlers
        // never see it.
        return true;
    }
    if (e->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(e);
        const QString path = Dropped_File(drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            // The zero-delay timer runs open_ from the event loop once this handler has returned;
            // path is captured by value.
            QTimer::singleShot(0, this, [this, path] { open_(path); });
        }
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace tavrin
