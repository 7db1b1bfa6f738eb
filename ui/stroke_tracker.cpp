#include "ui/stroke_tracker.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tavrin {

StrokeTracker::StrokeTracker(std::function<int(QPointF)> cell_at, std::function<qreal()> spacing,
                             Qt::MouseButtons buttons, QObject* parent)
    : QObject(parent), cell_at_(std::move(cell_at)), spacing_(std::move(spacing)),
      buttons_(buttons) {}

bool StrokeTracker::Press(Qt::MouseButton button, Qt::MouseButtons held, QPointF p) {
    if (!(buttons_ & button))
        return false;
    if (Active()) {
        if (button != button_ && (held & button_))
            return false; // a second button while the stroke's is held
        End();            // the stroke's release went elsewhere
    }
    button_ = button;
    last_point_ = p;
    last_cell_ = cell_at_(p);
    emit started(last_cell_);
    return true;
}

bool StrokeTracker::Move(QPointF p, Qt::MouseButtons held) {
    if (!Active())
        return false;
    if (!(held & button_)) {
        End(); // the button was let go where this view never heard it
        return false;
    }
    Walk_To(p);
    return true;
}

bool StrokeTracker::Release(Qt::MouseButton button, QPointF p) {
    if (!Active() || button != button_)
        return false;
    Walk_To(p);
    End();
    return true;
}

void StrokeTracker::End() {
    if (!Active())
        return;
    button_ = Qt::NoButton;
    last_cell_ = -1;
    emit ended();
}

// Pointer events come far apart when the pointer moves fast: every cell on the line from the
// last position to this one joins the stroke, so none is skipped.
void StrokeTracker::Walk_To(QPointF p) {
    const qreal spacing = std::max<qreal>(spacing_(), 1e-3);
    const int steps =
        std::max(1, static_cast<int>(std::ceil(QLineF(last_point_, p).length() / spacing)));
    for (int i = 1; i <= steps; ++i) {
        const int cell = cell_at_(last_point_ + (p - last_point_) * i / steps);
        if (cell >= 0 && cell != last_cell_)
            emit entered(cell);
        last_cell_ = cell;
    }
    last_point_ = p;
}

} // namespace tavrin
