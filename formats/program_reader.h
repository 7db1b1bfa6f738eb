#pragma once

#include "formats/map_readers.h"
#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrin {

// A program file of ours that carries a set: how it is known, and where it holds the set.
struct OurProgram {
    std::string_view name; // "character set loader"
    bool (*is_one)(std::span<const std::uint8_t> program);
    std::size_t set_offset; // file offset of the set's 512 bytes
};

// Every program we write that carries a set: the loader (REM and TXT's program file, and the
// tape recording), and the screen's show program.
std::span<const OurProgram> Our_Programs();

// A whole ZX81 program file (.P): VERSN 0, E_LINE giving the file's length, the BASIC lines
// chained by their lengths from 407Dh exactly up to D_FILE, the display file starting with a
// NEWLINE at D_FILE, and the variables area closed by its 80h marker just before E_LINE. Bytes
// past E_LINE, which LOAD never reads, are allowed.
bool Is_Program_File(std::span<const std::uint8_t> bytes);

// Which of Our_Programs program is, or nullptr when it is none of them.
const OurProgram* Find_Our_Program(std::span<const std::uint8_t> program);

// The set a program file of ours holds. Another ZX81 program fails with "this program file
// holds no character set that can be read".
Status Read_Program_File(std::span<const std::uint8_t> bytes, MapBytes& out);

} // namespace tavrin
