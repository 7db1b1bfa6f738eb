#pragma once

#include <QWidget>

namespace tavrin {

// The hidden window that owns a file dialog. A command makes one just before its dialog and
// drops it right after; it is never shown.
class Dialog_Frame : public QWidget {
    Q_OBJECT
public:
    explicit Dialog_Frame(QWidget* parent = nullptr);
};

} // namespace tavrin
