#include "formats/tape_reader.h"

#include "formats/program_reader.h"
#include "formats/sound_memory.h"
#include "formats/zx81_program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {
namespace {

// Signatures that a raw map is most unlikely to start with: the container and the sound kind.
bool Strong_Signature(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12)
        return false;
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), 12);
    const std::string_view riff = head.substr(0, 4);
    const std::string_view kind = head.substr(8, 4);
    return ((riff == "RIFF" || riff == "RIFX" || riff == "RF64") && kind == "WAVE") ||
           (riff == "FORM" && (kind == "AIFF" || kind == "AIFC"));
}

bool Weak_Signature(std::span<const std::uint8_t> bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 4));
    return head == "fLaC" || head == "OggS" || head == ".snd" || head == "caff" || head == "riff" ||
           head.starts_with("ID3");
}

// Times of the ZX81's tape signal, in seconds.
constexpr double kWindow = 0.010;   // levels are measured over this
constexpr double kPeriod = 0.0003;  // a pulse: 150 us of signal, 150 us of none
constexpr double kGapMin = 0.0006;  // quiet that ends a burst: a bit's gap is 1.3 ms
constexpr double kRunBreak = 0.020; // quiet that ends the signal: SAVE never pauses this long
// A 16K ZX81's largest program takes about 7 minutes of tape. Reading stops here, so that a small
// file of compressed silence cannot keep the reader busy for hours or fill memory with levels.
constexpr double kMaxSeconds = 15 * 60; // said in minutes in the message below

// Parts of the loudest level around. A burst is where the signal's power over one pulse period
// is above kInBurst: a lossy codec's noise in the gaps stays under it. Inside a burst a pulse is
// counted above kPulse: a pulse resampled to 8 kHz keeps a sample above 0.26.
constexpr float kInBurst = 0.5f;
constexpr float kPulse = 0.2f;
// Times the noise's 95th percentile that both stay above, and a floor under any sound.
constexpr float kBurstOverNoise = 1.5f;
constexpr float kPulseOverNoise = 1.0f;
constexpr float kAbsoluteFloor = 1e-4f;

constexpr int kMinPulsesFor0 = 2, kMaxPulsesFor0 = 6;  // 4 sent
constexpr int kMinPulsesFor1 = 7, kMaxPulsesFor1 = 12; // 9 sent
constexpr std::size_t kMaxName = 128;
constexpr std::size_t kELine = kELineAddress - kImageStart;
constexpr std::size_t kMinProgram = kProgramStart - kImageStart + 1;

// Per channel, every kWindow: the baseline (median) and the 95th and 20th percentiles of the
// distance from it. The 95th is the signal's level where there is signal, the noise's where
// there is not; the 20th is the noise's even in the gaps between bits.
struct Window {
    float baseline = 0, level = 0, quiet = 0;
};

Window Measure_Window(std::vector<float>& samples) {
    Window w;
    const auto at = [&](double part) {
        return samples.begin() + static_cast<std::ptrdiff_t>(part * (samples.size() - 1));
    };
    std::nth_element(samples.begin(), at(0.5), samples.end());
    w.baseline = *at(0.5);
    for (float& s : samples)
        s = std::fabs(s - w.baseline);
    std::nth_element(samples.begin(), at(0.95), samples.end());
    w.level = *at(0.95);
    std::nth_element(samples.begin(), at(0.2), at(0.95));
    w.quiet = *at(0.2);
    return w;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

struct Measured {
    int rate = 0;
    sf_count_t frames = 0;    // read: the sound as far as it could be decoded
    std::string decode_fault; // why the sound stopped before its header's end, if it did
    std::vector<std::vector<Window>> windows; // per channel
    std::size_t window_frames = 1;
};

Status Measure(std::span<const std::uint8_t> bytes, Measured& out) {
    SoundIn sound;
    if (Status opened = sound.Open(bytes); !opened)
        return Status::Failure("the recording cannot be read: " + opened.error());
    const auto channels = static_cast<std::size_t>(sound.channels());
    out.rate = sound.rate();
    out.window_frames = std::max<std::size_t>(1, std::lround(out.rate * kWindow));
    out.windows.assign(channels, {});
    std::vector<std::vector<float>> pending(channels);
    std::vector<float> chunk(4096 * channels);
    const auto most = static_cast<sf_count_t>(kMaxSeconds * out.rate);
    for (;;) {
        const sf_count_t got =
            sound.Read(chunk.data(), std::min<sf_count_t>(4096, most - out.frames));
        if (got <= 0)
            break;
        out.frames += got;
        for (sf_count_t f = 0; f < got; ++f)
            for (std::size_t c = 0; c < channels; ++c) {
                pending[c].push_back(chunk[static_cast<std::size_t>(f) * channels + c]);
                if (pending[c].size() == out.window_frames) {
                    out.windows[c].push_back(Measure_Window(pending[c]));
                    pending[c].clear();
                }
            }
    }
    for (std::size_t c = 0; c < channels; ++c)
        if (!pending[c].empty())
            out.windows[c].push_back(Measure_Window(pending[c]));
    if (std::string error = sound.Error(); !error.empty())
        out.decode_fault = error;
    else if (out.frames == most)
        out.decode_fault = "only its first 15 minutes are read, more than any ZX81 program "
                           "takes to load";
    else if (sound.frames() > out.frames && sound.frames() != SF_COUNT_MAX)
        out.decode_fault = "the sound ends there, before the length its header gives";
    return Status::Ok();
}

struct Thresholds {
    std::vector<float> burst, pulse; // per window
};

Thresholds Channel_Thresholds(const std::vector<Window>& windows) {
    std::vector<float> levels, quiets;
    for (const Window& w : windows) {
        levels.push_back(w.level);
        quiets.push_back(w.quiet);
    }
    // The noise: the quietest window's level, or, with no silence at all, what the gaps between
    // bits hold (the 20th percentile sits about 8 times under the 95th in noise).
    float noise = 0;
    if (!windows.empty()) {
        const auto middle = quiets.begin() + static_cast<std::ptrdiff_t>(quiets.size() / 2);
        std::ranges::nth_element(quiets, middle);
        noise = std::min(*std::ranges::min_element(levels), 8 * *middle);
    }
    Thresholds out;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::size_t from = w < 2 ? 0 : w - 2;
        const std::size_t to = std::min(windows.size(), w + 3);
        const float loudest = *std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(from),
                                                levels.begin() + static_cast<std::ptrdiff_t>(to));
        out.burst.push_back(
            std::max({kInBurst * loudest, kBurstOverNoise * noise, kAbsoluteFloor}));
        out.pulse.push_back(std::max({kPulse * loudest, kPulseOverNoise * noise, kAbsoluteFloor}));
    }
    return out;
}

// A bit as heard: its burst's first sample, and 0, 1, or -1 for a burst that is no bit.
struct Heard {
    sf_count_t at;
    int pulses;
    int bit;
};

// What a run of bits, unbroken by a pause, holds.
struct Reading {
    std::optional<TapeProgram> tape;
    std::string failure;      // when there is no tape
    std::size_t progress = 0; // how far the failed reading got, in bits
};

// Bursts into runs of bits; each run, once it ends, is read as LOAD reads it. A codec may
// garble the first milliseconds after the lead-in's silence, which is the name: a program that
// does not come out whole that way is looked for at the end of the run instead, which it
// reaches exactly, its E_LINE giving its length.
class Assembler {
public:
    explicit Assembler(int rate) : rate_(rate) {}

    bool done() const { return tape_.has_value(); }
    const TapeProgram& tape() const { return *tape_; }

    // A burst of pulses from sample start to sample end.
    void Burst(int pulses, sf_count_t start, sf_count_t end) {
        if (done())
            return;
        if (!run_.empty() && Time(start) - Time(last_end_) > kRunBreak)
            Break();
        last_end_ = end;
        int bit = -1;
        if (pulses >= kMinPulsesFor0 && pulses <= kMaxPulsesFor0)
            bit = 0;
        else if (pulses >= kMinPulsesFor1 && pulses <= kMaxPulsesFor1)
            bit = 1;
        // A stray pulse before the signal is noise, not the start of a run.
        if (run_.empty() && bit < 0)
            return;
        run_.push_back({start, pulses, bit});
    }

    // A pause long enough to end the signal, or the end of the recording.
    void Break() {
        if (done() || run_.empty())
            return;
        Reading reading = Read_Run();
        if (reading.tape)
            tape_ = std::move(reading.tape);
        else if (run_.size() >= 8 && (failure_.empty() || reading.progress > failure_progress_)) {
            failure_ = reading.failure;
            failure_progress_ = reading.progress;
        }
        run_.clear();
    }

    // Why the run that went furthest failed; empty when no run held a byte.
    const std::string& failure() const { return failure_; }

private:
    double Time(sf_count_t sample) const { return static_cast<double>(sample) / rate_; }

    // The byte whose bits start at run_[at], or why there is none.
    std::optional<std::uint8_t> Byte_At(std::size_t at, std::string& fault) const {
        std::uint8_t byte = 0;
        for (std::size_t k = at; k < at + 8; ++k) {
            if (run_[k].bit < 0) {
                fault = "at " + Seconds(Time(run_[k].at)) + " comes a burst of " +
                        std::to_string(run_[k].pulses) +
                        (run_[k].pulses == 1 ? " pulse" : " pulses") +
                        ", where a bit has 4 (0) or 9 (1): the recording is damaged there";
                return std::nullopt;
            }
            byte = static_cast<std::uint8_t>(byte << 1 | run_[k].bit);
        }
        return byte;
    }

    // As LOAD reads: the name up to the code with bit 7 set, then the program up to its E_LINE.
    Reading Forward() const {
        Reading reading;
        TapeProgram tape;
        std::size_t at = 0;
        std::size_t expected = 0;
        const auto where = [&] {
            if (tape.program.empty())
                return std::string(" (in the program's name)");
            if (expected == 0)
                return " (" + std::to_string(tape.program.size()) +
                       " bytes of the program read, before its length)";
            return " (" + std::to_string(tape.program.size()) + " of the " +
                   std::to_string(expected) + " bytes of the program read)";
        };
        bool in_name = true;
        for (; at + 8 <= run_.size(); at += 8) {
            reading.progress = at;
            std::string fault;
            const std::optional<std::uint8_t> byte = Byte_At(at, fault);
            if (!byte) {
                reading.failure = fault + where();
                return reading;
            }
            if (in_name) {
                tape.name.push_back(*byte & 0x7F);
                in_name = !(*byte & 0x80);
                if (in_name && tape.name.size() >= kMaxName) {
                    reading.failure = "the signal from " + Seconds(Time(run_.front().at)) +
                                      " is no ZX81 tape: its first " + std::to_string(kMaxName) +
                                      " bytes hold no end of a program name";
                    return reading;
                }
                continue;
            }
            tape.program.push_back(*byte);
            if (tape.program.size() == kELine + 2) {
                expected = Program_Length(tape.program);
                if (expected == 0) {
                    reading.failure = "the program on the tape from " +
                                      Seconds(Time(run_.front().at)) +
                                      " gives an impossible length";
                    return reading;
                }
            }
            if (expected != 0 && tape.program.size() == expected) {
                reading.tape = std::move(tape);
                return reading;
            }
        }
        reading.progress = run_.size();
        reading.failure = "the tape signal breaks off at " + Seconds(Time(last_end_)) + where();
        return reading;
    }

    // The longest whole program file that ends where the run does.
    std::optional<TapeProgram> From_End() const {
        const std::size_t bytes = run_.size() / 8;
        std::string fault;
        for (std::size_t length = bytes; length >= kMinProgram; --length) {
            const std::size_t first = run_.size() - 8 * length;
            Bytes program;
            for (std::size_t k = 0; k < kELine + 2; ++k) {
                const std::optional<std::uint8_t> byte = Byte_At(first + 8 * k, fault);
                if (!byte)
                    break;
                program.push_back(*byte);
            }
            if (program.size() < kELine + 2 || Program_Length(program) != length)
                continue;
            for (std::size_t k = program.size(); k < length; ++k) {
                const std::optional<std::uint8_t> byte = Byte_At(first + 8 * k, fault);
                if (!byte)
                    break;
                program.push_back(*byte);
            }
            if (program.size() == length && Is_Program_File(program))
                return TapeProgram{{}, std::move(program)};
        }
        return std::nullopt;
    }

    // The length the program's E_LINE gives, or 0 when it is impossible.
    static std::size_t Program_Length(const Bytes& program) {
        const int e_line = program[kELine] | program[kELine + 1] << 8;
        if (e_line < kImageStart + static_cast<int>(kMinProgram))
            return 0;
        return static_cast<std::size_t>(e_line - kImageStart);
    }

    Reading Read_Run() const {
        Reading forward = Forward();
        if (forward.tape && Is_Program_File(forward.tape->program))
            return forward;
        if (std::optional<TapeProgram> found = From_End()) {
            Reading reading;
            reading.tape = std::move(found);
            return reading;
        }
        return forward;
    }

    int rate_;
    std::vector<Heard> run_;
    sf_count_t last_end_ = 0;
    std::optional<TapeProgram> tape_;
    std::string failure_;
    std::size_t failure_progress_ = 0;
};

// Listens to one channel. Bursts are where the power over a pulse period (centred, so each
// sample is judged half a period late) stands above the burst threshold. That power rises a
// little before the first pulse and falls a little after the last, so the edges of a burst,
// where a lossy codec's noise lies, are left out when its pulses are counted: with hysteresis on
// both sides of the baseline, a pulse is an entry into the high side (or into the low side, for
// the other polarity and for signals that sit on one side), and the larger count is the
// burst's, so that polarity never matters.
class Listener {
public:
    Listener(Assembler& assembler, int rate, const std::vector<Window>& windows,
             const Thresholds& thresholds, std::size_t window_frames)
        : assembler_(assembler), windows_(windows), thresholds_(thresholds),
          window_frames_(window_frames), gap_(std::lround(rate * kGapMin)),
          ring_(std::max<std::size_t>(3, static_cast<std::size_t>(std::lround(rate * kPeriod)))),
          edge_(static_cast<std::size_t>(std::lround(0.4 * static_cast<double>(ring_.size())))),
          longest_(static_cast<std::size_t>(rate * kRunBreak)) {}

    void Sample(float x, sf_count_t n) {
        const float y = x - windows_[Window_Of(n)].baseline;
        const std::size_t slot = static_cast<std::size_t>(n) % ring_.size();
        power_ += static_cast<double>(y) * y - static_cast<double>(ring_[slot]) * ring_[slot];
        ring_[slot] = y;
        const auto half = static_cast<sf_count_t>(ring_.size() / 2);
        if (n >= half)
            Judge(n - half);
    }

    // The last half period, then the burst it ends.
    void End(sf_count_t frames) {
        const auto half = static_cast<sf_count_t>(ring_.size() / 2);
        for (sf_count_t n = std::max<sf_count_t>(0, frames - half); n < frames; ++n)
            Judge(n);
        Close();
    }

private:
    std::size_t Window_Of(sf_count_t n) const {
        return std::min(windows_.size() - 1, static_cast<std::size_t>(n) / window_frames_);
    }

    void Judge(sf_count_t n) {
        const double mean_power = std::max(0.0, power_) / static_cast<double>(ring_.size());
        const float burst = thresholds_.burst[Window_Of(n)];
        const bool loud = mean_power > static_cast<double>(burst) * burst;
        if (!loud && start_ >= 0 && n - last_ > gap_)
            Close();
        if (loud) {
            if (start_ < 0)
                start_ = n;
            last_ = n;
        }
        if (start_ >= 0 && samples_.size() < longest_)
            samples_.push_back(ring_[static_cast<std::size_t>(n) % ring_.size()]);
    }

    int Pulses() const {
        const std::size_t length =
            std::min(samples_.size(), static_cast<std::size_t>(last_ - start_ + 1));
        if (length <= 2 * edge_)
            return 0;
        const float pulse = thresholds_.pulse[Window_Of(start_)];
        enum class Side { None, High, Low } side = Side::None;
        int high = 0, low = 0;
        for (std::size_t k = edge_; k < length - edge_; ++k) {
            const float y = samples_[k];
            if (y > pulse) {
                high += side != Side::High;
                side = Side::High;
            } else if (y < -pulse) {
                low += side != Side::Low;
                side = Side::Low;
            } else if ((side == Side::High && y < pulse / 2) ||
                       (side == Side::Low && y > -pulse / 2)) {
                side = Side::None;
            }
        }
        return std::max(high, low);
    }

    void Close() {
        if (start_ >= 0) {
            if (const int pulses = Pulses(); pulses > 0)
                assembler_.Burst(pulses, start_, last_ + 1);
        }
        start_ = -1;
        samples_.clear();
    }

    Assembler& assembler_;
    const std::vector<Window>& windows_;
    const Thresholds& thresholds_;
    std::size_t window_frames_;
    sf_count_t gap_;
    std::vector<float> ring_;    // the last pulse period, baseline removed
    double power_ = 0;           // the sum of their squares
    std::size_t edge_;           // left out at each end of a burst
    std::size_t longest_;        // samples kept of a burst: past this it is no bit anyway
    std::vector<float> samples_; // the burst so far
    sf_count_t start_ = -1, last_ = -1;
};

// Decodes one channel; the failure's text when no program came out whole.
std::optional<std::string> Decode_Channel(std::span<const std::uint8_t> bytes,
                                          const Measured& measured, std::size_t channel,
                                          TapeProgram& out) {
    const std::vector<Window>& windows = measured.windows[channel];
    const Thresholds thresholds = Channel_Thresholds(windows);
    SoundIn sound;
    if (Status opened = sound.Open(bytes); !opened)
        return "the recording cannot be read: " + opened.error();
    const auto channels = static_cast<std::size_t>(sound.channels());
    Assembler assembler(measured.rate);
    Listener listener(assembler, measured.rate, windows, thresholds, measured.window_frames);
    std::vector<float> chunk(4096 * channels);
    sf_count_t n = 0;
    while (!assembler.done() && n < measured.frames) {
        const sf_count_t got = sound.Read(chunk.data(), 4096);
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got && !assembler.done(); ++f, ++n)
            listener.Sample(chunk[static_cast<std::size_t>(f) * channels + channel], n);
    }
    listener.End(n);
    assembler.Break();
    if (assembler.done()) {
        out = assembler.tape();
        return std::nullopt;
    }
    const double length = static_cast<double>(measured.frames) / measured.rate;
    if (!measured.decode_fault.empty())
        return "the recording cannot be decoded after " + Seconds(length) + ": " +
               measured.decode_fault;
    if (!assembler.failure().empty())
        return assembler.failure();
    return "the recording holds no ZX81 tape signal (" + Seconds(length) + " of silence or noise)";
}

} // namespace

bool Is_Recording(std::span<const std::uint8_t> bytes) {
    if (Strong_Signature(bytes))
        return true;
    if (!Weak_Signature(bytes))
        return false;
    SoundIn sound;
    return sound.Open(bytes).ok();
}

Status Decode_Tape(std::span<const std::uint8_t> recording, TapeProgram& out) {
    Measured measured;
    if (Status read = Measure(recording, measured); !read)
        return read;
    // The loudest channel first: a stereo copy may hold the signal on one side only.
    std::vector<std::size_t> order(measured.windows.size());
    std::vector<double> loudness(order.size());
    for (std::size_t c = 0; c < order.size(); ++c) {
        order[c] = c;
        for (const Window& w : measured.windows[c])
            loudness[c] += w.level;
    }
    std::ranges::stable_sort(
        order, [&](std::size_t a, std::size_t b) { return loudness[a] > loudness[b]; });
    std::string first_failure;
    for (std::size_t channel : order) {
        if (measured.windows[channel].empty())
            break;
        std::optional<std::string> failure = Decode_Channel(recording, measured, channel, out);
        if (!failure)
            return Status::Ok();
        if (first_failure.empty())
            first_failure = *failure;
    }
    if (first_failure.empty())
        first_failure = "the recording holds no sound";
    return Status::Failure(first_failure);
}

Status Read_Recording(std::span<const std::uint8_t> bytes, MapBytes& out) {
    TapeProgram tape;
    if (Status decoded = Decode_Tape(bytes, tape); !decoded)
        return decoded;
    // No checksum guards a ZX81 tape: a program whose parts do not fit together was misheard.
    if (!Is_Program_File(tape.program))
        return Status::Failure("the program file on the tape does not hold together (its BASIC "
                               "lines, display file and variables): the recording is damaged");
    if (!Find_Our_Program(tape.program))
        return Status::Failure(
            "the ZX81 program on this tape holds no character set that can be read");
    return Read_Program_File(tape.program, out);
}

} // namespace tavrin
