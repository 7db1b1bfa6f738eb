#include "model/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace tavrin {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool Write_All(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t New_File_Mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string File_Error(const char* verb, const fs::path& path, const std::string& reason) {
    return std::string("Cannot ") + verb + " \"" + path.string() + "\": " + reason;
}

Status Read_File(const fs::path& path, Bytes& out, std::size_t max_bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Status::Failure(File_Error("open", path, Reason(errno)));

    Bytes data;
    std::uint8_t chunk[65536];
    while (data.size() < max_bytes) {
        const std::size_t want = std::min(sizeof chunk, max_bytes - data.size());
        const ssize_t n = ::read(fd.get(), chunk, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Status::Failure(File_Error("read", path, Reason(errno)));
        }
        if (n == 0)
            break;
        data.insert(data.end(), chunk, chunk + n);
    }
    out = std::move(data);
    return Status::Ok();
}

Status Write_File_Atomic(const fs::path& path, std::span<const std::uint8_t> data) {
    if (path.empty())
        return Status::Failure("Cannot write a file without a name");

    // Write through a symbolic link to the file it names, as an ordinary write would.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            target = resolved;
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return Status::Failure(File_Error("write", path, Reason(EISDIR)));
        // Renaming would replace a file the user may not write: refuse as writing it would.
        if (::access(target.c_str(), W_OK) != 0)
            return Status::Failure(File_Error("write", path, Reason(errno)));
    }

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        return Status::Failure(File_Error("write", path, Reason(errno)));

    const mode_t mode = exists ? (existing.st_mode & 07777) : New_File_Mode();
    // The replacement keeps the owner of the file it replaces where we may give it (as root).
    if (exists && ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
        // Not ours to give: the file becomes the writer's, as any editor's save would.
    }
    const bool written =
        Write_All(fd.get(), data) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
    int error = errno;
    const bool closed = ::close(fd.release()) == 0;
    if (written && !closed)
        error = errno;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        if (written && closed)
            error = errno;
        ::unlink(temp.c_str());
        return Status::Failure(File_Error("write", path, Reason(error)));
    }
    return Status::Ok();
}

} // namespace tavrin
