// The timer's recorded sounds. One SoundOutput stands for the program's audio device; each
// SoundPlayer binds one sound file, decoded once when the player is made, to a mixer channel of
// its own, so that sounds play independently of each other. Playing never waits: the sound runs
// in the sound system's own thread. While no sound plays the device is closed, so an idle timer
// neither mixes silence nor wakes the sound thread for every buffer (a merely paused device
// still does); the close is decided on the thread that made the output, through its Qt event
// loop, once it runs and after the sound system reports the end of a sound. The next play opens
// the device again in the same format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QObject;
struct Mix_Chunk;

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

    // A mixer channel that no other player holds; grows the mixer's channel count as needed.
    int takeChannel();
    void releaseChannel(int channel);
    void attach(SoundPlayer* player);
    void detach(SoundPlayer* player);
    // Opens the mixer on the device, paused; false with the sound system's error set.
    bool openDevice();
    // Opens a closed device again; false when it cannot be had in the format of the sounds.
    bool reopen();
    void closeDevice();
    // Called with the device locked, after a playback has started.
    void resume();
    // Runs on the output's thread once its event loop runs and after a sound has ended: closes
    // the device when nothing plays.
    void pauseWhenIdle();
    static void channelFinished(int channel);

    std::uint32_t device_ = 0;
    bool open_ = false;
    int frequency_ = 0;
    std::uint16_t format_ = 0;
    int channels_ = 0;
    int usedChannels_ = 0;
    std::vector<int> freeChannels_;
    std::vector<SoundPlayer*> players_;
    // Receives the queued end-of-sound calls; its destruction drops the ones still pending.
    std::unique_ptr<QObject> idleCheck_;
};

// One recorded sound bound to one file for the life of the program, on its own mixer channel.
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
    void closeSound();

    SoundOutput* output_;
    std::string windowsPath_;
    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
    int starts_ = 0;
    int requests_ = 0;
};

} // namespace platform
