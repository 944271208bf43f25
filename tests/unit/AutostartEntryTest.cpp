// SPDX-License-Identifier: GPL-3.0-or-later
// The user's autostart entry: how a path is quoted for a desktop entry's Exec key (the values
// scripts/install's shell quoting gave, which desktop-file-validate and GLib accept), how the
// tree's entry becomes the autostart entry, and the file itself: written where the desktop looks,
// never over an entry the user switched off, and removed on request.
#include "installation/AutostartEntry.h"
#include "installation/Autostart.h"
#include "support/TempTree.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readHost;

// exec is the argument as it stands in the file, with its enclosing quotes and both layers of
// escaping.
struct QuotingCase {
    const char* name;
    const char* text;
    const char* exec;
};

class ExecArgument : public testing::TestWithParam<QuotingCase> {};

TEST_P(ExecArgument, IsQuotedForTheExecKey) {
    EXPECT_EQ(installation::desktopExecArgument(GetParam().text), GetParam().exec);
}

// Two layers are applied. Quoting for Exec puts a backslash before a double quote, backquote,
// dollar or backslash; the string escaping of desktop files then doubles every backslash. So a"b
// becomes a\"b and then a\\"b, while a single backslash becomes two and then four. A percent sign
// is doubled because it would start a field code. Blanks, semicolons, ampersands and single quotes
// need only the enclosing quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecArgument,
    testing::Values(QuotingCase{"Blanks", "/home/u/Program Files/VAROZ.exe",
                                R"("/home/u/Program Files/VAROZ.exe")"},
                    QuotingCase{"DoubleQuote", R"(a"b)", R"("a\\"b")"},
                    QuotingCase{"BackquoteAndDollar", "a`b$c", R"("a\\`b\\$c")"},
                    QuotingCase{"Percent", "100%", R"("100%%")"},
                    QuotingCase{"Backslash", R"(back\slash)", R"("back\\\\slash")"},
                    QuotingCase{
                        "AllTogether", R"(drive c; %f & 'single' "double" $HOME `tick` \back)",
                        R"("drive c; %%f & 'single' \\"double\\" \\$HOME \\`tick\\` \\\\back")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Made to show where the rewriting stops: one comment stands before the first group and one inside
// it, and a second group has an Exec key of its own.
const char* const TreeEntry = "# A comment of the tree's entry\n"
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=VAROZ\n"
                              "# kept: inside a group\n"
                              "TryExec=varoz\n"
                              "Exec=varoz\n"
                              "Icon=io.zul.VAROZ\n"
                              "\n"
                              "[Desktop Action Other]\n"
                              "Exec=varoz --other\n";

// The comment before the group gives way to the caller's, while the one inside stays. Only TryExec
// and Exec of the main group change; the other group's Exec keeps its command.
TEST(AutostartEntry, PointsTheMainGroupAtTheProgram) {
    // The path holds one backslash. TryExec is a plain string, so it is escaped once and has two
    // in the file; Exec is quoted as well and has four. In the literals below each of these is
    // written double again. Without a drive setting, Exec names the program directly.
    EXPECT_EQ(installation::autostartEntry(TreeEntry, "# Written by a test.",
                                           R"(/home/u/Program Files\VAROZ.exe)", std::nullopt),
              "# Written by a test.\n"
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=VAROZ\n"
              "# kept: inside a group\n"
              "TryExec=/home/u/Program Files\\\\VAROZ.exe\n"
              "Exec=\"/home/u/Program Files\\\\\\\\VAROZ.exe\"\n"
              "Icon=io.zul.VAROZ\n"
              "\n"
              "[Desktop Action Other]\n"
              "Exec=varoz --other\n");
}

TEST(AutostartEntry, CarriesTheDriveCSetting) {
    // With a drive the command goes through env. The assignment is quoted as one argument, so the
    // blank in "/data/my drive" does not split it. The line feed at the start of the searched text
    // ties the match to the Exec line, as TryExec would contain "Exec=" too.
    const std::string entry =
        installation::autostartEntry(TreeEntry, "#", "/c/VAROZ.exe", std::string("/data/my drive"));
    EXPECT_NE(entry.find("\nExec=env \"VAROZ_DRIVE_C=/data/my drive\" \"/c/VAROZ.exe\"\n"),
              std::string::npos)
        << entry;
}

struct SwitchCase {
    const char* name;
    const char* entry;
    bool off;
};

class SwitchedOff : public testing::TestWithParam<SwitchCase> {};

// Writing an autostart entry depends on this answer: a file that counts as switched off is left
// untouched.
TEST_P(SwitchedOff, OnlyByAHiddenLine) {
    EXPECT_EQ(installation::switchedOff(GetParam().entry), GetParam().off);
}

// The key has to begin its line and its value has to be true. "Comment=Hidden=true" contains the
// text but is another key's value, and a last line without a line break still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchedOff,
    testing::Values(SwitchCase{"Hidden", "[Desktop Entry]\nExec=x\nHidden=true\n", true},
                    SwitchCase{"HiddenLastWithoutLineBreak", "[Desktop Entry]\nHidden=true", true},
                    SwitchCase{"HiddenFalse", "[Desktop Entry]\nHidden=false\n", false},
                    SwitchCase{"OnlyMentioned", "[Desktop Entry]\nComment=Hidden=true\n", false},
                    SwitchCase{"Plain", "[Desktop Entry]\nExec=x\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry as a file of the desktop's autostart folder, for a user of the test's own.
class AutostartFile : public testing::Test {
protected:
    // The order matters: config is computed from tree, whose prefix is the usr folder inside the
    // temporary root. So config lies beside usr and is removed together with the tree.
    testing_support::TempTree tree;
    testing_support::TempDriveC drive;
    fs::path config = tree.prefix().parent_path() / "config";

    // Runs after the members are made, so config is ready. With the variable set, the entry lands
    // in the temporary folder and not in the real user's settings.
    AutostartFile() { setenv("XDG_CONFIG_HOME", config.c_str(), 1); }
    ~AutostartFile() override { unsetenv("XDG_CONFIG_HOME"); }

    fs::path entry() const { return config / "autostart" / "io.zul.VAROZ.desktop"; }
};

// Starts without an autostart folder, so writing the entry has to create it.
TEST_F(AutostartFile, IsWrittenInTheAutostartFolderForTheFoldersTimer) {
    EXPECT_EQ(installation::autostartEntryFile(), entry());
    EXPECT_TRUE(installation::writeAutostartEntry(tree.tree(), "# Written by a test."));
    const std::string text = readHost(entry());
    // The entry must start the timer in the installation folder on drive C:, not the program in
    // the tree that supplied the entry.
    const std::string timer = (drive.root() / "Program Files" / "ZUL" / "VAROZ" / "VAROZ.exe");
    EXPECT_EQ(text.substr(0, text.find('\n')), "# Written by a test.");
    // TryExec takes the path without quotes, so the whole line can be matched, blanks included.
    EXPECT_NE(text.find("\nTryExec=" + timer + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VAROZ_DRIVE_C=" + drive.root().string()), std::string::npos) << text;
    // This key is not among those the entry function sets, as the exact text expected above shows;
    // it comes from the tree's desktop entry.
    EXPECT_NE(text.find("\nStartupWMClass=VAROZ\n"), std::string::npos) << text;
}

TEST_F(AutostartFile, SwitchedOffStaysAsItIs) {
    // A stream does not create folders, so the autostart folder has to be there before the file is
    // opened.
    fs::create_directories(entry().parent_path());
    const std::string off = "[Desktop Entry]\nExec=somewhere\nHidden=true\n";
    std::ofstream(entry()) << off;
    // False means that nothing was written; the comparison below then makes sure that not a byte
    // of the user's entry changed.
    EXPECT_FALSE(installation::writeAutostartEntry(tree.tree(), "#"));
    EXPECT_EQ(readHost(entry()), off);
}

// An existing file alone does not stop the writing, only a Hidden=true line does. Removal reports
// whether there was something to remove, so the second call gives false without failing.
TEST_F(AutostartFile, AnEarlierEntryIsReplacedAndCanBeRemoved) {
    fs::create_directories(entry().parent_path());
    std::ofstream(entry()) << "[Desktop Entry]\nExec=an old place\n";
    EXPECT_TRUE(installation::writeAutostartEntry(tree.tree(), "#"));
    EXPECT_EQ(readHost(entry()).find("an old place"), std::string::npos);
    EXPECT_TRUE(installation::removeAutostartEntry());
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(installation::removeAutostartEntry());
}

} // namespace
