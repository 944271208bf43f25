// SPDX-License-Identifier: GPL-3.0-or-later
// The rule by which a line-list box follows the program's writing, without the box: what it
// brings into sight after a turn's changes, and when the user's place is kept instead.
#include "timer/core/WrittenLineFollow.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace timer;

namespace {

// The box's answers: which lines are in sight at the place it is at.
struct Box {
    int first = 0;
    int last = 9;
    bool shows(int line) const { return line >= first && line <= last; }
};

// One turn of the event loop: the lines written in it, then the box asked where to go, and
// scrolled there when told to. What the box was told, as the line it scrolled to or nothing.
std::optional<int> turn(WrittenLineFollow& follow, Box& box, const std::vector<int>& written,
                        int lineCount = 100) {
    for (const int line : written)
        follow.written(line);
    const std::optional<int> line = follow.takeWritten(lineCount);
    if (!line || !follow.bringIntoSight(box.shows(*line)))
        return std::nullopt;
    const int height = box.last - box.first;
    box.first = *line < box.first ? *line : *line - height;
    box.last = box.first + height;
    return line;
}

// The user scrolls the box to show from first on.
void scrollTo(WrittenLineFollow& follow, Box& box, int first) {
    box.last += first - box.first;
    box.first = first;
    follow.movedByUser([&box](int line) { return box.shows(line); });
}

struct FollowCase {
    const char* name;
    std::function<void(WrittenLineFollow&, Box&)> before;
    std::vector<int> written;
    std::optional<int> shown;
    bool placeIsUsers;
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

class Following : public testing::TestWithParam<FollowCase> {};

TEST_P(Following, BringsTheLineWrittenIntoSightUnlessThePlaceIsTheUsers) {
    const FollowCase& c = GetParam();
    WrittenLineFollow follow;
    Box box;
    c.before(follow, box);
    const std::optional<int> shown = turn(follow, box, c.written);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(follow.placeIsUsers(), c.placeIsUsers);
    EXPECT_FALSE(follow.isDue());
    if (shown) {
        EXPECT_TRUE(box.shows(*shown));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WrittenLineFollow, Following,
    testing::Values(
        FollowCase{"LineInSightIsLeftWhereItIs",
                   [](WrittenLineFollow&, Box&) {},
                   {4},
                   std::nullopt,
                   false},
        FollowCase{"LineBelowIsShown", [](WrittenLineFollow&, Box&) {}, {30}, 30, false},
        // A Stop writes its total, then the count in line 0: the total is shown.
        FollowCase{
            "TotalThenCountShowTheTotal", [](WrittenLineFollow&, Box&) {}, {30, 0}, 30, false},
        FollowCase{"LineAboveIsShown",
                   [](WrittenLineFollow& f, Box& b) { turn(f, b, {50}); },
                   {2},
                   2,
                   false},
        FollowCase{"UserScrolledAwayKeepsThePlace",
                   [](WrittenLineFollow& f, Box& b) {
                       turn(f, b, {30});
                       scrollTo(f, b, 60);
                   },
                   {31},
                   std::nullopt,
                   true},
        FollowCase{"UserScrolledBeforeAnyWritingKeepsThePlace",
                   [](WrittenLineFollow& f, Box& b) { scrollTo(f, b, 60); },
                   {31},
                   std::nullopt,
                   true},
        FollowCase{"UserScrolledWithTheWrittenLineInSightIsFollowed",
                   [](WrittenLineFollow& f, Box& b) {
                       turn(f, b, {30});
                       scrollTo(f, b, 25);
                   },
                   {40},
                   40,
                   false},
        FollowCase{"UserScrolledBackToTheWrittenLineIsFollowedAgain",
                   [](WrittenLineFollow& f, Box& b) {
                       turn(f, b, {30});
                       scrollTo(f, b, 60);
                       scrollTo(f, b, 28);
                   },
                   {45},
                   45,
                   false},
        // Written where the user looks: the box follows from there on.
        FollowCase{"LineWrittenWhereTheUserLooksFollowsAgain",
                   [](WrittenLineFollow& f, Box& b) {
                       turn(f, b, {30});
                       scrollTo(f, b, 60);
                   },
                   {65},
                   std::nullopt,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box asks for the line to show once a turn's changes are over: after the first written.
TEST(WrittenLineFollow, AsksForTheLineOncePerTurn) {
    WrittenLineFollow follow;
    EXPECT_FALSE(follow.isDue());
    EXPECT_FALSE(follow.takeWritten(10).has_value());
    EXPECT_TRUE(follow.written(3));
    EXPECT_TRUE(follow.isDue());
    EXPECT_FALSE(follow.written(1));
    EXPECT_FALSE(follow.written(5));
    EXPECT_EQ(follow.takeWritten(10), 5);
    EXPECT_EQ(follow.lastWritten(), 5);
    EXPECT_FALSE(follow.isDue());
    EXPECT_FALSE(follow.takeWritten(10).has_value());
    EXPECT_TRUE(follow.written(2));
}

// A line past the end of a list made shorter since is not shown, and not taken as written.
TEST(WrittenLineFollow, LinePastTheListIsNotShown) {
    WrittenLineFollow follow;
    follow.written(4);
    EXPECT_EQ(follow.takeWritten(10), 4);
    follow.written(12);
    EXPECT_FALSE(follow.takeWritten(10).has_value());
    EXPECT_EQ(follow.lastWritten(), 4);
    EXPECT_FALSE(follow.isDue());
}

} // namespace
