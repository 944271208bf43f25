#include "TestSupport.h"

#include "common/InstallPaths.h"
#include "platform/DriveC.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#ifdef _WIN32
#include <random>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace testing_support {

namespace {

#ifdef _WIN32
// Windows' C library has neither mkdtemp nor setenv.
char* mkdtemp(char* pattern) {
    std::random_device seed;
    const std::size_t length = std::strlen(pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = length - 6; i < length; ++i)
            pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[seed() % 36];
        std::error_code error;
        if (std::filesystem::create_directory(pattern, error))
            return pattern;
    }
    return nullptr;
}

int setenv(const char* name, const char* value, int) {
    return _putenv_s(name, value);
}

int unsetenv(const char* name) {
    return _putenv_s(name, "");
}
#endif

} // namespace

FixedClock::FixedClock(platform::LocalDateTime start) : now_(start) {
    platform::setClockSource([this] { return now_; });
    platform::setMonotonicSource([this] { return wallMilliseconds() + monotonicOffset_; });
}

FixedClock::~FixedClock() {
    platform::setClockSource({});
    platform::setMonotonicSource({});
}

// The time since the epoch, as the real monotonic clock follows it: across a change to summer
// time the local time of day jumps an hour and the monotonic clock does not.
long long FixedClock::wallMilliseconds() const {
    return platform::epochMillisecondsOf(now_);
}

void FixedClock::stepWallClock(int hour, int minute, int second, int millisecond) {
    const long long monotonic = wallMilliseconds() + monotonicOffset_;
    setTime(hour, minute, second, millisecond);
    monotonicOffset_ = monotonic - wallMilliseconds();
}

void FixedClock::setTime(int hour, int minute, int second, int millisecond) {
    now_.hour = hour;
    now_.minute = minute;
    now_.second = second;
    now_.millisecond = millisecond;
}

void FixedClock::setDate(int year, int month, int day) {
    now_.year = year;
    now_.month = month;
    now_.day = day;
}

TempDriveC::TempDriveC() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varoz-c-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    std::filesystem::create_directories(root_ / "Program Files" / "ZUL" / "VAROZ");
    setenv(platform::DriveCVariable, root_.string().c_str(), 1);
}

TempDriveC::~TempDriveC() {
    std::error_code ignored;
    std::filesystem::permissions(installed(""), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
    unsetenv(platform::DriveCVariable);
}

std::filesystem::path TempDriveC::installed(std::string_view name) const {
    return root_ / "Program Files" / "ZUL" / "VAROZ" / std::string(name);
}

void TempDriveC::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(installed(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDriveC::read(std::string_view name) const {
    std::ifstream in(installed(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void TempDriveC::installRecordings(const std::filesystem::path& soundsFolder) const {
    for (const std::string_view sound : common::install::Sounds) {
        const std::string_view name = sound.substr(sound.rfind('\\') + 1);
        std::filesystem::copy_file(soundsFolder / name, installed(name));
    }
}

bool TempDriveC::exists(std::string_view name) const {
    return std::filesystem::exists(installed(name));
}

std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    bool first = true;
    for (auto line : lines) {
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

std::string readHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeHost(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifndef _WIN32
void makeDeadSocket(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}
#endif

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
    std::filesystem::current_path(previous_);
}

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    if (const char* previous = std::getenv(name))
        previous_ = previous;
    set(value);
}

ScopedVariable::~ScopedVariable() {
    set(previous_);
}

void ScopedVariable::set(const std::optional<std::string>& value) const {
    if (value)
        setenv(name_, value->c_str(), 1);
    else
        unsetenv(name_);
}

} // namespace testing_support
