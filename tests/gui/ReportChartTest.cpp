// SPDX-License-Identifier: GPL-3.0-or-later
// The report's chart as pixels: bars found by their colour in the PNG and in the rendered SVG
// must stand in their days' places, as high as their totals say.
#include "report/export/DayChart.h"
#include "support/ChartDays.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

using namespace report;
using testing_support::thirtyDays;

// Edges in pixels, both inclusive: columns 10 to 13 have their centre at 11.5, and a bar whose top
// and bottom are the same row is 1 high.
struct Bar {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    double centre() const { return (left + right) / 2.0; }
    int height() const { return bottom - top + 1; }
    // Lets two drawings be compared bar by bar, edges and all, without a tolerance.
    bool operator==(const Bar&) const = default;
};

// The solid rectangles of the bar colour, from left to right. A column of a bar that is not one
// unbroken run from the bar's top to its bottom fails the test.
std::vector<Bar> barsIn(const QImage& image) {
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Only the exact colour counts, so a pixel blended with the background at an edge is
            // not part of a bar.
            if (image.pixel(x, y) != DayChartBarColour)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            ++count;
        }
        // A column without the colour ends the current bar. Bars are told apart by such gaps
        // alone.
        if (count == 0) {
            inBar = false;
            continue;
        }
        // Rows 5, 6 and 8 give a count of 3 but a span of 4, so a gap shows here.
        EXPECT_EQ(count, bottom - top + 1) << "column " << x << " is broken";
        if (inBar) {
            EXPECT_EQ(top, bars.back().top) << "column " << x << " is not a rectangle";
            EXPECT_EQ(bottom, bars.back().bottom) << "column " << x << " is not a rectangle";
            bars.back().right = x;
        } else {
            // A new bar is one column wide; the columns after it move its right edge on.
            bars.push_back({x, x, top, bottom});
            inBar = true;
        }
    }
    return bars;
}

constexpr long long H = 3600;
// Seconds per day. The 10 seconds of day 12 are far less than a pixel beside the 8 hours of the
// highest days, yet that day must still have a bar.
const std::vector<long long> Totals = {
    0,     8 * H, 4 * H, 2 * H, 0,     0,     6 * H + 1800, H,     7 * H + 2700, 3 * H,
    5 * H, 0,     10,    8 * H, 4 * H, 0,     2 * H,        2 * H, 6 * H,        0,
    7 * H, 5400,  3 * H, 0,     0,     5 * H, 4 * H,        8 * H, 9000,         6 * H};

void expectBarsMatchTotals(const std::vector<Bar>& bars, const std::vector<long long>& totals) {
    std::vector<std::size_t> worked;
    for (std::size_t i = 0; i < totals.size(); ++i)
        if (totals[i] > 0)
            worked.push_back(i);
    // The checks below pair bars[k] with worked[k], so the counts must agree before they run.
    ASSERT_EQ(bars.size(), worked.size()) << "one bar for each day with work, none for the rest";

    const long long most = *std::max_element(totals.begin(), totals.end());
    int tallest = 0;
    for (const Bar& bar : bars)
        tallest = std::max(tallest, bar.height());
    // With more than 100 pixels for 8 hours, the one pixel allowed below stands for less than five
    // minutes of work.
    ASSERT_GT(tallest, 100);
    // The width of a day's place is measured from the drawing itself: the first and last days with
    // work in Totals are 1 and 29, so their centres lie 28 places apart. This needs at least two
    // days with work.
    const double slot =
        (bars.back().centre() - bars.front().centre()) / double(worked.back() - worked.front());
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const std::size_t day = worked[k];
        EXPECT_EQ(bars[k].bottom, bars.front().bottom) << "day " << day << " stands on the axis";
        // The scale comes from the tallest bar: 4 hours beside a most of 8 must be half its
        // height.
        EXPECT_NEAR(bars[k].height(), double(totals[day]) * tallest / double(most), 1.0)
            << "day " << day;
        EXPECT_GE(bars[k].height(), 1) << "day " << day;
        EXPECT_NEAR((bars[k].centre() - bars.front().centre()) / slot, double(day - worked.front()),
                    0.05)
            << "day " << day << " stands in its own place";
    }
}

TEST(DayChart, PngBarsStandWhereTheTotalsSay) {
    const QImage image = QImage::fromData(dayChartPng(thirtyDays(Totals)), "PNG");
    ASSERT_EQ(image.size(), DayChartSize);
    expectBarsMatchTotals(barsIn(image), Totals);
}

TEST(DayChart, SvgIsTheSameDrawing) {
    const auto days = thirtyDays(Totals);
    QSvgRenderer renderer(dayChartSvg(days));
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(DayChartSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    drawn.fill(Qt::white);
    {
        // The block ends the painting before the pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    const auto svgBars = barsIn(drawn);
    expectBarsMatchTotals(svgBars, Totals);
    EXPECT_EQ(svgBars, barsIn(QImage::fromData(dayChartPng(days), "PNG")));
}

// Checked directly, because expectBarsMatchTotals needs bars to take its scale from.
TEST(DayChart, MonthWithoutWorkHasNoBar) {
    const std::vector<long long> none(30, 0);
    EXPECT_TRUE(barsIn(QImage::fromData(dayChartPng(thirtyDays(none)), "PNG")).empty());
}

} // namespace
