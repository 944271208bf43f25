// SPDX-License-Identifier: GPL-3.0-or-later
// One recording in a WAVE file, checked when it is opened and read only while it plays: opening
// reads the file's header and finds its samples, and the file then stays open, so that playing
// never opens a file and the samples cost no memory until they are played. Reading gives the
// samples as one channel on the 16-bit scale, whatever the file holds: 8, 16, 24 or 32-bit
// integers or 32 or 64-bit floats, in any number of channels. Private to the sound output.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class WaveFile {
public:
    // Opens the file by its Windows full path and checks that it is a recording this can play.
    // Throws SoundError naming the path as given with the reason: the system's text for a file
    // that cannot be read, a text of ours for one that is not a recording.
    explicit WaveFile(std::string_view windowsPath);

    int rate() const { return rate_; }
    std::size_t frames() const { return frames_; }

    // Reads up to count sample frames from frame first into levels, each the mean of the
    // frame's channels on the 16-bit scale, using scratch for the file's bytes. Returns how
    // many were read: fewer at the end, none where the file can no longer be read.
    std::size_t read(std::size_t first, std::size_t count, std::int32_t* levels,
                     std::vector<unsigned char>& scratch) const;

private:
    enum class Encoding { Integer, Float };

    Descriptor fd_;
    Encoding encoding_ = Encoding::Integer;
    int bytesPerSample_ = 0;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t dataOffset_ = 0;
    std::size_t frames_ = 0;
};

} // namespace platform
