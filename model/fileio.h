#pragma once

#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <vector>

namespace tavrin {

using Bytes = std::vector<std::uint8_t>;

// Reads at most max_bytes from the start of the file into out. On failure out is left as it was.
Status Read_File(const std::filesystem::path& path, Bytes& out,
                 std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Writes data to a temporary file beside path and renames it over path once complete, so an
// existing file is either wholly replaced or left untouched. A target the user may not write
// (read-only file, read-only folder) is refused before anything is written.
Status Write_File_Atomic(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// "Cannot <verb> "<path>": <reason>", the one message shape for file failures.
std::string File_Error(const char* verb, const std::filesystem::path& path,
                       const std::string& reason);

} // namespace tavrin
