#pragma once

#include "model/charmap.h"

#include <QWidget>

class QLabel;

namespace tavrin {

class Document;
class ScreenDocument;

// The screen window's status: the cursor's cell and code, what a click places, whether the
// screen is saved, the typing mode, and how many characters differ from the ZX81's own set (from
// original; empty: it could not be read). Two lines, each cut with "…" where the window ends.
class ScreenStatus : public QWidget {
    Q_OBJECT
public:
    ScreenStatus(const Document& document, const ScreenDocument& screen, Bytes original,
                 QWidget* parent = nullptr);

    // note (the zoom's limit) comes first on the second line when not empty. In pixel mode a
    // click draws instead of placing, and the first line says so.
    void Show(const QString& note, bool pixel_mode = false);

private:
    const Document& document_;
    const ScreenDocument& screen_;
    Bytes original_;
    QLabel* cell_;
    QLabel* set_;
};

} // namespace tavrin
