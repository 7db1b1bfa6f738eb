/*
 * Stores and later finds the unsaved work of each run. Recovery_Dir picks the folder from the
 * environment, Make_Private_Dir creates it, and Recovery_File names each file after the pid of the
 * writing process. On a later start, Find_Recovered parses those names back and groups the files
 * by pid. It keeps only the runs that Is_Running no longer finds, so live runs keep their files.
 */
#include "model/recovery_files.h"

#include "model/fileio.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

constexpr std::string_view kPrefix = "recovery-";

// "recovery-1234.chr": 1234 and ".chr"; pid 0 for any other name.
std::pair<long, std::string> Parse_Name(const std::string& name) {
    if (!name.starts_with(kPrefix))
        return {0, {}};
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    // Refuses "recovery-.chr" (no digits), "recovery-0.chr" or a minus sign (pid not positive),
    // and "recovery-12" or "recovery-12x" (no dot right after the digits). The extension is
    // everything from the dot on.
    if (error != std::errc() || end == first || pid <= 0 || end == last || *end != '.')
        return {0, {}};
    return {pid, std::string(end, last)};
}

} // namespace

fs::path Recovery_Dir(const char* xdg_state_home, const char* home) {
    // An empty XDG_STATE_HOME is not absolute, so it falls through to HOME just like an unset one.
    if (xdg_state_home && fs::path(xdg_state_home).is_absolute())
        return fs::path(xdg_state_home) / "tavrin-factory";
    if (home && *home)
        return fs::path(home) / ".local" / "state" / "tavrin-factory";
    return {};
}

fs::path Recovery_Dir() {
    return Recovery_Dir(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

Status Make_Private_Dir(const fs::path& dir) {
    if (dir.empty())
        return Status::Failure("Cannot keep unsaved work: neither XDG_STATE_HOME nor HOME is set");
    fs::path made;
    // Creates each prefix of the path in turn: for "/a/b" it tries "/", then "/a", then "/a/b".
    // EEXIST is accepted at every step.
    for (const fs::path& part : dir) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return Status::Failure(File_Error("make the folder", made, std::strerror(errno)));
    }
    struct stat info {};
    // mkdir also reports EEXIST when a plain file holds the name, so only this stat proves that
    // dir is a folder.
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Status::Failure(File_Error("make the folder", dir, "it is not a folder"));
    return Status::Ok();
}

fs::path Recovery_File(const fs::path& dir, long pid, std::string_view extension) {
    return dir / (std::string(kPrefix) + std::to_string(pid) + std::string(extension));
}

bool Is_Running(long pid, std::string_view program) {
    // Signal 0 only tests whether the process exists; EPERM means it exists but belongs to another
    // user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n < 0)
        return errno != ENOENT; // ENOENT: gone meanwhile, or a zombie; else we may not look
    // readlink writes no terminator, so exactly n bytes are taken.
    std::string exe(target, static_cast<std::size_t>(n));
    // The program file was replaced (an upgrade) while the run went on.
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.ends_with(kDeleted))
        exe.resize(exe.size() - kDeleted.size());
    // Only the file name is compared, so the same program started from another folder still counts
    // as running.
    return fs::path(exe).filename() == program;
}

std::vector<Recovered_Run> Find_Recovered(const fs::path& dir, std::string_view program,
                                          long self) {
    std::map<long, Recovered_Run> runs;
    std::error_code error;
    // With an error_code, a missing or unreadable dir gives an empty loop and an empty result
    // instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        const auto [pid, extension] = Parse_Name(entry.path().filename().string());
        if (pid == 0 || !entry.is_regular_file(error))
            continue;
        // std::map gathers every file of one pid into a single run.
        Recovered_Run& run = runs[pid];
        run.pid = pid;
        run.files[extension] = entry.path();
        // A run's time is its newest file, starting from file_time_type::min.
        run.time = std::max(run.time, entry.last_write_time(error));
    }
    std::vector<Recovered_Run> over;
    for (auto& [pid, run] : runs)
        if (pid == self || !Is_Running(pid, program))
            over.push_back(std::move(run));
    // Newest first; ranges::sort is not stable, so runs with equal times come in no set order.
    std::ranges::sort(over, std::ranges::greater{}, &Recovered_Run::time);
    return over;
}

} // namespace tavrin
