#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tavrin {

inline constexpr int kListingLines = 590;
inline constexpr std::int16_t kLastFirstLine = 9344; // larger first lines become 9345

// The ZX81 BASIC listing that pokes map bytes 0..511 into 2000h..21FFh: 590 lines, CR LF each.
std::string Listing_Text(std::span<const std::uint8_t> map, std::int16_t first_line);

// Writes Listing_Text to path (used as given) through Write_File.
Status Save_Listing(std::span<const std::uint8_t> map, const std::filesystem::path& path,
                    std::int16_t first_line, const Write_Options& options = {});

} // namespace tavrin
