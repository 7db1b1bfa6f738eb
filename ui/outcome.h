#pragma once

#include "model/status.h"

#include <QString>

namespace tavrin {

// How a command of the window ended: at once when its dialog was cancelled (the command bar then
// skips its refresh), with a message for the user when it failed (and then changed nothing), or
// done.
struct Outcome {
    bool ended_early = false;
    QString error; // non-empty: what to tell the user

    static Outcome Ended_Early() { return {true, {}}; }
    static Outcome Failed(QString message) { return {false, std::move(message)}; }
    // "heading", a blank line, then the reason: what was not done, then why.
    static Outcome Failed(const QString& heading, const Status& status) {
        return Failed(heading + QStringLiteral("\n\n") + QString::fromStdString(status.error()));
    }
    // A status as it is: done, or its reason told.
    static Outcome Of(const Status& status) {
        return status ? Outcome{} : Failed(QString::fromStdString(status.error()));
    }
};

} // namespace tavrin
