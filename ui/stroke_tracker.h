#pragma once

#include <QObject>
#include <QPointF>

#include <functional>

namespace tavrin {

// A pointer stroke over the cells of a view, as the grid and the ZX81 screen both take it: a
// press starts it on the cell under the pointer, every cell the pointer then passes over joins
// it (also those a fast move jumps across between two events), and the release of its button
// ends it. A second button pressed during the stroke changes nothing. A release that never comes
// (a popup opened by a right click took it) does not block the view: a move without the stroke's
// button, or a new press of that button, ends the stroke, and the press starts the next one.
class StrokeTracker : public QObject {
    Q_OBJECT
public:
    // cell_at gives the cell under a point of the view, or -1; spacing, how far apart (in the
    // view's coordinates) the points taken along a move are, so that no cell is jumped over.
    // buttons: those that start a stroke.
    StrokeTracker(std::function<int(QPointF)> cell_at, std::function<qreal()> spacing,
                  Qt::MouseButtons buttons, QObject* parent = nullptr);

    bool Active() const { return button_ != Qt::NoButton; }
    Qt::MouseButton Button() const { return button_; } // NoButton between strokes

    // The view's mouse events as they come, with the buttons held; true when the event was the
    // stroke's.
    bool Press(Qt::MouseButton button, Qt::MouseButtons held, QPointF p);
    bool Move(QPointF p, Qt::MouseButtons held);
    bool Release(Qt::MouseButton button, QPointF p);

    // Ends the stroke under way, if there is one.
    void End();

signals:
    void started(int cell); // -1: pressed beside every cell
    void entered(int cell);
    void ended();

private:
    void Walk_To(QPointF p);

    std::function<int(QPointF)> cell_at_;
    std::function<qreal()> spacing_;
    Qt::MouseButtons buttons_;
    Qt::MouseButton button_ = Qt::NoButton;
    QPointF last_point_;
    int last_cell_ = -1;
};

} // namespace tavrin
