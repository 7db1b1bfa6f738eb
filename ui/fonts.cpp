#include "ui/fonts.h"

#include <QStringList>

namespace tavrin {

QFont Courier_Font() {
    QFont font;
    font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    // The captions are plain ASCII: no fallback fonts to look up for missing glyphs, which
    // saves a costly font search at start-up.
    font.setStyleHint(QFont::TypeWriter, QFont::NoFontMerging);
    font.setFixedPitch(true);
    font.setPointSizeF(9.75);
    return font;
}

QFont Tahoma_Bold_Font() {
    QFont font;
    // Liberation Sans is nearer Tahoma's width than the usual default sans-serif, so the
    // captions keep to their boxes.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif, QFont::NoFontMerging);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

} // namespace tavrin
