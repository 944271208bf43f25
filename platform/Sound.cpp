#include "platform/Sound.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"

#include <QObject>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int RecordingRate = 22050;
constexpr int RecordingChannels = 1;
} // namespace

namespace {

// The output that receives the mixer's end-of-sound calls. Set before the call is registered
// and cleared after it is unregistered; read on the sound system's thread.
std::atomic<SoundOutput*> currentOutput{nullptr};

// SDL's open devices are numbered from 1 in a small table; this covers it with room to spare.
constexpr SDL_AudioDeviceID LastDeviceId = 64;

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

std::vector<SDL_AudioDeviceID> openDevices() {
    std::vector<SDL_AudioDeviceID> ids;
    for (SDL_AudioDeviceID id = 1; id <= LastDeviceId; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            ids.push_back(id);
    return ids;
}

// The mixer does not tell which device it opened: it is the one that was not open before.
SDL_AudioDeviceID deviceOpenedSince(const std::vector<SDL_AudioDeviceID>& before) {
    for (SDL_AudioDeviceID id : openDevices())
        if (std::find(before.begin(), before.end(), id) == before.end())
            return id;
    return 0;
}

// Holds SDL's lock of the device, so that no mixing runs while the channels are looked at.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// Reads and decodes the whole file through a descriptor of our own, so that a file that cannot
// be read is reported with the system's reason instead of the mixer's "NULL src".
Mix_Chunk* decodeFile(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw openError(windowsPath, reasonText(ENOENT));
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw openError(windowsPath, reasonText(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int reason = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw openError(windowsPath, reasonText(reason));
    }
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
    SDL_ClearError();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1); // closes the source, and so the file
    if (!chunk)
        throw openError(windowsPath, soundSystemText());
    return chunk;
}

} // namespace

SoundOutput::SoundOutput() {
    if (currentOutput.load())
        throw SoundError("The sound output is already open");
    // Without this SDL installs its own SIGINT/SIGTERM handlers and the program would not end
    // on a termination request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw SoundError(soundSystemText());
    if (!openDevice()) {
        const std::string text = soundSystemText();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw SoundError(text);
    }
    // The format that the sounds are decoded to; a reopened device must have it too.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    idleCheck_ = std::make_unique<QObject>();
    currentOutput = this;
    Mix_ChannelFinished(&SoundOutput::channelFinished);
    // Once the event loop runs, a device that nothing plays on is closed.
    QMetaObject::invokeMethod(
        idleCheck_.get(), [this] { pauseWhenIdle(); }, Qt::QueuedConnection);
}

SoundOutput::~SoundOutput() {
    // Takes the mixer's lock: once it returns no end-of-sound call runs or will run.
    Mix_ChannelFinished(nullptr);
    currentOutput = nullptr;
    // Players that outlive the output keep nothing of the sound system and play nothing.
    for (SoundPlayer* player : players_) {
        player->closeSound();
        player->output_ = nullptr;
    }
    players_.clear();
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Drops the end-of-sound calls still queued for this output.
    idleCheck_.reset();
}

bool SoundOutput::openDevice() {
    const auto before = openDevices();
    SDL_ClearError();
    // The recordings' own format (22050 Hz, mono, 16 bits): they are decoded once without
    // resampling and kept at their own size; the sound server converts the mixed output.
    if (Mix_OpenAudio(RecordingRate, AUDIO_S16SYS, RecordingChannels, 1024) != 0)
        return false;
    // Should the device not be found, 0 makes every pause and lock a no-op: sounds still play,
    // the device just keeps running until it is closed.
    device_ = deviceOpenedSince(before);
    SDL_PauseAudioDevice(device_, 1);
    open_ = true;
    return true;
}

bool SoundOutput::reopen() {
    if (open_)
        return true;
    if (!openDevice())
        return false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const bool sameFormat = frequency == frequency_ && format == format_ && channels == channels_;
    if (!sameFormat || (usedChannels_ > 0 && Mix_AllocateChannels(usedChannels_) < usedChannels_)) {
        closeDevice();
        return false;
    }
    Mix_ChannelFinished(&SoundOutput::channelFinished);
    return true;
}

void SoundOutput::closeDevice() {
    Mix_CloseAudio();
    device_ = 0;
    open_ = false;
}

bool SoundOutput::devicePaused() const {
    return !open_ || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

int SoundOutput::takeChannel() {
    if (!freeChannels_.empty()) {
        const int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    // A channel beyond the mixer's count would play nothing, so the count grows with the players.
    const int channel = usedChannels_;
    if (open_ && Mix_AllocateChannels(-1) <= channel) {
        SDL_ClearError();
        if (Mix_AllocateChannels(channel + 1) <= channel)
            throw SoundError(soundSystemText());
    }
    ++usedChannels_;
    return channel;
}

void SoundOutput::releaseChannel(int channel) {
    freeChannels_.push_back(channel);
}

void SoundOutput::attach(SoundPlayer* player) {
    players_.push_back(player);
}

void SoundOutput::detach(SoundPlayer* player) {
    std::erase(players_, player);
}

void SoundOutput::resume() {
    SDL_PauseAudioDevice(device_, 0);
}

void SoundOutput::pauseWhenIdle() {
    if (!open_)
        return;
    // A sound may have been started since the one that ended: only an idle mixer is closed.
    // Plays start only on this thread, so nothing can start between the look and the close.
    bool idle = false;
    {
        DeviceLock lock(device_);
        idle = Mix_Playing(-1) == 0;
    }
    // A paused device still wakes its thread for every buffer; only a closed one is quiet.
    if (idle)
        closeDevice();
}

void SoundOutput::channelFinished(int) {
    // Runs on the sound system's thread with its lock held (or inside a halt on ours): the
    // device cannot be paused from here, so the decision goes to the output's own thread.
    SoundOutput* output = currentOutput.load();
    if (!output)
        return;
    QMetaObject::invokeMethod(
        output->idleCheck_.get(), [output] { output->pauseWhenIdle(); }, Qt::QueuedConnection);
}

SoundPlayer::SoundPlayer(SoundOutput& output, std::string_view windowsPath)
    : output_(&output), windowsPath_(windowsPath) {
    // Sounds are decoded to the open device's format.
    if (!output.reopen())
        throw openError(windowsPath, soundSystemText());
    chunk_ = decodeFile(windowsPath);
    try {
        channel_ = output.takeChannel();
    } catch (...) {
        Mix_FreeChunk(chunk_);
        throw;
    }
    output.attach(this);
}

SoundPlayer::~SoundPlayer() {
    if (!output_)
        return;
    closeSound();
    output_->releaseChannel(channel_);
    output_->detach(this);
}

void SoundPlayer::closeSound() {
    if (!chunk_)
        return;
    if (output_->open_)
        Mix_HaltChannel(channel_);
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

void SoundPlayer::play() {
    ++requests_;
    if (!chunk_ || !output_->reopen())
        return;
    DeviceLock lock(output_->device_);
    if (Mix_Playing(channel_) != 0)
        return;
    if (Mix_PlayChannel(channel_, chunk_, 0) != channel_)
        return;
    ++starts_;
    output_->resume();
}

bool SoundPlayer::isPlaying() const {
    if (!chunk_ || !output_->open_)
        return false;
    DeviceLock lock(output_->device_);
    return Mix_Playing(channel_) != 0;
}

} // namespace platform
