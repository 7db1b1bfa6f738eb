// The tape recording, decoded back as the ZX81's LOAD reads it: pulses counted in each burst,
// bits told apart by the silence after each burst.
#include "formats/tape.h"

#include "formats/loader.h"
#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using Codes = std::vector<std::uint8_t>;
using test::Read_Bytes;

constexpr double kRate = 22050.0;

double Microseconds(std::size_t samples) {
    return static_cast<double>(samples) * 1e6 / kRate;
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const Bytes& b, std::size_t at) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// Checks the RIFF header of a 16-bit mono PCM file at 22,050 Hz; its samples.
std::vector<std::int16_t> Samples(const Bytes& wav) {
    EXPECT_GE(wav.size(), 44u);
    if (wav.size() < 44)
        return {};
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(Le32(wav, 16), 16u);
    EXPECT_EQ(Le16(wav, 20), 1) << "PCM";
    EXPECT_EQ(Le16(wav, 22), 1) << "channels";
    EXPECT_EQ(Le32(wav, 24), 22050u) << "sample rate";
    EXPECT_EQ(Le32(wav, 28), 44100u) << "byte rate";
    EXPECT_EQ(Le16(wav, 32), 2) << "block align";
    EXPECT_EQ(Le16(wav, 34), 16) << "bits a sample";
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
    EXPECT_EQ(wav.size() % 2, 0u);
    std::vector<std::int16_t> samples;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(Le16(wav, at)));
    return samples;
}

// What the tape says, and how it sounded.
struct Decoded {
    Codes bytes;
    double lead_in_us = 0; // silence before the first pulse
    double tail_us = 0;    // silence after the last
    bool shape_ok = true;  // every pulse, space and gap within the ZX81's timings
    std::string complaint; // the first that was not
};

// A pulse is a run of samples above half the positive level; a burst is pulses no further apart
// than a few hundred microseconds. 4 pulses make a 0, 9 a 1, and bits come most significant
// first. Timings are checked with room for one sample (45 us) of rounding.
Decoded Decode(const std::vector<std::int16_t>& samples) {
    struct Pulse {
        std::size_t start, end; // samples [start, end) above the threshold
    };
    std::vector<Pulse> pulses;
    for (std::size_t i = 0; i < samples.size();) {
        if (samples[i] > 8000) {
            const std::size_t start = i;
            while (i < samples.size() && samples[i] > 8000)
                ++i;
            pulses.push_back({start, i});
        } else {
            ++i;
        }
    }
    Decoded out;
    if (pulses.empty())
        return out;
    auto complain = [&out](const std::string& what) {
        if (out.shape_ok)
            out.complaint = what;
        out.shape_ok = false;
    };
    out.lead_in_us = Microseconds(pulses.front().start);
    out.tail_us = Microseconds(samples.size() - pulses.back().end);

    std::vector<int> bits;
    int count = 0;
    for (std::size_t k = 0; k < pulses.size(); ++k) {
        const double high = Microseconds(pulses[k].end - pulses[k].start);
        if (high < 105 || high > 195)
            complain("a pulse of " + std::to_string(high) + " us");
        ++count;
        const bool last_of_burst =
            k + 1 == pulses.size() || Microseconds(pulses[k + 1].start - pulses[k].end) > 600;
        if (!last_of_burst) {
            const double period = Microseconds(pulses[k + 1].start - pulses[k].start);
            if (period < 255 || period > 345)
                complain("pulses " + std::to_string(period) + " us apart");
            continue;
        }
        if (k + 1 < pulses.size()) {
            // The pulse's own 150 us of none, then the gap between bits.
            const double silence = Microseconds(pulses[k + 1].start - pulses[k].end);
            if (silence < 1405 || silence > 1495)
                complain("a gap of " + std::to_string(silence) + " us after a bit");
        }
        if (count != 4 && count != 9)
            complain("a burst of " + std::to_string(count) + " pulses");
        bits.push_back(count == 9 ? 1 : 0);
        count = 0;
    }
    if (bits.size() % 8 != 0)
        complain(std::to_string(bits.size()) + " bits: no whole number of bytes");
    for (std::size_t b = 0; b + 8 <= bits.size(); b += 8) {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < 8; ++k)
            byte = static_cast<std::uint8_t>(byte << 1 | bits[b + k]);
        out.bytes.push_back(byte);
    }
    return out;
}

// The name (its last code carries bit 7) and the program after it.
void Split(const Codes& bytes, Codes& name, Codes& program) {
    std::size_t k = 0;
    while (k < bytes.size() && !(bytes[k] & 0x80))
        ++k;
    ASSERT_LT(k, bytes.size()) << "no name end on the tape";
    name.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(k + 1));
    name.back() &= 0x7F;
    program.assign(bytes.begin() + static_cast<std::ptrdiff_t>(k + 1), bytes.end());
}

TEST(WavBytes, DecodesBackToTheNameAndTheProgramFile) {
    const Bytes tmpl = Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    const std::pair<const char*, Bytes> maps[] = {
        {"ROM set", Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr")},
        {"random map", test::Random_Bytes(512, 21)}};
    const std::pair<const char*, Codes> names[] = {{"CHARSET", ZX81_Codes("CHARSET")},
                                                   {"A", ZX81_Codes("A")},
                                                   {"MY SET-2", ZX81_Codes("MY SET-2")}};
    for (const auto& [map_what, map] : maps) {
        Bytes program;
        ASSERT_TRUE(Loader_Bytes(tmpl, map, program).ok());
        for (const auto& [name_what, name] : names) {
            SCOPED_TRACE(std::string(map_what) + ", name " + name_what);
            Bytes wav;
            ASSERT_TRUE(Wav_Bytes(program, name, wav).ok());
            const Decoded tape = Decode(Samples(wav));
            EXPECT_TRUE(tape.shape_ok) << tape.complaint;
            EXPECT_GE(tape.lead_in_us, 990'000.0);
            EXPECT_GE(tape.tail_us, 450'000.0);
            Codes read_name, read_program;
            Split(tape.bytes, read_name, read_program);
            EXPECT_EQ(read_name, name);
            EXPECT_EQ(read_program, program);
        }
    }
}

TEST(WavBytes, RefusesWhatNoTapeCanHold) {
    const Bytes program = {1, 2, 3};
    const Codes name = ZX81_Codes("SET");
    const std::tuple<const char*, Bytes, Codes> cases[] = {
        {"an empty name", program, {}},
        {"a code above 63", program, {38, 64}},
        {"an inverse code", program, {38 + 128}},
        {"an empty program", {}, name},
    };
    for (const auto& [what, prog, codes] : cases) {
        SCOPED_TRACE(what);
        Bytes out = {9};
        EXPECT_FALSE(Wav_Bytes(prog, codes, out).ok());
        EXPECT_EQ(out, Bytes{9});
    }
}

TEST(TapeName, ComesFromTheFilesBaseName) {
    const std::pair<const char*, const char*> cases[] = {
        {"game.wav", "GAME"},
        {"/tmp/dir.with.dots/My Set-2.wav", "MY SET-2"},
        {"set.v2.wav", "SET.V2"},
        {"\xC3\x9Cn\xC3\xAF"
         "c\xC3\xB6"
         "d\xC3\xA9.wav",
         "NCD"}, // accented letters dropped
        {"\xC2\xA3"
         "5 (old).wav",
         "\xC2\xA3"
         "5 (OLD)"}, // the ZX81 has "£"
        {"no_extension", "NOEXTENSION"},
        {"game.", "GAME"},
        {".hidden.wav", ".HIDDEN"},
        {".wav", "CHARSET"}, // only an extension
        {"/tmp/set/.wav", "CHARSET"},
        {"###.wav", "CHARSET"},
        {"_.wav", "CHARSET"},
        {"   .wav", "CHARSET"}, // a name of blanks would be no name to type
        {"", "CHARSET"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Tape_Name_From_File(path), ZX81_Codes(name));
    }
}

TEST(TapeName, TakesAGivenNameUnlessTheZx81CannotShowAnyOfIt) {
    const std::pair<const char*, const char*> accepted[] = {
        {"Game1", "GAME1"}, {"my set", "MY SET"}, {"caf\xC3\xA9!", "CAF"}, {" a ", " A "}};
    for (const auto& [given, name] : accepted) {
        SCOPED_TRACE(given);
        Codes out;
        ASSERT_TRUE(Tape_Name(given, out).ok());
        EXPECT_EQ(out, ZX81_Codes(name));
    }
    for (const char* given : {"", "###", "\xC3\xA9", "_@!", "   "}) {
        SCOPED_TRACE(given);
        Codes out = {1};
        const Status status = Tape_Name(given, out);
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.error().find(std::string("\"") + given + "\""), std::string::npos)
            << status.error();
        EXPECT_EQ(out, Codes{1});
    }
}

} // namespace
} // namespace tavrin
