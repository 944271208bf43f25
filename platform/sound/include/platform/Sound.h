// The timer's recorded sounds. One SoundOutput stands for the program's audio device; each
// SoundPlayer holds one sound file, decoded once when the player is made, and one voice that
// SDL's audio thread mixes into the device's buffers together with the other players' voices,
// so that sounds play independently of each other. Playing never waits. While no sound plays the
// device is closed, so an idle timer neither mixes silence nor wakes the sound thread for every
// buffer (a merely paused device still does); the close is decided on the thread that made the
// output, through its Qt event loop, once it runs and after a voice has ended. The next play
// opens the device again in whatever format it then offers, and the sounds are converted to it
// from their decoded originals when it differs from the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace platform {

class SoundPlayer;

// The program's audio output: opened once, before any player; throws SoundError when there is
// no usable sound device (message: the sound system's own text, or "Unknown error code").
// Only one output exists at a time. Make and use it, and its players, on the Qt main thread.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // True while no sound plays: the device is closed, or paused until the idle check closes it.
    bool devicePaused() const;

private:
    friend class SoundPlayer;

    // The layout of a sound's samples or of the device's buffers.
    struct Format {
        int rate = 0;
        std::uint16_t sampleFormat = 0; // an SDL_AudioFormat
        int channels = 0;
        bool operator==(const Format&) const = default;
    };

    // Opens the device, paused, in whatever format it offers; false with SDL's error set.
    bool openDevice();
    // Opens a closed device again and brings every sound to its format; false when there is
    // no device to be had.
    bool reopen();
    void closeDevice();
    void attach(SoundPlayer* player);
    void detach(SoundPlayer* player);
    // Runs on the output's thread once its event loop runs and after a voice has ended: closes
    // the device when nothing plays.
    void closeWhenIdle();
    // SDL's audio callback: fills the device's buffer with the sum of the playing voices.
    static void mix(void* output, std::uint8_t* buffer, int length);

    std::uint32_t device_ = 0; // 0 while closed
    // The format the device was last opened in; the sounds are kept converted to it.
    Format format_;
    std::uint8_t silence_ = 0;
    // Read by the audio callback: changed only with the device locked, or while it is closed.
    std::vector<SoundPlayer*> players_;
    // Receives the queued end-of-sound calls; its destruction drops the ones still pending.
    std::unique_ptr<QObject> idleCheck_;
};

// One recorded sound bound to one file for the life of the program, with its own voice.
class SoundPlayer {
public:
    // Opens and decodes the file now, by its Windows full path. Throws SoundError naming the
    // path as given with the reason: the system's text for a file that cannot be read, the sound
    // system's text for one that is not a sound, or "Unknown error code".
    SoundPlayer(SoundOutput& output, std::string_view windowsPath);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Returns at once. Starts the sound from its beginning when it has ended or never played;
    // leaves a playing sound alone; a playback the sound system refuses is dropped silently.
    // Never stops or waits for another sound.
    void play();
    bool isPlaying() const;
    // How many times play() actually started a playback.
    int startCount() const { return starts_; }
    // How many times the program asked for the sound, whether or not it started.
    int requestCount() const { return requests_; }

private:
    friend class SoundOutput;
    // Makes the voice's samples those of the decoded sound in the given format; false with
    // SDL's error set when they cannot be converted, and the sound then plays nothing.
    bool convertTo(const SoundOutput::Format& format);

    SoundOutput* output_;
    // The file's samples as decoded, and in the device's format when that differs.
    SoundOutput::Format decodedFormat_;
    std::vector<std::uint8_t> decoded_;
    std::vector<std::uint8_t> converted_;
    // The format the voice's samples are in; empty (all zero) when they could not be converted.
    SoundOutput::Format voiceFormat_;
    // The voice, mixed on SDL's audio thread: read and changed only with the device locked.
    const std::uint8_t* samples_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool playing_ = false;
    int starts_ = 0;
    int requests_ = 0;
};

} // namespace platform
