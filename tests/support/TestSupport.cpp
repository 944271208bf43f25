// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include "common/InstallPaths.h"
#include "platform/DriveC.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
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
    platform::setBootSource([this] { return wallMilliseconds() + bootOffset_; });
}

FixedClock::~FixedClock() {
    platform::setClockSource({});
    platform::setMonotonicSource({});
    platform::setBootSource({});
}

// The time since the epoch, as the real monotonic clock follows it: across a change to summer
// time the local time of day jumps an hour and the monotonic clock does not.
long long FixedClock::wallMilliseconds() const {
    return epoch_ ? *epoch_ : platform::epochMillisecondsOf(now_);
}

void FixedClock::moveTo(platform::LocalDateTime now) {
    now_ = now;
    epoch_.reset();
}

void FixedClock::advance(long long milliseconds) {
    const long long epoch = wallMilliseconds() + milliseconds;
    const time_t seconds = static_cast<time_t>(epoch / 1000);
    tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    now_ = {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(epoch % 1000)};
    // The offsets of the monotonic clock and the clock since boot stay: they move with it.
    epoch_ = epoch;
}

platform::LocalDateTime FixedClock::withTime(int hour, int minute, int second,
                                             int millisecond) const {
    platform::LocalDateTime moment = now_;
    moment.hour = hour;
    moment.minute = minute;
    moment.second = second;
    moment.millisecond = millisecond;
    return moment;
}

void FixedClock::stepWallClock(platform::LocalDateTime now) {
    const long long monotonic = wallMilliseconds() + monotonicOffset_;
    const long long boot = wallMilliseconds() + bootOffset_;
    moveTo(now);
    monotonicOffset_ = monotonic - wallMilliseconds();
    bootOffset_ = boot - wallMilliseconds();
}

void FixedClock::stepWallClock(int hour, int minute, int second, int millisecond) {
    stepWallClock(withTime(hour, minute, second, millisecond));
}

void FixedClock::sleepUntil(platform::LocalDateTime now) {
    const long long monotonic = wallMilliseconds() + monotonicOffset_;
    moveTo(now);
    monotonicOffset_ = monotonic - wallMilliseconds();
}

void FixedClock::sleepUntil(int hour, int minute, int second, int millisecond) {
    sleepUntil(withTime(hour, minute, second, millisecond));
}

void FixedClock::setTime(int hour, int minute, int second, int millisecond) {
    moveTo(withTime(hour, minute, second, millisecond));
}

void FixedClock::setDate(int year, int month, int day) {
    platform::LocalDateTime moment = now_;
    moment.year = year;
    moment.month = month;
    moment.day = day;
    moveTo(moment);
}

TimeZone::TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ"))
        before_ = before;
    setenv("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone() {
    if (before_)
        setenv("TZ", before_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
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
    // A test may leave the installation folder read-only, and its files could then not be deleted;
    // the owner's rights come back first.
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

// A missing file reads as empty too; exists tells the two apart.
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
    // A flag, not text.empty(): {"", "b"} must give "\r\nb". The last line gets no break, so a
    // closing one needs an empty last item: {"a", ""} gives "a\r\n".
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

// The old value is copied before set, since setenv may invalidate the pointer from getenv. Only
// the pointer to the name is kept, so the name must outlive the object.
ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    if (const char* previous = std::getenv(name))
        previous_ = previous;
    set(value);
}

ScopedVariable::~ScopedVariable() {
    set(previous_);
}

// An empty string sets the variable to nothing; only an absent value unsets it.
void ScopedVariable::set(const std::optional<std::string>& value) const {
    if (value)
        setenv(name_, value->c_str(), 1);
    else
        unsetenv(name_);
}

} // namespace testing_support
