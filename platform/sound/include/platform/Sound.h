// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's recorded sounds. One SoundOutput stands for the program's sound device; each
// SoundPlayer holds one recording, checked and kept open from the start, and one voice that the
// output mixes with the other players' voices, so that sounds play independently of each other.
// Playing never waits: the device is opened, written and closed by a thread of the output's
// own, which runs only while a sound plays and a moment after, so an idle timer has neither a
// device open nor a thread waking for it. The samples are read from the file while they play:
// a recording costs no memory until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class SoundDevice;
class SoundPlayer;
class WaveFile;

// The program's sound output: made once, before any player. Throws SoundError when there is no
// usable sound device, which it opens and closes again to see (message: the sound system's own
// text, or "Unknown error code"). Make and use it, and its players, on one thread.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // True from a play until the device has been closed again after the last sound ended.
    bool deviceOpen() const;
    // How many times a play has opened the device.
    int deviceOpenings() const;

private:
    friend class SoundPlayer;

    void attach(SoundPlayer* player);
    void detach(SoundPlayer* player);
    void start(SoundPlayer& player);
    // The output's thread: opens the device, writes the voices' sum to it in real time while
    // any plays, and closes it once they have been heard to their end.
    void run();
    // Plays on the opened device until the voices have ended; false when the device failed.
    bool playOn(SoundDevice& device, std::unique_lock<std::mutex>& lock);
    // Adds one block of every playing voice into the samples; false when none was playing.
    bool mix(std::vector<std::int16_t>& samples);
    void silenceVoices();

    // Guards the voices and the thread's state below.
    mutable std::mutex mutex_;
    std::vector<SoundPlayer*> players_;
    std::thread thread_;
    bool threadRunning_ = false;
    bool stopping_ = false;
    int openings_ = 0;
    // The thread's own buffers.
    std::vector<std::int32_t> sum_;
    std::vector<unsigned char> scratch_;
};

// One recorded sound bound to one file for the life of the program, with its own voice.
class SoundPlayer {
public:
    // Opens and checks the file now, by its Windows full path. Throws SoundError naming the path
    // as given with the reason: the system's text for a file that cannot be read, or what keeps
    // it from being a recording that can be played.
    SoundPlayer(SoundOutput& output, std::string_view windowsPath);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Returns at once. Starts the sound from its beginning when it has ended or never played;
    // leaves a playing sound alone; a playback the sound system refuses is dropped silently.
    // Never stops or waits for another sound.
    void play();
    bool isPlaying() const;
    // How many times play() started a playback.
    int startCount() const { return starts_; }
    // How many times the program asked for the sound, whether or not it started.
    int requestCount() const { return requests_; }

private:
    friend class SoundOutput;
    // Adds up to sum.size() frames of the voice into sum at the device's rate; false once the
    // voice has reached its end (or its file could no longer be read).
    bool mixInto(std::vector<std::int32_t>& sum, std::vector<unsigned char>& scratch);
    // The file's level at a frame, read into the window when it is not there; false when it
    // cannot be read.
    bool levelAt(std::size_t frame, std::int32_t& level, std::vector<unsigned char>& scratch);
    void stopVoice();

    SoundOutput* output_;
    std::unique_ptr<WaveFile> file_;
    // The voice, read and changed under the output's lock. The position is in the file's frames,
    // with 32 bits of fraction, and moves by step for each frame of the device.
    bool playing_ = false;
    std::uint64_t position_ = 0;
    std::uint64_t step_ = 0;
    // The levels of the frames read last, from windowFirst_ on; empty while the voice is silent.
    std::vector<std::int32_t> window_;
    std::size_t windowFirst_ = 0;
    int starts_ = 0;
    int requests_ = 0;
};

} // namespace platform
