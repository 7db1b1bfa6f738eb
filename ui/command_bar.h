#pragma once

#include "ui/image_list.h"

#include <QWidget>

#include <array>

class QToolButton;

namespace tavrin {

// Toolbar2: the 15 command positions, numbered from 1; positions 4, 7, 9 and 13 are
// empty gaps a button wide.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPositions = 15;

    explicit CommandBar(QWidget* parent);

    // nullptr for a gap or an index outside 1..15.
    QToolButton* Button(int index) const;
    void Set_Enabled(int index, bool enabled);
    const ImageList& Images() const { return image_list1_; }

signals:
    void buttonClicked(int index);

private:
    ImageList image_list1_;
    std::array<QToolButton*, kPositions> buttons_{};
};

} // namespace tavrin
