// Reading and writing files: every kind of target the write routine can meet, and the sources a
// read must refuse or cap.
#include "model/fileio.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;
using test::kOtherUser;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;

namespace {

Bytes Pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 29 + seed);
    return bytes;
}

// The old file is the longer, so that a write in place must also cut it.
const Bytes kOld = Pattern(700, 1);
const Bytes kNew = Pattern(300, 2);

bool Is_Root() {
    return geteuid() == 0;
}

mode_t Umask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

void Must(bool done, const std::string& what) {
    if (!done)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Everything about one name that a write may change.
struct Entry {
    mode_t type = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t ino = 0;
    nlink_t nlink = 0;
    dev_t rdev = 0;
    std::string link;                // where a symbolic link points
    Bytes bytes;                     // an ordinary file's content
    std::optional<std::string> note; // its user.note attribute
};

// Every name under a folder, relative to it, never following links or opening nodes.
using Snapshot = std::map<std::string, Entry>;

Snapshot Take_Snapshot(const fs::path& folder) {
    Snapshot all;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        Must(lstat(item.path().c_str(), &st) == 0, "lstat " + item.path().string());
        Entry e;
        e.type = st.st_mode & S_IFMT;
        e.mode = st.st_mode & 07777;
        e.uid = st.st_uid;
        e.gid = st.st_gid;
        e.ino = st.st_ino;
        e.nlink = st.st_nlink;
        e.rdev = st.st_rdev;
        if (S_ISLNK(st.st_mode))
            e.link = fs::read_symlink(item.path()).string();
        if (S_ISREG(st.st_mode)) {
            e.bytes = Read_Bytes(item.path());
            char value[64];
            const ssize_t n = lgetxattr(item.path().c_str(), "user.note", value, sizeof value);
            if (n >= 0)
                e.note = std::string(value, static_cast<std::size_t>(n));
        }
        all[item.path().lexically_relative(folder).string()] = e;
    }
    return all;
}

// What differs between two snapshots, one line a difference; empty when none.
std::string Differences(const Snapshot& expected, const Snapshot& actual) {
    std::ostringstream out;
    for (const auto& [name, e] : expected)
        if (!actual.contains(name))
            out << name << ": gone\n";
    for (const auto& [name, a] : actual) {
        const auto it = expected.find(name);
        if (it == expected.end()) {
            out << name << ": appeared\n";
            continue;
        }
        const Entry& e = it->second;
        auto field = [&](const char* what, auto want, auto got) {
            if (want != got)
                out << name << ": " << what << " " << want << " became " << got << "\n";
        };
        field("type", e.type, a.type);
        field("mode", e.mode, a.mode);
        field("owner", e.uid, a.uid);
        field("group", e.gid, a.gid);
        field("inode", e.ino, a.ino);
        field("links", e.nlink, a.nlink);
        field("device", e.rdev, a.rdev);
        field("link", e.link, a.link);
        field("user.note", e.note.value_or("(none)"), a.note.value_or("(none)"));
        if (e.bytes != a.bytes)
            out << name << ": " << e.bytes.size() << " bytes became other " << a.bytes.size()
                << " bytes\n";
    }
    return out.str();
}

// How the target must come out of the write.
enum class Outcome {
    Replaced, // a new file under the name, with the old one's owner, group and mode
    InPlace,  // the same node, every name of it holding the new bytes
    Created,  // a new file where there was none, with the mode the umask leaves
    Refused,  // a failure, and nothing changed
};

// What a row set up: the path given to the writer, and where the bytes must land.
struct Scene {
    fs::path target{};
    fs::path file{};                   // the ordinary file that gets the bytes; empty: none
    std::function<Bytes()> received{}; // a reader's bytes, collected after the write
    std::string skip{};                // non-empty: the row cannot run here, and why
};

struct Row {
    const char* name;
    std::function<Scene(const fs::path& dir)> setup;
    bool as_other_user; // the write runs as user and group kOtherUser
    bool no_wait;
    Outcome outcome;
    const char* reason; // part of the failure message
};

// The write's outcome, seen from the process that asked for it.
struct Result {
    bool ok = false;
    std::string error;
};

Result Write_As(bool other_user, const fs::path& target, const Write_Options& options) {
    if (!other_user) {
        const Status status = Write_File(target, kNew, options);
        return {status.ok(), status.error()};
    }
    // The child hands its message back through a file in a folder of its own.
    TempDir box;
    fs::permissions(box.path(), fs::perms::all);
    const fs::path message = box / "message";
    const int code = test::Run_Unprivileged([&] {
        const Status status = Write_File(target, kNew, options);
        std::ofstream(message) << status.error();
        return status.ok() ? 0 : 1;
    });
    std::ifstream in(message);
    std::ostringstream text;
    text << in.rdbuf();
    if (code > 1)
        return {false, "the unprivileged child failed to run (" + std::to_string(code) + ")"};
    return {code == 0, text.str()};
}

std::string Needs_Root(const char* what) {
    return Is_Root() ? std::string() : std::string("needs root: ") + what;
}

void Make_Node(const fs::path& path, mode_t type, unsigned major_number, unsigned minor_number) {
    Must(mknod(path.c_str(), type | 0666, makedev(major_number, minor_number)) == 0,
         "mknod " + path.string());
}

void Own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    Must(lchown(path.c_str(), uid, gid) == 0, "chown " + path.string());
    if (!fs::is_symlink(path))
        Must(chmod(path.c_str(), mode) == 0, "chmod " + path.string());
}

// A file as a user other than the writer may find it.
Scene Others_File(const fs::path& dir, const char* folder_name, mode_t folder_mode, uid_t uid,
                  gid_t gid, mode_t mode) {
    if (!Is_Root())
        return {.skip = "needs root to act as two users"};
    const fs::path folder = dir / folder_name;
    fs::create_directory(folder);
    Own(folder, 0, 0, folder_mode);
    Write_Bytes(folder / "f.chr", kOld);
    Own(folder / "f.chr", uid, gid, mode);
    return {folder / "f.chr", folder / "f.chr"};
}

// What another user planted in a shared sticky folder, as /tmp is, for root to write; where the
// kernel's fs.<sysctl> protection is on, it refuses. plant makes it in the shared folder.
Scene Planted(const fs::path& dir, const char* sysctl,
              const std::function<Scene(const fs::path& shared)>& plant) {
    std::ifstream value(std::string("/proc/sys/fs/") + sysctl);
    int protect = 0;
    value >> protect;
    if (protect < 1)
        return {.skip = std::string("fs.") + sysctl + " is off: the kernel lets root through"};
    if (!Is_Root())
        return {.skip = Needs_Root("something owned by another user")};
    fs::create_directory(dir / "shared");
    Own(dir / "shared", 0, 0, 01777);
    return plant(dir / "shared");
}

Scene Fifo_Waited_For(const fs::path& dir) {
    Must(mkfifo((dir / "fifo").c_str(), 0644) == 0, "mkfifo");
    // The reader turns up when it likes; the writer waits for it, as `cat > fifo` does.
    auto got = std::make_shared<std::future<Bytes>>(
        std::async(std::launch::async, [fifo = dir / "fifo"] { return Read_Bytes(fifo); }));
    return {dir / "fifo", {}, [got] { return got->get(); }};
}

Scene Fifo_Being_Read(const fs::path& dir) {
    Must(mkfifo((dir / "fifo").c_str(), 0644) == 0, "mkfifo");
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Must(reader >= 0, "open the FIFO for reading");
    // The bytes wait in the pipe until the write is over.
    return {dir / "fifo", {}, [reader] {
                Bytes got(kNew.size() * 2);
                const ssize_t n = read(reader, got.data(), got.size());
                close(reader);
                got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                return got;
            }};
}

// A link as /dev/stdout is one, to /proc/self/fd/N, here to a pipe of ours.
Scene Link_To_Own_Pipe(const fs::path& dir) {
    int ends[2];
    Must(pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0, "pipe");
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), dir / "stdout");
    return {dir / "stdout", {}, [ends] {
                Bytes got(kNew.size() * 2);
                const ssize_t n = read(ends[0], got.data(), got.size());
                close(ends[0]);
                close(ends[1]);
                got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                return got;
            }};
}

Scene Socket(const fs::path& dir) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir / "sock").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    Must(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    close(fd); // the node stays
    return {dir / "sock"};
}

const Row kRows[] = {
    {"MissingFile",
     [](const fs::path& dir) {
         return Scene{dir / "new.chr", dir / "new.chr"};
     },
     false, false, Outcome::Created, nullptr},
    {"OrdinaryFileOfAnotherOwnerReplacedByRoot",
     [](const fs::path& dir) {
         Write_Bytes(dir / "f.chr", kOld);
         // Root can give the new file the old one's owner; anyone else writes their own.
         if (Is_Root())
             Own(dir / "f.chr", kOtherUser, kOtherUser, 0640);
         else
             fs::permissions(dir / "f.chr", fs::perms(0640));
         return Scene{dir / "f.chr", dir / "f.chr"};
     },
     false, false, Outcome::Replaced, nullptr},
    {"OwnFileOfAnUnprivilegedUser",
     [](const fs::path& dir) {
         Scene scene = Others_File(dir, "home", 0755, kOtherUser, kOtherUser, 0600);
         if (scene.skip.empty())
             Own(dir / "home", kOtherUser, kOtherUser, 0700);
         return scene;
     },
     true, false, Outcome::Replaced, nullptr},
    {"LongestValidName",
     [](const fs::path& dir) {
         std::string name = "x";
         while (name.size() < 255)
             name += "\xC3\xA9"; // é: a cut must not fall inside it
         Write_Bytes(dir / name, kOld);
         return Scene{dir / name, dir / name};
     },
     false, false, Outcome::Replaced, nullptr},
    {"NewName248Bytes",
     [](const fs::path& dir) {
         const std::string name(248, 'n');
         return Scene{dir / name, dir / name};
     },
     false, false, Outcome::Created, nullptr},
    {"NullDevice",
     [](const fs::path& dir) {
         if (!Is_Root())
             return Scene{.skip = Needs_Root("mknod")};
         Make_Node(dir / "null", S_IFCHR, 1, 3);
         return Scene{dir / "null"};
     },
     false, false, Outcome::InPlace, nullptr},
    {"FullDevice",
     [](const fs::path& dir) {
         if (!Is_Root())
             return Scene{.skip = Needs_Root("mknod")};
         Make_Node(dir / "full", S_IFCHR, 1, 7);
         return Scene{dir / "full"};
     },
     false, false, Outcome::Refused, "No space left on device"},
    {"FifoWaitedFor", Fifo_Waited_For, false, false, Outcome::InPlace, nullptr},
    {"FifoBeingReadWithoutWaiting", Fifo_Being_Read, false, true, Outcome::InPlace, nullptr},
    {"FifoNobodyReadsWithoutWaiting",
     [](const fs::path& dir) {
         Must(mkfifo((dir / "fifo").c_str(), 0644) == 0, "mkfifo");
         return Scene{dir / "fifo"};
     },
     false, true, Outcome::Refused, "no program is reading from this FIFO"},
    {"Socket", Socket, false, false, Outcome::Refused, "No such device or address"},
    {"LinkToAPipeLikeDevStdout", Link_To_Own_Pipe, false, false, Outcome::InPlace, nullptr},
    {"LinkToAnOrdinaryFile",
     [](const fs::path& dir) {
         Write_Bytes(dir / "real.chr", kOld);
         fs::permissions(dir / "real.chr", fs::perms(0604));
         fs::create_symlink("real.chr", dir / "link.chr");
         return Scene{dir / "link.chr", dir / "real.chr"};
     },
     false, false, Outcome::Replaced, nullptr},
    {"LinkPlantedByAnotherUserInAStickyFolder",
     [](const fs::path& dir) {
         return Planted(dir, "protected_symlinks", [&](const fs::path& shared) {
             Write_Bytes(dir / "mine.chr", kOld);
             fs::create_symlink("../mine.chr", shared / "trap");
             Own(shared / "trap", kOtherUser, kOtherUser, 0);
             return Scene{shared / "trap", dir / "mine.chr"};
         });
     },
     false, false, Outcome::Refused, "Permission denied"},
    // The first open of an existing target has O_CREAT, as `cat >`'s has, which is when the
    // kernel applies these two.
    {"FilePlantedByAnotherUserInAStickyFolder",
     [](const fs::path& dir) {
         return Planted(dir, "protected_regular", [](const fs::path& shared) {
             Write_Bytes(shared / "f.chr", kOld);
             Own(shared / "f.chr", kOtherUser, kOtherUser, 0666);
             return Scene{shared / "f.chr", shared / "f.chr"};
         });
     },
     false, false, Outcome::Refused, "Permission denied"},
    {"FifoPlantedByAnotherUserInAStickyFolder",
     [](const fs::path& dir) {
         return Planted(dir, "protected_fifos", [](const fs::path& shared) {
             Must(mkfifo((shared / "fifo").c_str(), 0666) == 0, "mkfifo");
             Own(shared / "fifo", kOtherUser, kOtherUser, 0666);
             return Scene{shared / "fifo"};
         });
     },
     false, true, Outcome::Refused, "Permission denied"},
    {"DanglingLinkToAMissingFile",
     [](const fs::path& dir) {
         fs::create_symlink("made.chr", dir / "link.chr");
         return Scene{dir / "link.chr", dir / "made.chr"};
     },
     false, false, Outcome::Created, nullptr},
    {"DanglingLinkIntoAMissingFolder",
     [](const fs::path& dir) {
         fs::create_symlink("nowhere/made.chr", dir / "link.chr");
         return Scene{dir / "link.chr"};
     },
     false, false, Outcome::Refused, "No such file or directory"},
    {"LinkLoop",
     [](const fs::path& dir) {
         fs::create_symlink("b", dir / "a");
         fs::create_symlink("a", dir / "b");
         return Scene{dir / "a"};
     },
     false, false, Outcome::Refused, "Too many levels of symbolic links"},
    {"FileWithTwoHardLinks",
     [](const fs::path& dir) {
         Write_Bytes(dir / "f.chr", kOld);
         fs::create_hard_link(dir / "f.chr", dir / "other-name.chr");
         return Scene{dir / "f.chr", dir / "f.chr"};
     },
     false, false, Outcome::InPlace, nullptr},
    {"FileWithAnExtendedAttribute",
     [](const fs::path& dir) {
         Write_Bytes(dir / "f.chr", kOld);
         if (setxattr((dir / "f.chr").c_str(), "user.note", "keep", 4, 0) != 0)
             return Scene{.skip = std::string("the temporary folder takes no user xattrs: ") +
                                  std::strerror(errno)};
         return Scene{dir / "f.chr", dir / "f.chr"};
     },
     false, false, Outcome::InPlace, nullptr},
    // setgid: the writer, a member of the group, could give a new file that bit but not the owner.
    {"SetgidGroupFileOfAnotherOwner",
     [](const fs::path& dir) { return Others_File(dir, "team", 0777, 0, kOtherUser, 02664); }, true,
     false, Outcome::InPlace, nullptr},
    {"FileOfAnotherOwnerAndGroup",
     [](const fs::path& dir) { return Others_File(dir, "open", 0777, 0, 0, 0666); }, true, false,
     Outcome::InPlace, nullptr},
    {"OwnFileInAFolderTheUserMayNotWrite",
     [](const fs::path& dir) {
         return Others_File(dir, "locked", 0755, kOtherUser, kOtherUser, 0644);
     },
     true, false, Outcome::InPlace, nullptr},
    {"ReadOnlyFileOfAnotherOwner",
     [](const fs::path& dir) { return Others_File(dir, "open", 0777, 0, 0, 0444); }, true, false,
     Outcome::Refused, "Permission denied"},
    {"Folder",
     [](const fs::path& dir) {
         fs::create_directory(dir / "folder");
         return Scene{dir / "folder"};
     },
     false, false, Outcome::Refused, "Is a directory"},
};

class WriteFile : public ::testing::TestWithParam<Row> {};

TEST_P(WriteFile, TargetComesOutAsAnOrdinaryWriteLeavesIt) {
    const Row& row = GetParam();
    TempDir dir;
    const Scene scene = row.setup(dir.path());
    if (!scene.skip.empty())
        GTEST_SKIP() << scene.skip;

    const Snapshot before = Take_Snapshot(dir.path());
    const Result result = Write_As(row.as_other_user, scene.target, {.no_wait = row.no_wait});
    const Bytes received = scene.received ? scene.received() : Bytes();
    const Snapshot after = Take_Snapshot(dir.path());

    // Every name stays what it was, save what the outcome changes: no temporary file is left,
    // no node changes its kind, no link stops being a link.
    Snapshot expected = before;
    const std::string file =
        scene.file.empty() ? "" : scene.file.lexically_relative(dir.path()).string();
    switch (row.outcome) {
    case Outcome::Refused:
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(scene.target.string()), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(row.reason), std::string::npos) << result.error;
        break;
    case Outcome::Replaced:
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(after.contains(file));
        EXPECT_NE(after.at(file).ino, before.at(file).ino) << "written in place, not replaced";
        expected[file].ino = after.at(file).ino;
        expected[file].bytes = kNew;
        break;
    case Outcome::InPlace:
        ASSERT_TRUE(result.ok) << result.error;
        for (auto& [name, e] : expected)
            if (!file.empty() && e.type == S_IFREG && e.ino == before.at(file).ino)
                e.bytes = kNew; // every name of the file
        break;
    case Outcome::Created:
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(after.contains(file)) << file;
        expected[file] = after.at(file);
        expected[file].bytes = kNew;
        expected[file].type = S_IFREG;
        expected[file].mode = 0666 & ~Umask();
        expected[file].nlink = 1;
        break;
    }
    EXPECT_EQ(Differences(expected, after), "");
    if (scene.received) {
        EXPECT_EQ(received, row.outcome == Outcome::Refused ? Bytes() : kNew);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteFile, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary file is noted while it exists, for the exporter's signal handler, and not after.
TEST(WriteFile, TheNoteOfTheTemporaryFileIsClearedWhenTheWriteEnds) {
    TempDir dir;
    Temp_Note note;
    Write_Bytes(dir / "f.chr", kOld);
    ASSERT_TRUE(Write_File(dir / "f.chr", kNew, {.temp_note = &note}).ok());
    EXPECT_EQ(static_cast<int>(note.armed), 0);
    EXPECT_EQ(std::string(note.name).rfind(".f.chr.", 0), 0u) << note.name;
    ASSERT_FALSE(Write_File(dir / "no-folder" / "f.chr", kNew, {.temp_note = &note}).ok());
    EXPECT_EQ(static_cast<int>(note.armed), 0);
    Remove_Noted_Temp(note); // nothing armed: nothing removed
    EXPECT_EQ(Read_Bytes(dir / "f.chr"), kNew);
}

// What a child process made of body: its exit status (-1 when it did not exit), and the message
// body left, handed back through a pipe (a file could be cut short by the child's own limits).
struct ChildRun {
    int code = -1;
    std::string message;
};

ChildRun In_Child(const std::function<int(std::string& message)>& body) {
    int ends[2];
    Must(pipe(ends) == 0, "pipe");
    const pid_t child = fork();
    Must(child >= 0, "fork");
    if (child == 0) {
        close(ends[0]);
        std::string message;
        const int code = body(message);
        const bool told = write(ends[1], message.data(), message.size()) >= 0;
        _exit(told ? code : 2);
    }
    close(ends[1]);
    ChildRun run;
    char chunk[256];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
        run.message.append(chunk, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    return run;
}

// An in-place write that fails part way cannot keep the old bytes: the message says so. The
// child may write only 100 bytes into any file (RLIMIT_FSIZE), so the write stops there.
TEST(WriteFile, AnInPlaceWriteThatFailsPartWaySaysTheFileMayBeIncomplete) {
    TempDir dir;
    Write_Bytes(dir / "f.chr", kOld);
    fs::create_hard_link(dir / "f.chr", dir / "g.chr"); // two names: written in place
    const ChildRun run = In_Child([&](std::string& error) {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const Status status = Write_File(dir / "f.chr", kNew);
        error = status.error();
        return status.ok() ? 0 : 1;
    });
    const std::string& error = run.message;
    ASSERT_EQ(run.code, 1) << error;
    EXPECT_NE(error.find((dir / "f.chr").string()), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_NE(error.find("may now be incomplete"), std::string::npos) << error;
}

// The window's write to a FIFO whose reader opened it and then stopped reading gives up, with a
// message, once nothing has been taken for the stall limit, instead of freezing the window.
TEST(WriteFile, WithoutWaitingAWriteToAStalledReaderIsGivenUp) {
    TempDir dir;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const Bytes recording = Pattern(2'600'000, 3); // as large as the window's wav export
    const Status status = Write_File(
        fifo, recording, {.no_wait = true, .stall_limit = std::chrono::milliseconds(100)});
    close(reader);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find(fifo.string()), std::string::npos) << status.error();
    EXPECT_NE(status.error().find("nothing more was taken for 100 ms"), std::string::npos)
        << status.error();
    EXPECT_NE(status.error().find(" of 2600000 bytes written"), std::string::npos)
        << status.error();
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
}

// Containers bind-mount single files: the rename over a mount point is refused (EBUSY), so the
// write goes in place, as `cat >`'s does, and leaves no temporary file. The mount is made in a
// child's own mount namespace, and seen only there.
TEST(WriteFile, ABindMountedTargetIsWrittenInPlace) {
    TempDir dir;
    const fs::path source = dir / "source.chr", target = dir / "target.chr";
    Write_Bytes(source, kOld);
    const Bytes under = Pattern(10, 3);
    Write_Bytes(target, under);
    constexpr int kCannotMount = 77;
    const ChildRun run = In_Child([&](std::string& message) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            message = std::string("cannot bind-mount a file in a mount namespace of its own: ") +
                      std::strerror(errno);
            return kCannotMount;
        }
        const Status status = Write_File(target, kNew);
        message = status.error();
        return status.ok() && Read_Bytes(target) == kNew ? 0 : 1;
    });
    if (run.code == kCannotMount)
        GTEST_SKIP() << run.message;
    ASSERT_EQ(run.code, 0) << run.message;
    EXPECT_EQ(Read_Bytes(source), kNew) << "the mounted file is written in place";
    EXPECT_EQ(Read_Bytes(target), under) << "the file under the mount stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "a temporary file was left";
}

// Reading: what the window refuses, and how much any read takes.
struct ReadRow {
    const char* name;
    std::function<fs::path(const fs::path& dir)> setup; // empty path: skip (needs root)
    std::size_t max_bytes;
    bool ordinary_only;
    std::optional<Bytes> expected; // nullopt: a failure
    const char* reason;
};

fs::path File_Of(const fs::path& dir, std::size_t size) {
    Write_Bytes(dir / "f", Pattern(size, 5));
    return dir / "f";
}

fs::path Zero_Device(const fs::path& dir) {
    if (!Is_Root())
        return {};
    Make_Node(dir / "zero", S_IFCHR, 1, 5);
    return dir / "zero";
}

fs::path Fifo(const fs::path& dir) {
    Must(mkfifo((dir / "fifo").c_str(), 0644) == 0, "mkfifo");
    return dir / "fifo";
}

const ReadRow kReadRows[] = {
    {"WholeFile", [](const fs::path& d) { return File_Of(d, 600); }, kWholeFile, true,
     Pattern(600, 5), nullptr},
    {"StartOfAFile", [](const fs::path& d) { return File_Of(d, 600); }, 512, false, Pattern(512, 5),
     nullptr},
    {"FileOfExactlyTheLimit", [](const fs::path& d) { return File_Of(d, kReadLimit); }, kWholeFile,
     true, Pattern(kReadLimit, 5), nullptr},
    {"FileOverTheLimit", [](const fs::path& d) { return File_Of(d, kReadLimit + 1); }, kWholeFile,
     false, std::nullopt, "more than 1 MiB"},
    {"EndlessDevice", Zero_Device, kWholeFile, false, std::nullopt, "more than 1 MiB"},
    {"StartOfAnEndlessDevice", Zero_Device, 512, false, Bytes(512, 0), nullptr},
    {"DeviceInTheWindow", Zero_Device, 512, true, std::nullopt,
     "it is a character device, not an ordinary file"},
    {"FifoWithoutAWriterInTheWindow", Fifo, kWholeFile, true, std::nullopt,
     "it is a FIFO, not an ordinary file"},
    {"FolderInTheWindow", [](const fs::path& d) { return d; }, kWholeFile, true, std::nullopt,
     "it is a folder, not an ordinary file"},
    {"Folder", [](const fs::path& d) { return d; }, kWholeFile, false, std::nullopt,
     "Is a directory"},
    {"MissingFile", [](const fs::path& d) { return d / "missing"; }, kWholeFile, true, std::nullopt,
     "No such file or directory"},
    {"LinkToAFileInTheWindow",
     [](const fs::path& d) {
         fs::create_symlink(File_Of(d, 20).filename(), d / "link");
         return d / "link";
     },
     kWholeFile, true, Pattern(20, 5), nullptr},
};

class ReadFile : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ReadFile, TakesWhatItMayAndRefusesTheRest) {
    const ReadRow& row = GetParam();
    TempDir dir;
    const fs::path path = row.setup(dir.path());
    if (path.empty())
        GTEST_SKIP() << "needs root: mknod";
    Bytes out{9, 9, 9};
    const Status status = Read_File(path, out, row.max_bytes, {.ordinary_only = row.ordinary_only});
    if (row.expected) {
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(out, *row.expected);
    } else {
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(row.reason), std::string::npos) << status.error();
        EXPECT_EQ(out, (Bytes{9, 9, 9}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ReadFile, ::testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// As filters do, the exporter reads a FIFO or pipe a program writes into.
TEST(ReadFile, FifoAndPipeGiveWhatTheWriterWrote) {
    TempDir dir;
    const fs::path fifo = Fifo(dir.path());
    std::thread writer([&] { Write_Bytes(fifo, kNew); });
    Bytes out;
    const Status status = Read_File(fifo, out);
    writer.join();
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(out, kNew);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], kOld.data(), kOld.size()), static_cast<ssize_t>(kOld.size()));
    close(ends[1]);
    ASSERT_TRUE(Read_Fd(ends[0], "standard input", out, 512).ok());
    close(ends[0]);
    EXPECT_EQ(out, Bytes(kOld.begin(), kOld.begin() + 512));
}

} // namespace
