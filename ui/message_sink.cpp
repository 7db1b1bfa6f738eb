/*
 * Makes a sink that shows each message in a modal warning box carrying the window's title.
 */
#include "ui/message_sink.h"

#include <QMessageBox>

namespace tavrin {

Message_Sink Warning_Box(QWidget* window) {
    return [window](const QString& text) {
        QMessageBox::warning(window, window->windowTitle(), text);
    };
}

} // namespace tavrin
