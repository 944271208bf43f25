// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures for the tests: the clock set to the millisecond, a temporary folder standing for
// drive C:, the working directory and a variable of the environment set for a while, host files
// read and written whole, and the message of an expected error (the recorder in place of the
// error box is in RecordingErrorBox.h).
#pragma once

#include "platform/Clock.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Sets the programs' clocks for the lifetime of the object. The monotonic clock and the clock
// since boot move with the wall clock's time since the epoch (in the local time zone, so not
// through a change to summer time), unless the wall clock is stepped, as setting the computer's
// clock or time synchronisation would, or the computer sleeps, which the clock since boot counts
// and the monotonic clock does not.
class FixedClock {
public:
    explicit FixedClock(platform::LocalDateTime start);
    ~FixedClock();
    void set(platform::LocalDateTime now) { moveTo(now); }
    void setTime(int hour, int minute, int second, int millisecond = 0);
    void setDate(int year, int month, int day);
    // Moves the wall clock to the moment or time of day given, leaving the monotonic clock and
    // the clock since boot where they are.
    void stepWallClock(platform::LocalDateTime now);
    void stepWallClock(int hour, int minute, int second, int millisecond = 0);
    // The computer sleeps until the moment or time of day given: the wall clock and the clock
    // since boot move on to it, the monotonic clock stands still.
    void sleepUntil(platform::LocalDateTime now);
    void sleepUntil(int hour, int minute, int second, int millisecond = 0);
    // Time passes, awake: every clock moves on by the milliseconds, and the local time follows
    // the time zone's rules, through a change to or from summer time (also into the hour that
    // the end of summer time repeats, which a local time alone cannot tell).
    void advance(long long milliseconds);
    const platform::LocalDateTime& now() const { return now_; }

private:
    long long wallMilliseconds() const;
    platform::LocalDateTime withTime(int hour, int minute, int second, int millisecond) const;
    void moveTo(platform::LocalDateTime now);

    platform::LocalDateTime now_;
    // The time since the epoch that advance() reached; none once the local time was set.
    std::optional<long long> epoch_;
    long long monotonicOffset_ = 0;
    long long bootOffset_ = 0;
};

// The time zone (the TZ variable) for the lifetime of the object; then as it was.
class TimeZone {
public:
    explicit TimeZone(const char* zone);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> before_;
};

// A fresh temporary folder standing for drive C:, with the installation folder made in it.
class TempDriveC {
public:
    TempDriveC();
    ~TempDriveC();
    const std::filesystem::path& root() const { return root_; }
    // The host path of a file of the installation folder, by its name.
    std::filesystem::path installed(std::string_view name) const;
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Copies the ten recordings of the installation from a folder holding them by file name.
    void installRecordings(const std::filesystem::path& soundsFolder) const;

private:
    std::filesystem::path root_;
};

// Raw bytes for tests: "a\r\nb".
std::string crlf(std::initializer_list<std::string_view> lines);

// The bytes of a host file; empty when it cannot be read.
std::string readHost(const std::filesystem::path& path);
// Replaces a host file by the bytes.
void writeHost(const std::filesystem::path& path, std::string_view bytes);

// A socket file with nobody listening on it, as a killed program leaves one.
void makeDeadSocket(const std::filesystem::path& path);

// The message of the error of type E that action throws; "<no error>" when it throws none.
template <class E, class F> std::string messageOf(F&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    return "<no error>";
}

// The working directory for the lifetime of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// A variable of the environment set to a value, or unset (none), for the lifetime of the
// object; then as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) const;

    const char* name_;
    std::optional<std::string> previous_;
};

} // namespace testing_support
