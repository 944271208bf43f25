// The sound players on a real SDL output: the dummy driver (plays in real time, no output) for
// the playing rules and the device pause, the disk driver to see what reaches the output: the
// sounds, their sum when they play together, and the same sound after the device came back in
// another rate or sample format.
#include "platform/Sound.h"
#include "TestSupport.h"
#include "common/InstallPaths.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace {

using testing_support::TempDriveC;

const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";

// A mono 16-bit PCM WAV file at 22050 Hz, the recordings' own format.
std::string wavFile(const std::vector<std::int16_t>& samples) {
    const int rate = 22050;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);     // samples per second
    u32(rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);       // bits per sample
    bytes += "data";
    u32(dataBytes);
    for (const std::int16_t sample : samples)
        u16(static_cast<std::uint16_t>(sample));
    return bytes;
}

constexpr int ToneLevel = 8000;

// A 440 Hz tone.
std::string toneWav(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(ToneLevel * std::sin(2 * M_PI * 440 * i / 22050));
    return wavFile(samples);
}

// Every sample at the same level.
std::string levelWav(std::int16_t level, double seconds) {
    return wavFile(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 22050), level));
}

// Sets an environment variable for the lifetime of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "sound_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Waits for something the sound system does on its own, running the Qt events meanwhile. The
// deadline only stops a test that would otherwise hang.
bool eventually(const std::function<bool()>& condition, bool runEvents = true) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (runEvents)
            QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override { application(); }

    std::string sound(const std::string& name, double seconds) {
        return file(name, toneWav(seconds));
    }
    std::string file(const std::string& name, const std::string& bytes) {
        drive.write(name, bytes);
        return Folder + name;
    }

    // Run on their own, the tests must not reach a real sound card either.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TempDriveC drive;
};

// --- Opening ---------------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    const char* path;
    std::function<void(const TempDriveC&)> make;
    const char* reason;
};

void PrintTo(const OpenCase& openCase, std::ostream* out) {
    *out << openCase.name;
}

class SoundOpenFailure : public Sound, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SoundOpenFailure, NamesTheWindowsPathAndTheReason) {
    GetParam().make(drive);
    platform::SoundOutput output;
    try {
        platform::SoundPlayer player(output, GetParam().path);
        FAIL() << "the file was accepted";
    } catch (const platform::SoundError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("Cannot open sound \"") + GetParam().path +
                                                 "\". " + GetParam().reason);
        EXPECT_EQ(error.kind(), "SoundError");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundOpenFailure,
    ::testing::Values(
        OpenCase{"Missing", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav", [](const TempDriveC&) {},
                 "No such file or directory"},
        OpenCase{"MissingFolder", "C:\\Program Files\\ZUL\\Gone\\gd.wav", [](const TempDriveC&) {},
                 "No such file or directory"},
        OpenCase{"OtherDrive", "D:\\gd.wav", [](const TempDriveC&) {}, "No such file or directory"},
        OpenCase{
            "Folder", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
            [](const TempDriveC& d) { std::filesystem::create_directory(d.installed("gd.wav")); },
            "Is a directory"},
        OpenCase{
            "Text", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
            [](const TempDriveC& d) { d.write("gd.wav", "Good afternoon!\r\nNot a sound.\r\n"); },
            "Could not find RIFF or WAVE identifiers (not a Waveform file)"},
        OpenCase{"Empty", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
                 [](const TempDriveC& d) { d.write("gd.wav", ""); }, "Could not read RIFF header"},
        OpenCase{"CutWave", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
                 [](const TempDriveC& d) { d.write("gd.wav", toneWav(0.3).substr(0, 36)); },
                 "Missing data chunk in WAVE file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, NoSoundDeviceGivesTheSoundSystemsOwnText) {
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    try {
        platform::SoundOutput output;
        FAIL() << "an output was opened";
    } catch (const platform::SoundError& error) {
        EXPECT_EQ(std::string(error.what()), "Audio target 'nonexistent' not available");
    }
}

TEST_F(Sound, TheFileIsNotNeededAfterOpening) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("gm.wav", 0.3));
    std::filesystem::remove(drive.installed("gm.wav"));
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.startCount(), 1);
}

TEST_F(Sound, TheInstalledRecordingsOpen) {
    platform::SoundOutput output;
    std::vector<std::unique_ptr<platform::SoundPlayer>> players;
    drive.installRecordings(VAROZ_SOUNDS_DIR);
    for (const std::string_view path : common::install::Sounds)
        EXPECT_NO_THROW(players.push_back(std::make_unique<platform::SoundPlayer>(output, path)))
            << path;
}

// --- Playing ---------------------------------------------------------------------------------

TEST_F(Sound, APlayingSoundIsLeftAlone) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("msetv.wav", 5));
    EXPECT_FALSE(player.isPlaying());
    player.play();
    ASSERT_TRUE(player.isPlaying());
    player.play();
    player.play();
    EXPECT_EQ(player.startCount(), 1);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(Sound, AnEndedSoundPlaysAgain) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("d.wav", 0.3));
    player.play();
    ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
    EXPECT_EQ(player.startCount(), 1);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.startCount(), 2);
}

TEST_F(Sound, SoundsPlayIndependently) {
    platform::SoundOutput output;
    platform::SoundPlayer night(output, sound("gn.wav", 5));
    platform::SoundPlayer lunch(output, sound("d.wav", 0.3));
    night.play();
    lunch.play();
    EXPECT_TRUE(night.isPlaying());
    EXPECT_TRUE(lunch.isPlaying());
    ASSERT_TRUE(eventually([&] { return !lunch.isPlaying(); }));
    QCoreApplication::sendPostedEvents();
    // The end of one sound neither stops the other nor pauses the device under it.
    EXPECT_TRUE(night.isPlaying());
    EXPECT_FALSE(output.devicePaused());
    EXPECT_EQ(night.startCount(), 1);
    EXPECT_EQ(lunch.startCount(), 1);
}

TEST_F(Sound, TenSoundsPlayAtOnce) {
    platform::SoundOutput output;
    std::vector<std::unique_ptr<platform::SoundPlayer>> players;
    for (const char* name : {"msetv.wav", "msptv.wav", "msond.wav", "gm.wav", "gd.wav", "ge.wav",
                             "gn.wav", "bf.wav", "d.wav", "s.wav"})
        players.push_back(std::make_unique<platform::SoundPlayer>(output, sound(name, 5)));
    for (auto& player : players)
        player->play();
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_TRUE(players[i]->isPlaying()) << "player " << i;
        EXPECT_EQ(players[i]->startCount(), 1) << "player " << i;
    }
}

// --- The device pause ------------------------------------------------------------------------

TEST_F(Sound, TheDeviceRunsOnlyWhileASoundPlays) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("bf.wav", 0.3));
    EXPECT_TRUE(output.devicePaused());
    player.play();
    EXPECT_FALSE(output.devicePaused());
    EXPECT_TRUE(eventually([&] { return !player.isPlaying() && output.devicePaused(); }));
    player.play();
    EXPECT_FALSE(output.devicePaused());
}

// The sound system's threads in this process: an open device has one, even while paused.
int soundThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("SDLAudio"))
            ++count;
    }
    return count;
}

TEST_F(Sound, AnIdleOutputKeepsNoSoundThread) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("bf.wav", 0.3));
    EXPECT_TRUE(eventually([] { return soundThreads() == 0; }));
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // The thread names itself once it runs.
    EXPECT_TRUE(eventually([] { return soundThreads() == 1; }, false));
    EXPECT_TRUE(eventually([] { return soundThreads() == 0; }));
}

TEST_F(Sound, APlayBeforeThePendingPauseKeepsTheDeviceRunning) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("s.wav", 0.3));
    player.play();
    // The end is reported, but the pause it asks for has not run yet.
    ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }, false));
    player.play();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(output.devicePaused());
}

TEST_F(Sound, AnOutputClosedWithAPauseStillQueuedIsSafe) {
    {
        platform::SoundOutput output;
        platform::SoundPlayer player(output, sound("ge.wav", 0.3));
        player.play();
        ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }, false));
    }
    QCoreApplication::sendPostedEvents();
    // A new output starts paused whatever the old one left queued.
    platform::SoundOutput output;
    EXPECT_TRUE(output.devicePaused());
}

TEST_F(Sound, APlayerThatOutlivesItsOutputPlaysNothing) {
    auto output = std::make_unique<platform::SoundOutput>();
    platform::SoundPlayer player(*output, sound("gd.wav", 5));
    player.play();
    output.reset();
    EXPECT_FALSE(player.isPlaying());
    player.play();
    EXPECT_EQ(player.startCount(), 1);
}

// --- The output ------------------------------------------------------------------------------

// Everything the disk driver wrote while an output was open: the mixed samples as raw bytes.
std::string recordedOutput(const TempDriveC& drive, const std::string& file,
                           const std::function<void(platform::SoundOutput&)>& use) {
    const auto path = drive.root() / file;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv target("SDL_DISKAUDIOFILE", path.string());
        platform::SoundOutput output;
        use(output);
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool silent(const std::string& bytes) {
    return bytes.find_first_not_of('\0') == std::string::npos;
}

TEST_F(Sound, APlayedSoundReachesTheOutput) {
    const std::string wav = sound("msond.wav", 0.3);
    const std::string idle = recordedOutput(drive, "idle.raw", [&](platform::SoundOutput& output) {
        platform::SoundPlayer player(output, wav);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    EXPECT_TRUE(silent(idle)) << idle.size() << " bytes written while nothing played";

    const std::string played =
        recordedOutput(drive, "played.raw", [&](platform::SoundOutput& output) {
            platform::SoundPlayer player(output, wav);
            player.play();
            ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
        });
    EXPECT_FALSE(silent(played)) << played.size() << " bytes, all silent";
}

TEST_F(Sound, ASoundPlayedAfterTheIdleDeviceClosedReachesTheOutput) {
    const std::string wav = sound("msond.wav", 0.3);
    const std::string played =
        recordedOutput(drive, "again.raw", [&](platform::SoundOutput& output) {
            platform::SoundPlayer player(output, wav);
            ASSERT_TRUE(eventually([] { return soundThreads() == 0; }));
            player.play();
            ASSERT_TRUE(player.isPlaying());
            ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
        });
    EXPECT_FALSE(silent(played)) << played.size() << " bytes, all silent";
}

// The disk driver's bytes as levels in [-1, 1], for a device in 16-bit or 32-bit float samples.
std::vector<double> levels(const std::string& bytes, std::string_view format) {
    std::vector<double> result;
    if (format == "F32") {
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float value = 0;
            std::memcpy(&value, bytes.data() + i, 4);
            result.push_back(value);
        }
    } else {
        for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
            std::int16_t value = 0;
            std::memcpy(&value, bytes.data() + i, 2);
            result.push_back(value / 32768.0);
        }
    }
    return result;
}

struct MixCase {
    const char* name;
    std::int16_t first;
    std::int16_t second;
    std::int16_t mixed;
};

void PrintTo(const MixCase& mixCase, std::ostream* out) {
    *out << mixCase.name;
}

class SoundMix : public Sound, public ::testing::WithParamInterface<MixCase> {};

// Two sounds of a constant level each, played together: while both play the output holds their
// sum, clipped to the sample range rather than wrapped around.
TEST_P(SoundMix, TwoSoundsAtOnceReachTheOutputAsTheirSum) {
    const double seconds = 0.5;
    const std::string first = file("gm.wav", levelWav(GetParam().first, seconds));
    const std::string second = file("gd.wav", levelWav(GetParam().second, seconds));
    const std::string bytes =
        recordedOutput(drive, "mixed.raw", [&](platform::SoundOutput& output) {
            platform::SoundPlayer one(output, first);
            platform::SoundPlayer other(output, second);
            one.play();
            other.play();
            ASSERT_TRUE(eventually([&] { return !one.isPlaying() && !other.isPlaying(); }));
        });
    const std::vector<double> output = levels(bytes, "S16");
    const double one = GetParam().first / 32768.0;
    const double other = GetParam().second / 32768.0;
    const double mixed = GetParam().mixed / 32768.0;
    // The second may start a buffer after the first, so each is also heard alone briefly.
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_TRUE(output[i] == 0 || output[i] == one || output[i] == other || output[i] == mixed)
            << "sample " << i << ": " << output[i] * 32768;
    EXPECT_GT(std::count(output.begin(), output.end(), mixed), 0.8 * seconds * 22050);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundMix,
                         ::testing::Values(MixCase{"Sum", 3000, -1000, 2000},
                                           MixCase{"ClippedHigh", 30000, 20000, 32767},
                                           MixCase{"ClippedLow", -30000, -20000, -32768}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    int rate;
    const char* format; // as SDL_AUDIO_FORMAT names it
};

void PrintTo(const FormatCase& formatCase, std::ostream* out) {
    *out << formatCase.name;
}

// Where the tone is heard in the disk driver's output: how many sample frames from its first
// audible sample to its last, and its loudest level.
struct Heard {
    std::size_t frames = 0;
    double peak = 0;
};

Heard heard(const std::vector<double>& output) {
    const auto audible = [](double level) { return std::abs(level) > 0.02; };
    const auto first = std::find_if(output.begin(), output.end(), audible);
    if (first == output.end())
        return {};
    const auto last = std::find_if(output.rbegin(), output.rend(), audible).base();
    Heard result{static_cast<std::size_t>(last - first), 0};
    for (auto it = first; it != last; ++it)
        result.peak = std::max(result.peak, std::abs(*it));
    return result;
}

class SoundDeviceFormat : public Sound, public ::testing::WithParamInterface<FormatCase> {};

// The device is first opened at SDL's default 22050 Hz in 16 bits, closed while idle, and opened
// again by the next play in the case's rate and sample format: the sound is converted to them,
// so it lasts as long and is as loud as before.
TEST_P(SoundDeviceFormat, ASoundIsConvertedToTheFormatOfTheReopenedDevice) {
    const double seconds = 0.5;
    const std::string wav = sound("msond.wav", seconds);
    const auto before = drive.root() / "before.raw";
    const auto after = drive.root() / "after.raw";
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv target("SDL_DISKAUDIOFILE", before.string());
        platform::SoundOutput output;
        platform::SoundPlayer player(output, wav);
        player.play();
        ASSERT_TRUE(eventually([&] { return !player.isPlaying() && output.devicePaused(); }));
        ASSERT_EQ(soundThreads(), 0) << "the device is still open";

        ScopedEnv rate("SDL_AUDIO_FREQUENCY", std::to_string(GetParam().rate));
        ScopedEnv format("SDL_AUDIO_FORMAT", GetParam().format);
        ScopedEnv nextTarget("SDL_DISKAUDIOFILE", after.string());
        player.play();
        ASSERT_TRUE(player.isPlaying());
        ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
    }
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const Heard first = heard(levels(read(before), "S16"));
    const Heard again = heard(levels(read(after), GetParam().format));
    const double level = ToneLevel / 32768.0;
    EXPECT_NEAR(first.frames, seconds * 22050, 0.02 * seconds * 22050);
    EXPECT_NEAR(first.peak, level, 0.05 * level);
    EXPECT_NEAR(again.frames, seconds * GetParam().rate, 0.02 * seconds * GetParam().rate);
    EXPECT_NEAR(again.peak, level, 0.05 * level);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundDeviceFormat,
                         ::testing::Values(FormatCase{"HigherRate", 44100, "S16"},
                                           FormatCase{"FloatSamples", 48000, "F32"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
