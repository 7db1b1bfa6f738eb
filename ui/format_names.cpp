/*
 * Gives Qt translations of the English names that formats/ supplies. The two arrays mark each name
 * with QT_TRANSLATE_NOOP under one of two contexts, so the translation tools collect them, though
 * no code reads the arrays. The public functions then look up the same English text at run time
 * under the matching context. The context strings in the arrays and in the functions must match
 * exactly; otherwise the lookup finds nothing and QCoreApplication::translate hands back the
 * English unchanged.
 */
#include "ui/format_names.h"

#include <QByteArray>
#include <QCoreApplication>

namespace tavrin {
namespace {

// The names formats/ gives its export formats (set and screen) and the fonts it reads, marked
// here so that they are collected for translation.
[[maybe_unused]] constexpr const char* kFilterNames[] = {
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "Assembler source (*.asm)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "C source (*.c)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "PNG picture (*.png)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "Raw character map (*.bin)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 tape sound (*.wav)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 display file (*.d81)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 program file (*.p)"),
};

// The font kinds have a context of their own, so Translated_Font_Kind looks them up apart from the
// filter names, and the same English in both lists could be translated differently.
[[maybe_unused]] constexpr const char* kFontKinds[] = {
    QT_TRANSLATE_NOOP("tavrin::FontKinds",
                      "Spectrum font (.ch8): characters 32-127 in ASCII order, 768 bytes"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds",
                      "PC font: ASCII 0-127 (1024 bytes) or code page 437 0-255 (2048 bytes)"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds",
                      "C64 character set in screen-code order, upper case and graphics (2048 "
                      "bytes, or the 4096-byte character ROM; with or without the load address)"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds",
                      "C64 character set in screen-code order, lower and upper case (2048 bytes, "
                      "or the second half of the character ROM)"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "Atari 8-bit font (.fnt) in internal order, 1024 bytes"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "ZX81 character set: codes 0-63, 512 bytes"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "ZX81 ROM image: its font at 1E00h, 8 KiB"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "Linux console font: PSF1 or PSF2, 8 pixels high"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "X11 bitmap font (BDF)"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "X11 bitmap font (PCF)"),
    QT_TRANSLATE_NOOP("tavrin::FontKinds", "TrueType or OpenType font"),
};

QString Translated(const char* context, std::string_view english) {
    // translate takes a NUL-terminated pointer, which a string_view need not end in. The text is
    // therefore copied into a QByteArray, whose constData is terminated.
    const QByteArray text(english.data(), static_cast<qsizetype>(english.size()));
    return QCoreApplication::translate(context, text.constData());
}

} // namespace

QString Translated_Filter_Name(std::string_view english) {
    return Translated("tavrin::FormatNames", english);
}

QString Translated_Font_Kind(std::string_view english) {
    return Translated("tavrin::FontKinds", english);
}

} // namespace tavrin
