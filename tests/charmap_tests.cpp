/*
 * Tests how the editor state ModMain finds its data folder and loads the default 512-byte map, and
 * how Save_Map writes a map file. The fixture builds a temporary application folder holding
 * DATAS/ZX_Original.Chr and points state.AppDir at it before Load_Original. The tests check the
 * choice between DATAS beside the program and the installed share folder. They check that a failed
 * load names the file and its reason and leaves CharMap as it was. They also check that a save
 * replaces a file whole, keeps its mode, owner and symlink, and leaves nothing behind when it
 * fails.
 */
#include "model/charmap.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;
using tavrin::test::Read_Bytes;
using tavrin::test::TempDir;
using tavrin::test::Write_Bytes;

namespace {

// Bytes i*31+seed kept to their low 8 bits: Pattern(3, 1) is {1, 32, 63}, and different seeds give
// contents the tests can tell apart.
std::vector<std::uint8_t> Pattern(std::size_t size, int seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

// A state whose application directory is a temporary folder with a default map of the given size.
class MapFiles : public ::testing::Test {
protected:
    // A failed ASSERT here ends only this helper, not the calling test.
    void Use_Default_Map(std::size_t size) {
        fs::create_directories(dir / "DATAS");
        Write_Bytes(dir / "DATAS" / "ZX_Original.Chr", Pattern(size, 1));
        state.AppDir = dir.path();
        ASSERT_TRUE(Load_Original(state).ok());
    }

    TempDir dir;
    ModMain state;
};

} // namespace

TEST(ApplicationDirectory, IsTheExecutablesFolderWithDatasBesideIt) {
    ModMain state;
    // A default ModMain takes as AppDir the parent of the test's DATAS folder.
    EXPECT_EQ(state.AppDir, fs::path(test::Datas_Dir()).parent_path());
    // Loading gives exactly the 512 bytes of the default map file, with character 0 current.
    ASSERT_TRUE(Load_Original(state).ok());
    EXPECT_EQ(state.CharMap, Read_Bytes(Default_Map_Path(state)));
    EXPECT_EQ(state.CharMap.size(), 512u);
    EXPECT_EQ(state.CurChar, 0);
}

// A program in PREFIX/bin uses DATAS/ beside it when there is one (the build tree), else the
// installed PREFIX/share/tavrin-factory/DATAS, whatever PREFIX is; the two are never mixed.
TEST(ApplicationDirectory, DatasBesideTheProgramComeFirstThenTheInstalledShareFolder) {
    enum class Beside { Nothing, EmptyDatas, Datas }; // what lies beside the program
    enum class Where { Beside, Installed, Neither };
    struct Case {
        const char* name;
        Beside beside;
        bool installed; // ../share/tavrin-factory/DATAS/ with its default map
        Where used;
    };
    // An empty DATAS beside the program still wins over the installed folder, and the load then
    // fails instead of falling back.
    const Case cases[] = {
        {"installed only", Beside::Nothing, true, Where::Installed},
        {"build tree only", Beside::Datas, false, Where::Beside},
        {"both", Beside::Datas, true, Where::Beside},
        {"empty DATAS beside", Beside::EmptyDatas, true, Where::Beside},
        {"neither", Beside::Nothing, false, Where::Neither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A prefix of the test's own making, so the choice cannot rest on a fixed install
        // location.
        const fs::path prefix = dir / "moved" / "prefix";
        const fs::path bin = prefix / "bin";
        const fs::path beside = bin / "DATAS";
        const fs::path installed = prefix / "share" / "tavrin-factory" / "DATAS";
        fs::create_directories(bin);
        if (c.beside != Beside::Nothing)
            fs::create_directories(beside);
        if (c.beside == Beside::Datas)
            Write_Bytes(beside / "ZX_Original.Chr", Pattern(512, 10));
        if (c.installed) {
            fs::create_directories(installed);
            Write_Bytes(installed / "ZX_Original.Chr", Pattern(512, 20));
        }

        ModMain state;
        state.AppDir = bin;
        const Status status = Load_Original(state);
        switch (c.used) {
        case Where::Installed:
            // The loader template comes from the same folder as the map.
            EXPECT_EQ(Datas_Dir(state), installed);
            EXPECT_EQ(Loader_Template_Path(state), installed / "Blank-LOADER.BIN");
            ASSERT_TRUE(status.ok()) << status.error();
            EXPECT_EQ(state.CharMap, Pattern(512, 20));
            break;
        case Where::Beside:
            EXPECT_EQ(Datas_Dir(state), beside);
            EXPECT_EQ(Loader_Template_Path(state), beside / "Blank-LOADER.BIN");
            EXPECT_EQ(status.ok(), c.beside == Beside::Datas);
            if (c.beside == Beside::Datas) {
                EXPECT_EQ(state.CharMap, Pattern(512, 10));
            } else {
                // The failure names the empty folder beside the program.
                EXPECT_NE(status.error().find(beside.string()), std::string::npos);
            }
            break;
        case Where::Neither: // the failure names the folder beside the program
            ASSERT_FALSE(status.ok());
            EXPECT_NE(status.error().find((beside / "ZX_Original.Chr").string()), std::string::npos)
                << status.error();
            // With nothing loaded, CharMap stays empty.
            EXPECT_TRUE(state.CharMap.empty());
            break;
        }
    }
}

TEST_F(MapFiles, SaveReplacesALongerFileWhole) {
    Use_Default_Map(512);
    // A 1000-byte file replaced by the 512-byte map must keep no tail of its old bytes.
    Write_Bytes(dir / "old.chr", Pattern(1000, 9));
    ASSERT_TRUE(Save_Map(state, dir / "old.chr").ok());
    EXPECT_EQ(Read_Bytes(dir / "old.chr"), state.CharMap);
}

TEST_F(MapFiles, ABrokenDefaultMapIsReportedAndTheMapKept) {
    Use_Default_Map(512);
    const auto before = state.CharMap;
    const fs::path file = Default_Map_Path(state);

    // One byte short: the load fails, the message names the file and the count 511, and the map
    // loaded before is kept.
    Write_Bytes(file, Pattern(511, 2));
    Status status = Load_Original(state);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find(file.string()), std::string::npos) << status.error();
    EXPECT_NE(status.error().find("511"), std::string::npos) << status.error();
    EXPECT_EQ(state.CharMap, before);

    // An empty file fails too.
    Write_Bytes(file, {});
    EXPECT_FALSE(Load_Original(state).ok());

    fs::remove(file);
    // A missing file fails with the system's "No such file" text, and CharMap still holds the
    // first load.
    status = Load_Original(state);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find(file.string()), std::string::npos);
    EXPECT_NE(status.error().find("No such file"), std::string::npos) << status.error();
    EXPECT_EQ(state.CharMap, before);
}

TEST_F(MapFiles, FailedSavesLeaveNoFileBehind) {
    Use_Default_Map(512);
    // A path inside a missing folder, and the temporary folder itself, which is a directory.
    for (const fs::path& bad : {dir / "no-such-folder" / "x.chr", dir.path()}) {
        const Status status = Save_Map(state, bad);
        ASSERT_FALSE(status.ok()) << bad;
        EXPECT_NE(status.error().find(bad.string()), std::string::npos) << status.error();
    }
    // A failed save creates no folder.
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename());
    // Only DATAS remains, so no temporary file was left beside either target.
    EXPECT_EQ(left, std::vector<fs::path>{"DATAS"});
}

// Someone else's file in someone else's folder: refused, and nothing of it changes.
TEST_F(MapFiles, AnUnwritableTargetIsLeftUntouched) {
    Use_Default_Map(512);
    const auto old = Pattern(1000, 4);
    Write_Bytes(dir / "theirs.chr", old);
    test::Make_Read_Only(dir / "theirs.chr");
    // The lambda gives 0 only when the save is refused with "Permission denied", and the test
    // expects 0.
    const int result = test::Run_Unprivileged([&] {
        const Status status = Save_Map(state, dir / "theirs.chr");
        return !status.ok() && status.error().find("Permission denied") != std::string::npos ? 0
                                                                                             : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read_Bytes(dir / "theirs.chr"), old);
    // dir holds only DATAS and theirs.chr, so nothing was added.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_F(MapFiles, SaveKeepsTheModeAndOwnerOfTheFileItReplacesAndWritesThroughLinks) {
    Use_Default_Map(512);
    Write_Bytes(dir / "real.chr", Pattern(10, 0));
    fs::permissions(dir / "real.chr", fs::perms(0640));
    const bool root = geteuid() == 0; // only root may hand a file to someone else
    if (root) {
        // The file is handed to uid and gid 65534, which the save must then keep.
        ASSERT_EQ(chown((dir / "real.chr").c_str(), 65534, 65534), 0);
    }
    // A relative link that resolves inside dir; the save is given the link's name.
    fs::create_symlink("real.chr", dir / "link.chr");
    ASSERT_TRUE(Save_Map(state, dir / "link.chr").ok());
    // The link stays a link, and the bytes land in real.chr, which keeps mode 0640 and its owner.
    EXPECT_TRUE(fs::is_symlink(dir / "link.chr"));
    EXPECT_EQ(Read_Bytes(dir / "real.chr"), state.CharMap);
    EXPECT_EQ(fs::status(dir / "real.chr").permissions(), fs::perms(0640));
    struct stat info {};
    ASSERT_EQ(stat((dir / "real.chr").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, root ? 65534u : geteuid());
}

// The default map is read without ever waiting, and never without bound.
TEST_F(MapFiles, ADefaultMapThatIsNoOrdinaryFileOrTooLongIsRefused) {
    Use_Default_Map(512);
    const auto before = state.CharMap;
    const fs::path file = Default_Map_Path(state);
    struct Case {
        const char* name;
        std::function<bool()> make; // false: cannot be made here
        const char* reason;
    };
    const Case cases[] = {
        {"link to a FIFO nobody writes",
         [&] {
             // The map path is made a link to a FIFO, so the type check must follow the link, and
             // the load must not wait for a writer.
             return mkfifo((dir / "fifo").c_str(), 0644) == 0 &&
                    symlink((dir / "fifo").c_str(), file.c_str()) == 0;
         },
         "it is a FIFO, not an ordinary file"},
        {"link to an endless device",
         [&] {
             // Only root can make the device; otherwise make returns false and the case is
             // skipped.
             return geteuid() == 0 &&
                    mknod((dir / "zero").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0 &&
                    symlink((dir / "zero").c_str(), file.c_str()) == 0;
         },
         "it is a character device, not an ordinary file"},
        {"file over 1 MiB",
         [&] {
             // One byte over kReadLimit, which must be refused with "more than 1 MiB".
             Write_Bytes(file, Pattern(kReadLimit + 1, 6));
             return true;
         },
         "more than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the previous case's file, FIFO or device; fs::remove of a
        // missing path returns false instead of throwing.
        fs::remove(file);
        fs::remove(dir / "fifo");
        fs::remove(dir / "zero");
        if (!c.make()) {
            // A case may fail to be set up only for want of root.
            ASSERT_NE(geteuid(), 0u) << "could not set up the case";
            continue; // the device needs root: mknod
        }
        const Status status = Load_Original(state);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(file.string()), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(c.reason), std::string::npos) << status.error();
        // Each refusal must name the map file and the reason, and keep the map already loaded.
        EXPECT_EQ(state.CharMap, before);
    }
}
