// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device: ALSA's default playback device, which reaches the desktop's sound server
// (PipeWire or PulseAudio) or the sound card, and which a configuration of ALSA's own
// (ALSA_CONFIG_PATH) can make a null or a file output. It takes one channel of 16-bit samples at
// the recordings' rate; ALSA converts them to whatever the device below it plays. Used from one
// thread at a time. Private to the sound output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#ifndef _WIN32
struct _snd_pcm;
#endif

namespace platform {

class SoundDevice {
public:
    // The format of the samples written.
    static constexpr unsigned Rate = 22050;

    // Opens the device, or returns nothing with the reason in failure: "Cannot open sound output
    // "default". " and the sound system's text, or "Unknown error code".
    static std::unique_ptr<SoundDevice> open(std::string& failure);
    // Closes the device, dropping what it has not played yet.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Writes the samples, waiting while the device's buffer is full, and starts the device
    // again after it ran dry. False when the device fails.
    bool write(const std::int16_t* samples, std::size_t count);
    // Waits until the device has played what it was given.
    void drain();

private:
#ifdef _WIN32
    // On Windows: the waveOut device and the buffers it plays (SoundDeviceWindows.cpp).
    struct WaveOut;
    explicit SoundDevice(std::unique_ptr<WaveOut> output);
    std::unique_ptr<WaveOut> output_;
#else
    explicit SoundDevice(_snd_pcm* pcm) : pcm_(pcm) {}

    _snd_pcm* pcm_;
#endif
};

} // namespace platform
