// The ZX81 screen window on a 1280x1024 screen, run at scales 1 and 2 (QT_SCALE_FACTOR): its
// zoom never takes it off the screen's available area.
#include "tests/support/editor_test.h"
#include "ui/screen_link.h"
#include "ui/screen_view.h"
#include "ui/screen_window.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin {
namespace {

class SmallScreen : public test::EditorTest {
protected:
    void SetUp() override {
        scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR");
        ASSERT_TRUE(scale == 1 || scale == 2) << "run with QT_SCALE_FACTOR 1 or 2";
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(),
                  QRect(0, 0, 1280 / scale, 1024 / scale))
            << "not the 1280x1024 screen of tests/data";
        Load_Default_Map();
        Make_Window();
        udg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(udg.get()));
        QTest::keyClick(udg.get(), Qt::Key_F2);
        window = udg->findChild<ScreenLink*>()->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        view = window->View();
    }

    QString Status() const { return window->findChild<QLabel*>("SetStatus")->text(); }

    int scale = 0;
    ScreenWindow* window = nullptr;
    ScreenView* view = nullptr;
};

// Opened beside the editor at 2x (scale 1) or over it (scale 2), then zoomed in and out by its
// keys: the frame stays inside the available area, and where the next zoom would not fit the
// zoom stops and the status line says why.
TEST_F(SmallScreen, ZoomNeverTakesTheScreenWindowOffTheScreen) {
    const QRect area = window->screen()->availableGeometry();
    // At 4x the picture alone is 1088 x 832 pixels: it fits 1280 x 1024, not 640 x 512, where
    // 3x (816 wide) does not fit either.
    const int largest = scale == 1 ? 4 : 2;
    if (scale == 1) {
        EXPECT_GT(window->frameGeometry().left(), udg->frameGeometry().right())
            << "not beside the editor";
    }

    // Up past 4x, then down to 1x; the zoom follows up to the largest that fits.
    const Qt::Key keys[] = {Qt::Key_unknown, Qt::Key_Plus,  Qt::Key_Plus, Qt::Key_Plus,
                            Qt::Key_Minus,   Qt::Key_Minus, Qt::Key_Minus};
    int zoom = 2;
    for (const Qt::Key key : keys) {
        if (key != Qt::Key_unknown) {
            QTest::keyClick(view, key, Qt::ControlModifier);
            zoom = std::clamp(zoom + (key == Qt::Key_Plus ? 1 : -1), 1, largest);
        }
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " at scale " << scale);
        ASSERT_EQ(view->Zoom(), zoom);
        EXPECT_EQ(view->size(), view->Size_At(zoom));
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " off " << area.width() << "x" << area.height();
        EXPECT_EQ(window->Zoom_In_Action()->isEnabled(), zoom < largest);
        const QString why = QStringLiteral("Zoom %1×: %2× would not fit on the screen")
                                .arg(largest)
                                .arg(largest + 1);
        EXPECT_EQ(Status().contains(why), largest < 4 && zoom == largest) << Status().toStdString();
    }

    // Asked for directly, as the key does: the same stop.
    window->Set_Zoom(4);
    EXPECT_EQ(view->Zoom(), largest);
    EXPECT_TRUE(area.contains(window->frameGeometry()));
}

} // namespace
} // namespace tavrin
