#pragma once

#include "model/status.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace tavrin {

using Bytes = std::vector<std::uint8_t>;

// No ZX81 file comes near this (the machine addresses 64 KiB), so a read of a whole file stops
// here: an endless source such as /dev/zero is refused instead of filling memory.
inline constexpr std::size_t kReadLimit = std::size_t{1} << 20;

// Read_File's max_bytes for "the whole file", refused when it holds more than kReadLimit.
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

struct Read_Options {
    // Refuse what is not an ordinary file (a FIFO, a device, a folder) without ever waiting on it:
    // the window must not freeze on a source with nothing behind it.
    bool ordinary_only = false;
};

// Reads at most max_bytes from the start of the file into out; the rest stays unread. With
// kWholeFile it reads the whole file and refuses one of more than kReadLimit bytes. On failure out
// is left as it was.
Status Read_File(const std::filesystem::path& path, Bytes& out, std::size_t max_bytes = kWholeFile,
                 const Read_Options& options = {});

// The same from a descriptor that is already open (the exporter's standard input). what names the
// source in messages, e.g. "standard input".
Status Read_Fd(int fd, const std::string& what, Bytes& out, std::size_t max_bytes = kWholeFile);

// Where the writer notes its temporary file while the file exists, so that a signal handler can
// remove it. Plain data only: Remove_Noted_Temp may run inside a signal handler.
struct Temp_Note {
    volatile std::sig_atomic_t armed = 0;
    int dir_fd = -1;
    char name[NAME_MAX + 1] = {};
};

// Removes the noted temporary file, if there is one. Async-signal-safe.
void Remove_Noted_Temp(Temp_Note& note);

struct Write_Options {
    // Never block, as the window needs: a FIFO that no program reads fails at once instead of
    // waiting for a reader, and a FIFO or device that stops taking bytes fails after stall_limit
    // without progress. The command line waits, as `cat > fifo` does.
    bool no_wait = false;
    std::chrono::milliseconds stall_limit{2000};
    // Told of the temporary file while it exists; nullptr: nobody needs to know.
    Temp_Note* temp_note = nullptr;
};

// Writes data to path as an ordinary write would, and never replaces what is not ours to replace:
// - a missing file, or an ordinary file with one link whose owner, group and mode the writer can
//   give a new file, in a folder the writer may write: written to a hidden temporary file beside
//   it, synced, renamed over it, and the folder synced. The file is then either wholly old or
//   wholly new, also after a crash.
// - any other ordinary file (more than one link, extended attributes or ACLs, an owner or group
//   the writer cannot give, a folder the writer may not write): written in place (no truncation at
//   open, write, truncate to the new length, sync), so that every name, the owner, the group, the
//   mode and the attributes stay. This is not atomic.
// - a file that cannot be renamed over (a bind mount: EBUSY or EXDEV): written in place.
// - a FIFO, a device, /dev/stdout: written in place, the node stays what it is.
// - symbolic links are followed by the kernel, as by any open(): where it refuses (a link planted
//   in a sticky folder, fs.protected_symlinks), so does this; a dangling link gets its file made.
//   An existing target is opened as `cat >` opens it, with O_CREAT, so that the kernel's
//   protection of files and FIFOs that another user planted in a sticky folder
//   (fs.protected_regular, fs.protected_fifos) refuses it as it refuses `cat >`.
// Failures name the file and the reason, change nothing (except an in-place write that failed
// part way) and leave no temporary file behind.
Status Write_File(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                  const Write_Options& options = {});

// Writes all of data to a descriptor that is already open (the exporter's standard output); what
// names it in messages.
Status Write_Fd(int fd, const std::string& what, std::span<const std::uint8_t> data);

// "Cannot <verb> "<path>": <reason>", the one message shape for file failures.
std::string File_Error(const char* verb, const std::filesystem::path& path,
                       const std::string& reason);

} // namespace tavrin
