#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

// A file dragged from a file manager and dropped on a window (one local file) is handed to open;
// anything else is refused as the drag enters.
class FileDrop : public QObject {
public:
    FileDrop(QWidget& window, std::function<void(const QString& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::function<void(const QString& path)> open_;
};

} // namespace tavrin
