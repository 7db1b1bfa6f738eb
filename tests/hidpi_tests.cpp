// The editor window at twice the scale on a 1280x1024 screen, as QT_SCALE_FACTOR=2 gives it.
#include "model/charmap.h"
#include "tests/support/test_support.h"
#include "ui/command_bar.h"
#include "ui/icons.h"
#include "ui/picker.h"
#include "ui/screen_fit.h"
#include "ui/udg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace tavrin {
namespace {

// Set before main makes the QApplication.
const bool kScaledScreen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRIN_SCREEN_CONFIG);
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// Character c as the button must show it at device pixels: each of its 8x8 pixels a square of
// 4x4, pure ink or paper.
QImage Sharp_Picture(const Bytes& map, int c) {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y,
                           (map[static_cast<std::size_t>(8 * c + y / 4)] >> (7 - x / 4)) & 1
                               ? qRgb(0, 0, 0)
                               : qRgb(255, 255, 255));
    return image;
}

bool Contains(const QImage& big, const QImage& small) {
    for (int top = 0; top + small.height() <= big.height(); ++top)
        for (int left = 0; left + small.width() <= big.width(); ++left)
            if (big.copy(left, top, small.width(), small.height()) == small)
                return true;
    return false;
}

class ScaledWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kScaledScreen);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 512))
            << "the screen is not the scaled 1280x1024 one";
        ASSERT_TRUE(Read_Original(test::Datas_Dir().parent_path(), map).ok());
        udg = std::make_unique<UDG>(map);
        udg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(udg.get()));
    }

    Bytes map;
    std::unique_ptr<UDG> udg;
};

TEST_F(ScaledWindow, StaysInsideTheScreensAvailableArea) {
    const QRect area = udg->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(udg->geometry()))
        << "window " << udg->geometry().y() << "+" << udg->height() << " in " << area.height();
}

TEST_F(ScaledWindow, ThumbnailsAreDrawnSharp) {
    auto* picker = udg->findChild<Picker*>("Toolbar1");
    ASSERT_TRUE(picker);
    for (int c : {0, 7, 38, 63}) {
        SCOPED_TRACE(c);
        QToolButton* button = picker->Button(c + 1);
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.devicePixelRatio(), 2.0);
        EXPECT_TRUE(Contains(shown, Sharp_Picture(map, c)))
            << "the thumbnail is smoothed or missing";
    }
}

// Whether icon's wholly opaque pixels show, exactly, somewhere in big.
bool Shows_Opaque_Pixels(const QImage& big, const QImage& icon) {
    const QImage want = icon.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + want.height() <= big.height(); ++top)
        for (int left = 0; left + want.width() <= big.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < want.height(); ++y)
                for (int x = 0; same && x < want.width(); ++x)
                    same = qAlpha(want.pixel(x, y)) < 255 ||
                           big.pixel(left + x, top + y) == want.pixel(x, y);
            if (same)
                return true;
        }
    return false;
}

// The command bar's pictures are drawn from their SVG at 32 x 32 device pixels, not blown up
// from 16 x 16: every pixel the picture covers wholly shows its colour exactly, so no edge that
// lies on a whole pixel is smoothed into a grey.
TEST_F(ScaledWindow, CommandBarPicturesAreDrawnSharp) {
    auto* bar = udg->findChild<CommandBar*>("Toolbar2");
    ASSERT_TRUE(bar);
    const std::pair<int, const char*> enabled[] = {
        {1, "new"},  {2, "open"}, {3, "save"}, {5, "copy"}, {8, "del"},
        {10, "inv"}, {11, "sh"},  {12, "sv"},  {14, "txt"}, {15, "rem"}};
    for (const auto& [index, name] : enabled) {
        SCOPED_TRACE(name);
        const QImage shown =
            bar->Button(index)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.devicePixelRatio(), 2.0);
        const QImage picture = Render_Icon(QString::fromLatin1(name), QSize(32, 32));
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(Shows_Opaque_Pixels(shown, picture)) << "the picture is smoothed or missing";
    }
}

TEST(FitInside, MovesAWindowInsideTheAreaWithoutResizingIt) {
    const QRect area(0, 0, 640, 512);
    struct Case {
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        {{219, 210, 373, 352}, {219, 160}}, // the layout's place at 2x: the bottom fell off
        {{10, 20, 100, 100}, {10, 20}},     // inside already
        {{600, -30, 100, 100}, {540, 0}},   // off the right and the top
        {{-50, 500, 100, 100}, {0, 412}},   // off the left and the bottom
        {{30, 40, 700, 600}, {0, 0}},       // larger than the area: its top-left corner shows
    };
    for (const Case& c : cases) {
        const QRect fitted = Fit_Inside(c.window, area);
        EXPECT_EQ(fitted.topLeft(), c.expected) << c.window.x() << "," << c.window.y();
        EXPECT_EQ(fitted.size(), c.window.size());
    }
    EXPECT_EQ(Fit_Inside(QRect(0, 0, 100, 100), QRect(1280, 0, 1024, 768)).topLeft(),
              QPoint(1280, 0)); // a second screen to the right
}

} // namespace
} // namespace tavrin
