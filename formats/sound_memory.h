#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <span>
#include <string>

#include <sndfile.h>

namespace tavrin {

// A recording held in memory, read through libsndfile: WAV, FLAC, Ogg and whatever else the
// library takes, decoded to floats whatever the file stores. Only for the formats' own sources:
// nothing outside formats/ sees libsndfile.
class SoundIn {
public:
    // What a recording of a tape may be: any sound card's rate, and a few channels.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 4000;
    static constexpr int kMaxRate = 768000;

    SoundIn() = default;
    ~SoundIn();
    SoundIn(const SoundIn&) = delete;
    SoundIn& operator=(const SoundIn&) = delete;

    // Opens the recording in bytes, which must outlive this object; fails with libsndfile's
    // reason when it cannot be read.
    Status Open(std::span<const std::uint8_t> bytes);

    int rate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    // The length the file's header gives, in frames (one sample a channel).
    sf_count_t frames() const { return info_.frames; }

    // Up to count frames, interleaved, into frames, anything but a number read as 0; 0 at the
    // end of the recording or on a decoding error (Error() tells which).
    sf_count_t Read(float* frames, sf_count_t count);
    // What went wrong while decoding, or an empty text.
    std::string Error() const;

    struct Memory {
        std::span<const std::uint8_t> bytes;
        sf_count_t at = 0;
    };

private:
    Memory memory_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

// A WAV file of 16-bit mono PCM samples at rate samples a second. Fails, leaving out as it was,
// when libsndfile cannot make it.
Status Wav16_Mono_Bytes(std::span<const std::int16_t> samples, int rate, Bytes& out);

} // namespace tavrin
