// The editor started as a program beside a broken DATAS folder.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace
} // namespace tavrin
