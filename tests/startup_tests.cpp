// The editor started as a program: its command line, and start-up beside a broken DATAS folder.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

TEST(StartUp, ABrokenDefaultMapEndsTheProgramWithAMessageNamingTheFile) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1); // headless, also when run outside ctest
    enum class Fault { NoDatas, Missing, Short, Folder };
    for (Fault fault : {Fault::NoDatas, Fault::Missing, Fault::Short, Fault::Folder}) {
        SCOPED_TRACE(static_cast<int>(fault));
        test::TempDir dir;
        const fs::path exe = dir / "tavrin-factory";
        fs::copy_file(TAVRIN_FACTORY_EXE, exe);
        const fs::path map = dir.path() / "DATAS" / "ZX_Original.Chr";
        if (fault != Fault::NoDatas)
            fs::create_directory(dir / "DATAS");
        if (fault == Fault::Short) // one byte short of a character set
            test::Write_Bytes(map, std::vector<std::uint8_t>(511, 0x18));
        if (fault == Fault::Folder)
            fs::create_directory(map);

        const test::ProgramRun run = test::Run_Program(exe, {});
        EXPECT_GT(run.status, 0);
        EXPECT_LT(run.status, 126) << "the program did not run";
        EXPECT_NE(run.err.find("ZX_Original.Chr"), std::string::npos) << run.err;
        if (fault == Fault::Short) {
            EXPECT_NE(run.err.find("511"), std::string::npos) << run.err;
        }
    }
}

TEST(StartUp, TheCommandLineAnswersHelpAndVersionWithoutADisplayAndRefusesWhatItDoesNotKnow) {
    const fs::path exe = TAVRIN_FACTORY_EXE;
    const std::string version = std::string("tavrin-factory ") + TAVRIN_VERSION + "\n";
    const std::string map = (test::Datas_Dir() / "ZX_Original.Chr").string();
    struct Case {
        std::vector<std::string> args;
        bool display; // else no window system at all: no display, no offscreen platform
        int status;
        std::string out_has; // what standard output must hold ("" when nothing)
        std::string err_has;
    };
    const Case cases[] = {
        {{"--version"}, false, 0, version, ""},
        {{"-v"}, false, 0, version, ""},
        {{"-V"}, false, 0, version, ""},
        {{"-h"}, false, 0, "-V, -v, --version", ""},
        {{"--help"}, false, 0, "[FILE]", ""},
        {{"-h", "--bogus"}, false, 0, "[FILE]", ""},
        {{"--quit-after-first-paint"}, true, 0, "", ""},
        {{"--quit-after-first-paint", map}, true, 0, "", ""},
        // A FILE that cannot be opened is told; the editor starts on the ZX81's own set.
        {{"--quit-after-first-paint", "/no/such/folder/x.chr"},
         true,
         0,
         "",
         "/no/such/folder/x.chr"},
        {{"--help"}, false, 0, "--screen <FILE>", ""},
        // So is a screen that cannot be opened.
        {{"--quit-after-first-paint", "--screen", "/no/such/folder/s.d81"},
         true,
         0,
         "",
         "/no/such/folder/s.d81"},
        {{"--bogus"}, true, 2, "", "Unknown option 'bogus'"},
        {{"--quit-after-first-paint=1"}, true, 2, "", "Usage:"},
        {{"a.chr", "b.chr"}, true, 2, "", "more than one FILE"},
        {{"--", "--help", "--version"}, true, 2, "", "more than one FILE"}, // two FILEs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (c.display)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        const test::ProgramRun run = test::Run_Program(exe, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.out_has.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
        }
        EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
        // The test option is for tests only.
        EXPECT_EQ(run.out.find("quit-after-first-paint"), std::string::npos);
    }
}

} // namespace
} // namespace tavrin
