#pragma once

#include <QString>

#include <string_view>

namespace tavrin {

// A format's name in a file dialog's list of types, as formats/ gives it in English ("Assembler
// source (*.asm)"), in the user's language.
QString Translated_Filter_Name(std::string_view english);

} // namespace tavrin
