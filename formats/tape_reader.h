#pragma once

#include "formats/map_readers.h"
#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// A recording by its header: WAV (RIFF, RIFX, RF64), AIFF and AIFF-C; FLAC, Ogg, Sun/NeXT au,
// CAF, Wave64 and MP3 with an ID3 tag only when libsndfile also opens them, since their
// signatures are short enough for a raw map to start with one.
bool Is_Recording(std::span<const std::uint8_t> bytes);

// The first ZX81 program on a tape.
struct TapeProgram {
    std::vector<std::uint8_t> name; // ZX81 codes, bit 7 of the last cleared
    Bytes program;                  // the .P file's bytes, up to the E_LINE they give
};

// Listens to the recording as LOAD does, at any sample rate, sample format and number of
// channels (the loudest channel first, then the others): pulses are counted in each burst (4
// make a 0, 9 a 1; anything from 2 to 6 and from 7 to 12 is taken), a silence after a burst
// ends the bit, and bits make bytes, most significant first: the name, up to the code with bit 7
// set, then the program file up to the length its E_LINE gives. The levels are measured every
// 10 ms, so the signal may be of either polarity, at any level above the noise, and drift.
// Fails with where (seconds into the recording) and what went wrong.
Status Decode_Tape(std::span<const std::uint8_t> recording, TapeProgram& out);

// The set held by the program on the tape, as Read_Program_File reads it.
Status Read_Recording(std::span<const std::uint8_t> bytes, MapBytes& out);

} // namespace tavrin
