#include "ui/file_commands.h"

#include "dialogs/Dialog_Frame.h"
#include "dialogs/clsCDEx.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "tests/support/test_support.h"
#include "ui/document.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Declared inside Qt's namespace so that argument-dependent lookup lets googletest find it for
// QString, and failing comparisons print the text in quotes instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;
using namespace tavrin;
using tavrin::test::Read_Bytes;
using tavrin::test::TempDir;
using tavrin::test::Write_Bytes;

// The four commands, by their actions: OPEN, SAVE, TXT and REM.
using Command = EditorActions::Id;
// kTxt is the listing action and kRem the loader action, so tables of cases can use the menu's
// names.
constexpr Command kOpen = EditorActions::kOpen, kSave = EditorActions::kSave,
                  kTxt = EditorActions::kListing, kRem = EditorActions::kLoader;

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Byte i is i*7+seed cut to 8 bits; for example, seed 3 gives 3, 10, 17, and at i=37 it gives 262,
// which becomes 6. Different seeds give different contents, so a file read or written can be told
// from the map that was there before.
Bytes Pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
}

// Counts the Dialog_Frame widgets still alive. Tests expect 0 once a command returns, so the frame
// that owns a dialog must be destroyed by then, even after a cancel.
int Live_Frames() {
    const QWidgetList widgets = QApplication::allWidgets();
    return static_cast<int>(std::count_if(widgets.begin(), widgets.end(), [](QWidget* w) {
        return qobject_cast<Dialog_Frame*>(w) != nullptr;
    }));
}

// The names in a folder, recursively, relative to it.
std::set<std::string> Files_In(const fs::path& folder) {
    // Folders count as entries too, which is why a case in ExtensionGoesOnlyOnAFileNameWithoutADot
    // expects "my.fonts" next to the written file.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// The number of the first line of a written listing.
int First_Line_Number(const fs::path& listing) {
    // Stream extraction reads the leading integer of the text and skips leading whitespace. It
    // leaves 0 when the text does not start with a number.
    const Bytes bytes = Read_Bytes(listing);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    int number = 0;
    text >> number;
    return number;
}

// What a dialog was shown with, seen from the user's side.
struct Shown {
    // filename is the name the dialog is offered first, and start is its InitDir.
    QString title, filter, filename;
    bool save = false;
    bool cancel_error = false;
    // True only when the owner is an invisible Dialog_Frame titled "Form1".
    bool owner_is_hidden_frame = false;
    QString start; // the folder it opened in
};

// The window's file commands on a map of our own, with a stand-in user: each dialog takes the
// next choice (a path, or nullopt for Cancel), the input box the next answer.
class FileCommandsTest : public ::testing::Test {
protected:
    // The chooser ignores the dialog's contents beyond recording them, and returns nullopt
    // (Cancel) whenever `choice` is empty. The input box checks that every question is asked with
    // the same prompt, title and default "8000", counts the question in `asked`, and returns
    // `answer`, where nullopt stands for Cancel.
    FileCommandsTest() {
        commands.Dialog().Set_Chooser([this](const clsCDEx& dialog, bool save) {
            const auto* frame = qobject_cast<Dialog_Frame*>(dialog.hOwner);
            shown.push_back(
                {dialog.DialogTitle, dialog.Filter, dialog.Filename, save, dialog.CancelError,
                 frame && !frame->isVisible() && frame->windowTitle() == "Form1", dialog.InitDir});
            return choice ? std::optional(Q(*choice)) : std::nullopt;
        });
        commands.Set_Input_Box(
            [this](const QString& prompt, const QString& title, const QString& default_answer) {
                ++asked;
                EXPECT_EQ(prompt, QStringLiteral("Numero de ligne de départ;"));
                EXPECT_EQ(title, QStringLiteral("Numérotation:"));
                EXPECT_EQ(default_answer, QStringLiteral("8000"));
                return answer;
            });
    }

    // The chooser and input box read `choice` and `answer` while commands.Run executes, so both
    // are set first. The default answer of "8000" is the one Expected_Output assumes for listings.
    Outcome Run(Command index, std::optional<fs::path> chosen,
                std::optional<QString> typed = QStringLiteral("8000")) {
        choice = std::move(chosen);
        answer = std::move(typed);
        return commands.Run(index);
    }

    // Builds the expected REM output from the template under app_dir. A failure is reported
    // through EXPECT, and the bytes built so far are still returned.
    Bytes Loader_For(const Bytes& map) {
        Bytes out;
        EXPECT_TRUE(Loader_Bytes(Read_Bytes(Loader_Template_Path(app_dir)), map, out).ok());
        return out;
    }

    const Bytes& Map() const { return document.Map(); }

    // Members are initialised in declaration order: dir, app_dir and document must exist before
    // commands is built from them. Two tests reassign app_dir after construction and expect the
    // commands to use the new folder.
    TempDir dir;
    fs::path app_dir = Executable_Dir();
    Document document{Pattern(kMapSize, 3)};
    FileCommands commands{document, app_dir};
    std::optional<fs::path> choice;
    std::optional<QString> answer;
    std::vector<Shown> shown;
    int asked = 0;
};

// Before each size, Replace_Map resets the map to Pattern(kMapSize, 3), so both runs start from
// the same map. Only the first min(size, kMapSize) bytes are compared, and the map keeps its
// length whatever the file's size.
TEST_F(FileCommandsTest, OpenReadsAtMostTheMapLength) {
    for (const std::size_t size : {600u, 300u}) {
        SCOPED_TRACE(size);
        const Bytes before = Pattern(kMapSize, 3);
        document.Replace_Map(before, QStringLiteral("Back"));
        const Bytes file = Pattern(size, 100);
        Write_Bytes(dir / "font.bin", file);

        const auto outcome = Run(kOpen, dir / "font.bin");

        EXPECT_FALSE(outcome.ended_early);
        EXPECT_EQ(outcome.error, QString());
        ASSERT_EQ(Map().size(), kMapSize);
        const std::size_t read = std::min(size, kMapSize);
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + read, Map().begin()));
        // Reading must leave the file on disk byte for byte as it was.
        EXPECT_EQ(Read_Bytes(dir / "font.bin"), file);
    }
    // One dialog per loop pass; both passes show the same settings, so the first is checked.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Load UDG character map..."));
    EXPECT_EQ(shown[0].filter, QStringLiteral("UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr"));
    EXPECT_EQ(shown[0].filename, QString());
    EXPECT_FALSE(shown[0].save);
    EXPECT_TRUE(shown[0].cancel_error);
    EXPECT_TRUE(shown[0].owner_is_hidden_frame);
    EXPECT_EQ(Live_Frames(), 0);
}

TEST_F(FileCommandsTest, OpenOfAMissingFileSaysSoAndKeepsTheMap) {
    const Bytes before = Map();
    const auto outcome = Run(kOpen, dir / "gone");

    EXPECT_FALSE(outcome.ended_early);
    EXPECT_TRUE(outcome.error.contains(Q(dir / "gone"))) << outcome.error.toStdString();
    EXPECT_EQ(Map(), before);
    // An empty folder also shows that OPEN creates nothing while failing.
    EXPECT_TRUE(Files_In(dir.path()).empty()); // no "gone.Chr" looked for or made either
}

// The file must equal the map exactly, so a 1000-byte file loses its tail rather than keeping
// bytes past the map.
TEST_F(FileCommandsTest, SaveReplacesALongerFileWithTheMap) {
    Write_Bytes(dir / "set.chr", Pattern(1000, 9));
    const auto outcome = Run(kSave, dir / "set.chr");

    EXPECT_FALSE(outcome.ended_early);
    EXPECT_EQ(outcome.error, QString());
    EXPECT_EQ(Read_Bytes(dir / "set.chr"), Map());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Save UDG character map..."));
    EXPECT_EQ(shown[0].filter, QStringLiteral("UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr"));
    EXPECT_TRUE(shown[0].save);
}

// Only REM offers a starting name, "Loader.p". After a cancel, the dialog object still holds that
// starting name, and TXT never asks for a line number because its dialog comes first.
TEST_F(FileCommandsTest, CancelledDialogTouchesNothing) {
    const struct {
        Command index;
        const char* initial_name;
    } cases[] = {{kOpen, ""}, {kSave, ""}, {kTxt, ""}, {kRem, "Loader.p"}};
    Write_Bytes(dir / "keep.chr", {1, 2, 3});
    const Bytes before = Map();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        shown.clear();
        const auto outcome = Run(c.index, std::nullopt);

        EXPECT_TRUE(outcome.ended_early);
        EXPECT_EQ(outcome.error, QString());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].filename, QString::fromUtf8(c.initial_name));
        EXPECT_TRUE(shown[0].owner_is_hidden_frame);
        EXPECT_EQ(commands.Dialog().Filename, QString::fromUtf8(c.initial_name));
        EXPECT_EQ(Live_Frames(), 0);
    }
    // No input box was asked across all four cancelled commands.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Map(), before);
    EXPECT_EQ(Files_In(dir.path()), std::set<std::string>{"keep.chr"});
    EXPECT_EQ(Read_Bytes(dir / "keep.chr"), (Bytes{1, 2, 3}));
}

// A dot counts only in the last name component: "my.fonts/set" still gets ".Chr". SAVE adds
// ".Chr", TXT ".txt" and REM ".p", and the dialog's Filename is updated to the name actually
// written.
TEST_F(FileCommandsTest, ExtensionGoesOnlyOnAFileNameWithoutADot) {
    const struct {
        Command index;
        const char* typed;
        const char* written;
    } cases[] = {
        {kSave, "set", "set.Chr"},
        {kSave, "set.bin", "set.bin"},
        {kSave, "my.fonts/set", "my.fonts/set.Chr"},
        {kSave, "my.fonts/set.chr", "my.fonts/set.chr"},
        {kTxt, "chars", "chars.txt"},
        {kTxt, "my.fonts/chars", "my.fonts/chars.txt"},
        {kRem, "game", "game.p"},
        {kRem, "Loader.P", "Loader.P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh folder per case keeps Files_In down to the new file and "my.fonts".
        const TempDir folder;
        fs::create_directory(folder / "my.fonts");
        const auto outcome = Run(c.index, folder / c.typed);

        EXPECT_FALSE(outcome.ended_early);
        EXPECT_EQ(outcome.error, QString());
        EXPECT_EQ(commands.Dialog().Filename, Q(folder / c.written));
        EXPECT_EQ(Files_In(folder.path()), (std::set<std::string>{"my.fonts", c.written}));
    }
}

// Unlike the saving commands, OPEN adds no extension to a name without a dot.
TEST_F(FileCommandsTest, OpenTakesANameWithoutADotAsTyped) {
    const Bytes file = Pattern(kMapSize, 50);
    Write_Bytes(dir / "plain", file);
    const auto outcome = Run(kOpen, dir / "plain");

    EXPECT_EQ(outcome.error, QString());
    EXPECT_EQ(commands.Dialog().Filename, Q(dir / "plain"));
    EXPECT_EQ(Map(), file);
}

TEST_F(FileCommandsTest, ExportsWriteTheMapInTheirFormats) {
    // Both existing files are longer than anything written, so equality proves they were replaced
    // whole.
    Write_Bytes(dir / "old.txt", Pattern(20000, 1));
    Write_Bytes(dir / "old.p", Pattern(5000, 1));

    ASSERT_EQ(Run(kTxt, dir / "old.txt", QStringLiteral("8000")).error, QString());
    EXPECT_EQ(Read_Bytes(dir / "old.txt"), [&] {
        const std::string text = Listing_Text(Map(), 8000);
        return Bytes(text.begin(), text.end());
    }());
    ASSERT_EQ(Run(kRem, dir / "old.p").error, QString());
    EXPECT_EQ(Read_Bytes(dir / "old.p"), Loader_For(Map()));

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title,
              QStringLiteral(
                  "Save UDG character map in stand-alone ZxBasic format ('Poke' used chars)..."));
    EXPECT_EQ(shown[0].filter, QStringLiteral("ZxBASIC files (*.txt)|*.txt"));
    EXPECT_EQ(
        shown[1].title,
        QStringLiteral("Save UDG character map in P file loader (in &h2000-&h2200 segment)..."));
    EXPECT_EQ(shown[1].filter, QStringLiteral("ZxBASIC files (*.P)|*.P"));
    EXPECT_EQ(shown[1].filename, QStringLiteral("Loader.p"));
    // Only TXT asks for a first line number.
    EXPECT_EQ(asked, 1);
}

// Worked expectations from the table: spaces inside the number are dropped (" 8 000" gives 8000),
// halves round to even (7.5 and 8.5 both give 8), "&H1F40" is hexadecimal 1*4096+15*256+4*16 =
// 8000, "1E3" is 1000, trailing letters stop the number, and an empty answer gives 0.
TEST_F(FileCommandsTest, AnswerGivesTheFirstLine) {
    const struct {
        const char* answer;
        int first_line;
    } cases[] = {
        {"8000", 8000},   {"", 0},       {"100abc", 100},    {" 8 000", 8000},
        {"7.5", 8},       {"8.5", 8},    {"8000.5", 8000},   {"-5", -5},
        {"&H1F40", 8000}, {"1E3", 1000}, {"-32768", -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto outcome = Run(kTxt, dir / "list.txt", QString::fromUtf8(c.answer));
        ASSERT_EQ(outcome.error, QString());
        EXPECT_EQ(First_Line_Number(dir / "list.txt"), c.first_line);
    }
}

// -32768 is accepted while 32768, -32769 and 1E9 are refused as out of range. Each answer runs
// once with no list.txt and once with an existing one: neither a refusal nor a cancel may create
// or change the file. The error must name the answer and "list.txt", since the extension was added
// to "list".
TEST_F(FileCommandsTest, NoListingWithoutAUsableAnswer) {
    const Bytes existing = Pattern(100, 4);
    const struct {
        std::optional<QString> answer;
        bool cancelled;
    } cases[] = {
        {std::nullopt, true},
        {QStringLiteral("32768"), false},
        {QStringLiteral("-32769"), false},
        {QStringLiteral("1E9"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("Cancel").toStdString());
        for (const bool exists : {false, true}) {
            fs::remove(dir / "list.txt");
            if (exists)
                Write_Bytes(dir / "list.txt", existing);
            const auto outcome = Run(kTxt, dir / "list", c.answer);

            EXPECT_EQ(outcome.ended_early, c.cancelled);
            if (!c.cancelled) {
                EXPECT_TRUE(outcome.error.contains(QStringLiteral("out of range")));
                EXPECT_TRUE(outcome.error.contains(*c.answer));
                EXPECT_TRUE(outcome.error.contains(Q(dir / "list.txt")));
            } else {
                EXPECT_EQ(outcome.error, QString());
            }
            EXPECT_EQ(fs::exists(dir / "list.txt"), exists);
            if (exists) {
                EXPECT_EQ(Read_Bytes(dir / "list.txt"), existing);
            }
        }
    }
}

// The second dialog shows an empty filename even though OPEN left a path in the same object, so
// each command sets its own title, filter and name.
TEST_F(FileCommandsTest, OneDialogObjectTakesEachCommandsSettings) {
    const clsCDEx* first = &commands.Dialog();
    Write_Bytes(dir / "font.chr", Pattern(kMapSize, 8));
    ASSERT_EQ(Run(kOpen, dir / "font.chr").error, QString());
    ASSERT_EQ(Run(kTxt, std::nullopt).ended_early, true);

    EXPECT_EQ(&commands.Dialog(), first);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title,
              QStringLiteral(
                  "Save UDG character map in stand-alone ZxBasic format ('Poke' used chars)..."));
    EXPECT_EQ(shown[1].filter, QStringLiteral("ZxBASIC files (*.txt)|*.txt"));
    EXPECT_EQ(shown[1].filename, QString());
    EXPECT_TRUE(shown[1].save);
}

// The platform's input box, answered and cancelled as a user would.
TEST_F(FileCommandsTest, PlatformInputBoxAsksForTheFirstLine) {
    commands.Set_Input_Box(nullptr);
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        fs::remove(dir / "list.txt");
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no input box";
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Numérotation:"));
            EXPECT_EQ(box->labelText(), QStringLiteral("Numero de ligne de départ;"));
            EXPECT_EQ(box->textValue(), QStringLiteral("8000"));
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            box->setTextValue(QStringLiteral("100"));
            accept ? box->accept() : box->reject();
        });
        const auto outcome = Run(kTxt, dir / "list.txt");

        EXPECT_TRUE(seen);
        EXPECT_EQ(outcome.ended_early, !accept);
        EXPECT_EQ(outcome.error, QString());
        ASSERT_EQ(fs::exists(dir / "list.txt"), accept);
        if (accept) {
            EXPECT_EQ(First_Line_Number(dir / "list.txt"), 100);
        }
    }
}

// A folder that is a regular file cannot take a file; the error names the target.
TEST_F(FileCommandsTest, UnwritableTargetIsReportedAndTheMapKept) {
    // A regular file named "notes" stands where each command's folder should be.
    Write_Bytes(dir / "notes", {7});
    const Bytes before = Map();
    for (const Command index : {kSave, kTxt, kRem}) {
        SCOPED_TRACE(index);
        const auto outcome = Run(index, dir / "notes" / "out");
        EXPECT_FALSE(outcome.ended_early);
        EXPECT_TRUE(outcome.error.contains(Q(dir / "notes"))) << outcome.error.toStdString();
        EXPECT_EQ(Read_Bytes(dir / "notes"), Bytes{7});
    }
    EXPECT_EQ(Map(), before);
}

// Without root's privileges an existing file of someone else's stays as it was.
TEST_F(FileCommandsTest, FileTheUserMayNotWriteStaysAsItWas) {
    const struct {
        Command index;
        const char* name;
    } cases[] = {{kSave, "kept.chr"}, {kTxt, "kept.txt"}, {kRem, "kept.p"}};
    const Bytes existing = Pattern(700, 2);
    for (const auto& c : cases) {
        Write_Bytes(dir / c.name, existing);
        tavrin::test::Make_Read_Only(dir / c.name);
    }
    const int failures = tavrin::test::Run_Unprivileged([&] {
        int failed = 0;
        for (const auto& c : cases) {
            const auto outcome = Run(c.index, dir / c.name);
            if (outcome.ended_early || !outcome.error.contains(Q(dir / c.name)))
                ++failed;
        }
        return failed;
    });
    EXPECT_EQ(failures, 0);
    for (const auto& c : cases)
        EXPECT_EQ(Read_Bytes(dir / c.name), existing) << c.name;
}

// The dialogs open in the application's folder where the user may write there, as they always
// have; installed (/usr/bin) it is not so, and they open in the folder of the last file read or
// written in this run, else in the user's home.
TEST_F(FileCommandsTest, DialogsOpenWhereTheUserMaySave) {
    const fs::path writable_app_dir = app_dir;
    for (const char* folder : {"app", "maps", "out"})
        fs::create_directory(dir / folder);
    Write_Bytes(dir / "maps" / "a.chr", Pattern(kMapSize, 2));
    fs::permissions(dir / "out", fs::perms::all);
    tavrin::test::Make_Read_Only(dir / "app");
    app_dir = dir / "app"; // what the commands take as the application's folder from now on
    const QString home = QDir::homePath();
    const int wrong = tavrin::test::Run_Unprivileged([&] {
        int failed = 0;
        const auto expect_start = [&](const QString& folder, int bit) {
            // A cancelled OPEN reads nothing and only reports, through shown.back().start, where
            // the next dialog opens.
            Run(kOpen, std::nullopt); // cancelled: only where it opened counts
            if (shown.back().start != folder)
                failed |= bit;
        };
        expect_start(home, 1);
        Run(kOpen, dir / "maps" / "a.chr");
        expect_start(Q(dir / "maps"), 2);
        Run(kSave, dir / "out" / "b.chr");
        expect_start(Q(dir / "out"), 4);
        // A failed OPEN must not move the start folder, which stays at SAVE's folder.
        Run(kOpen, dir / "maps" / "missing.chr"); // nothing read
        expect_start(Q(dir / "out"), 8);
        if (!commands.Open_Map(dir / "maps" / "a.chr")) // dropped, or named on the command line
            failed |= 32;
        expect_start(Q(dir / "maps"), 16);
        return failed;
    });
    EXPECT_EQ(wrong, 0) << "wrong start (bits): 1 at first, 2 after OPEN, 4 after SAVE, 8 after "
                           "a failed OPEN, 16 after a dropped file (32: not read)";

    // Where the user may write, the dialogs open in the application's folder whatever was read.
    app_dir = writable_app_dir;
    // With a writable application folder, the start is app_dir even after reading from "maps".
    ASSERT_EQ(Run(kOpen, dir / "maps" / "a.chr").error, QString());
    Run(kOpen, std::nullopt);
    EXPECT_EQ(shown.back().start, Q(app_dir));
}

// A FIFO with a reader that is there before anything is written, as the window needs one.
class FifoReader {
public:
    // Opening the read end with O_NONBLOCK succeeds without a writer, so the reader exists before
    // the command opens the FIFO to write. The thread retries on EAGAIN while no data is there,
    // and stops at end of file or on any other error.
    explicit FifoReader(fs::path path) : path_(std::move(path)) {
        EXPECT_EQ(mkfifo(path_.c_str(), 0644), 0);
        fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
        // Until a writer has come, poll waits; after it has gone, it reports the hang-up.
        thread_ = std::thread([this] {
            char chunk[4096];
            for (;;) {
                pollfd ready{fd_, POLLIN, 0};
                poll(&ready, 1, -1);
                const ssize_t n = read(fd_, chunk, sizeof chunk);
                if (n > 0)
                    got_.insert(got_.end(), chunk, chunk + n);
                else if (n == 0 || errno != EAGAIN)
                    break;
            }
        });
    }
    ~FifoReader() { Take(); }

    // What the reader got; a writer that never came counts as none.
    Bytes Take() {
        // Opening and closing a write end gives a thread still waiting for its first writer a
        // hang-up, so join cannot block. If the writer already came and went, the thread has ended
        // and the nudge is harmless. A second Take finds the thread joined and returns the same
        // bytes, and got_ is only read after the join.
        if (thread_.joinable()) {
            const int nudge = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (nudge >= 0)
                close(nudge);
            thread_.join();
            close(fd_);
        }
        return got_;
    }

private:
    fs::path path_;
    int fd_ = -1;
    std::thread thread_;
    Bytes got_;
};

bool Is_Fifo(const fs::path& path) {
    return fs::symlink_status(path).type() == fs::file_type::fifo;
}

// What each export writes for the map.
Bytes Expected_Output(Command index, const Bytes& map, const Bytes& loader) {
    // The default answer of Run (8000) makes TXT's expected output Listing_Text(map, 8000).
    if (index == kSave)
        return map;
    if (index == kTxt) {
        const std::string text = Listing_Text(map, 8000);
        return Bytes(text.begin(), text.end());
    }
    return loader;
}

TEST_F(FileCommandsTest, ExportsReachAFifoThatIsBeingRead) {
    for (const Command index : {kSave, kTxt, kRem}) {
        SCOPED_TRACE(index);
        // The FIFO is made by the reader, so the previous pass's FIFO is removed before the next
        // mkfifo.
        const fs::path fifo = dir / "out.fifo"; // a dot: no extension is added
        FifoReader reader(fifo);
        const auto outcome = Run(index, fifo);
        EXPECT_EQ(outcome.error, QString());
        EXPECT_EQ(reader.Take(), Expected_Output(index, Map(), Loader_For(Map())));
        // The write must go through the FIFO, not replace it with an ordinary file.
        EXPECT_TRUE(Is_Fifo(fifo));
        fs::remove(fifo);
    }
}

// A FIFO with nothing behind it, as a file to open, to write or as the loader template: each
// command fails at once with a message, and leaves the FIFO and the map as they were.
TEST_F(FileCommandsTest, TheWindowNeverWaitsOnAFifo) {
    const fs::path fifo = dir / "out.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const Bytes before = Map();
    const struct {
        Command index;
        const char* reason;
    } cases[] = {
        {kOpen, "it is a FIFO, not an ordinary file"},
        {kSave, "no program is reading from this FIFO"},
        {kTxt, "no program is reading from this FIFO"},
        {kRem, "no program is reading from this FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto outcome = Run(c.index, fifo);
        EXPECT_FALSE(outcome.ended_early);
        EXPECT_TRUE(outcome.error.contains(Q(fifo))) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.reason)))
            << outcome.error.toStdString();
        EXPECT_TRUE(Is_Fifo(fifo));
    }
    EXPECT_EQ(Map(), before);

    // A FIFO stands where REM reads its template. The command must name the template, refuse it
    // rather than wait on it, and write no game.p.
    const TempDir app;
    fs::create_directory(app / "DATAS");
    ASSERT_EQ(mkfifo((app / "DATAS" / "Blank-LOADER.BIN").c_str(), 0644), 0);
    app_dir = app.path();
    const auto outcome = Run(kRem, dir / "game.p");
    EXPECT_TRUE(outcome.error.contains(Q(app / "DATAS" / "Blank-LOADER.BIN")))
        << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("it is a FIFO, not an ordinary file")));
    EXPECT_FALSE(fs::exists(dir / "game.p"));
}

// Devices: written in place as `cat > device` would, never opened as a map.
TEST_F(FileCommandsTest, DevicesAreWrittenInPlaceAndNeverReadAsAMap) {
    // mknod needs root, so the test is skipped without it. The nodes use the device numbers of
    // Linux's null and full devices: the first takes every write, and the second fails every write
    // with "No space left on device", which must reach the message.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: mknod";
    const fs::path null_node = dir / "null.dev", full_node = dir / "full.dev";
    ASSERT_EQ(mknod(null_node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(full_node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    for (const Command index : {kSave, kTxt, kRem}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Run(index, null_node).error, QString());
        const auto full = Run(index, full_node);
        EXPECT_TRUE(full.error.contains(Q(full_node))) << full.error.toStdString();
        EXPECT_TRUE(full.error.contains(QStringLiteral("No space left on device")))
            << full.error.toStdString();
    }
    const Bytes before = Map();
    // Even a device that reads as empty is refused by OPEN as not an ordinary file, and the map
    // stays as it was.
    const auto opened = Run(kOpen, null_node);
    EXPECT_TRUE(
        opened.error.contains(QStringLiteral("it is a character device, not an ordinary file")))
        << opened.error.toStdString();
    EXPECT_EQ(Map(), before);
    for (const fs::path& node : {null_node, full_node})
        EXPECT_EQ(fs::symlink_status(node).type(), fs::file_type::character) << node;
}

} // namespace
