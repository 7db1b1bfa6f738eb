#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The recording: 16-bit mono PCM at 22,050 samples a second.
inline constexpr std::uint32_t kTapeSampleRate = 22050;
inline constexpr std::string_view kDefaultTapeName = "CHARSET";

// The program name for a recording saved as path: the file name without its folder and its
// extension (from the last dot: ".wav" is all extension), in ZX81 codes (letters upper case,
// characters the ZX81 lacks dropped); fallback ("CHARSET" unless told) when nothing but blanks is
// left.
std::vector<std::uint8_t> Tape_Name_From_File(const std::filesystem::path& path,
                                              std::string_view fallback = kDefaultTapeName);

// A name the user gave, in ZX81 codes as above. Fails, leaving out as it was, when nothing but
// blanks is left.
Status Tape_Name(std::string_view name, std::vector<std::uint8_t>& out);

// The program name for a recording saved as output: the given name (Tape_Name), or when there is
// none the output's (Tape_Name_From_File with fallback).
Status Tape_Name_For(const std::optional<std::string>& given, const std::filesystem::path& output,
                     std::string_view fallback, std::vector<std::uint8_t>& out);

// A WAV file of the ZX81's SAVE signal for name (ZX81 codes 0..63; the last goes out with bit 7
// set) followed by the program file's bytes: 1 s of silence, then each byte's bits, most
// significant first, as bursts of 4 (0) or 9 (1) pulses of 150 us signal and 150 us none, each
// burst followed by 1300 us of silence, then 0.5 s of silence. Fails, leaving out as it was, for
// an empty name or program, a code above 63, or a recording too long for a WAV file.
Status Wav_Bytes(std::span<const std::uint8_t> program, std::span<const std::uint8_t> name,
                 Bytes& out);

} // namespace tavrin
