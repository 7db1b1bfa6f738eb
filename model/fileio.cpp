#include "model/fileio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace tavrin {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // close() with its error, which reports a failed write on some file systems.
    int close() { return ::close(release()) == 0 ? 0 : errno; }

private:
    int fd_;
};

using Clock = std::chrono::steady_clock;

// False when the deadline passed first; no deadline: wait as long as it takes.
bool Wait_Until_Ready(int fd, short events, std::optional<Clock::time_point> deadline = {}) {
    pollfd ready{fd, events, 0};
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            timeout =
                static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
        }
        const int n = ::poll(&ready, 1, timeout);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true; // the write that follows says what is wrong
    }
}

// 0 on success, else the errno value; written, when given, counts the bytes written. A write that
// takes no byte counts as a failure: retrying it could loop for ever. A descriptor that takes
// nothing (EAGAIN) is waited for, for ever without a stall limit, else ETIMEDOUT once stall has
// passed without a byte taken.
int Write_All(int fd, std::span<const std::uint8_t> data, std::size_t* written = nullptr,
              std::optional<std::chrono::milliseconds> stall = {}) {
    std::size_t local = 0;
    std::size_t& done = written ? *written : local;
    done = 0;
    std::optional<Clock::time_point> deadline;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) { // full, or a descriptor another program left non-blocking
                if (stall && !deadline)
                    deadline = Clock::now() + *stall;
                if (!Wait_Until_Ready(fd, POLLOUT, deadline))
                    return ETIMEDOUT;
                continue;
            }
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
        deadline.reset(); // progress: the wait starts again
    }
    return 0;
}

std::string Duration_Text(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

int Clear_Nonblock(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// "it is a FIFO, not an ordinary file", and so on.
std::string Not_Ordinary(mode_t mode) {
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISDIR(mode)  ? "a folder"
                                        : nullptr;
    return kind ? std::string("it is ") + kind + ", not an ordinary file"
                : std::string("it is not an ordinary file");
}

bool Same_File(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Extended attributes or ACLs that a new file would not get. SELinux labels every file, and a new
// file in the same folder gets the same label, so that one does not count.
bool Has_Xattrs(int fd) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return false; // none, or a file system without them
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got < 0)
        return true; // they changed meanwhile: there are some
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        if (names.compare(at, end - at, "security.selinux") != 0)
            return true;
        at = end + 1;
    }
    return false;
}

fs::path Folder_Of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A folder we may create and rename files in; without read permission (a drop-box folder) it is
// still usable, only not syncable.
Fd Open_Folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return Fd(fd);
}

// Cuts name to at most size bytes without splitting a UTF-8 sequence.
std::string Cut_Utf8(const std::string& name, std::size_t size) {
    if (name.size() <= size)
        return name;
    while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80)
        --size;
    return name.substr(0, size);
}

std::string Random_Suffix() {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned> counter{0};
        auto mix = static_cast<unsigned long long>(
                       std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<unsigned long long>(::getpid()) << 20) ^ counter++;
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += kDigits[b % (sizeof kDigits - 1)];
    return suffix;
}

// A file's folder, open, and its name there.
struct Place {
    Fd folder;
    fs::path folder_path;
    std::string name;
};

// The hidden temporary file beside a target, noted for signal handlers while it exists.
class Temp {
public:
    explicit Temp(Temp_Note& note) : note_(note) {}
    ~Temp() { Remove(); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;

    // 0, or the errno value. The name is ".<target name>.XXXXXX", the target name cut so that the
    // whole never needs more room than the folder gives a name: any valid target name works.
    int Create(const Place& place, mode_t mode) {
        long name_max = ::fpathconf(place.folder.get(), _PC_NAME_MAX);
        if (name_max <= 0 || name_max > NAME_MAX)
            name_max = NAME_MAX;
        constexpr std::size_t kAdded = 8; // "." before, "." and six characters after
        if (static_cast<std::size_t>(name_max) <= kAdded)
            return ENAMETOOLONG;
        const std::string base = Cut_Utf8(place.name, static_cast<std::size_t>(name_max) - kAdded);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = "." + base + "." + Random_Suffix();
            std::memcpy(note_.name, name.c_str(), name.size() + 1);
            note_.dir_fd = place.folder.get();
            // Armed before the file exists, so that no signal finds it there unnoted. Only for
            // the moment after a clash with an existing random name could the handler remove a
            // file that is not ours, and then only one of the same hidden random form.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            note_.armed = 1;
            const int fd = ::openat(place.folder.get(), note_.name,
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd >= 0) {
                fd_.reset(fd);
                folder_ = place.folder.get();
                return 0;
            }
            const int error = errno;
            note_.armed = 0;
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    Fd& fd() { return fd_; }
    const char* name() const { return note_.name; }

    // After the rename the temporary name is gone: nothing is left to remove.
    void Renamed() {
        note_.armed = 0;
        folder_ = -1;
    }

    // 0, or the errno value of a removal that failed.
    int Remove() {
        if (folder_ < 0)
            return 0;
        fd_.reset();
        const int result = ::unlinkat(folder_, note_.name, 0) == 0 || errno == ENOENT ? 0 : errno;
        note_.armed = 0;
        folder_ = -1;
        return result;
    }

private:
    Temp_Note& note_;
    Fd fd_;
    int folder_ = -1;
};

class Writer {
public:
    Writer(const fs::path& path, std::span<const std::uint8_t> data, const Write_Options& options)
        : path_(path), data_(data), nonblock_(options.no_wait ? O_NONBLOCK : 0),
          stall_limit_(options.stall_limit),
          note_(options.temp_note ? *options.temp_note : own_note_) {}

    Status Run() {
        if (path_.empty())
            return Status::Failure("Cannot write a file without a name");
        // Something else may take the name while we write; we then look again, a few times.
        for (int attempt = 1;; ++attempt) {
            raced_ = false;
            Status status = Try();
            if (!raced_ || attempt == 3)
                return status;
        }
    }

private:
    Status Fail(int error) const {
        return Status::Failure(File_Error("write", path_, Reason(error)));
    }
    Status Fail(const std::string& reason) const {
        return Status::Failure(File_Error("write", path_, reason));
    }
    Status Raced() {
        raced_ = true;
        return Fail("another program changed it while it was being written");
    }

    std::string Open_Reason(int error) const {
        std::string reason = Reason(error);
        struct stat st {};
        if (error == ENXIO && ::stat(path_.c_str(), &st) == 0) {
            if (S_ISFIFO(st.st_mode))
                reason += " (no program is reading from this FIFO)";
            else if (S_ISSOCK(st.st_mode))
                reason += " (a socket cannot be written as a file)";
        }
        return reason;
    }

    Status Try() {
        // A new file is made through a temporary file: O_CREAT below must only ever meet an
        // existing one, which it leaves as it is but for the kernel's sticky-folder checks.
        struct stat before {};
        if (::stat(path_.c_str(), &before) != 0 && errno == ENOENT)
            return Create();
        // The kernel decides what the path names, links and their protection included.
        Fd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | nonblock_, 0666));
        if (fd.get() < 0)
            return Fail(Open_Reason(errno));
        struct stat st {};
        if (const int error = Settle(fd, st))
            return Fail(error);
        if (!Same_File(st, before)) // made or replaced since: look again
            return Raced();
        return S_ISREG(st.st_mode) ? Replace(fd, st) : In_Place(fd, st);
    }

    // What a file just opened is. An ordinary file goes back to waiting writes; a FIFO or a
    // device opened without waiting stays so, and In_Place gives it stall_limit_ at most.
    // 0, or the error.
    int Settle(const Fd& fd, struct stat& st) const {
        if (::fstat(fd.get(), &st) != 0)
            return errno;
        return nonblock_ && S_ISREG(st.st_mode) ? Clear_Nonblock(fd.get()) : 0;
    }

    // The path names nothing: a new file, or the file a dangling link names.
    Status Create() {
        struct stat lst {};
        if (::lstat(path_.c_str(), &lst) == 0)
            return S_ISLNK(lst.st_mode) ? Create_Through_Link() : Raced();
        if (errno != ENOENT)
            return Fail(errno);
        Fd folder = Open_Folder(Folder_Of(path_));
        if (folder.get() < 0)
            return Fail(errno);
        Place place{std::move(folder), Folder_Of(path_), path_.filename().string()};
        if (place.name.empty() || place.name == "." || place.name == "..")
            return Fail(EISDIR);
        Temp temp(note_);
        if (const int error = temp.Create(place, 0666)) // the umask and default ACLs apply
            return Fail(error);
        return Fill_And_Rename(place, temp, nullptr);
    }

    // As an ordinary write does: open with O_CREAT through the link, which the kernel may refuse.
    Status Create_Through_Link() {
        Fd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | nonblock_, 0666));
        if (fd.get() < 0)
            return Fail(Open_Reason(errno));
        struct stat st {};
        if (const int error = Settle(fd, st))
            return Fail(error);
        if (!S_ISREG(st.st_mode) || st.st_size != 0) // it was made meanwhile, by someone else
            return S_ISREG(st.st_mode) ? Replace(fd, st) : In_Place(fd, st);

        // We made this empty file: should filling it fail, it goes again.
        std::error_code ec;
        const fs::path made = fs::read_symlink("/proc/self/fd/" + std::to_string(fd.get()), ec);
        Status status = Replace(fd, st);
        struct stat now {};
        if (!status && !ec && ::lstat(made.c_str(), &now) == 0 && Same_File(now, st))
            ::unlink(made.c_str());
        return status;
    }

    // The folder and name under which the open file fd is reached: the path's own, or through a
    // link the name of the file the kernel found. nullopt when that entry is not this file.
    std::optional<Place> Place_Of(int fd, const struct stat& st) const {
        struct stat lst {};
        if (::lstat(path_.c_str(), &lst) != 0)
            return std::nullopt;
        fs::path file = path_;
        if (S_ISLNK(lst.st_mode)) {
            std::error_code ec;
            file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
            if (ec || !file.is_absolute())
                return std::nullopt;
        }
        Place place{Open_Folder(Folder_Of(file)), Folder_Of(file), file.filename().string()};
        struct stat here {};
        if (place.folder.get() < 0 || place.name.empty() || place.name == "." ||
            place.name == ".." ||
            ::fstatat(place.folder.get(), place.name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0 ||
            !Same_File(here, st))
            return std::nullopt;
        return place;
    }

    // True when the temporary file now has the owner, group and mode of the file it replaces,
    // and no attributes of its own.
    static bool Takes_Identity(int temp, const struct stat& st) {
        struct stat now {};
        if (::fstat(temp, &now) != 0)
            return false;
        if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
            ::fchown(temp, st.st_uid, st.st_gid) != 0)
            return false;
        // After the chown, which clears set-id bits; the kernel may still drop a setgid bit.
        if (::fchmod(temp, st.st_mode & 07777) != 0 || ::fstat(temp, &now) != 0)
            return false;
        return now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
               (now.st_mode & 07777) == (st.st_mode & 07777) && !Has_Xattrs(temp);
    }

    // An ordinary file: replaced whole through a temporary file where nothing of it is lost that
    // way, otherwise written in place.
    Status Replace(Fd& fd, const struct stat& st) {
        if (st.st_nlink != 1 || Has_Xattrs(fd.get()))
            return In_Place(fd, st);
        std::optional<Place> place = Place_Of(fd.get(), st);
        if (!place)
            return In_Place(fd, st);
        Temp temp(note_);
        if (const int error = temp.Create(*place, 0600)) {
            if (error == EACCES || error == EPERM) // a folder the writer may not write
                return In_Place(fd, st);
            return Fail(error);
        }
        if (!Takes_Identity(temp.fd().get(), st)) {
            if (const int error = temp.Remove())
                return Fail(Temp_Left(*place, temp, error));
            return In_Place(fd, st);
        }
        return Fill_And_Rename(*place, temp, &st, &fd);
    }

    std::string Temp_Left(const Place& place, const Temp& temp, int error) const {
        return "the temporary file " + Quoted(place.folder_path / temp.name()) +
               " could not be removed: " + Reason(error);
    }

    Status Discard(const Place& place, Temp& temp, Status status) const {
        if (const int error = temp.Remove())
            return Status::Failure(status.error() + "; " + Temp_Left(place, temp, error));
        return status;
    }

    // Fills the temporary file and renames it to the place's name: over `existing`, open as
    // target, which must still be there, or, with no existing file, only if the name is still
    // free.
    Status Fill_And_Rename(const Place& place, Temp& temp, const struct stat* existing,
                           Fd* target = nullptr) {
        int error = Write_All(temp.fd().get(), data_);
        if (!error && ::fsync(temp.fd().get()) != 0)
            error = errno;
        if (!error)
            error = temp.fd().close();
        if (error)
            return Discard(place, temp, Fail(error));

        const int folder = place.folder.get();
        if (existing) {
            struct stat here {};
            if (::fstatat(folder, place.name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0 ||
                !Same_File(here, *existing))
                return Discard(place, temp, Raced());
            if (::renameat(folder, temp.name(), folder, place.name.c_str()) != 0) {
                error = errno;
                // A mount point (a file bind-mounted over, as containers do) takes no rename,
                // but is written as `cat >` writes it.
                if ((error != EBUSY && error != EXDEV) || !target)
                    return Discard(place, temp, Fail(error));
                if (const int left = temp.Remove())
                    return Fail(Temp_Left(place, temp, left));
                return In_Place(*target, *existing);
            }
        } else if (::renameat2(folder, temp.name(), folder, place.name.c_str(), RENAME_NOREPLACE) !=
                   0) {
            error = errno;
            // A file system without the flag: the name was free a moment ago.
            if ((error == EINVAL || error == ENOSYS) &&
                ::renameat(folder, temp.name(), folder, place.name.c_str()) != 0)
                error = errno;
            else if (error == EINVAL || error == ENOSYS)
                error = 0;
            if (error == EEXIST)
                return Discard(place, temp, Raced());
            if (error)
                return Discard(place, temp, Fail(error));
        }
        temp.Renamed();
        // So that the rename survives a power cut. The file is in place whatever this says.
        ::fsync(folder);
        return Status::Ok();
    }

    // Written where it stands: every name, the owner, the group, the mode and the attributes stay.
    Status In_Place(Fd& fd, const struct stat& st) {
        const bool regular = S_ISREG(st.st_mode);
        const auto size = static_cast<off_t>(data_.size());
        // Claim the room first, so that a full disk fails before any old byte is overwritten.
        if (regular && size > 0 && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            return Fail(errno);
        std::size_t written = 0;
        const bool waits = nonblock_ && !regular; // Settle left such a descriptor non-blocking
        int error = Write_All(fd.get(), data_, &written,
                              waits ? std::optional(stall_limit_) : std::nullopt);
        if (error == ETIMEDOUT && waits)
            return Fail("nothing more was taken for " + Duration_Text(stall_limit_) + " (" +
                        std::to_string(written) + " of " + std::to_string(data_.size()) +
                        " bytes written): whatever reads it has stopped reading");
        bool touched = written > 0;
        if (!error && regular && ::ftruncate(fd.get(), size) != 0) {
            error = errno;
            touched = true;
        }
        if (!error && (regular || S_ISBLK(st.st_mode)) && ::fsync(fd.get()) != 0)
            error = errno;
        const int closed = fd.close();
        if (!error)
            error = closed;
        if (!error)
            return Status::Ok();
        // Say so when the old bytes are no longer whole.
        if (regular && touched)
            return Fail(Reason(error) +
                        " (it was being written in place and may now be incomplete)");
        return Fail(error);
    }

    const fs::path& path_;
    std::span<const std::uint8_t> data_;
    const int nonblock_;
    const std::chrono::milliseconds stall_limit_;
    Temp_Note own_note_;
    Temp_Note& note_;
    bool raced_ = false;
};

} // namespace

std::string File_Error(const char* verb, const fs::path& path, const std::string& reason) {
    return std::string("Cannot ") + verb + " " + Quoted(path) + ": " + reason;
}

Status Read_Fd(int fd, const std::string& what, Bytes& out, std::size_t max_bytes) {
    const bool whole = max_bytes == kWholeFile;
    // One byte past the limit tells a source that holds more.
    const std::size_t cap = whole ? kReadLimit + 1 : max_bytes;
    Bytes data;
    std::uint8_t chunk[65536];
    while (data.size() < cap) {
        const std::size_t want = std::min(sizeof chunk, cap - data.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                Wait_Until_Ready(fd, POLLIN);
                continue;
            }
            return Status::Failure("Cannot read " + what + ": " + Reason(errno));
        }
        if (n == 0)
            break;
        data.insert(data.end(), chunk, chunk + n);
    }
    if (whole && data.size() > kReadLimit)
        return Status::Failure("Cannot read " + what + ": it holds more than 1 MiB (" +
                               std::to_string(kReadLimit) + " bytes), more than any ZX81 file");
    out = std::move(data);
    return Status::Ok();
}

Status Read_File(const fs::path& path, Bytes& out, std::size_t max_bytes,
                 const Read_Options& options) {
    if (options.ordinary_only) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return Status::Failure(File_Error("open", path, Reason(errno)));
        if (!S_ISREG(st.st_mode))
            return Status::Failure(File_Error("open", path, Not_Ordinary(st.st_mode)));
    }
    // Without blocking: should a FIFO have taken the file's place since, the open must not wait.
    const int nonblock = options.ordinary_only ? O_NONBLOCK : 0;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | nonblock));
    if (fd.get() < 0)
        return Status::Failure(File_Error("open", path, Reason(errno)));
    if (options.ordinary_only) {
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            return Status::Failure(File_Error("open", path, Reason(errno)));
        if (!S_ISREG(st.st_mode))
            return Status::Failure(File_Error("open", path, Not_Ordinary(st.st_mode)));
        if (const int error = Clear_Nonblock(fd.get()))
            return Status::Failure(File_Error("open", path, Reason(error)));
    }
    return Read_Fd(fd.get(), Quoted(path), out, max_bytes);
}

void Remove_Noted_Temp(Temp_Note& note) {
    if (note.armed) {
        ::unlinkat(note.dir_fd, note.name, 0);
        note.armed = 0;
    }
}

Status Write_File(const fs::path& path, std::span<const std::uint8_t> data,
                  const Write_Options& options) {
    return Writer(path, data, options).Run();
}

Status Write_Fd(int fd, const std::string& what, std::span<const std::uint8_t> data) {
    if (const int error = Write_All(fd, data))
        return Status::Failure("Cannot write " + what + ": " + Reason(error));
    return Status::Ok();
}

} // namespace tavrin
