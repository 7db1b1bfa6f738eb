// Recordings read back as LOAD hears them: ours, and ours after what a recording goes through
// (made worse here with libsndfile, and by sox and ffmpeg where installed); a damaged one says
// where and what.
#include "formats/tape_reader.h"

#include "formats/loader.h"
#include "formats/tape.h"
#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Samples = std::vector<float>; // interleaved

// The rate our recordings and Recording_Of use by default; the tests also divide sample indexes by
// it to get seconds.
constexpr int kRate = 22050;

// Builds the loader program from the blank template with map inside, as the program a tape would
// carry.
Bytes Program_For(const Bytes& map) {
    Bytes program;
    EXPECT_TRUE(
        Loader_Bytes(test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), map, program).ok());
    return program;
}

Bytes Wav_For(const Bytes& program, const char* name = "CHARSET") {
    Bytes wav;
    EXPECT_TRUE(Wav_Bytes(program, ZX81_Codes(name), wav).ok());
    return wav;
}

// The recording's samples as floats, every channel.
Samples Samples_Of(const Bytes& recording, int& channels) {
    // libsndfile opens by path, so the bytes go to a temporary file that TempDir removes
    // afterwards.
    TempDir dir;
    test::Write_Bytes(dir / "in", recording);
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / "in").c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return {};
    // frames times channels floats, interleaved. If fewer frames are read, the rest stay zero
    // because the vector is value-initialized.
    Samples samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // channels is set only on success; on failure it keeps the caller's value, which the tests
    // check.
    channels = info.channels;
    return samples;
}

// samples written as a file of format.
Bytes Recording_Of(const Samples& samples, int channels, int format, int rate = kRate) {
    TempDir dir;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open((dir / "out").c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return {};
    // With clipping on, floats beyond ±1 saturate in integer formats instead of wrapping. The
    // drifting case needs this: 0.1 + 0.8 × 1.3 × 1 = 1.14.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The frame count is the sample count divided by channels, since samples are interleaved.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
    return test::Read_Bytes(dir / "out");
}

// The map the recording gives back, through the reader OPEN uses.
void Expect_Map(const Bytes& recording, const Bytes& map) {
    MapBytes out{};
    const Status status = Read_Recording(recording, out);
    ASSERT_TRUE(status.ok()) << status.error();
    // Compares the decoded map with the first out.size() bytes of map, so map must be at least
    // that long.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), map.begin()));
}

// The first time in a message ("34.0 s"), or -1.
double Seconds_In(const std::string& message) {
    // Needs one decimal after the dot: "breaks off at 34.0 s" gives 34.0, but "34 s" gives -1.
    std::smatch match;
    if (!std::regex_search(message, match, std::regex("([0-9]+\\.[0-9]) s")))
        return -1;
    return std::stod(match[1]);
}

// Tells which tool arguments are files to be placed in the temporary folder: "IN.wav" is a file,
// "44100" or "-n" is not.
bool Is_File_Name(const std::string& arg) {
    for (const char* extension : {".wav", ".flac", ".ogg", ".mp3"})
        if (arg.ends_with(extension))
            return true;
    return false;
}

// A full round trip for each map and name: Decode_Tape must return the same name and program
// bytes, and Read_Recording the same map.
TEST(DecodeTape, HearsOurRecordingAsLoadDoes) {
    const std::pair<Bytes, const char*> cases[] = {
        {test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr"), "CHARSET"},
        {test::Random_Bytes(512, 71), "A"},
        {Bytes(512, 0xFF), "MY SET-2"}};
    for (const auto& [map, name] : cases) {
        SCOPED_TRACE(name);
        const Bytes program = Program_For(map);
        const Bytes wav = Wav_For(program, name);
        ASSERT_TRUE(Is_Recording(wav));
        TapeProgram tape;
        const Status status = Decode_Tape(wav, tape);
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(tape.name, ZX81_Codes(name));
        EXPECT_EQ(tape.program, program);
        Expect_Map(wav, map);
    }
}

TEST(DecodeTape, SurvivesWhatARecordingGoesThrough) {
    const Bytes map = test::Random_Bytes(512, 72);
    int channels = 0;
    const Samples ours = Samples_Of(Wav_For(Program_For(map)), channels);
    ASSERT_EQ(channels, 1);
    // A fixed seed, so the noise, and whether the map survives it, is the same on every run.
    std::mt19937 random(73);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    // Applies f to each sample together with its time in seconds, computed at kRate.
    const auto each = [&](const std::function<float(float, double)>& f) {
        Samples out;
        for (std::size_t k = 0; k < ours.size(); ++k)
            out.push_back(f(ours[k], static_cast<double>(k) / kRate));
        return out;
    };
    // Interleaves two equal-length mono tracks into left-right frames.
    const auto stereo = [&](const Samples& left, const Samples& right) {
        Samples out;
        for (std::size_t k = 0; k < left.size(); ++k) {
            out.push_back(left[k]);
            out.push_back(right[k]);
        }
        return out;
    };
    const double length = static_cast<double>(ours.size()) / kRate;
    const std::tuple<const char*, Samples, int, int> cases[] = {
        {"the level drifting from full to a tenth, wobbling, off centre",
         each([&](float x, double t) {
             // The level falls linearly from 1 at the start to 0.1 at the end, with ±30 % wobble
             // on top, and 0.1 lifts the whole signal off centre.
             const double gain = (1.0 - 0.9 * t / length) * (1.0 + 0.3 * std::sin(6.0 * t));
             return static_cast<float>(0.1 + 0.8 * gain * x);
         }),
         1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"40 dB down", each([](float x, double) { return x / 100; }), 1,
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"inverted, 24-bit", each([](float x, double) { return -x; }), 1,
         SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"float, signal and none on one side", each([](float x, double) { return x > 0 ? x : 0; }),
         1, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"8-bit", ours, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {"noise 26 dB under the signal",
         each([&](float x, double) { return x + 0.045f * noise(random); }), 1,
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"stereo, the signal on the right, louder noise on the left",
         stereo(each([&](float, double) { return 0.2f * noise(random); }), ours), 2,
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"the name garbled, as a codec may garble the first milliseconds after silence",
         each([](float x, double t) { return t > 1.004 && t < 1.012 ? x / 10 : x; }), 1,
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"FLAC", ours, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"AIFF", ours, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    };
    // Each variant is written in its own format and must still count as a recording and give back
    // the same map.
    for (const auto& [what, samples, count, format] : cases) {
        SCOPED_TRACE(what);
        const Bytes recording = Recording_Of(samples, count, format);
        ASSERT_TRUE(Is_Recording(recording));
        Expect_Map(recording, map);
    }
}

// A recording made by tools our users have: each step runs a program on the files in a
// temporary folder, IN being our recording.
struct ToolCase {
    const char* name;
    // Every step is a separate run, and a later step may read a file an earlier one made.
    std::vector<std::vector<std::string>> steps; // program ("sox" or "ffmpeg"), then arguments
    // The file, relative to the temporary folder, that the last step leaves to be decoded.
    const char* result;
};

class ToolMadeRecording : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolMadeRecording, DecodesToTheSameMap) {
    const ToolCase& c = GetParam();
    for (const auto& step : c.steps) {
        // A tool whose path is empty, ends in NOTFOUND or does not exist skips the case. Every
        // step is checked before any of them runs.
        const std::string exe = step.front() == "sox" ? SOX_EXE : FFMPEG_EXE;
        if (exe.empty() || exe.ends_with("NOTFOUND") || !fs::exists(exe))
            GTEST_SKIP() << step.front() << " is not installed (dev.sh installs it)";
    }
    TempDir dir;
    const Bytes map = test::Random_Bytes(512, 74);
    test::Write_Bytes(dir / "IN.wav", Wav_For(Program_For(map)));
    for (const auto& step : c.steps) {
        std::vector<std::string> args;
        for (std::size_t k = 1; k < step.size(); ++k)
            args.push_back(Is_File_Name(step[k]) ? (dir / step[k]).string() : step[k]);
        const test::ProgramRun run =
            test::Run_Program(step.front() == "sox" ? SOX_EXE : FFMPEG_EXE, args);
        // The first failing step stops the case and shows the tool's error output.
        ASSERT_EQ(run.status, 0) << step.front() << ": " << run.err;
    }
    const Bytes recording = test::Read_Bytes(dir / c.result);
    ASSERT_TRUE(Is_Recording(recording));
    Expect_Map(recording, map);
}

// Puts "ffmpeg" first so the step selects FFMPEG_EXE. -nostdin keeps it from reading input,
// -loglevel error limits stderr to errors, and -y lets it overwrite output.
std::vector<std::string> Ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"});
    return args;
}

// Each case's name becomes the test name suffix, so it is written with underscores, which gtest
// accepts in names.
INSTANTIATE_TEST_SUITE_P(
    SoxAndFfmpeg, ToolMadeRecording,
    testing::Values(
        ToolCase{"resampled_to_44100", {{"sox", "IN.wav", "out.wav", "rate", "44100"}}, "out.wav"},
        ToolCase{"resampled_to_8000", {{"sox", "IN.wav", "out.wav", "rate", "8000"}}, "out.wav"},
        ToolCase{"eight_bit", {{"sox", "IN.wav", "-b", "8", "out.wav"}}, "out.wav"},
        ToolCase{"stereo", {{"sox", "IN.wav", "out.wav", "channels", "2"}}, "out.wav"},
        ToolCase{"inverted", {{"sox", "IN.wav", "out.wav", "vol", "-1"}}, "out.wav"},
        ToolCase{"with_noise",
                 {{"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", "noise.wav", "synth", "80",
                   "whitenoise", "vol", "0.1"},
                  {"sox", "-m", "-v", "1", "IN.wav", "-v", "1", "noise.wav", "out.wav"}},
                 "out.wav"},
        ToolCase{"flac", {{"sox", "IN.wav", "out.flac"}}, "out.flac"},
        ToolCase{"ogg_vorbis", {{"sox", "IN.wav", "out.ogg"}}, "out.ogg"},
        ToolCase{"mp3_128k_decoded_by_ffmpeg",
                 {Ffmpeg({"-i", "IN.wav", "-c:a", "libmp3lame", "-b:a", "128k", "out.mp3"}),
                  Ffmpeg({"-i", "out.mp3", "out.wav"})},
                 "out.wav"},
        ToolCase{"mp3_44100_stereo_decoded_by_ffmpeg",
                 {Ffmpeg({"-i", "IN.wav", "-ar", "44100", "-ac", "2", "-c:a", "libmp3lame", "-b:a",
                          "128k", "out.mp3"}),
                  Ffmpeg({"-i", "out.mp3", "out.wav"})},
                 "out.wav"},
        ToolCase{"mp3_read_as_mp3",
                 {Ffmpeg({"-i", "IN.wav", "-c:a", "libmp3lame", "-b:a", "96k", "out.mp3"})},
                 "out.mp3"}),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

TEST(DecodeTape, SaysWhereAndWhatIsWrong) {
    const Bytes map = test::Random_Bytes(512, 75);
    const Bytes program = Program_For(map);
    int channels = 0;
    const Samples ours = Samples_Of(Wav_For(program), channels);
    // Seconds to a sample index: at(34.0) is 749700.
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };

    Samples cut(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(at(34.0)));
    Samples spliced = ours;
    // Samples 661500 to 661609 are overwritten. The sign flips every 4 samples, so one cycle is 8
    // samples, and 22050 / 8 gives about 2756 Hz.
    for (std::size_t k = at(30.0); k < at(30.005); ++k)
        spliced[k] = (k / 4) % 2 ? 0.9f : -0.9f; // a 2.8 kHz tone over the gaps
    Bytes flac = Recording_Of(ours, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // A third of the encoded file is kept, so decoding fails part-way through the audio.
    flac.resize(flac.size() / 3);
    Bytes broken = program; // a program whose display file no longer starts where D_FILE says
    // Offset 3 in the file is address 400Ch, 16396, the low byte of D_FILE; its bit 0 is flipped.
    broken[0x400C - 0x4009] ^= 1;
    Bytes other = program; // a whole program whose routine copies from elsewhere: not ours
    // File offset 7Ah, address 4083h, has its bit 0 flipped.
    other[0x4082 - 0x4009 + 1] ^= 1;
    std::mt19937 random(76);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    Samples hiss(at(3.0));
    for (float& s : hiss)
        s = noise(random);

    // Each case holds a description, the recording, a piece of the expected message, and the time
    // that message must name, where -1 skips the time check.
    const std::tuple<const char*, Bytes, std::string, double> cases[] = {
        {"cut short", Recording_Of(cut, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         "the tape signal breaks off at", 34.0},
        {"a tone over the gaps", Recording_Of(spliced, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         "pulses, where a bit has 4 (0) or 9 (1): the recording is damaged there", 30.0},
        {"a FLAC file cut short", flac, "the recording cannot be decoded after", -1},
        {"silence", Recording_Of(Samples(at(3.0), 0.0f), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         "the recording holds no ZX81 tape signal (3.0 s of silence or noise)", 3.0},
        {"noise", Recording_Of(hiss, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         "the recording holds no ZX81 tape signal (3.0 s of silence or noise)", 3.0},
        {"a program heard wrong", Wav_For(broken),
         "the program file on the tape does not hold together", -1},
        {"another program", Wav_For(other),
         "the ZX81 program on this tape holds no character set that can be read", -1},
        // A few kilobytes that would decode to hours of sound: reading stops at 15 minutes.
        {"16 minutes of silence in FLAC",
         Recording_Of(Samples(16 * 60 * 4000, 0.0f), 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 4000),
         "only its first 15 minutes are read", 900.0},
        {"more channels than any recording of a tape",
         Recording_Of(Samples(100 * 64, 0.0f), 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         "the recording claims 100 channels at 22050 Hz; up to 8 channels", -1},
        {"a rate no sound card records",
         Recording_Of(Samples(64, 0.0f), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000),
         "the recording claims 1 channel at 1000 Hz", -1},
    };
    for (const auto& [what, recording, message, seconds] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Is_Recording(recording));
        MapBytes out{};
        // A value the reader must leave alone: out[0] still being 3 shows a failed read wrote
        // nothing.
        out.fill(3);
        const Status status = Read_Recording(recording, out);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(message), std::string::npos) << status.error();
        if (seconds >= 0) {
            // The time in the message must be within 0.1 s of where the damage was made.
            EXPECT_NEAR(Seconds_In(status.error()), seconds, 0.1) << status.error();
        }
        EXPECT_EQ(out[0], 3);
    }
}

TEST(IsRecording, ByHeaderAndOnlyWhenItIsOne) {
    // An all-zero map is enough here; only the container matters.
    const Bytes wav = Wav_For(Program_For(Bytes(512, 0)));
    int channels = 0;
    const Samples samples = Samples_Of(wav, channels);
    Bytes flac_like = test::Random_Bytes(512, 77);
    // The FLAC signature on random bytes; a 512-byte map that starts this way must not count as a
    // recording.
    std::copy_n("fLaC", 4, flac_like.begin());
    Bytes riff_like = test::Random_Bytes(512, 78);
    // The 12 bytes include the embedded zero bytes, which copy_n copies because the count is
    // given. The claimed RIFF size of 16 does not match the 512 bytes.
    std::copy_n("RIFF\x10\0\0\0WAVE", 12, riff_like.begin());
    const std::tuple<const char*, Bytes, bool> cases[] = {
        {"our WAV", wav, true},
        {"FLAC", Recording_Of(samples, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16), true},
        {"Ogg Vorbis", Recording_Of(samples, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS), true},
        {"a map that starts with \"fLaC\"", flac_like, false},
        {"a damaged WAV: a RIFF WAVE header and nothing usable", riff_like, true},
        {"a map", test::Random_Bytes(512, 79), false},
    };
    for (const auto& [what, bytes, expected] : cases)
        EXPECT_EQ(Is_Recording(bytes), expected) << what;
    MapBytes out{};
    // A header that passes Is_Recording does not make a file readable, so Read_Recording must
    // refuse it with its own message.
    const Status damaged = Read_Recording(riff_like, out);
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.error().find("the recording cannot be read: "), std::string::npos)
        << damaged.error();
}

} // namespace
} // namespace tavrin
