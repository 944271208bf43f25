// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AccessPassword.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const std::string HashFile = "C:\\Program Files\\ZUL\\VAROZ\\access.hash";

using testing_support::TempDriveC;

// Hashed once and shared by the cases, so they differ only in what surrounds the hash and in what
// is typed.
const std::string& hashOf123456() {
    static const std::string hash = platform::hashAccessPassword("123456");
    return hash;
}

// The content is a function, so hashing happens when a case runs and not while the test suite is
// being registered.
struct HashFileCase {
    const char* name;
    // The hash file's content; none for no file.
    std::function<std::optional<std::string>()> file;
    const char* typed;
    bool accepted;
};

// GoogleTest finds this by its argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const HashFileCase& c, std::ostream* os) {
    *os << c.name;
}

class AccessHashFile : public testing::TestWithParam<HashFileCase> {};

TEST_P(AccessHashFile, AcceptsOnlyTheExactPasswordOfAReadableHash) {
    TempDriveC drive;
    // No value leaves the file out altogether; an empty string still writes an empty file. Both
    // must refuse.
    if (const auto content = GetParam().file())
        drive.write("access.hash", *content);
    EXPECT_EQ(platform::verifyAccessPassword(HashFile, GetParam().typed), GetParam().accepted);
}

std::optional<std::string> hashWith(const char* ending) {
    return hashOf123456() + ending;
}

// Line breaks after the stored hash are tolerated, but the typed password is never trimmed:
// "123456\n" fails against the same file that accepts "123456". The oversized case holds a correct
// hash and 4096 line feeds, so it is refused for its length alone. The garbled one keeps only the
// hash's first 40 characters.
INSTANTIATE_TEST_SUITE_P(
    Password, AccessHashFile,
    testing::Values(
        HashFileCase{"HashWithLineBreak", [] { return hashWith("\n"); }, "123456", true},
        HashFileCase{"HashWithCrLf", [] { return hashWith("\r\n"); }, "123456", true},
        HashFileCase{"HashWithoutLineBreak", [] { return hashWith(""); }, "123456", true},
        HashFileCase{"TypedLineBreakIsNotTrimmed", [] { return hashWith("\n"); }, "123456\n",
                     false},
        HashFileCase{"LeadingSpace", [] { return hashWith("\n"); }, " 123456", false},
        HashFileCase{"Prefix", [] { return hashWith("\n"); }, "12345", false},
        HashFileCase{"Empty", [] { return hashWith("\n"); }, "", false},
        HashFileCase{"NoFile", [] { return std::nullopt; }, "123456", false},
        HashFileCase{"EmptyFile", [] { return std::string(); }, "123456", false},
        HashFileCase{"Garbled", [] { return hashOf123456().substr(0, 40); }, "123456", false},
        HashFileCase{"PlainPasswordIsNoHash", [] { return std::string("123456\n"); }, "123456",
                     false},
        HashFileCase{"Oversized", [] { return hashWith(std::string(4096, '\n').c_str()); },
                     "123456", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh salt makes two hashes of one password differ, so hashes cannot be compared directly,
// only verified. Without a line feed the hash fits on one line of the file.
TEST(AccessPassword, HashesAreSaltedAndNeverHoldThePassword) {
    const std::string first = platform::hashAccessPassword("123456");
    const std::string second = platform::hashAccessPassword("123456");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("123456"), std::string::npos);
    EXPECT_EQ(first.find('\n'), std::string::npos);
}

// The path exists here but cannot be read as a file, which must count as a refusal and not as an
// error that escapes.
TEST(AccessPassword, FolderInPlaceOfTheHashFileRefuses) {
    TempDriveC drive;
    std::filesystem::create_directory(drive.installed("access.hash"));
    EXPECT_FALSE(platform::verifyAccessPassword(HashFile, "123456"));
}

// The installation's tool, run as the install script runs it.
std::string hashFromTool(const QByteArray& input) {
    QProcess tool;
    tool.start(QStringLiteral(HASH_TOOL), {});
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_TRUE(tool.waitForStarted());
    tool.write(input);
    // Closing the channel gives the tool its end of input; the case without a line break has
    // nothing else to mark the end.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0);
    return tool.readAllStandardOutput().toStdString();
}

// input is what goes to the tool byte for byte; password is the part of it that the hash must
// stand for.
struct ToolCase {
    const char* name;
    QByteArray input;
    const char* password;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

class HashTool : public testing::TestWithParam<ToolCase> {};

TEST_P(HashTool, ItsHashChecksTheLineAsTyped) {
    TempDriveC drive;
    const std::string printed = hashFromTool(GetParam().input);
    // Checked first, since the search for the password below would pass on empty output.
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.find(GetParam().password), std::string::npos);
    drive.write("access.hash", printed);
    EXPECT_TRUE(platform::verifyAccessPassword(HashFile, GetParam().password));
    // One blank more must fail, which shows that the blanks at the end count.
    EXPECT_FALSE(platform::verifyAccessPassword(HashFile, std::string(GetParam().password) + " "));
}

// Only the line break is taken off: " 12 34 \n" is hashed as " 12 34 " with its outer blanks.
// Bytes outside ASCII pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Password, HashTool,
    testing::Values(ToolCase{"LfLine", "123456\n", "123456"},
                    ToolCase{"CrLfLine", "123456\r\n", "123456"},
                    ToolCase{"NoLineBreak", "123456", "123456"},
                    ToolCase{"InnerSpacesKept", " 12 34 \n", " 12 34 "},
                    ToolCase{"Utf8Bytes", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\n",
                             "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run as Password/HashTool, so this plain test can share the name. With no
// input at all the tool must fail and print nothing, so that no hash of an empty password comes
// out.
TEST(HashTool, NoInputIsAFailure) {
    QProcess tool;
    tool.start(QStringLiteral(HASH_TOOL), {});
    ASSERT_TRUE(tool.waitForStarted());
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
}

} // namespace
