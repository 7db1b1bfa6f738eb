#include "ui/format_names.h"

#include <QByteArray>
#include <QCoreApplication>

namespace tavrin {
namespace {

// The names formats/ gives its export formats, set and screen, marked here so that they are
// collected for translation: formats/ is plain C++, without Qt.
[[maybe_unused]] constexpr const char* kFilterNames[] = {
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "Assembler source (*.asm)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "C source (*.c)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "PNG picture (*.png)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "Raw character map (*.bin)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 tape sound (*.wav)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 display file (*.d81)"),
    QT_TRANSLATE_NOOP("tavrin::FormatNames", "ZX81 program file (*.p)"),
};

} // namespace

QString Translated_Filter_Name(std::string_view english) {
    const QByteArray text(english.data(), static_cast<qsizetype>(english.size()));
    return QCoreApplication::translate("tavrin::FormatNames", text.constData());
}

} // namespace tavrin
