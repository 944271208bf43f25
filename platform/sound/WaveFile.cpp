// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveFile.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

// What a file may hold and still be played: more channels or a higher rate than any recording
// has would only make the reading buffers large.
constexpr int MostChannels = 32;
constexpr std::uint32_t HighestRate = 384000;
// The format tags of the fmt chunk.
constexpr std::uint16_t IntegerTag = 1;
constexpr std::uint16_t FloatTag = 3;
constexpr std::uint16_t ExtensibleTag = 0xFFFE;
// The fmt chunk up to the extensible format's sub-format tag.
constexpr std::size_t FormatBytes = 26;

SoundError openError(std::string_view windowsPath, std::string_view reason) {
    std::string message = "Cannot open sound \"";
    message += windowsPath;
    message += "\". ";
    message += reason;
    return SoundError(message);
}

// Little-endian, put together byte by byte, so neither alignment nor the machine's byte order
// matters: 0x22 0x56 gives 0x5622, which is 22050.
std::uint16_t u16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t u32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(u16(bytes)) | static_cast<std::uint32_t>(u16(bytes + 2))
                                                        << 16;
}

// Reads up to count bytes at offset, going on after interruptions and short reads; the number
// read, or -1 with errno set.
ssize_t readAt(int fd, std::uint64_t offset, void* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, static_cast<unsigned char*>(into) + done, count - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // The end of the file is no error: the caller sees it as a count smaller than the one it
        // asked for.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Scales a float sample to the 16-bit range: 0.5 gives 16384, while 1.0 gives 32768 and is clamped
// to 32767. NaN is caught first because clamping would let it through to lround, which has no
// defined result for it.
std::int32_t level(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(value * 32768.0, -32768.0, 32767.0)));
}

} // namespace

WaveFile::WaveFile(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw openError(windowsPath, reasonText(ENOENT));
    // A named pipe or a device in a sound's place is refused rather than waited on.
    OpenedFile opened = openRegularFile(path->c_str(), O_RDONLY);
    if (!opened.fd.valid())
        throw openError(windowsPath, opened.failure);
    // Must come before the first readOrThrow, which reads through fd_.
    fd_ = std::move(opened.fd);
    const auto fileSize = static_cast<std::uint64_t>(opened.info.st_size);
    const auto readOrThrow = [&](std::uint64_t offset, void* into, std::size_t count) {
        const ssize_t got = readAt(fd_.get(), offset, into, count);
        if (got < 0)
            throw openError(windowsPath, reasonText(errno));
        return static_cast<std::size_t>(got);
    };

    unsigned char riff[12];
    if (readOrThrow(0, riff, sizeof riff) < sizeof riff)
        throw openError(windowsPath, "Could not read RIFF header");
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw openError(windowsPath,
                        "Could not find RIFF or WAVE identifiers (not a Waveform file)");

    // The chunks, in whatever order, up to the first fmt and data chunks.
    unsigned char format[FormatBytes] = {};
    std::optional<std::size_t> formatSize;
    std::optional<std::uint64_t> dataSize;
    std::uint64_t offset = sizeof riff;
    // A chunk needs its whole 8-byte header inside the file. This also keeps the subtraction for
    // the data size below from wrapping around.
    while (offset + 8 <= fileSize && !(formatSize && dataSize)) {
        unsigned char header[8];
        if (readOrThrow(offset, header, sizeof header) < sizeof header)
            break;
        const std::uint32_t size = u32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0 && !formatSize) {
            // Holds the bytes really read, at most 26, so a chunk cut off by the end of the file
            // fails the length checks below.
            formatSize = readOrThrow(offset + 8, format, std::min<std::size_t>(size, FormatBytes));
        } else if (std::memcmp(header, "data", 4) == 0 && !dataSize) {
            dataOffset_ = offset + 8;
            // A file cut short plays what it holds.
            dataSize = std::min<std::uint64_t>(size, fileSize - dataOffset_);
        }
        // Chunks are padded to an even length and the size leaves the padding out: a size of 5
        // moves on by 8 + 5 + 1 = 14. The sum is made in 64 bits, so a size near 4 GiB cannot wrap
        // and send the walk backwards.
        offset += 8 + static_cast<std::uint64_t>(size) + (size & 1);
    }
    if (!formatSize)
        throw openError(windowsPath, "Missing fmt chunk in WAVE file");
    if (!dataSize)
        throw openError(windowsPath, "Missing data chunk in WAVE file");

    // The fields read below end with the bits per sample at bytes 14 and 15.
    if (*formatSize < 16)
        throw openError(windowsPath, "Invalid fmt chunk length");
    std::uint16_t tag = u16(format);
    channels_ = u16(format + 2);
    const std::uint32_t rate = u32(format + 4);
    const int bits = u16(format + 14);
    if (tag == ExtensibleTag) {
        if (*formatSize < FormatBytes)
            throw openError(windowsPath, "Invalid fmt chunk length");
        // The extensible format keeps the real tag in the first two bytes of its sub-format, so
        // the checks below treat both forms alike.
        tag = u16(format + 24);
    }
    if (tag == IntegerTag && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        encoding_ = Encoding::Integer;
    else if (tag == FloatTag && (bits == 32 || bits == 64))
        encoding_ = Encoding::Float;
    else if (tag == IntegerTag || tag == FloatTag)
        throw openError(windowsPath, "Unsupported sample size: " + std::to_string(bits) + " bits");
    else
        throw openError(windowsPath, "Unsupported WAVE format tag: " + std::to_string(tag));
    if (channels_ < 1 || channels_ > MostChannels)
        throw openError(windowsPath,
                        "Unsupported number of channels: " + std::to_string(channels_));
    // A rate of 0 would also give SoundPlayer a step of 0, and its position would never advance.
    if (rate < 1 || rate > HighestRate)
        throw openError(windowsPath, "Unsupported sample rate: " + std::to_string(rate) + " Hz");
    rate_ = static_cast<int>(rate);
    bytesPerSample_ = bits / 8;
    // Whole frames only: 1003 bytes of 16-bit stereo, at 4 bytes a frame, give 250 frames. The
    // checks above have ruled out a divisor of 0.
    frames_ = static_cast<std::size_t>(*dataSize /
                                       static_cast<std::uint64_t>(bytesPerSample_ * channels_));
}

std::size_t WaveFile::read(std::size_t first, std::size_t count, std::int32_t* levels,
                           std::vector<unsigned char>& scratch) const {
    if (first >= frames_)
        return 0;
    count = std::min(count, frames_ - first);
    const auto frameBytes = static_cast<std::size_t>(bytesPerSample_ * channels_);
    scratch.resize(count * frameBytes);
    const ssize_t got =
        readAt(fd_.get(), dataOffset_ + first * frameBytes, scratch.data(), scratch.size());
    // A failed read looks like the end of the sound: SoundPlayer gets no levels and its voice
    // stops.
    if (got <= 0)
        return 0;
    // Fewer than asked for when the file has shrunk since it was opened; an incomplete last frame
    // is left out.
    const std::size_t frames = static_cast<std::size_t>(got) / frameBytes;
    const unsigned char* bytes = scratch.data();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::int32_t sum = 0;
        for (int channel = 0; channel < channels_; ++channel, bytes += bytesPerSample_) {
            // Each encoding is brought to the same 16-bit scale. 8-bit samples are unsigned around
            // 128, so 128 gives 0, 0 gives -32768 and 255 gives 32512.
            if (encoding_ == Encoding::Float && bytesPerSample_ == 4)
                sum += level(std::bit_cast<float>(u32(bytes)));
            else if (encoding_ == Encoding::Float)
                sum +=
                    level(std::bit_cast<double>(static_cast<std::uint64_t>(u32(bytes)) |
                                                static_cast<std::uint64_t>(u32(bytes + 4)) << 32));
            else if (bytesPerSample_ == 1)
                sum += (bytes[0] - 128) * 256;
            else if (bytesPerSample_ == 2)
                sum += static_cast<std::int16_t>(u16(bytes));
            else // the high 16 bits of a 24 or 32-bit sample
                sum += static_cast<std::int16_t>(u16(bytes + bytesPerSample_ - 2));
        }
        // The channels' average, rounded towards zero: 1000 and -500 give 250. With at most 32
        // channels the sum stays within 32 * 32768 = 1048576, far inside 32 bits.
        levels[frame] = sum / channels_;
    }
    return frames;
}

} // namespace platform
