// tavrin-factory: the editor.
#include "model/charmap.h"
#include "model/recovery_files.h"
#include "ui/language.h"
#include "ui/udg.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr int kUsageError = 2; // as tavrin-export

// Ends the program once the window has painted itself, so that a test can start the real
// program, installed or not, and know that it came up.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so that this paint is finished first.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }
};

struct CommandLine {
    bool quit_after_first_paint = false;
    std::optional<QString> file;
    std::optional<QString> screen;
};

// --help and --version are answered without a display (over ssh, in a build script), so they
// must be known before the window system is reached. --help-all lists the window system's own
// options, and so needs it.
bool Asks_Only_For_Text(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "-V" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

// Answers --help and --version (and exits); returns nullopt after reporting a usage error.
std::optional<CommandLine> Parse_Command_Line(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Editor for the 64-character set of the Sinclair ZX81."));
    const QCommandLineOption help = parser.addHelpOption();
    // -V as tavrin-export takes it; -v, Qt's own, stays for the scripts that already use it.
    const QCommandLineOption version(
        {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Displays version information."));
    parser.addOption(version);
    QCommandLineOption quit_after_first_paint(
        QStringLiteral("quit-after-first-paint"),
        QStringLiteral("Quit once the window has been painted (for tests)."));
    quit_after_first_paint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quit_after_first_paint);
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("ZX81 screen to open after start-up: a display file, 768 codes or the "
                       "display file of a ZX81 program file."),
        QStringLiteral("FILE"));
    parser.addOption(screen);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Character map to open after start-up, as OPEN reads it: a raw map, a PNG "
                       "picture, or any file the editor writes."),
        QStringLiteral("[FILE]"));

    const bool parsed = parser.parse(arguments);
    // Help and version win over mistakes elsewhere on the line, as in most programs.
    if (parser.isSet(version))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments); // only Qt itself lists its options
    if (parser.isSet(help))
        parser.showHelp();
    const QStringList positional = parser.positionalArguments();
    if (!parsed || positional.size() > 1) {
        const QString problem =
            parsed ? QStringLiteral("more than one FILE given") : parser.errorText();
        std::fprintf(stderr, "tavrin-factory: %s\n\n%s", qPrintable(problem),
                     qPrintable(parser.helpText()));
        return std::nullopt;
    }

    CommandLine line;
    line.quit_after_first_paint = parser.isSet(quit_after_first_paint);
    if (!positional.isEmpty())
        line.file = positional.constFirst();
    if (parser.isSet(screen))
        line.screen = parser.value(screen);
    return line;
}

// A failure goes to standard error, and to a message box where someone can read and close it.
void Tell(QMessageBox::Icon icon, const tavrin::Status& status, QWidget* parent) {
    std::fprintf(stderr, "tavrin-factory: %s\n", status.error().c_str());
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QMessageBox box(icon, QString::fromLatin1(tavrin::kWindowCaption),
                    QString::fromStdString(status.error()), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGXFSZ, SIG_IGN); // past `ulimit -f` a write fails with a message instead
    std::signal(SIGPIPE, SIG_IGN); // so does a write to a FIFO whose reader has gone
    QCoreApplication::setApplicationName(QStringLiteral("tavrin-factory"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVRIN_APP_ID));

    std::unique_ptr<QCoreApplication> app;
    if (Asks_Only_For_Text(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    const std::optional<CommandLine> line = Parse_Command_Line(QCoreApplication::arguments());
    if (!line || !qobject_cast<QApplication*>(app.get()))
        return kUsageError;
    // The window speaks the user's language; --help and the terminal's messages stay English.
    tavrin::Install_Translations(*app, QLocale::system());

    tavrin::Bytes map;
    if (tavrin::Status status = tavrin::Read_Original(tavrin::Executable_Dir(), map); !status) {
        Tell(QMessageBox::Critical, status, nullptr);
        return 1;
    }

    tavrin::UDG udg(std::move(map));
    udg.Enable_Recovery(tavrin::Recovery_Dir());
    QuitAfterFirstPaint quitter;
    if (line->quit_after_first_paint)
        udg.installEventFilter(&quitter);
    udg.show();

    // FILE, once the window stands: a failure leaves it on the ZX81's own set.
    if (line->file) {
        if (tavrin::Status status = udg.Open_At_Start(*line->file); !status)
            Tell(QMessageBox::Warning, status, &udg);
    }
    if (line->screen) {
        if (tavrin::Status status = udg.Open_Screen_At_Start(*line->screen); !status)
            Tell(QMessageBox::Warning, status, &udg);
    }
    // Once the window stands: the work of a run that crashed or was killed.
    QTimer::singleShot(0, &udg, [&udg] { udg.Offer_Recovered(); });

    return QCoreApplication::exec();
}
