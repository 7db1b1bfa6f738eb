// Where unsaved work is kept and how a run that ended without cleaning up is told from a live
// one; then the editor itself, killed with SIGKILL after a change and started again, in a real
// X server (Xvfb) driven by xdotool as a user's mouse and keys.
#include "model/recovery_files.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

// Waits up to limit for done, looking again every 50 ms.
bool Wait_For(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The program a process runs, once it has replaced the test's own copy (fork, then exec).
bool Runs(long pid, const fs::path& exe) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() ==
           exe.filename();
}

mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(RecoveryFiles, TheFolderFollowsTheXdgRules) {
    const struct {
        const char* state;
        const char* home;
        const char* dir;
    } table[] = {
        {"/s", "/h", "/s/tavrin-factory"},
        {nullptr, "/h", "/h/.local/state/tavrin-factory"},
        {"", "/h", "/h/.local/state/tavrin-factory"},
        {"relative/s", "/h", "/h/.local/state/tavrin-factory"}, // only absolute paths count
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& t : table)
        EXPECT_EQ(Recovery_Dir(t.state, t.home), fs::path(t.dir))
            << (t.state ? t.state : "(unset)") << " " << (t.home ? t.home : "(unset)");
}

TEST(RecoveryFiles, TheFolderIsMadePrivate) {
    test::TempDir dir;
    const mode_t mask = umask(0);
    const Status made = Make_Private_Dir(dir / "state" / "tavrin-factory");
    umask(mask);
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(Mode(dir / "state"), 0700u);
    EXPECT_EQ(Mode(dir / "state" / "tavrin-factory"), 0700u);

    // A folder that exists is the user's: left as it is.
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms(0750));
    EXPECT_TRUE(Make_Private_Dir(dir / "shared").ok());
    EXPECT_EQ(Mode(dir / "shared"), 0750u);

    test::Write_Bytes(dir / "file", {1});
    const Status refused = Make_Private_Dir(dir / "file" / "tavrin-factory");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find((dir / "file").string()), std::string::npos) << refused.error();
    EXPECT_FALSE(Make_Private_Dir({}).ok());
}

// Only runs that are over are offered: a dead pid, or our own (a crashed run had it before us),
// or a live process that is some other program; a live editor keeps its files.
TEST(RecoveryFiles, OnlyTheFilesOfRunsThatAreOverAreFound) {
    test::TempDir dir;
    test::TempDir state; // the live editor's own recovery folder, so that it reads nothing of ours
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    test::Program editor(TAVRIN_FACTORY_EXE, {});
    test::Program sleeper("/bin/sleep", {"60"});
    ASSERT_TRUE(Wait_For([&] { return Runs(editor.pid(), TAVRIN_FACTORY_EXE); }));
    ASSERT_TRUE(Wait_For([&] { return Runs(sleeper.pid(), "/bin/sleep"); }));
    EXPECT_TRUE(Is_Running(editor.pid(), "tavrin-factory"));
    EXPECT_FALSE(Is_Running(sleeper.pid(), "tavrin-factory"));

    const long dead = test::Dead_Pid();
    const long self = static_cast<long>(getpid());
    const auto touch = [&](long pid, const char* extension, int age) {
        const fs::path file = Recovery_File(dir.path(), pid, extension);
        test::Write_Bytes(file, {1, 2, 3});
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(age));
    };
    touch(dead, ".chr", 30);
    touch(dead, ".replaced.chr", 20);
    touch(self, ".chr", 10);
    touch(sleeper.pid(), ".chr", 40);
    touch(editor.pid(), ".chr", 5);
    for (const char* other : {"recovery-.chr", "recovery-12", "recovery-x1.chr", "notes.chr",
                              "recovery-0.chr", "recovery--3.chr"})
        test::Write_Bytes(dir / other, {1});
    fs::create_directory(Recovery_File(dir.path(), test::Dead_Pid(), ".chr")); // a folder is no file

    const std::vector<Recovered_Run> runs = Find_Recovered(dir.path(), "tavrin-factory", self);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].pid, self);
    EXPECT_EQ(runs[1].pid, dead);
    EXPECT_EQ(runs[2].pid, sleeper.pid());
    EXPECT_EQ(runs[1].files.size(), 2u);
    EXPECT_EQ(runs[1].files.at(".replaced.chr"), Recovery_File(dir.path(), dead, ".replaced.chr"));
    EXPECT_TRUE(Find_Recovered(dir / "missing", "tavrin-factory", self).empty());
}

// A real X server for the editor, and xdotool to click and type in it.
class XServer {
public:
    // Xvfb picks a free display and writes its number once it takes clients. -noreset: it must
    // not reset when its last client goes (the killed editor), as none may connect meanwhile.
    XServer()
        : server_(
              XVFB_EXE,
              {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
              {.out = dir_ / "display"}) {
        Wait_For(
            [this] {
                std::ifstream in(dir_ / "display");
                std::string number;
                if (!std::getline(in, number) || in.eof())
                    return false; // no whole line yet
                display_ = ":" + number;
                return true;
            },
            std::chrono::seconds(20));
    }
    ~XServer() { // ended as it should be, so that it removes its lock file
        kill(server_.pid(), SIGTERM);
        server_.Wait();
    }
    const std::string& Display() const { return display_; }

    // xdotool's answer; its status must be 0.
    std::string Xdotool(const std::vector<std::string>& args) const {
        const test::ProgramRun run = test::Run_Program(XDOTOOL_EXE, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    // The visible windows titled as the editor's (the editor window and its message boxes).
    std::vector<std::string> Windows() const {
        const test::ProgramRun run =
            test::Run_Program(XDOTOOL_EXE, {"search", "--onlyvisible", "--name", "Tavrin factory"});
        std::vector<std::string> ids = test::Lines(run.out);
        std::erase(ids, "");
        return ids;
    }

private:
    test::TempDir dir_;
    test::Program server_; // waited for when it goes, after the SIGTERM
    std::string display_;
};

// The program killed with SIGKILL after a click: its unsaved work was written about 2 s after
// the click, is offered at the next start, and Open makes it that run's unsaved work (kept
// again under the new run's pid, the old file gone).
TEST(RecoveryRun, WorkOfAKilledEditorIsOfferedAtTheNextStart) {
    if (std::string(XVFB_EXE).empty() || std::string(XDOTOOL_EXE).empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (packages xvfb, xdotool)";
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    test::TempDir state;
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    const fs::path folder = state / "tavrin-factory";
    const std::vector<std::uint8_t> original =
        test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");

    std::vector<std::uint8_t> drawn;
    long first = 0;
    {
        test::Program editor(TAVRIN_FACTORY_EXE, {});
        first = editor.pid();
        ASSERT_TRUE(Wait_For([&] { return x.Windows().size() == 1; }))
            << "no window: " << (kill(editor.pid(), SIGKILL), editor.Wait().err);
        // A click on the grid's top-left cell: character 0, a space, gets one ink pixel.
        x.Xdotool({"mousemove", "--window", x.Windows().front(), "14", "48", "click", "1"});
        const fs::path file = Recovery_File(folder, first, ".chr");
        ASSERT_TRUE(Wait_For([&] { return fs::exists(file); })) << "no recovery file";
        EXPECT_EQ(Mode(folder), 0700u);
        drawn = test::Read_Bytes(file);
        ASSERT_EQ(drawn.size(), original.size());
        EXPECT_EQ(drawn[0], 0x80);
        EXPECT_TRUE(std::equal(drawn.begin() + 1, drawn.end(), original.begin() + 1));
        kill(editor.pid(), SIGKILL);
        EXPECT_EQ(editor.Wait().status, 128 + SIGKILL);
        EXPECT_TRUE(fs::exists(file)) << "a killed run cleans nothing up";
    }

    test::Program editor(TAVRIN_FACTORY_EXE, {});
    ASSERT_TRUE(Wait_For([&] { return x.Windows().size() == 2; }))
        << "nothing offered: " << x.Windows().size() << " windows; "
        << (kill(editor.pid(), SIGKILL), editor.Wait().err);
    x.Xdotool({"key", "alt+o"}); // Open
    const fs::path kept = Recovery_File(folder, editor.pid(), ".chr");
    EXPECT_TRUE(Wait_For([&] { return fs::exists(kept); })) << "not opened as unsaved work";
    EXPECT_TRUE(Wait_For([&] { return !fs::exists(Recovery_File(folder, first, ".chr")); }));
    EXPECT_EQ(test::Read_Bytes(kept), drawn);
    EXPECT_TRUE(Wait_For([&] { return x.Windows().size() == 1; }));
}

} // namespace
} // namespace tavrin
