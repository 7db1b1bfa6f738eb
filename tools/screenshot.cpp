// Draws the editor window as it stands at start-up, headless, into a PNG file.
//   tavrin-screenshot OUT.png
#include "model/charmap.h"
#include "ui/udg.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin-screenshot OUT.png\n");
        return 2;
    }
    // Unless the user has chosen a platform, Qt draws offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    tavrin::Bytes map;
    // The window starts from the original map read from the executable's directory. Without it the
    // program stops with status 1.
    if (tavrin::Status status = tavrin::Read_Original(tavrin::Executable_Dir(), map); !status) {
        std::fprintf(stderr, "tavrin-screenshot: %s\n", status.error().c_str());
        return 1;
    }
    tavrin::UDG udg(std::move(map));
    udg.show();
    // Pending layout and paint events run before grab, so the image shows the finished window.
    QApplication::processEvents();

    if (!udg.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
