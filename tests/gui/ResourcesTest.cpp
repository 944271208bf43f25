// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures built into the timer, read without Qt's image readers: the pictures as drawn,
// and what the readers refuse rather than reading past the end of a file.
#include "timer/ui/Resources.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

const QColor Paper(0xFF, 0xFF, 0xE1); // the windows' pale yellow the icon is drawn on

// How much of an image is not transparent.
int drawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0;
    return drawn;
}

TEST(BuiltInPictures, HaveTheirSizesAndColours) {
    const QImage icon = timer::timerIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(0, 0), Paper);
    const QImage picture = timer::mainWindowPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(54, 37));
    EXPECT_EQ(picture.devicePixelRatio(), 1);
    // Around the drawing the window's background shows, whatever its colour.
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(53, 36).alpha(), 0);
    // Not all background: the drawing is there.
    EXPECT_GT(drawnPixels(picture), picture.width() * picture.height() / 4);
}

TEST(BuiltInPictures, MainWindowPictureIsDrawnForTwiceThePixels) {
    const QImage once = timer::mainWindowPicture(1).toImage();
    const QImage twice = timer::mainWindowPicture(2).toImage();
    ASSERT_EQ(twice.size(), QSize(108, 74));
    EXPECT_EQ(twice.devicePixelRatio(), 2);
    // The same drawing over as much of the picture.
    EXPECT_NEAR(drawnPixels(twice) / 4.0, drawnPixels(once), drawnPixels(once) / 10.0);
    // Drawn, not the small one scaled: its pixels are not in blocks of two by two.
    int blocks = 0;
    for (int y = 0; y < twice.height(); y += 2)
        for (int x = 0; x < twice.width(); x += 2)
            blocks += twice.pixel(x, y) == twice.pixel(x + 1, y) &&
                      twice.pixel(x, y) == twice.pixel(x, y + 1) &&
                      twice.pixel(x, y) == twice.pixel(x + 1, y + 1) &&
                      qAlpha(twice.pixel(x, y)) > 0;
    EXPECT_LT(blocks, drawnPixels(once) / 2);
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

TEST(PamReader, ReadsRowsOfRgbAndAlpha) {
    const QImage image = timer::imageFromPam(
        QByteArray("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
        QByteArray("\xFF\x00\x00\xFF\x00\x00\x00\x00", 8));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 0).alpha(), 0);
}

class PamRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PamRefused, GivesANullImage) {
    EXPECT_TRUE(timer::imageFromPam(GetParam().file).isNull());
}

const QByteArray
    PamHeader("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
const QByteArray PamPixel("\x01\x02\x03\x04", 4);

INSTANTIATE_TEST_SUITE_P(
    Files, PamRefused,
    testing::Values(
        RefusedCase{"Empty", QByteArray()},
        RefusedCase{"Ppm", QByteArray("P6\n1 1\n255\n") + Pixel},
        RefusedCase{
            "NoAlpha",
            QByteArray("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n") +
                Pixel},
        RefusedCase{"SixteenBitSamples",
                    QByteArray("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE "
                               "RGB_ALPHA\nENDHDR\n") +
                        PamPixel + PamPixel},
        RefusedCase{"NoEndOfHeader",
                    QByteArray("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\n")},
        RefusedCase{"CutShort", PamHeader.left(PamHeader.size() - 1)},
        RefusedCase{"PixelCutShort", PamHeader + PamPixel.left(3)},
        RefusedCase{"LongerThanItsPixels", PamHeader + PamPixel + "x"},
        RefusedCase{"TooWideToMultiply",
                    QByteArray("P7\nWIDTH 2147483647\nHEIGHT 2147483647\nDEPTH 4\nMAXVAL "
                               "255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
