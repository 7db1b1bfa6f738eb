#include "ui/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tavrin {

QImage Render_Icon(const QString& name, QSize size) {
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!svg.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

ImageList Make_ImageList1() {
    static const char* const kKeyed[] = {"NEW", "REM",  "TXT",   "SV",   "INV", "SH",
                                         "DEL", "COPY", "PASTE", "OPEN", "SAVE"};
    ImageList list(QSize(16, 16));
    for (const char* key : kKeyed)
        list.Add(QString::fromLatin1(key),
                 Render_Icon(QString::fromLatin1(key).toLower(), list.Image_Size()));
    // Two spare pictures that no button uses.
    list.Add(QString(), Render_Icon(QStringLiteral("spare1"), list.Image_Size()));
    list.Add(QString(), Render_Icon(QStringLiteral("spare2"), list.Image_Size()));
    return list;
}

QIcon Window_Icon() {
    return QIcon(QPixmap::fromImage(Render_Icon(QStringLiteral("udg"), QSize(32, 32))));
}

} // namespace tavrin
