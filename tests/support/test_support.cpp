/*
 * Shared test helpers: a temporary folder that removes itself, seeded random data, file and line
 * readers, and child processes. Program forks and execs a tool, feeds its input through a pipe and
 * sends its standard output and error to files; Wait reaps the child and reads those files back,
 * and Run_Program does both in one call. Run_Unprivileged runs a function in a forked child that
 * first gives up root. Failures in the parent throw std::runtime_error, and a child that cannot
 * set itself up exits with 127.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tavrin::test {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place inside tmpl's own buffer, so path_ takes the name it
    // actually created.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    // An unprivileged child must be able to enter it.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give write access back so that read-only entries can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::uint8_t> Read_Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Random_Bytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(engine() >> 24);
    return bytes;
}

ScreenCodes Random_Screen(std::uint32_t seed) {
    const std::vector<std::uint8_t> bytes = Random_Bytes(kScreenCells, seed);
    ScreenCodes codes{};
    std::transform(bytes.begin(), bytes.end(), codes.begin(),
                   [](std::uint8_t b) { return static_cast<std::uint8_t>(b & 0xBF); });
    return codes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A trailing newline adds no empty last line, but an empty line in the middle is kept.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void Write_Bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void Make_Read_Only(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

int Run_Unprivileged(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (geteuid() == 0) {
            // Root's own groups go too, or the child could still write as a member of them.
            if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
                _exit(127);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The result is body's exit code (its low 8 bits), 127 if the drop failed, or 128 if the child
    // did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Forks a child that exits at once and reaps it, so the returned pid names no running process, at
// least until the system reuses it.
long Dead_Pid() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

Program::Program(const fs::path& exe, const std::vector<std::string>& args, const ProgramIo& io) {
    const fs::path out_path = io.out.empty() ? capture_ / "out" : io.out;
    const fs::path err_path = capture_ / "err";
    // The input waits in a pipe; a program's input is small, well within what a pipe holds.
    int input[2] = {-1, -1};
    if (!io.input.empty()) {
        // The whole input is written before the fork, so the parent never blocks waiting for a
        // reader; a pipe above 64 KiB is grown to 1 MiB first. O_CLOEXEC keeps both ends out of
        // the exec'd program except the one dup2 copies onto descriptor 0.
        if (pipe2(input, O_CLOEXEC) != 0 ||
            (io.input.size() > 65536 && fcntl(input[1], F_SETPIPE_SZ, 1 << 20) < 0) ||
            write(input[1], io.input.data(), io.input.size()) !=
                static_cast<ssize_t>(io.input.size()))
            throw std::runtime_error("cannot give the program its input");
        // Closing the write end before the fork means the child inherits no writer, so it sees end
        // of file once the input is read.
        close(input[1]);
    }
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Without input the program reads /dev/null and gets end of file at once.
        const int in = input[0] >= 0 ? input[0] : open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 127 marks a program that never ran, which the start-up test's status below 126 check
        // relies on.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execv returns only when it fails.
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    if (input[0] >= 0)
        close(input[0]);
}

Program::~Program() {
    // A Program that was never waited on is killed and reaped, so no child outlives it.
    if (!waited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

ProgramRun Program::Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    auto text = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    };
    ProgramRun run;
    // A signal gives 128 plus its number, e.g. 137 for SIGKILL.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = text(capture_ / "out");
    run.err = text(capture_ / "err");
    return run;
}

ProgramRun Run_Program(const fs::path& exe, const std::vector<std::string>& args,
                       const ProgramIo& io) {
    // The temporary has already been waited on, so its destructor kills nothing.
    return Program(exe, args, io).Wait();
}

} // namespace tavrin::test
