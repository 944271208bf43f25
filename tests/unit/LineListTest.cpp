// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/LineList.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "timer/core/LineChange.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::TempDriveC;

// Must name the same file that the tests write and read as "mhf.his" through the temporary drive;
// otherwise a load would not see the bytes just written.
const std::string Path = "C:\\Program Files\\ZUL\\VAROZ\\mhf.his";

// Loads bytes from a real file and returns the list.
std::unique_ptr<LineList> loaded(const TempDriveC& drive, std::string_view bytes) {
    drive.write("mhf.his", bytes);
    // The list is a QObject, which can be neither copied nor moved, so it is handed back through a
    // pointer.
    auto list = std::make_unique<LineList>();
    list->loadFile(Path);
    return list;
}

// One file and what it becomes. A text with n breaks has n + 1 lines, so a final break gives an
// empty last line and an empty file still has one line.
struct BreakCase {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
    std::string saved;
};

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, LoadAsLinesAndSaveAsCrLf) {
    TempDriveC drive;
    const auto list = loaded(drive, GetParam().file);
    // Stops the test on a wrong count, because the loop below uses the list's own count to index
    // the expected lines and could run past their end.
    ASSERT_EQ(list->lineCount(), static_cast<int>(GetParam().lines.size()));
    for (int i = 0; i < list->lineCount(); ++i)
        EXPECT_EQ(list->lineAt(i), GetParam().lines[i]) << "line " << i;
    list->saveFile(Path);
    EXPECT_EQ(drive.read("mhf.his"), GetParam().saved);
}

// CR LF is one break, while a lone LF or a lone CR is also one. In "a\n\rb" the LF comes first, so
// the CR after it starts a second break: the lines are "a", "" and "b", saved with two CR LF. Byte
// 98 has no character in code page 1251, so its case shows that loading and saving keep bytes
// without passing them through the decoder.
INSTANTIATE_TEST_SUITE_P(
    Files, LineBreaks,
    testing::Values(BreakCase{"NoFinalBreak", "a\r\nb", {"a", "b"}, "a\r\nb"},
                    BreakCase{"FinalBreak", "a\r\nb\r\n", {"a", "b", ""}, "a\r\nb\r\n"},
                    BreakCase{"LfOnly", "a\nb\n", {"a", "b", ""}, "a\r\nb\r\n"},
                    BreakCase{"CrOnly", "a\rb", {"a", "b"}, "a\r\nb"},
                    BreakCase{"LfThenCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
                    BreakCase{"Empty", "", {""}, ""},
                    BreakCase{"OnlyBreak", "\r\n", {"", ""}, "\r\n"},
                    BreakCase{"Cp1251BytesKept",
                              "\xC4\xE5\xED\xFC\r\n\x98",
                              {"\xC4\xE5\xED\xFC", "\x98"},
                              "\xC4\xE5\xED\xFC\r\n\x98"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three lines have indexes 0 to 2. Index 3, the first past the end, is ignored like 5 and -1:
// a write there neither fails nor adds a line, and the saved file equals the loaded one.
TEST(LineList, FixedSlotsReadEmptyAndWriteNothingPastTheEnd) {
    TempDriveC drive;
    const auto list = loaded(drive, "a\r\nb\r\nc");
    EXPECT_EQ(list->lineAt(5), "");
    EXPECT_EQ(list->lineAt(-1), "");
    list->replaceLine(5, "x");
    list->replaceLine(3, "x");
    list->replaceLine(-1, "x");
    list->saveFile(Path);
    EXPECT_EQ(drive.read("mhf.his"), "a\r\nb\r\nc");
}

// The final break makes an empty line at index 2, so index 3 is out of range and 2 is not. Filling
// it leaves the file without a break at its end.
TEST(LineList, EmptyLastLineIsASlotLikeAnyOther) {
    TempDriveC drive;
    const auto list = loaded(drive, "a\r\nb\r\n");
    list->replaceLine(3, "c");
    EXPECT_EQ(list->text(), "a\r\nb\r\n");
    list->replaceLine(2, "c");
    list->saveFile(Path);
    EXPECT_EQ(drive.read("mhf.his"), "a\r\nb\r\nc");
}

TEST(LineList, ReplaceKeepsOtherLinesAndBreaks) {
    LineList list(crlf({"opt", "0:00:10", "0:00:15", ""}));
    list.replaceLine(1, "1:00:00");
    EXPECT_EQ(list.text(), crlf({"opt", "1:00:00", "0:00:15", ""}));
}

// Replacements of every size in a row of lines: each line is read back as last written, and
// the others stay where they were.
struct ReplaceCase {
    const char* name;
    // Index and text of each write, applied in this order, so a later write to the same index
    // wins.
    std::vector<std::pair<long long, std::string>> writes;
    // All six lines expected afterwards, including those not written.
    std::vector<std::string> lines;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class Replacements : public testing::TestWithParam<ReplaceCase> {};

TEST_P(Replacements, EachLineReadsAsLastWritten) {
    const ReplaceCase& c = GetParam();
    LineList list(crlf({"3", "0:10:00", "0:25:00", "1:00:00", "", "end"}));
    for (const auto& [index, text] : c.writes)
        list.replaceLine(index, text);
    ASSERT_EQ(list.lineCount(), 6);
    for (int i = 0; i < list.lineCount(); ++i)
        EXPECT_EQ(list.lineAt(i), c.lines[static_cast<std::size_t>(i)]) << "line " << i;
    // Builds the expected text on its own from the lines, with a break before each but the first.
    // A write that changed a line's length without moving the following text correctly would show
    // up here or in the line checks above.
    std::string text;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + c.lines[i];
    EXPECT_EQ(list.text(), text);
}

INSTANTIATE_TEST_SUITE_P(
    LineList, Replacements,
    testing::Values(
        ReplaceCase{"Longer",
                    {{1, "10:10:10 and more"}},
                    {"3", "10:10:10 and more", "0:25:00", "1:00:00", "", "end"}},
        ReplaceCase{"ShorterThenEmpty", {{2, "x"}, {3, ""}}, {"3", "0:10:00", "x", "", "", "end"}},
        ReplaceCase{"FirstAndLast",
                    {{0, "12"}, {5, "the very end"}},
                    {"12", "0:10:00", "0:25:00", "1:00:00", "", "the very end"}},
        ReplaceCase{"EmptyLineFilled",
                    {{4, "4:00:00"}, {4, "5"}},
                    {"3", "0:10:00", "0:25:00", "1:00:00", "5", "end"}},
        // A break written into a line stays part of that line: the count of lines is fixed.
        ReplaceCase{
            "BreakInALine", {{1, "a\r\nb"}, {2, "c"}}, {"3", "a\r\nb", "c", "1:00:00", "", "end"}},
        ReplaceCase{"SameLineManyTimes",
                    {{3, "1"}, {3, "12345678901234567890"}, {3, "2"}},
                    {"3", "0:10:00", "0:25:00", "2", "", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineList, LongLineReadsAsItsFirst4096Characters) {
    TempDriveC drive;
    const auto list = loaded(drive, std::string(5000, 'x') + "\r\nshort");
    EXPECT_EQ(list->lineAt(0), std::string(4096, 'x'));
    EXPECT_EQ(list->lineAt(1), "short");
    list->saveFile(Path);
    // The limit applies to reading a line, not to the stored text: all 5000 characters are saved,
    // plus 2 for the break and 5 for "short".
    EXPECT_EQ(drive.read("mhf.his").size(), 5000u + 7u);
}

TEST(LineList, FailedLoadNamesPathAndKeepsText) {
    TempDriveC drive;
    LineList list(crlf({"1", "", ""}));
    try {
        list.loadFile(Path);
        // Reached only if the load of the absent file does not throw.
        FAIL();
    } catch (const platform::FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + Path + "\". No such file or directory");
    }
    // A load may replace the text only once the file has been read, so a failed one leaves the
    // earlier lines usable.
    EXPECT_EQ(list.text(), crlf({"1", "", ""}));
}

TEST(LineList, TextAboveCapacityIsRefusedAndTextKept) {
    TempDriveC drive;
    LineList list("kept");
    // Exactly at capacity loads; one byte more, or breaks that grow past it as CR LF, do not.
    drive.write("mhf.his", std::string(LineList::Capacity, 'x'));
    EXPECT_NO_THROW(list.loadFile(Path));
    // The successful load replaced the text, so it is set again; the final check then shows that
    // the refused loads left it alone.
    list.setText("kept");
    drive.write("mhf.his", std::string(LineList::Capacity + 1, 'x'));
    EXPECT_THROW(list.loadFile(Path), platform::CapacityError);
    drive.write("mhf.his", std::string(LineList::Capacity - 10, 'x') + std::string(20, '\n'));
    EXPECT_THROW(list.loadFile(Path), platform::CapacityError);
    EXPECT_EQ(list.text(), "kept");
}

// A load replaces the text rather than adding to it, and the CR LF form made by the first load is
// the same after the second.
TEST(LineList, LoadingTwiceEqualsLoadingOnce) {
    TempDriveC drive;
    const auto list = loaded(drive, "1\n2\n");
    const std::string once = list->text();
    list->loadFile(Path);
    EXPECT_EQ(list->text(), once);
}

// 216 breaks make 217 lines. Growing takes the wanted total, not the number to add: 220 adds three
// lines, making 219 the last valid index, and a total below the present count changes nothing.
TEST(LineList, BuiltInEmptyLinesAndGrowing) {
    LineList list(LineList::emptyLines(216));
    EXPECT_EQ(list.lineCount(), 217);
    list.grow(220);
    EXPECT_EQ(list.lineCount(), 220);
    list.replaceLine(219, "x");
    EXPECT_EQ(list.lineAt(219), "x");
    list.grow(10);
    EXPECT_EQ(list.lineCount(), 220);
}

TEST(LineList, EveryChangeIsAnnouncedAndDisplayedDecoded) {
    TempDriveC drive;
    drive.write("mhf.his", "\xC4\xE5\xED\xFC\r\n2");
    LineList list;
    int changes = 0;
    QObject::connect(&list, &LineList::changed, [&] { ++changes; });
    list.loadFile(Path);
    list.replaceLine(1, "3");
    list.replaceLine(9, "ignored");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.displayText(), QStringLiteral("День\n3"));
}

// A view decodes only the lines it draws: each, whole, as the whole text has it.
TEST(LineList, DisplayLineIsTheLineOfTheDisplayText) {
    // Longer than a line read through lineAt may be, to show that displayLine does not cut it.
    const std::string longLine(LineList::MaxLineLength + 10, 'x');
    LineList list(crlf({"\xC4\xE5\xED\xFC", "", longLine, "2"})); // "День"
    const QStringList lines = list.displayText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), list.lineCount());
    for (int i = 0; i < list.lineCount(); ++i)
        EXPECT_EQ(list.displayLine(i), lines[i]) << i;
    EXPECT_EQ(list.displayLine(0), QStringLiteral("День"));
    EXPECT_EQ(list.displayLine(2).size(), static_cast<qsizetype>(longLine.size()));
    EXPECT_TRUE(list.displayLine(-1).isEmpty());
    EXPECT_TRUE(list.displayLine(list.lineCount()).isEmpty());
}

// Where each line starts in the displayed text, and which line holds a character of it, as a
// screen reader asks of the view: every offset of the text against the text itself.
TEST(LineList, DisplayOffsetsAreThoseOfTheDisplayText) {
    for (const std::string& text :
         {crlf({"\xC4\xE5\xED\xFC", "", "0:10:00", ""}), std::string(), crlf({"a", "b"})}) {
        const LineList list(text);
        const QString shown = list.displayText();
        // The index one past the last line is accepted and gives the length of the whole text.
        EXPECT_EQ(list.displayOffset(list.lineCount()), shown.size());
        for (int line = 0; line < list.lineCount(); ++line)
            EXPECT_EQ(shown.mid(list.displayOffset(line), list.displayLine(line).size()),
                      list.displayLine(line))
                << line;
        for (qsizetype offset = 0; offset <= shown.size(); ++offset)
            EXPECT_EQ(list.lineAtDisplayOffset(offset),
                      std::min<long long>(shown.left(offset).count(QLatin1Char('\n')),
                                          list.lineCount() - 1))
                << offset;
        // Offsets outside the text are clamped to the first or the last line.
        EXPECT_EQ(list.lineAtDisplayOffset(-5), 0);
        EXPECT_EQ(list.lineAtDisplayOffset(shown.size() + 5), list.lineCount() - 1);
    }
    // A break written into a line is part of that line.
    LineList written(crlf({"3", "x", "c"}));
    written.replaceLine(1, "a\r\nb");
    EXPECT_EQ(written.displayOffset(2), written.displayText().indexOf(QLatin1Char('c')));
    EXPECT_EQ(written.lineAtDisplayOffset(written.displayText().indexOf(QLatin1Char('b'))), 1);
}

// What a view tells a screen reader of a change: the lines replaced and their replacement.
struct ChangeCase {
    const char* name;
    std::string before;
    std::string after;
    int firstLine;
    int removedLines;
    int insertedLines;
    // Counted in characters of the displayed text, where a break is one character, not in stored
    // bytes.
    int position;
    QString removed;
    QString inserted;
    // Equal to firstLine in each case below, also where lines are only inserted.
    int writtenLine;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class LineChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(LineChanges, AreWholeLinesAtTheirPlaceInTheDisplayedText) {
    const ChangeCase& c = GetParam();
    const std::optional<LineChange> change = lineChange(c.before, c.after);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->firstLine, c.firstLine);
    EXPECT_EQ(change->removedLines, c.removedLines);
    EXPECT_EQ(change->insertedLines, c.insertedLines);
    EXPECT_EQ(change->position, c.position);
    EXPECT_EQ(change->removed.toStdString(), c.removed.toStdString());
    EXPECT_EQ(change->inserted.toStdString(), c.inserted.toStdString());
    EXPECT_EQ(change->writtenLine, c.writtenLine);
    // Applied to the text before, the change gives the text after.
    QString shown = LineList(c.before).displayText();
    shown.replace(change->position, change->removed.size(), change->inserted);
    EXPECT_EQ(shown, LineList(c.after).displayText());
}

INSTANTIATE_TEST_SUITE_P(
    LineList, LineChanges,
    testing::Values(
        ChangeCase{"StopWritesATotal", crlf({"0", "", ""}), crlf({"0", "0:10:00", ""}), 1, 1, 1, 2,
                   QStringLiteral("\n"), QStringLiteral("0:10:00\n"), 1},
        ChangeCase{"ThenTheCountInLineZero", crlf({"0", "0:10:00", ""}), crlf({"1", "0:10:00", ""}),
                   0, 1, 1, 0, QStringLiteral("0\n"), QStringLiteral("1\n"), 0},
        ChangeCase{"TheLastLine", crlf({"a", "b"}), crlf({"a", "c"}), 1, 1, 1, 2,
                   QStringLiteral("b"), QStringLiteral("c"), 1},
        ChangeCase{"EmptyLinesAddedAtTheEnd", crlf({"1", ""}), crlf({"1", "", "", ""}), 1, 0, 2, 2,
                   QString(), QStringLiteral("\n\n"), 1},
        ChangeCase{"ADayAfreshFromTheTemplate", crlf({"3", "0:10", "0:20", "0:30", "", ""}),
                   crlf({"0", "", "", "", "", ""}), 0, 4, 4, 0,
                   QStringLiteral("3\n0:10\n0:20\n0:30\n"), QStringLiteral("0\n\n\n\n"), 0},
        ChangeCase{"ALineBetween", crlf({"a", "c"}), crlf({"a", "b", "c"}), 1, 0, 1, 2, QString(),
                   QStringLiteral("b\n"), 1},
        ChangeCase{"CountedInDecodedCharacters", crlf({"\xC4\xE5\xED\xFC", "x"}),
                   crlf({"\xC4\xE5\xED\xFC", "\xF3"}), 1, 1, 1, 5, QStringLiteral("x"),
                   QStringLiteral("у"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Equal texts give no change at all rather than one with zero lines, and two empty texts count as
// equal.
TEST(LineList, TheSameTextIsNoChange) {
    EXPECT_FALSE(lineChange(crlf({"1", "0:10:00"}), crlf({"1", "0:10:00"})).has_value());
    EXPECT_FALSE(lineChange("", "").has_value());
}

// What the list hands its views with each change: the change of its whole text, as comparing the
// text before with the text after finds it, though the list compares only the lines it changed.
struct HandedChangeCase {
    const char* name;
    std::string before;
    std::function<void(LineList&)> change;
    // What was written before, not handed to the test.
    std::function<void(LineList&)> before_ = nullptr;
};

void PrintTo(const HandedChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class HandedChanges : public testing::TestWithParam<HandedChangeCase> {};

TEST_P(HandedChanges, AreTheChangeOfTheWholeText) {
    const HandedChangeCase& c = GetParam();
    LineList list(c.before);
    if (c.before_)
        c.before_(list);
    const std::string before = list.text();
    std::vector<std::optional<LineChange>> handed;
    QObject::connect(&list, &LineList::changed,
                     [&](const std::optional<LineChange>& change) { handed.push_back(change); });
    c.change(list);
    ASSERT_EQ(handed.size(), 1u);
    const std::optional<LineChange> expected = lineChange(before, list.text());
    ASSERT_EQ(handed[0].has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(handed[0]->firstLine, expected->firstLine);
    EXPECT_EQ(handed[0]->removedLines, expected->removedLines);
    EXPECT_EQ(handed[0]->insertedLines, expected->insertedLines);
    EXPECT_EQ(handed[0]->position, expected->position);
    EXPECT_EQ(handed[0]->removed.toStdString(), expected->removed.toStdString());
    EXPECT_EQ(handed[0]->inserted.toStdString(), expected->inserted.toStdString());
    EXPECT_EQ(handed[0]->writtenLine, expected->writtenLine);
}

INSTANTIATE_TEST_SUITE_P(
    LineList, HandedChanges,
    testing::Values(HandedChangeCase{"TotalWrittenIntoPadding", crlf({"0", "", "", ""}),
                                     [](LineList& list) { list.replaceLine(1, "0:10:00"); }},
                    HandedChangeCase{"CountInLineZero", crlf({"0", "0:10:00", ""}),
                                     [](LineList& list) { list.replaceLine(0, "1"); }},
                    HandedChangeCase{"LastLine", crlf({"\xC4\xE5\xED\xFC", "x"}),
                                     [](LineList& list) { list.replaceLine(1, "\xF3"); }},
                    HandedChangeCase{"LineEmptied", crlf({"a", "b", "c"}),
                                     [](LineList& list) { list.replaceLine(1, ""); }},
                    // The written line ends as the next begins: the change found reaches past it.
                    HandedChangeCase{"BreakWrittenIntoALine", crlf({"a", "b", "b", "c"}),
                                     [](LineList& list) { list.replaceLine(1, "b\r\nb"); }},
                    // Lines are counted by the breaks of the text, those written into lines too.
                    HandedChangeCase{"AfterABreakWrittenIntoALine", crlf({"a", "b", "c"}),
                                     [](LineList& list) { list.replaceLine(2, "d"); },
                                     [](LineList& list) { list.replaceLine(0, "a\r\nz"); }},
                    HandedChangeCase{"GrownAfterABreakWrittenIntoALine", crlf({"a", "b"}),
                                     [](LineList& list) { list.grow(4); },
                                     [](LineList& list) { list.replaceLine(0, "a\r\nz"); }},
                    HandedChangeCase{"SameTextWrittenAgain", crlf({"a", "b"}),
                                     [](LineList& list) { list.replaceLine(1, "b"); }},
                    HandedChangeCase{"GrownByEmptyLines", crlf({"1", "x"}),
                                     [](LineList& list) { list.grow(5); }},
                    HandedChangeCase{"GrownAfterAnEmptyLastLine", crlf({"1", ""}),
                                     [](LineList& list) { list.grow(3); }},
                    HandedChangeCase{"TextSet", crlf({"3", "0:10", "0:20", ""}),
                                     [](LineList& list) {
                                         list.setText(crlf({"0", "", "", ""}));
                                     }},
                    HandedChangeCase{
                        "FileLoaded", crlf({"0", "", ""}),
                        [](LineList& list) {
                            TempDriveC drive;
                            drive.write("mhf.his", crlf({"2", "0:10:00", "0:20:00", ""}));
                            list.loadFile(Path);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
