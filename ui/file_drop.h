#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

// A file dragged from a file manager and dropped on a window (one local file) is handed to open
// once the drop is over: the file manager's drag waits for the drop handler, so the reading, and
// any message box it ends with, come after it. Anything else is refused as the drag enters.
class FileDrop : public QObject {
public:
    FileDrop(QWidget& window, std::function<void(const QString& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::function<void(const QString& path)> open_;
};

} // namespace tavrin
