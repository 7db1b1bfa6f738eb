#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrin {

// A filled rectangle drawn behind other controls; it takes no clicks.
class Shape : public QWidget {
public:
    Shape(QColor fill, std::optional<QColor> outline, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor fill_;
    std::optional<QColor> outline_;
};

} // namespace tavrin
