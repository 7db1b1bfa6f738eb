#pragma once

#include "ui/image_list.h"

#include <QWidget>

#include <array>

class QAction;
class QToolButton;

namespace tavrin {

class EditorActions;

// Toolbar2: the 15 command positions, numbered from 1; positions 4, 7, 9 and 13 are empty gaps
// a button wide. Each button stands for one of the editor's actions, and is enabled when it is;
// a click is reported with its position, for Toolbar2_ButtonClick.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPositions = 15;

    CommandBar(const EditorActions& actions, QWidget* parent);

    // nullptr for a gap or an index outside 1..15.
    QToolButton* Button(int index) const;
    QAction* Action(int index) const;

signals:
    void buttonClicked(int index);

protected:
    bool event(QEvent* e) override;

private:
    // The pictures drawn for the screen's scale, again when the window moves to another scale.
    void Follow_Scale();

    ImageList image_list1_;
    qreal drawn_ratio_ = 0; // the device pixel ratio the pictures were last drawn for
    std::array<QToolButton*, kPositions> buttons_{};
    std::array<QAction*, kPositions> actions_{};
};

} // namespace tavrin
