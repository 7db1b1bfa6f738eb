// The editor started as a program beside a broken DATAS folder.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

// Runs exe headless with its standard error in err_path; returns the exit status, or -1 when
// it did not exit normally.
int Run_Program(const fs::path& exe, const fs::path& err_path) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        if (fd < 0 || null < 0)
            _exit(126);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read_Text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StartUp, ABrokenDefaultMapEndsTheProgramWithAMessageNamingTheFile) {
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

        const int status = Run_Program(exe, dir / "stderr.txt");
        EXPECT_GT(status, 0);
        EXPECT_LT(status, 126) << "the program did not run";
        const std::string err = Read_Text(dir / "stderr.txt");
        EXPECT_NE(err.find("ZX_Original.Chr"), std::string::npos) << err;
        if (fault == Fault::Short) {
            EXPECT_NE(err.find("511"), std::string::npos) << err;
        }
    }
}

} // namespace
} // namespace tavrin
