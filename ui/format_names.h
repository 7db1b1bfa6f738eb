#pragma once

#include <QString>

#include <string_view>

namespace tavrin {

// formats/ is plain C++, without Qt: the names it gives are translated here, where they are
// shown.

// A format's name in a file dialog's list of types, as formats/ gives it in English ("Assembler
// source (*.asm)"), in the user's language.
QString Translated_Filter_Name(std::string_view english);

// A kind of font file as formats/ describes it in English ("Atari 8-bit font (.fnt) in internal
// order, 1024 bytes"), in the user's language.
QString Translated_Font_Kind(std::string_view english);

} // namespace tavrin
