#pragma once

#include "formats/map_readers.h"
#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrin {

// A program file of ours: the bytes that show it is ours, and where it holds the set. A program
// is ours when its bytes at code_offset are code, and then the 512 bytes at slot_offset are the
// set it installs.
struct OurProgram {
    std::string_view name; // "character set loader"
    std::size_t code_offset;
    std::span<const std::uint8_t> code;
    std::size_t slot_offset;
};

// Every program we write that carries a set.
std::span<const OurProgram> Our_Programs();

// A whole ZX81 program file (.P): VERSN 0, E_LINE giving the file's length, the BASIC lines
// chained by their lengths from 407Dh exactly up to D_FILE, the display file starting with a
// NEWLINE at D_FILE, and the variables area closed by its 80h marker just before E_LINE. Bytes
// past E_LINE, which LOAD never reads, are allowed.
bool Is_Program_File(std::span<const std::uint8_t> bytes);

// The set held by one of Our_Programs, or nullptr when program is none of them.
const OurProgram* Find_Our_Program(std::span<const std::uint8_t> program);

// The set a program file of ours holds. Another ZX81 program fails with "this program file
// holds no character set that can be read".
Status Read_Program_File(std::span<const std::uint8_t> bytes, MapBytes& out);

} // namespace tavrin
