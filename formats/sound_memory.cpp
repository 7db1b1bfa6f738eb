/*
 * Adapts libsndfile's virtual I/O to bytes held in memory: reading runs over a span, and writing
 * runs into a byte vector that grows. SoundIn::Open passes the read callbacks and a pointer to its
 * own memory_ to sf_open_virtual, checks the header's channel count and rate, then asks for
 * normalized floats; Read and Error then use that handle until the destructor or the next Open
 * closes it. Wav16_Mono_Bytes writes into a local Out_Memory and moves its bytes to out only on
 * success. Both sides share Seek_To and Read_From, so their positions follow the same rules.
 */
#include "formats/sound_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin {
namespace {

// libsndfile's callbacks over a span (reading) or a growing byte vector (writing).
sf_count_t Seek_To(sf_count_t& at, sf_count_t size, sf_count_t offset, int whence) {
    // Any whence other than SEEK_CUR or SEEK_END counts from the start. A target past the end is
    // kept: reads there return 0 and writes grow the buffer. Example: size 100, at 40, SEEK_END
    // with offset -10 gives 90.
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = at + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    // A negative target is refused with -1, and the position stays where it was.
    if (target < 0)
        return -1;
    at = target;
    return at;
}

// Copies up to count bytes from at on, and moves at past them.
sf_count_t Read_From(std::span<const std::uint8_t> bytes, sf_count_t& at, void* into,
                     sf_count_t count) {
    const auto size = static_cast<sf_count_t>(bytes.size());
    // n is the bytes left, limited to count and never below 0. Example: size 100, at 90, count 32
    // gives n = 10; at 120 or a negative count gives n = 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - at, 0, std::max<sf_count_t>(count, 0));
    if (n > 0)
        std::memcpy(into, bytes.data() + at, static_cast<std::size_t>(n));
    at += n;
    return n;
}

sf_count_t In_Length(void* user) {
    return static_cast<sf_count_t>(static_cast<SoundIn::Memory*>(user)->bytes.size());
}
sf_count_t In_Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<SoundIn::Memory*>(user);
    return Seek_To(m->at, static_cast<sf_count_t>(m->bytes.size()), offset, whence);
}
sf_count_t In_Read(void* into, sf_count_t count, void* user) {
    auto* m = static_cast<SoundIn::Memory*>(user);
    return Read_From(m->bytes, m->at, into, count);
}
// The read side never writes, so it reports 0 bytes written.
sf_count_t In_Write(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t In_Tell(void* user) {
    return static_cast<SoundIn::Memory*>(user)->at;
}

// Writes grow bytes, and at can move back before the end when libsndfile seeks back, for example
// to fill in the header's sizes on close.
struct Out_Memory {
    Bytes bytes;
    sf_count_t at = 0;
};

sf_count_t Out_Length(void* user) {
    return static_cast<sf_count_t>(static_cast<Out_Memory*>(user)->bytes.size());
}
sf_count_t Out_Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Out_Memory*>(user);
    return Seek_To(m->at, static_cast<sf_count_t>(m->bytes.size()), offset, whence);
}
sf_count_t Out_Read(void* into, sf_count_t count, void* user) {
    auto* m = static_cast<Out_Memory*>(user);
    return Read_From(m->bytes, m->at, into, count);
}
sf_count_t Out_Write(const void* from, sf_count_t count, void* user) {
    auto* m = static_cast<Out_Memory*>(user);
    // resize only ever grows the buffer, so a write over earlier bytes keeps the length, and a
    // seek past the end leaves a zero-filled gap. Example: size 44, at 4, count 4 gives end 8, so
    // there is no resize and bytes 4..7 are overwritten.
    const auto end = static_cast<std::size_t>(m->at + count);
    if (end > m->bytes.size())
        m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->at, from, static_cast<std::size_t>(count));
    m->at += count;
    return count;
}
sf_count_t Out_Tell(void* user) {
    return static_cast<Out_Memory*>(user)->at;
}

} // namespace

SoundIn::~SoundIn() {
    if (file_)
        sf_close(file_);
}

// Any file still open is closed first. memory_ is reset before sf_open_virtual because the
// callbacks reach it through a pointer; the class cannot be copied, so that pointer does not go
// stale.
Status SoundIn::Open(std::span<const std::uint8_t> bytes) {
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
    memory_ = Memory{bytes, 0};
    info_ = SF_INFO{};
    SF_VIRTUAL_IO io{In_Length, In_Seek, In_Read, In_Write, In_Tell};
    file_ = sf_open_virtual(&io, SFM_READ, &info_, &memory_);
    // With a null handle, sf_strerror reports the error of the failed open.
    if (!file_)
        return Status::Failure(sf_strerror(nullptr));
    // Zero or negative values get their own message before the range check below.
    if (info_.channels < 1 || info_.samplerate < 1) {
        sf_close(file_);
        file_ = nullptr;
        return Status::Failure("the recording has no sound channel or no sample rate");
    }
    // A header may claim anything; what no sound card records is refused before a buffer is sized
    // from it.
    if (info_.channels > kMaxChannels || info_.samplerate < kMinRate ||
        info_.samplerate > kMaxRate) {
        // The text is built while info_ still holds the header's values, for example "1 channel at
        // 2000 Hz".
        const std::string claimed = std::to_string(info_.channels) +
                                    (info_.channels == 1 ? " channel at " : " channels at ") +
                                    std::to_string(info_.samplerate) + " Hz";
        sf_close(file_);
        file_ = nullptr;
        return Status::Failure("the recording claims " + claimed + "; up to " +
                               std::to_string(kMaxChannels) + " channels at " +
                               std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) +
                               " Hz can be read");
    }
    // Floats from integer samples in -1..1, as the decoder's levels expect.
    sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return Status::Ok();
}

// Without an open file, this returns 0. Only the got × channels samples that were actually filled
// are checked.
sf_count_t SoundIn::Read(float* frames, sf_count_t count) {
    if (!file_)
        return 0;
    const sf_count_t got = sf_readf_float(file_, frames, count);
    // A float file may hold anything: what is no number is taken as silence.
    for (sf_count_t k = 0; k < got * info_.channels; ++k)
        if (!std::isfinite(frames[k]))
            frames[k] = 0;
    return got;
}

std::string SoundIn::Error() const {
    // An empty text means there is no file or libsndfile reports no error.
    if (!file_ || sf_error(file_) == SF_ERR_NO_ERROR)
        return {};
    return sf_strerror(file_);
}

// The file is built in a local buffer, so out is touched only when every step succeeds.
Status Wav16_Mono_Bytes(std::span<const std::int16_t> samples, int rate, Bytes& out) {
    Out_Memory memory;
    SF_VIRTUAL_IO io{Out_Length, Out_Seek, Out_Read, Out_Write, Out_Tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return Status::Failure(sf_strerror(nullptr));
    const auto count = static_cast<sf_count_t>(samples.size());
    const sf_count_t written = sf_writef_short(file, samples.data(), count);
    // A short write's reason is kept. A failed close is reported only when nothing earlier went
    // wrong, so the first cause wins.
    std::string reason = written == count ? std::string() : sf_strerror(file);
    // Closing writes the sizes into the header.
    if (sf_close(file) != 0 && reason.empty())
        reason = "the recording could not be finished";
    if (!reason.empty())
        return Status::Failure(reason);
    out = std::move(memory.bytes);
    return Status::Ok();
}

} // namespace tavrin
