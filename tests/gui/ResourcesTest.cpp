// The pictures built into the timer, read without Qt's image readers: the two pictures as drawn,
// and what the reader refuses rather than reading past the end of a file.
#include "Resources.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

const QColor Paper(0xFF, 0xFF, 0xE1); // the windows' pale yellow the pictures are drawn on

TEST(BuiltInPictures, HaveTheirSizesAndColours) {
    const QImage icon = timer::timerIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(0, 0), Paper);
    const QImage picture = timer::mainWindowPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(54, 37));
    EXPECT_EQ(picture.pixelColor(0, 0), Paper);
    EXPECT_EQ(picture.pixelColor(53, 36), Paper);
    // Not all paper: the drawing is there.
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixelColor(x, y) != Paper;
    EXPECT_GT(drawn, picture.width() * picture.height() / 4);
}

TEST(PpmReader, ReadsRowsOfRgb) {
    const QImage image =
        timer::imageFromPpm(QByteArray("P6\n2 2\n255\n", 11) +
                            QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12));
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0x10, 0x20, 0x30));
}

struct RefusedCase {
    const char* name;
    QByteArray file;
};

class PpmRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PpmRefused, GivesANullImage) {
    EXPECT_TRUE(timer::imageFromPpm(GetParam().file).isNull());
}

const QByteArray Pixel("\x01\x02\x03", 3);

INSTANTIATE_TEST_SUITE_P(
    Files, PpmRefused,
    testing::Values(
        RefusedCase{"Empty", QByteArray()},
        RefusedCase{"TextPpm", QByteArray("P3\n1 1\n255\n1 2 3\n")},
        RefusedCase{"SixteenBitSamples", QByteArray("P6\n1 1\n65535\n") + Pixel + Pixel},
        RefusedCase{"CutShort", QByteArray("P6\n2 1\n255\n") + Pixel},
        RefusedCase{"LongerThanItsPixels", QByteArray("P6\n1 1\n255\n") + Pixel + "x"},
        RefusedCase{"NoPixelsAfterTheHeader", QByteArray("P6\n1 1\n255")},
        RefusedCase{"NoWidth", QByteArray("P6\n0 1\n255\n")},
        RefusedCase{"TooWideToMultiply", QByteArray("P6\n2147483647 2147483647\n255\n")}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
