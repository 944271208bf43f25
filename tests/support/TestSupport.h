// Fixtures for the tests: the clock set to the millisecond, a temporary folder standing for
// drive C: (the recorder in place of the error box is in RecordingErrorBox.h).
#pragma once

#include "platform/Clock.h"

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Sets the programs' clock for the lifetime of the object. The monotonic clock moves with the
// wall clock's time since the epoch (in the local time zone, so not through a change to summer
// time), unless the wall clock is stepped, as time synchronisation would.
class FixedClock {
public:
    explicit FixedClock(platform::LocalDateTime start);
    ~FixedClock();
    void set(platform::LocalDateTime now) { now_ = now; }
    void setTime(int hour, int minute, int second, int millisecond = 0);
    void setDate(int year, int month, int day);
    // Moves the wall clock to the time of day given, leaving the monotonic clock where it is.
    void stepWallClock(int hour, int minute, int second, int millisecond = 0);
    const platform::LocalDateTime& now() const { return now_; }

private:
    long long wallMilliseconds() const;

    platform::LocalDateTime now_;
    long long monotonicOffset_ = 0;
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

} // namespace testing_support
