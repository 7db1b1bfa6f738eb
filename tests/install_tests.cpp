// The programs as a user gets them: cmake --install into a temporary DESTDIR, then the
// installed files checked by the desktop's own validators and the installed programs run there,
// far from the build tree.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using test::ProgramRun;
using test::Read_Bytes;
using test::Run_Program;
using test::TempDir;

const std::string kAppId = TAVRIN_APP_ID;

// Sets an environment variable for the programs this test runs, and puts it back when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A checker that CMake found, or nullopt (CMake's "...-NOTFOUND").
std::optional<fs::path> Checker(std::string_view found) {
    if (found.empty() || found.ends_with("-NOTFOUND"))
        return std::nullopt;
    return fs::path(found);
}

// The words of text, one blank between each.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string joined;
    for (std::string word; in >> word;)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The Debian package, which cpack builds from the same install rules.
struct Package {
    TempDir folder;
    ProgramRun cpack;
    std::vector<fs::path> debs;
};

// Success when cpack made one package, else what it said.
testing::AssertionResult Made_One(const Package& package) {
    if (package.cpack.status == 0 && package.debs.size() == 1)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "cpack: status " << package.cpack.status << ", "
                                       << package.debs.size() << " packages\n"
                                       << package.cpack.out << package.cpack.err;
}

class Installed : public ::testing::Test {
protected:
    // One installation for every test: it is only read.
    static void SetUpTestSuite() {
        root_ = std::make_unique<TempDir>();
        const ScopedEnv destdir("DESTDIR", root_->path().string());
        install_ = Run_Program(CMAKE_EXE, {"--install", TAVRIN_BUILD_DIR, "--prefix", "/usr"});
    }
    static void TearDownTestSuite() {
        package_.reset();
        root_.reset();
    }

    void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

    static fs::path Usr() { return root_->path() / "usr"; }

    // Every file installed, relative to DESTDIR.
    static std::set<fs::path> Installed_Files() {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_->path())) {
            if (!entry.is_directory())
                files.insert(fs::relative(entry.path(), root_->path()));
        }
        return files;
    }
    static fs::path Desktop_Entry() { return Usr() / "share/applications" / (kAppId + ".desktop"); }
    static fs::path Metainfo() { return Usr() / "share/metainfo" / (kAppId + ".metainfo.xml"); }
    static fs::path Manual_Page(const std::string& program) {
        return Usr() / "share/man/man1" / (program + ".1.gz");
    }

    // Made once, when a test first asks for it.
    static const Package& Debian_Package() {
        if (!package_) {
            package_ = std::make_unique<Package>();
            package_->cpack =
                Run_Program(CPACK_EXE, {"--config", TAVRIN_BUILD_DIR "/CPackConfig.cmake", "-G",
                                        "DEB", "-B", package_->folder.path().string()});
            for (const auto& entry : fs::directory_iterator(package_->folder.path())) {
                if (entry.path().extension() == ".deb")
                    package_->debs.push_back(entry.path());
            }
        }
        return *package_;
    }

    static std::unique_ptr<TempDir> root_;
    static ProgramRun install_;
    static std::unique_ptr<Package> package_;
};

std::unique_ptr<TempDir> Installed::root_;
ProgramRun Installed::install_;
std::unique_ptr<Package> Installed::package_;

// The value of KEY in the desktop entry, "" when absent.
std::string Desktop_Value(const fs::path& entry, const std::string& key) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return {};
}

TEST_F(Installed, ProgramsDataMenuEntryIconManualPagesAndLicenceAndNothingElse) {
    const std::set<fs::path> expected = {
        "usr/bin/tavrin-factory",
        "usr/bin/tavrin-export",
        "usr/share/tavrin-factory/DATAS/ZX_Original.Chr",
        "usr/share/tavrin-factory/DATAS/Blank-LOADER.BIN",
        "usr/share/applications/" + kAppId + ".desktop",
        "usr/share/metainfo/" + kAppId + ".metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "usr/share/man/man1/tavrin-factory.1.gz",
        "usr/share/man/man1/tavrin-export.1.gz",
        "usr/share/doc/tavrin-factory/copyright",
        "usr/share/doc/tavrin-factory/changelog.gz",
    };
    EXPECT_EQ(Installed_Files(), expected);

    for (const char* name : {"ZX_Original.Chr", "Blank-LOADER.BIN"}) {
        EXPECT_EQ(Read_Bytes(Usr() / "share/tavrin-factory/DATAS" / name),
                  Read_Bytes(test::Datas_Dir() / name))
            << name;
    }
    // The menu entry starts the installed editor and shows the installed icon.
    const std::string exec = Desktop_Value(Desktop_Entry(), "Exec");
    EXPECT_TRUE(fs::is_regular_file(Usr() / "bin" / exec.substr(0, exec.find(' ')))) << exec;
    const std::string icon = Desktop_Value(Desktop_Entry(), "Icon");
    EXPECT_EQ(Read_Bytes(Usr() / "share/icons/hicolor/scalable/apps" / (icon + ".svg")),
              Read_Bytes(fs::path(TAVRIN_SOURCE_DIR) / "ui/icons/udg.svg"))
        << icon;
}

// Nothing of the build tree is beside the installed programs: they find their data in
// ../share/tavrin-factory/ and write what the built ones write.
TEST_F(Installed, TheExporterFindsItsDataAndWritesWhatTheBuiltOneWrites) {
    TempDir work;
    std::vector<std::uint8_t> map(512);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(i * 7 + 3);
    test::Write_Bytes(work / "my.chr", map);
    const std::string my_map = (work / "my.chr").string();

    const std::vector<std::vector<std::string>> commands = {
        {"loader"},
        {"loader", "--map", my_map},
        {"listing"},
        {"listing", "--map", my_map, "--first-line", "9000"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(testing::PrintToString(command));
        std::vector<std::string> installed_args = command;
        installed_args.push_back((work / "installed").string());
        std::vector<std::string> built_args = command;
        built_args.push_back((work / "built").string());

        const ProgramRun installed = Run_Program(Usr() / "bin/tavrin-export", installed_args);
        ASSERT_EQ(installed.status, 0) << installed.err;
        ASSERT_EQ(Run_Program(TAVRIN_EXPORT_EXE, built_args).status, 0);
        EXPECT_EQ(Read_Bytes(work / "installed"), Read_Bytes(work / "built"));
    }
}

TEST_F(Installed, TheEditorStartsAndQuitsAfterItsFirstPaint) {
    const ScopedEnv headless("QT_QPA_PLATFORM", "offscreen");
    const ProgramRun run = Run_Program(Usr() / "bin/tavrin-factory", {"--quit-after-first-paint"});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(Installed, TheDesktopsValidatorsFindNothingToSay) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {DESKTOP_FILE_VALIDATE_EXE, {Desktop_Entry().string()}},
        {APPSTREAMCLI_EXE, {"validate", "--no-net", "--strict", Metainfo().string()}},
        // The metainfo with what it names: the desktop entry it launches.
        {APPSTREAMCLI_EXE, {"validate-tree", "--no-net", "--strict", root_->path().string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProgramRun run = Run_Program(c.tool, c.args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        // desktop-file-validate passes hints and warnings with status 0: it must say nothing.
        // appstreamcli's --strict fails on them, and closes with its verdict.
        for (const char* issue : {"error", "warning", "hint", "E:", "W:", "I:"}) {
            EXPECT_EQ(run.out.find(issue), std::string::npos) << run.out;
            EXPECT_EQ(run.err.find(issue), std::string::npos) << run.err;
        }
    }
}

TEST_F(Installed, TheManualPagesRenderWithoutWarningsAndNameTheirProgram) {
    const ScopedEnv width("MANWIDTH", "80");
    for (const std::string program : {"tavrin-factory", "tavrin-export"}) {
        SCOPED_TRACE(program);
        const fs::path page = Manual_Page(program);
        const ProgramRun man = Run_Program(MAN_EXE, {"--warnings", "-l", page.string()});
        EXPECT_EQ(man.status, 0);
        EXPECT_EQ(man.err, "");
        EXPECT_NE(man.out.find("SYNOPSIS"), std::string::npos) << man.out;
        // whatis and apropos read the NAME line.
        const ProgramRun name = Run_Program(LEXGROG_EXE, {page.string()});
        EXPECT_EQ(name.status, 0) << name.out;
        EXPECT_NE(name.out.find(": \"" + program + " - "), std::string::npos) << name.out;
    }
}

// mandoc's lint goes further than man's warnings: a missing date, a source line over 80 bytes,
// a macro out of place.
TEST_F(Installed, TheManualPagesPassMandocsLint) {
    const std::optional<fs::path> mandoc = Checker(MANDOC_EXE);
    if (!mandoc)
        GTEST_SKIP() << "mandoc is not installed";
    for (const std::string program : {"tavrin-factory", "tavrin-export"}) {
        SCOPED_TRACE(program);
        const ProgramRun lint = Run_Program(*mandoc, {"-Tlint", Manual_Page(program).string()});
        EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
        EXPECT_EQ(lint.out + lint.err, "");
    }
}

// The synopsis of tavrin-export(1) is the usage that --help prints, line for line: an option
// added to one and not the other shows here.
TEST_F(Installed, TheExportersManualPageSynopsisIsItsUsage) {
    const ProgramRun help = Run_Program(Usr() / "bin/tavrin-export", {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    std::vector<std::string> usage;
    const std::vector<std::string> help_lines = test::Lines(help.out);
    for (auto line = std::find(help_lines.begin(), help_lines.end(), "Usage:");
         line != help_lines.end() && ++line != help_lines.end() && !line->empty();)
        usage.push_back(Words(*line));

    const ScopedEnv wide("MANWIDTH", "400"); // no line of the synopsis wrapped
    const ProgramRun man = Run_Program(MAN_EXE, {"-l", Manual_Page("tavrin-export").string()});
    ASSERT_EQ(man.status, 0) << man.err;
    std::vector<std::string> synopsis;
    bool in_synopsis = false;
    for (const std::string& line : test::Lines(man.out)) {
        if (!line.empty() && line.front() != ' ') // a section's heading
            in_synopsis = line == "SYNOPSIS";
        else if (in_synopsis && !Words(line).empty())
            synopsis.push_back(Words(line));
    }
    EXPECT_FALSE(usage.empty()) << help.out;
    EXPECT_EQ(synopsis, usage);
}

// dpkg-shlibdeps names the package's dependencies.
TEST_F(Installed, TheDebianPackageHoldsWhatIsInstalledAndDependsOnTheLibrariesUsed) {
    const Package& package = Debian_Package();
    ASSERT_TRUE(Made_One(package));
    const fs::path deb = package.debs.front();
    EXPECT_TRUE(deb.filename().string().starts_with("tavrin-factory_" TAVRIN_VERSION "_")) << deb;

    const ProgramRun fields =
        Run_Program(DPKG_DEB_EXE, {"--field", deb.string(), "Package", "Version", "Depends"});
    ASSERT_EQ(fields.status, 0) << fields.err;
    const std::vector<std::string> control = test::Lines(fields.out);
    ASSERT_EQ(control.size(), 3u) << fields.out; // a field left out is not printed
    EXPECT_EQ(control.at(0), "Package: tavrin-factory");
    EXPECT_EQ(control.at(1), "Version: " TAVRIN_VERSION);
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                                "libqt6widgets6", "libqt6svg6", "libsndfile1"}) {
        EXPECT_NE(control.at(2).find(std::string(" ") + library + " ("), std::string::npos)
            << library << " in " << control.at(2);
    }

    const ProgramRun contents = Run_Program(DPKG_DEB_EXE, {"--contents", deb.string()});
    ASSERT_EQ(contents.status, 0) << contents.err;
    std::set<fs::path> packaged;
    for (const std::string& line : test::Lines(contents.out)) {
        if (!line.starts_with('d')) // folders come with their files
            packaged.insert(line.substr(line.find("./") + 2));
    }
    EXPECT_EQ(packaged, Installed_Files());
}

// What a Debian packager checks first: no error and no warning. Its "I:" notes are allowed:
// cmake's strip leaves the .comment section, and in the programs' strings a French tooltip's
// "complet" and two messages side by side ("ofthe") read as misspellings.
TEST_F(Installed, LintianFindsNoErrorOrWarningInTheDebianPackage) {
    const std::optional<fs::path> lintian = Checker(LINTIAN_EXE);
    if (!lintian)
        GTEST_SKIP() << "lintian is not installed";
    const Package& package = Debian_Package();
    ASSERT_TRUE(Made_One(package));
    const ProgramRun run =
        Run_Program(*lintian, {"--fail-on", "error,warning", package.debs.front().string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& line : test::Lines(run.out))
        EXPECT_FALSE(line.starts_with("E:") || line.starts_with("W:")) << line;
}

} // namespace
} // namespace tavrin
