// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sound.h"

#include "platform/Errors.h"
#include "platform/sound/SoundDevice.h"
#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <chrono>
#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif
#include <string>
#include <system_error>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Sample frames written at a time, about 46 ms: the thread wakes some twenty times a second
// while a sound plays.
constexpr std::size_t BlockFrames = 1024;
// Blocks written ahead of the clock: the device's reserve against a late wake-up, and about
// how long a sound started meanwhile takes to be heard. The device would take more, but the
// pace of the clock keeps outputs that take everything at once (a null or file output) in real
// time as well.
constexpr std::uint64_t LeadBlocks = 3;
// Silent blocks written after the last voice ended, before the device plays out what it holds and
// is closed: a sound started meanwhile plays on the open device.
constexpr int TailBlocks = LeadBlocks + 1;
// Frames of a recording read from its file at a time.
constexpr std::size_t WindowFrames = 2048;

Clock::duration durationOf(std::uint64_t frames) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000 / SoundDevice::Rate));
}

// The termination signals stay with the main thread, which takes them through its event loop;
// here they would only interrupt the device's writes. Windows has no such signals.
void leaveSignalsToTheMainThread() {
#ifndef _WIN32
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&signals, number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
#endif
}

} // namespace

SoundOutput::SoundOutput() {
    std::string failure;
    if (!SoundDevice::open(failure))
        throw SoundError(failure);
}

SoundOutput::~SoundOutput() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable())
        thread_.join();
    // Players that outlive the output play nothing.
    for (SoundPlayer* player : players_) {
        player->stopVoice();
        player->output_ = nullptr;
    }
}

bool SoundOutput::deviceOpen() const {
    const std::lock_guard lock(mutex_);
    return threadRunning_;
}

int SoundOutput::deviceOpenings() const {
    const std::lock_guard lock(mutex_);
    return openings_;
}

void SoundOutput::attach(SoundPlayer* player) {
    const std::lock_guard lock(mutex_);
    players_.push_back(player);
}

void SoundOutput::detach(SoundPlayer* player) {
    const std::lock_guard lock(mutex_);
    std::erase(players_, player);
}

void SoundOutput::start(SoundPlayer& player) {
    const std::lock_guard lock(mutex_);
    if (player.playing_)
        return;
    if (!threadRunning_) {
        // A thread that has ended its work has nothing left to do but return.
        if (thread_.joinable())
            thread_.join();
        try {
            thread_ = std::thread(&SoundOutput::run, this);
        } catch (const std::system_error&) {
            return; // refused: dropped
        }
        threadRunning_ = true;
    }
    player.playing_ = true;
    player.position_ = 0;
    ++player.starts_;
}

void SoundOutput::run() {
#ifndef _WIN32
    pthread_setname_np(pthread_self(), "sound output");
#endif
    leaveSignalsToTheMainThread();
    std::unique_lock lock(mutex_);
    const auto anyPlaying = [this] {
        return std::any_of(players_.begin(), players_.end(),
                           [](const SoundPlayer* player) { return player->playing_; });
    };
    // Once more when a sound was started while the device was being closed.
    while (!stopping_ && anyPlaying()) {
        lock.unlock();
        std::string failure;
        std::unique_ptr<SoundDevice> device = SoundDevice::open(failure);
        lock.lock();
        if (!device) {
            silenceVoices(); // refused: dropped
            break;
        }
        ++openings_;
        const bool played = playOn(*device, lock);
        if (!played)
            silenceVoices();
        const bool playOut = played && !stopping_;
        lock.unlock();
        if (playOut)
            device->drain();
        device.reset();
        lock.lock();
        if (!played)
            break;
    }
    sum_ = {};
    scratch_ = {};
    threadRunning_ = false;
}

bool SoundOutput::playOn(SoundDevice& device, std::unique_lock<std::mutex>& lock) {
    std::vector<std::int16_t> block(BlockFrames);
    const auto started = Clock::now();
    std::uint64_t written = 0;
    for (int silent = 0; silent < TailBlocks && !stopping_;) {
        silent = mix(block) ? 0 : silent + 1;
        lock.unlock();
        const bool taken = device.write(block.data(), block.size());
        lock.lock();
        if (!taken)
            return false;
        written += BlockFrames;
        // Until the clock has caught up with all but the lead: at most a block's time, after
        // which a stop is seen. A sleep for a while rather than until a moment of the steady
        // clock, which a faked clock (libfaketime in the tests) would put out of reach.
        if (written > LeadBlocks * BlockFrames) {
            const auto wait =
                started + durationOf(written - LeadBlocks * BlockFrames) - Clock::now();
            if (wait > Clock::duration::zero()) {
                lock.unlock();
                std::this_thread::sleep_for(wait);
                lock.lock();
            }
        }
    }
    return true;
}

bool SoundOutput::mix(std::vector<std::int16_t>& samples) {
    sum_.assign(samples.size(), 0);
    bool any = false;
    for (SoundPlayer* player : players_) {
        if (!player->playing_)
            continue;
        any = true;
        if (!player->mixInto(sum_, scratch_))
            player->stopVoice();
    }
    // The sum, clipped to the samples' range rather than wrapped around.
    std::transform(sum_.begin(), sum_.end(), samples.begin(), [](std::int32_t level) {
        return static_cast<std::int16_t>(std::clamp(level, -32768, 32767));
    });
    return any;
}

void SoundOutput::silenceVoices() {
    for (SoundPlayer* player : players_)
        player->stopVoice();
}

SoundPlayer::SoundPlayer(SoundOutput& output, std::string_view windowsPath)
    : output_(&output), file_(std::make_unique<WaveFile>(windowsPath)),
      step_((static_cast<std::uint64_t>(file_->rate()) << 32) / SoundDevice::Rate) {
    output.attach(this);
}

SoundPlayer::~SoundPlayer() {
    if (output_)
        output_->detach(this);
}

void SoundPlayer::play() {
    ++requests_;
    if (output_)
        output_->start(*this);
}

bool SoundPlayer::isPlaying() const {
    if (!output_)
        return false;
    const std::lock_guard lock(output_->mutex_);
    return playing_;
}

bool SoundPlayer::mixInto(std::vector<std::int32_t>& sum, std::vector<unsigned char>& scratch) {
    for (std::int32_t& out : sum) {
        const std::size_t frame = position_ >> 32;
        const std::uint64_t fraction = position_ & 0xFFFFFFFFu;
        std::int32_t level = 0;
        if (frame >= file_->frames() || !levelAt(frame, level, scratch))
            return false;
        // Between two of the file's frames when its rate is not the device's: on the line
        // between them.
        std::int32_t next = 0;
        if (fraction != 0 && frame + 1 < file_->frames() && levelAt(frame + 1, next, scratch))
            level += static_cast<std::int32_t>(
                (static_cast<std::int64_t>(next - level) * static_cast<std::int64_t>(fraction)) >>
                32);
        out += level;
        position_ += step_;
    }
    return true;
}

bool SoundPlayer::levelAt(std::size_t frame, std::int32_t& level,
                          std::vector<unsigned char>& scratch) {
    if (frame < windowFirst_ || frame - windowFirst_ >= window_.size()) {
        window_.resize(WindowFrames);
        window_.resize(file_->read(frame, WindowFrames, window_.data(), scratch));
        windowFirst_ = frame;
        if (window_.empty())
            return false;
    }
    level = window_[frame - windowFirst_];
    return true;
}

void SoundPlayer::stopVoice() {
    playing_ = false;
    window_ = {};
    windowFirst_ = 0;
}

} // namespace platform
