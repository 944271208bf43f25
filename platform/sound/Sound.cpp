#include "platform/Sound.h"

#include "FileDescriptor.h"
#include "platform/DriveC.h"
#include "platform/Errors.h"

#include <QObject>
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Sample frames per device buffer: about 46 ms at 22050 Hz, so a sound starts without a
// noticeable delay while the audio thread wakes only some twenty times a second.
constexpr Uint16 BufferFrames = 1024;

bool outputExists = false;

std::string soundSystemText() {
    const std::string text = SDL_GetError();
    return text.empty() ? "Unknown error code" : text;
}

SoundError openError(std::string_view windowsPath, std::string_view reason) {
    std::string message = "Cannot open sound \"";
    message += windowsPath;
    message += "\". ";
    message += reason;
    return SoundError(message);
}

// Holds SDL's lock of an open device, so that no mixing runs while the voices are looked at or
// changed. A closed device (0) has no audio thread and needs no lock.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_ != 0)
            SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_ != 0)
            SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

struct DecodedSound {
    SDL_AudioSpec spec{};
    std::vector<std::uint8_t> samples;
};

// Reads and decodes the whole file through a descriptor of our own, so that a file that cannot
// be read is reported with the system's reason rather than SDL's "Couldn't open".
DecodedSound decodeFile(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw openError(windowsPath, reasonText(ENOENT));
    // A named pipe or a device in a sound's place is refused rather than waited on.
    OpenedFile opened = openRegularFile(path->c_str(), O_RDONLY);
    if (!opened.fd.valid())
        throw openError(windowsPath, opened.failure);
    const int fd = opened.fd.release();
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int reason = errno;
        ::close(fd);
        throw openError(windowsPath, reasonText(reason));
    }
    SDL_ClearError();
    SDL_RWops* source = SDL_RWFromFP(file, SDL_TRUE);
    if (!source) {
        std::fclose(file);
        throw openError(windowsPath, soundSystemText());
    }
    DecodedSound sound;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_ClearError();
    // Closes the source, and so the file, whether or not the file is a sound.
    if (!SDL_LoadWAV_RW(source, 1, &sound.spec, &samples, &length))
        throw openError(windowsPath, soundSystemText());
    // Whole sample frames only, so that a voice never ends inside a frame.
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(sound.spec.format) / 8 * sound.spec.channels;
    sound.samples.assign(samples, samples + (frameBytes ? length - length % frameBytes : 0));
    SDL_FreeWAV(samples);
    return sound;
}

} // namespace

SoundOutput::SoundOutput() {
    if (outputExists)
        throw SoundError("The sound output is already open");
    // Without this SDL installs its own SIGINT/SIGTERM handlers and the program would not end
    // on a termination request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw SoundError(soundSystemText());
    idleCheck_ = std::make_unique<QObject>();
    if (!openDevice()) {
        const std::string text = soundSystemText();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw SoundError(text);
    }
    outputExists = true;
}

SoundOutput::~SoundOutput() {
    // Once the device is closed its callback neither runs nor will run.
    if (device_ != 0)
        closeDevice();
    // Players that outlive the output play nothing.
    for (SoundPlayer* player : players_) {
        player->playing_ = false;
        player->output_ = nullptr;
    }
    players_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Drops the end-of-sound calls still queued for this output.
    idleCheck_.reset();
    outputExists = false;
}

bool SoundOutput::openDevice() {
    SDL_AudioSpec wanted{};
    // Rate and sample format 0 ask for SDL's defaults, 22050 Hz in 16 bits: the recordings' own,
    // which then need no conversion. SDL_AUDIO_FREQUENCY and SDL_AUDIO_FORMAT in the environment
    // ask for others.
    wanted.freq = 0;
    wanted.format = 0;
    wanted.channels = 1;
    wanted.samples = BufferFrames;
    wanted.callback = &SoundOutput::mix;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    SDL_ClearError();
    // Whatever the device offers instead is taken as it is: the sounds are converted to it.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0)
        return false;
    // SDL opens a device paused.
    device_ = device;
    format_ = Format{obtained.freq, obtained.format, obtained.channels};
    silence_ = obtained.silence;
    // Once the event loop runs, a device that nothing plays on is closed again.
    QMetaObject::invokeMethod(
        idleCheck_.get(), [this] { closeWhenIdle(); }, Qt::QueuedConnection);
    return true;
}

bool SoundOutput::reopen() {
    if (device_ != 0)
        return true;
    if (!openDevice())
        return false;
    // No voice plays yet; the lock only keeps the rule that voices change under it.
    DeviceLock lock(device_);
    for (SoundPlayer* player : players_)
        if (player->voiceFormat_ != format_)
            player->convertTo(format_); // a sound that cannot be converted plays nothing
    return true;
}

void SoundOutput::closeDevice() {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

bool SoundOutput::devicePaused() const {
    return device_ == 0 || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

void SoundOutput::attach(SoundPlayer* player) {
    DeviceLock lock(device_);
    players_.push_back(player);
}

void SoundOutput::detach(SoundPlayer* player) {
    DeviceLock lock(device_);
    std::erase(players_, player);
}

void SoundOutput::closeWhenIdle() {
    if (device_ == 0)
        return;
    // A sound may have been started since the one that ended: only an idle device is closed.
    // Plays start only on this thread, so nothing can start between the look and the close.
    bool idle = false;
    {
        DeviceLock lock(device_);
        idle = std::none_of(players_.begin(), players_.end(),
                            [](const SoundPlayer* player) { return player->playing_; });
    }
    // A paused device still wakes its thread for every buffer; only a closed one is quiet.
    if (idle)
        closeDevice();
}

void SoundOutput::mix(void* userdata, std::uint8_t* buffer, int length) {
    // Runs on SDL's audio thread with the device locked: it only mixes, and leaves the decision
    // to close the device to the output's own thread.
    auto* output = static_cast<SoundOutput*>(userdata);
    std::fill_n(buffer, length, output->silence_);
    const auto room = static_cast<std::size_t>(length);
    bool ended = false;
    for (SoundPlayer* player : output->players_) {
        if (!player->playing_)
            continue;
        if (player->position_ == player->size_) {
            // The buffer with the last samples has gone to the device: closing it now no longer
            // cuts the sound short.
            player->playing_ = false;
            ended = true;
            continue;
        }
        const std::size_t count = std::min(room, player->size_ - player->position_);
        // Adds the voice to what is there, clipped to the format's range.
        SDL_MixAudioFormat(buffer, player->samples_ + player->position_,
                           output->format_.sampleFormat, static_cast<Uint32>(count),
                           SDL_MIX_MAXVOLUME);
        player->position_ += count;
    }
    if (ended)
        QMetaObject::invokeMethod(
            output->idleCheck_.get(), [output] { output->closeWhenIdle(); }, Qt::QueuedConnection);
}

SoundPlayer::SoundPlayer(SoundOutput& output, std::string_view windowsPath) : output_(&output) {
    DecodedSound sound = decodeFile(windowsPath);
    decodedFormat_ = SoundOutput::Format{sound.spec.freq, sound.spec.format, sound.spec.channels};
    decoded_ = std::move(sound.samples);
    // Ready in the format the device was last opened in; a reopened device in another format
    // has the sound converted again.
    SDL_ClearError();
    if (!convertTo(output.format_))
        throw openError(windowsPath, soundSystemText());
    output.attach(this);
}

SoundPlayer::~SoundPlayer() {
    if (output_)
        output_->detach(this);
}

bool SoundPlayer::convertTo(const SoundOutput::Format& format) {
    voiceFormat_ = {};
    converted_ = {};
    samples_ = decoded_.data();
    size_ = decoded_.size();
    // Converted in one piece: SDL's audio stream would drop the last few hundred frames that
    // its resampler holds back.
    SDL_AudioCVT conversion{};
    const int needed = SDL_BuildAudioCVT(
        &conversion, decodedFormat_.sampleFormat, static_cast<Uint8>(decodedFormat_.channels),
        decodedFormat_.rate, format.sampleFormat, static_cast<Uint8>(format.channels), format.rate);
    if (needed < 0)
        return false;
    if (needed > 0 && !decoded_.empty()) {
        conversion.len = static_cast<int>(decoded_.size());
        converted_.resize(decoded_.size() * static_cast<std::size_t>(conversion.len_mult));
        std::copy(decoded_.begin(), decoded_.end(), converted_.begin());
        conversion.buf = converted_.data();
        if (SDL_ConvertAudio(&conversion) != 0) {
            converted_ = {};
            return false;
        }
        converted_.resize(static_cast<std::size_t>(conversion.len_cvt));
        converted_.shrink_to_fit();
        samples_ = converted_.data();
        size_ = converted_.size();
    }
    voiceFormat_ = format;
    return true;
}

void SoundPlayer::play() {
    ++requests_;
    if (!output_ || !output_->reopen() || voiceFormat_ != output_->format_)
        return;
    DeviceLock lock(output_->device_);
    if (playing_)
        return;
    position_ = 0;
    playing_ = true;
    ++starts_;
    SDL_PauseAudioDevice(output_->device_, 0);
}

bool SoundPlayer::isPlaying() const {
    if (!output_ || output_->device_ == 0)
        return false;
    DeviceLock lock(output_->device_);
    return playing_;
}

} // namespace platform
