#include "formats/tape.h"

#include "formats/sound_memory.h"
#include "model/zx81_charset.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace tavrin {
namespace {

// ZX81 codes of text, or nothing when the text shows nothing: a name of blanks is no name to type.
std::vector<std::uint8_t> Name_Codes(std::string_view text) {
    std::vector<std::uint8_t> codes = ZX81_Codes(text);
    if (std::ranges::all_of(codes, [](std::uint8_t code) { return code == 0; }))
        codes.clear();
    return codes;
}

// Durations in microseconds, as the ZX81's SAVE makes them.
constexpr std::uint64_t kLeadIn = 1'000'000;
constexpr std::uint64_t kTail = 500'000;
constexpr std::uint64_t kPulseSignal = 150;
constexpr std::uint64_t kPulseNone = 150;
constexpr std::uint64_t kGap = 1300; // after each bit: how LOAD tells one bit from the next
constexpr int kPulsesFor0 = 4;
constexpr int kPulsesFor1 = 9;

// A square wave: the signal at +level, its none at -level, silence at 0. Kept below full scale
// so that a player's resampling filter can overshoot the edges without clipping.
constexpr std::int16_t kLevel = 29491; // 90 % of 32767

// A WAV file of 16-bit samples: its header, and the most it may hold.
constexpr std::size_t kHeaderSize = 44;
constexpr std::uint64_t kBytesPerSample = 2;

// Samples for a stretch of time laid end to end: each sample takes the level of the stretch it
// falls in, so rounding never adds up over a minute of tape.
class Recorder {
public:
    explicit Recorder(std::vector<std::int16_t>& samples) : samples_(samples) {}

    void Hold(std::int16_t level, std::uint64_t microseconds) {
        time_ += microseconds;
        // Sample s sounds at s / rate seconds: it belongs here while it comes before time_.
        const std::uint64_t end = (time_ * kTapeSampleRate + 999'999) / 1'000'000;
        if (end > samples_.size())
            samples_.resize(end, level);
    }

    void Byte(std::uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const int pulses = (byte >> bit) & 1 ? kPulsesFor1 : kPulsesFor0;
            for (int p = 0; p < pulses; ++p) {
                Hold(kLevel, kPulseSignal);
                Hold(-kLevel, kPulseNone);
            }
            Hold(0, kGap);
        }
    }

    static std::uint64_t Byte_Duration(std::uint8_t byte) {
        std::uint64_t total = 0;
        for (int bit = 7; bit >= 0; --bit)
            total += ((byte >> bit) & 1 ? kPulsesFor1 : kPulsesFor0) * (kPulseSignal + kPulseNone) +
                     kGap;
        return total;
    }

private:
    std::vector<std::int16_t>& samples_;
    std::uint64_t time_ = 0;
};

Status Failure(const std::string& reason) {
    return Status::Failure("Cannot make the tape recording: " + reason);
}

} // namespace

std::vector<std::uint8_t> Tape_Name_From_File(const std::filesystem::path& path,
                                              std::string_view fallback) {
    // Up to the last dot, even a leading one: std::filesystem takes ".wav" for a name with no
    // extension, where a user sees an extension with no name.
    const std::string file = path.filename().string();
    std::vector<std::uint8_t> codes = Name_Codes(std::string_view(file).substr(0, file.rfind('.')));
    if (codes.empty())
        codes = ZX81_Codes(fallback);
    return codes;
}

Status Tape_Name(std::string_view name, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> codes = Name_Codes(name);
    if (codes.empty())
        return Status::Failure("Cannot use the program name \"" + std::string(name) +
                               "\": it holds nothing the ZX81 can show (letters, digits and "
                               "\" £ $ : ? ( ) > < = + - * / ; , .)");
    out = std::move(codes);
    return Status::Ok();
}

Status Tape_Name_For(const std::optional<std::string>& given, const std::filesystem::path& output,
                     std::string_view fallback, std::vector<std::uint8_t>& out) {
    if (given)
        return Tape_Name(*given, out);
    out = Tape_Name_From_File(output, fallback);
    return Status::Ok();
}

Status Wav_Bytes(std::span<const std::uint8_t> program, std::span<const std::uint8_t> name,
                 Bytes& out) {
    if (name.empty())
        return Failure("the program name is empty");
    if (std::ranges::any_of(name, [](std::uint8_t code) { return code > 63; }))
        return Failure("the program name holds a code above 63");
    if (program.empty())
        return Failure("the program file is empty");
    // Far more than a WAV file holds (about 3.7 MB of program): keeps the sums below exact.
    if (program.size() > (std::size_t{1} << 24) || name.size() > (std::size_t{1} << 24))
        return Failure("the program file is too long for a WAV file");

    // Sized first: the sizes in the header are 32-bit, and the recording is made in one go.
    std::uint64_t time = kLeadIn + kTail;
    for (std::uint8_t code : name)
        time += Recorder::Byte_Duration(code | 0x80); // the longest a name byte can take
    for (std::uint8_t byte : program)
        time += Recorder::Byte_Duration(byte);
    const std::uint64_t sample_count = (time * kTapeSampleRate + 999'999) / 1'000'000;
    if (sample_count * kBytesPerSample > std::numeric_limits<std::uint32_t>::max() - kHeaderSize)
        return Failure("the program file is too long for a WAV file");

    std::vector<std::int16_t> samples;
    samples.reserve(sample_count);
    Recorder tape(samples);
    tape.Hold(0, kLeadIn);
    for (std::size_t k = 0; k < name.size(); ++k)
        tape.Byte(k + 1 == name.size() ? static_cast<std::uint8_t>(name[k] | 0x80) : name[k]);
    for (std::uint8_t byte : program)
        tape.Byte(byte);
    tape.Hold(0, kTail);

    Bytes wav;
    if (Status made = Wav16_Mono_Bytes(samples, kTapeSampleRate, wav); !made)
        return Failure(made.error());
    out = std::move(wav);
    return Status::Ok();
}

} // namespace tavrin
