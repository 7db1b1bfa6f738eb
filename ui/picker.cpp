#include "ui/picker.h"

#include "ui/document.h"
#include "ui/twips.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QIcon>
#include <QToolButton>

#include <algorithm>

namespace tavrin {

namespace {

QString Thumbnail_Key(int c) {
    return QStringLiteral("ICN%1").arg(c);
}

// The thumbnail as an icon that stays sharp at the screen's scale: left to itself, QIcon would
// smooth the 16x16 picture up into grey fringes, so it also gets a copy at the device's size,
// blown up pixel by pixel, as the preview is.
QIcon Sharp_Icon(const QPixmap& picture, qreal device_pixel_ratio) {
    QIcon icon(picture);
    const QSize size = (QSizeF(picture.size()) * device_pixel_ratio).toSize();
    if (size != picture.size()) {
        QPixmap device = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        device.setDevicePixelRatio(device_pixel_ratio);
        icon.addPixmap(device);
    }
    return icon;
}

} // namespace

Picker::Picker(const Document& document, QWidget* parent)
    : QWidget(parent), document_(document), ascii_(QSize(16, 16)),
      tmp_char_pic_(16, 16, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("Toolbar1"));
    const int w = Px(345), h = Px(330);
    for (int c = 0; c < kButtons; ++c) {
        auto* button = new QToolButton(this);
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry((c % kPerRow) * w, (c / kPerRow) * h, w, h);
        button->setToolTip(QStringLiteral("#%1:%2h").arg(c).arg(QString::number(c, 16).toUpper()));
        connect(button, &QToolButton::clicked, this, [this, c] { emit buttonClicked(c + 1); });
        buttons_[static_cast<std::size_t>(c)] = button;
    }
    // The buttons take no focus, the picker does: a click or Tab, for the menu key.
    setFocusPolicy(Qt::StrongFocus);
    // The toolbar grows to hold its rows.
    resize(kPerRow * w, (kButtons / kPerRow) * h);

    connect(&document_, &Document::charChanged, this, [this](int c) {
        Follow_Scale();
        Show_Thumbnail(c);
    });
    connect(&document_, &Document::mapReplaced, this, [this] { Show_Map(kButtons); });
    Show_Map(kButtons);
}

QToolButton* Picker::Button(int index) const {
    if (index < 1 || index > kButtons)
        return nullptr;
    return buttons_[static_cast<std::size_t>(index - 1)];
}

// From the keyboard the menu opens at the current character's thumbnail.
void Picker::contextMenuEvent(QContextMenuEvent* e) {
    if (e->reason() != QContextMenuEvent::Mouse) {
        const int index = document_.Current_Char() + 1;
        emit menuRequested(index, mapToGlobal(Button(index)->geometry().center()));
        return;
    }
    const auto it = std::ranges::find_if(
        buttons_, [e](const QToolButton* b) { return b->geometry().contains(e->pos()); });
    const int index = it == buttons_.end() ? 0 : static_cast<int>(it - buttons_.begin()) + 1;
    emit menuRequested(index, e->globalPos());
}

void Picker::Draw_Thumbnail(std::span<const std::uint8_t, 8> rows) {
    for (int row = 0; row < 8; ++row) {
        auto* top = reinterpret_cast<QRgb*>(tmp_char_pic_.scanLine(2 * row));
        auto* bottom = reinterpret_cast<QRgb*>(tmp_char_pic_.scanLine(2 * row + 1));
        for (int col = 0; col < 8; ++col) {
            const bool ink = rows[static_cast<std::size_t>(row)] & (0x80 >> col);
            const QRgb rgb = ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            top[2 * col] = top[2 * col + 1] = bottom[2 * col] = bottom[2 * col + 1] = rgb;
        }
    }
}

void Picker::Show_Map(int count) {
    Follow_Scale();
    count = std::min({count, kButtons, static_cast<int>(document_.Map().size() / 8)});
    for (int c = 0; c < count; ++c)
        Show_Thumbnail(c);
}

void Picker::Show_Thumbnail(int c) {
    const auto i = static_cast<std::size_t>(c);
    std::span<const std::uint8_t, 8> rows =
        std::span<const std::uint8_t>(document_.Map()).subspan(8 * i).first<8>();
    if (is_drawn_[i] && std::ranges::equal(rows, drawn_[i]))
        return;
    Draw_Thumbnail(rows);
    const QPixmap& picture = ascii_.Put(Thumbnail_Key(c), tmp_char_pic_);
    buttons_[i]->setIcon(Sharp_Icon(picture, devicePixelRatioF()));
    std::ranges::copy(rows, drawn_[i].begin());
    is_drawn_[i] = true;
}

// Moved to a screen of another scale: every thumbnail is drawn again at the new one.
void Picker::Follow_Scale() {
    const qreal ratio = devicePixelRatioF();
    if (ratio == drawn_ratio_)
        return;
    for (int c = 0; c < kButtons; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (is_drawn_[i])
            buttons_[i]->setIcon(Sharp_Icon(ascii_.Picture(Thumbnail_Key(c)), ratio));
    }
    drawn_ratio_ = ratio;
}

bool Picker::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal)
        Follow_Scale();
    return QWidget::event(event);
}

} // namespace tavrin
