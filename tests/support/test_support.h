#pragma once

#include "model/zx81_screen.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavrin::test {

// The DATAS folder the build placed beside the executables.
inline std::filesystem::path Datas_Dir() {
    return TAVRIN_DATAS_DIR;
}

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> Read_Bytes(const std::filesystem::path& path);

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
void Write_Bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// size bytes from a Mersenne Twister started at seed: the same bytes on every machine.
std::vector<std::uint8_t> Random_Bytes(std::size_t size, std::uint32_t seed);

// A ZX81 screen of random codes it can show (0-63, 128-191): Random_Bytes with bit 6 cleared.
ScreenCodes Random_Screen(std::uint32_t seed);

// Makes path read-only for its owner and group and others (file or folder).
void Make_Read_Only(const std::filesystem::path& path);

// The user and group an unprivileged child runs as when the tests run as root (nobody, nogroup).
inline constexpr unsigned kOtherUser = 65534;

// Runs body in a child process without root's privileges (user and group kOtherUser, no other
// groups), so that permission checks hold even when the tests run as root; returns the child's
// exit status (body's return value).
int Run_Unprivileged(const std::function<int()>& body);

// A pid that no process has: a child's, once it has ended and been waited for.
long Dead_Pid();

struct ProgramRun {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// What a program gets on its standard streams.
struct ProgramIo {
    std::string input{};         // given through a pipe; nothing: /dev/null
    std::filesystem::path out{}; // where standard output goes; empty: collected
};

// Runs exe with args and the given standard streams, and collects what it printed.
ProgramRun Run_Program(const std::filesystem::path& exe, const std::vector<std::string>& args,
                       const ProgramIo& io = {});

// A program running in the background until Wait.
class Program {
public:
    Program(const std::filesystem::path& exe, const std::vector<std::string>& args,
            const ProgramIo& io = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int pid() const { return pid_; }
    ProgramRun Wait();

private:
    TempDir capture_;
    int pid_ = -1;
    bool waited_ = false;
};

} // namespace tavrin::test
