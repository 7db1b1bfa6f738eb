#pragma once

#include "formats/map_readers.h"
#include "model/status.h"

#include <cstdint>
#include <span>

namespace tavrin {

// Our BASIC listing: its first line (after any blank lines and a UTF-8 byte order mark) is
// "<number> REM INIT UDG", whatever the number; CR LF or LF line ends.
bool Is_Listing(std::span<const std::uint8_t> bytes);

// The bytes the listing's POKE lines put into 2000h..21FFh, in the order the lines come (a later
// POKE of the same address wins, as when the program runs). The head, up to the first
// "REM CHAR:" line, is ours and is not read; after it every line must be a numbered BASIC line,
// and every POKE must be "POKE <address>, <value>" with plain numbers. POKEs elsewhere and other
// statements are left alone. Fails unless all 512 bytes are set, naming the line at fault or the
// first byte missing.
Status Read_Listing(std::span<const std::uint8_t> bytes, MapBytes& out);

} // namespace tavrin
