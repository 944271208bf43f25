// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device on Windows: the system's default waveOut device (the wave mapper), opened
// for one channel of 16-bit samples at the recordings' rate. The samples are copied into a few
// buffers that the device plays in turn; a write waits, on the device's event, while all of them
// are queued.
#include "platform/sound/SoundDevice.h"

#include <array>
#include <vector>
#include <windows.h>

// After windows.h, whose types it builds on.
#include <mmsystem.h>

namespace platform {

namespace {

// Four buffers of 50 ms: enough ahead for a player that wakes late on a busy machine, little
// enough for a sound to start without a noticeable delay.
constexpr std::size_t Buffers = 4;
constexpr std::size_t BufferFrames = SoundDevice::Rate / 20;

std::string reason(MMRESULT error) {
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(error, text, sizeof text) != MMSYSERR_NOERROR || !*text)
        return "Unknown error code";
    std::string message(text);
    while (!message.empty() && (message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

struct SoundDevice::WaveOut {
    HWAVEOUT device = nullptr;
    HANDLE done = nullptr;
    std::array<WAVEHDR, Buffers> headers{};
    std::array<std::vector<std::int16_t>, Buffers> samples;
    std::size_t next = 0;

    ~WaveOut() {
        if (device) {
            waveOutReset(device);
            for (WAVEHDR& header : headers)
                if (header.dwFlags & WHDR_PREPARED)
                    waveOutUnprepareHeader(device, &header, sizeof header);
            waveOutClose(device);
        }
        if (done)
            CloseHandle(done);
    }

    // Waits until the header is free for new samples.
    void waitFor(WAVEHDR& header) {
        while ((header.dwFlags & WHDR_PREPARED) && !(header.dwFlags & WHDR_DONE))
            WaitForSingleObject(done, 100);
        if (header.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(device, &header, sizeof header);
    }
};

SoundDevice::SoundDevice(std::unique_ptr<WaveOut> output) : output_(std::move(output)) {}

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& failure) {
    auto output = std::make_unique<WaveOut>();
    output->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = Rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = Rate * 2;
    const MMRESULT error =
        waveOutOpen(&output->device, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(output->done), 0, CALLBACK_EVENT);
    if (error != MMSYSERR_NOERROR) {
        output->device = nullptr;
        failure = "Cannot open sound output \"default\". " + reason(error);
        return nullptr;
    }
    return std::unique_ptr<SoundDevice>(new SoundDevice(std::move(output)));
}

SoundDevice::~SoundDevice() = default;

void SoundDevice::drain() {
    for (WAVEHDR& header : output_->headers)
        output_->waitFor(header);
}

bool SoundDevice::write(const std::int16_t* samples, std::size_t count) {
    WaveOut& out = *output_;
    while (count > 0) {
        WAVEHDR& header = out.headers[out.next];
        out.waitFor(header);
        std::vector<std::int16_t>& buffer = out.samples[out.next];
        const std::size_t piece = std::min(count, BufferFrames);
        buffer.assign(samples, samples + piece);
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<LPSTR>(buffer.data());
        header.dwBufferLength = static_cast<DWORD>(piece * sizeof(std::int16_t));
        if (waveOutPrepareHeader(out.device, &header, sizeof header) != MMSYSERR_NOERROR)
            return false;
        if (waveOutWrite(out.device, &header, sizeof header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(out.device, &header, sizeof header);
            return false;
        }
        out.next = (out.next + 1) % Buffers;
        samples += piece;
        count -= piece;
    }
    return true;
}

} // namespace platform
