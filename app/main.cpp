#include "model/charmap.h"
#include "ui/udg.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    tavrin::ModMain state;
    if (tavrin::Status status = tavrin::Load_Original(state); !status) {
        std::fprintf(stderr, "tavrin-factory: %s\n", status.error().c_str());
        // Headless platforms have nobody to read or close a message box.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::critical(nullptr, QString::fromLatin1(tavrin::kWindowCaption),
                                  QString::fromStdString(status.error()));
        return 1;
    }

    tavrin::UDG udg(state);
    udg.show();
    return app.exec();
}
