// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundDevice.h"

#include <alsa/asoundlib.h>
#include <mutex>

namespace platform {

namespace {

constexpr const char* DeviceName = "default";
// How much the device holds ahead of what it plays: enough for a player that wakes late on a
// busy machine, little enough for a sound to start without a noticeable delay.
constexpr unsigned BufferMicroseconds = 200000;
// Recoveries in a row after which a device that takes nothing counts as failed.
constexpr int Recoveries = 3;

// ALSA tells its failures on standard error as well as in its return values; the program's own
// messages carry them, so its log keeps to them.
void ignoreMessage(const char*, int, const char*, int, const char*, ...) {}

std::string reason(int error) {
    const char* text = snd_strerror(error);
    return text && *text ? text : "Unknown error code";
}

} // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& failure) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&ignoreMessage); });
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, DeviceName, SND_PCM_STREAM_PLAYBACK, 0);
    if (error >= 0) {
        // Resampled by ALSA where the device below plays another rate.
        error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate,
                                   1, BufferMicroseconds);
        if (error < 0)
            snd_pcm_close(pcm);
    }
    if (error < 0) {
        failure = std::string("Cannot open sound output \"") + DeviceName + "\". " + reason(error);
        return nullptr;
    }
    return std::unique_ptr<SoundDevice>(new SoundDevice(pcm));
}

SoundDevice::~SoundDevice() {
    snd_pcm_close(pcm_);
}

void SoundDevice::drain() {
    snd_pcm_drain(pcm_);
}

bool SoundDevice::write(const std::int16_t* samples, std::size_t count) {
    int recoveries = 0;
    while (count > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, count);
        if (written < 0) {
            // An underrun, a suspended device or an interruption: prepared again, or failed.
            if (++recoveries > Recoveries ||
                snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0)
                return false;
            continue;
        }
        recoveries = 0;
        samples += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace platform
