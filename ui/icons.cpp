/*
 * Draws the program's pictures from the SVG resources under :/icons/. The toolbar list is filled
 * once at 16 x 16, and Toolbar_Icon adds a sharper copy drawn at the screen's scale, finding the
 * same file through the key-to-file rule.
 */
#include "ui/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tavrin {

QImage Render_Icon(const QString& name, QSize size) {
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!svg.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts fully transparent, so whatever the SVG leaves undrawn stays see-through;
    // render then scales the drawing to the whole image.
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

namespace {

// ImageList1's pictures are the SVG files of their keys.
QString Icon_File(const QString& key) {
    // A key's file is its lower-case name: "COPY" is drawn from copy.svg.
    return key.toLower();
}

} // namespace

ImageList Make_ImageList1() {
    static const char* const kKeyed[] = {"NEW", "REM",  "TXT",   "SV",   "INV", "SH",
                                         "DEL", "COPY", "PASTE", "OPEN", "SAVE"};
    ImageList list(QSize(16, 16));
    for (const char* key : kKeyed)
        list.Add(QString::fromLatin1(key),
                 Render_Icon(Icon_File(QString::fromLatin1(key)), list.Image_Size()));
    // Two spare pictures that no button uses.
    list.Add(QString(), Render_Icon(QStringLiteral("spare1"), list.Image_Size()));
    list.Add(QString(), Render_Icon(QStringLiteral("spare2"), list.Image_Size()));
    return list;
}

QIcon Toolbar_Icon(const ImageList& list, const QString& key, qreal device_pixel_ratio) {
    QIcon icon(list.Picture(key));
    const QSize device = (QSizeF(list.Image_Size()) * device_pixel_ratio).toSize();
    // At a ratio of 2 the 16 x 16 list gives a device size of 32 x 32, and a second picture is
    // drawn; at 1 the sizes match, and the icon keeps only the list's picture.
    if (device != list.Image_Size()) {
        QImage picture = Render_Icon(Icon_File(key), device);
        picture.setDevicePixelRatio(device_pixel_ratio);
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

QIcon Window_Icon() {
    return QIcon(QPixmap::fromImage(Render_Icon(QStringLiteral("udg"), QSize(32, 32))));
}

} // namespace tavrin
