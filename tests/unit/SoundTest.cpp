// SPDX-License-Identifier: GPL-3.0-or-later
// The sound players on a real ALSA output: its default device made, by a configuration of the
// tests' own (scripts/sound-output.conf through ALSA_CONFIG_PATH), a file output over a null
// device. A file of /dev/null serves the playing rules and the device's opening and closing; a
// file of the test's own shows what reaches the output: the sounds, their sum when they play
// together, and recordings of other formats converted to the output's.
#include "platform/Sound.h"
#include "common/InstallPaths.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using testing_support::ScopedVariable;
using testing_support::TempDriveC;

const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";
// The output's format.
constexpr int OutputRate = 22050;

// How a WAVE file stores its samples.
struct WaveFormat {
    int rate = OutputRate;
    int channels = 1;
    int bits = 16;
    bool floating = false;
};

// A WAVE file of the levels (in [-1, 1]), each the same in every channel.
std::string wavFile(const std::vector<double>& levels, WaveFormat format = {}) {
    const int sampleBytes = format.bits / 8;
    const auto dataBytes =
        static_cast<std::uint32_t>(levels.size() * format.channels * sampleBytes);
    std::string bytes;
    auto put = [&](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes += "RIFF";
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(format.floating ? 3 : 1, 2);
    put(format.channels, 2);
    put(format.rate, 4);
    put(format.rate * format.channels * sampleBytes, 4);
    put(format.channels * sampleBytes, 2);
    put(format.bits, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (const double level : levels) {
        for (int channel = 0; channel < format.channels; ++channel) {
            if (format.floating && format.bits == 32) {
                std::uint32_t raw = 0;
                const auto value = static_cast<float>(level);
                std::memcpy(&raw, &value, 4);
                put(raw, 4);
            } else if (format.bits == 8) {
                put(static_cast<std::uint64_t>(std::lround(level * 127) + 128), 1);
            } else {
                const auto scale = static_cast<double>(1LL << (format.bits - 1));
                const auto value = std::llround(std::clamp(level * scale, -scale, scale - 1));
                put(static_cast<std::uint64_t>(value), sampleBytes);
            }
        }
    }
    return bytes;
}

constexpr int ToneLevel = 8000;

// A 440 Hz tone.
std::string toneWav(double seconds, WaveFormat format = {}) {
    std::vector<double> levels(static_cast<std::size_t>(seconds * format.rate));
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = ToneLevel / 32768.0 * std::sin(2 * M_PI * 440 * i / format.rate);
    return wavFile(levels, format);
}

// Every sample at the same level, on the 16-bit scale.
std::string levelWav(std::int16_t level, double seconds) {
    return wavFile(
        std::vector<double>(static_cast<std::size_t>(seconds * OutputRate), level / 32768.0));
}

// Waits for something the output's thread does on its own. The deadline only stops a test that
// would otherwise hang.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class Sound : public ::testing::Test {
protected:
    std::string sound(const std::string& name, double seconds) {
        return file(name, toneWav(seconds));
    }
    std::string file(const std::string& name, const std::string& bytes) {
        drive.write(name, bytes);
        return Folder + name;
    }

    // Run on their own, the tests must not reach a real sound card or server either.
    ScopedVariable configuration{"ALSA_CONFIG_PATH", VAROZ_SOUND_OUTPUT_CONF};
    ScopedVariable output{"VAROZ_SOUND_OUTPUT", "/dev/null"};
    TempDriveC drive;
};

// --- Opening ---------------------------------------------------------------------------------

// The first bytes of a WAVE file whose fmt chunk has the format tag and sample size given.
std::string waveHeader(std::uint16_t tag, std::uint16_t bits) {
    std::string bytes = toneWav(0.1);
    bytes[20] = static_cast<char>(tag & 0xFF);
    bytes[21] = static_cast<char>(tag >> 8);
    bytes[34] = static_cast<char>(bits);
    return bytes;
}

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
                 "Missing data chunk in WAVE file"},
        OpenCase{
            "NoFormat", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
            [](const TempDriveC& d) { d.write("gd.wav", toneWav(0.3).replace(12, 4, "fmtx")); },
            "Missing fmt chunk in WAVE file"},
        OpenCase{"Compressed", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
                 [](const TempDriveC& d) { d.write("gd.wav", waveHeader(2, 4)); },
                 "Unsupported WAVE format tag: 2"},
        OpenCase{"TwelveBits", "C:\\Program Files\\ZUL\\VAROZ\\gd.wav",
                 [](const TempDriveC& d) { d.write("gd.wav", waveHeader(1, 12)); },
                 "Unsupported sample size: 12 bits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, NoSoundDeviceGivesTheSoundSystemsOwnText) {
    drive.write("alsa.conf", "# no devices\n");
    ScopedVariable noDevice("ALSA_CONFIG_PATH", drive.installed("alsa.conf").string());
    try {
        platform::SoundOutput output;
        FAIL() << "an output was opened";
    } catch (const platform::SoundError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open sound output \"default\". No such file or directory");
    }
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
    EXPECT_EQ(player.requestCount(), 3);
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
    // The sounds play in real time, whatever pace the device could take them at: the long one
    // is still playing when the short one has ended, and the device stays open under it.
    ASSERT_TRUE(eventually([&] { return !lunch.isPlaying(); }));
    EXPECT_TRUE(night.isPlaying());
    EXPECT_TRUE(output.deviceOpen());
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

TEST_F(Sound, APlayTheDeviceRefusesIsDropped) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("bf.wav", 5));
    {
        drive.write("alsa.conf", "# no devices\n");
        ScopedVariable noDevice("ALSA_CONFIG_PATH", drive.installed("alsa.conf").string());
        player.play();
        EXPECT_TRUE(eventually([&] { return !output.deviceOpen(); }));
    }
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(output.deviceOpenings(), 0);
    // The device that is there again plays the next request.
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(eventually([&] { return output.deviceOpenings() == 1; }));
}

// --- The device while idle -------------------------------------------------------------------

TEST_F(Sound, TheDeviceIsOpenOnlyWhileASoundPlays) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("bf.wav", 0.3));
    EXPECT_FALSE(output.deviceOpen());
    player.play();
    EXPECT_TRUE(output.deviceOpen());
    EXPECT_TRUE(eventually([&] { return !player.isPlaying() && !output.deviceOpen(); }));
    player.play();
    EXPECT_TRUE(output.deviceOpen());
}

// The output's threads in this process: one while the device is open.
int soundThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "sound output")
            ++count;
    }
    return count;
}

TEST_F(Sound, AnIdleOutputKeepsNoSoundThread) {
    platform::SoundOutput output;
    platform::SoundPlayer player(output, sound("bf.wav", 0.3));
    EXPECT_EQ(soundThreads(), 0);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // The thread names itself once it runs.
    EXPECT_TRUE(eventually([] { return soundThreads() == 1; }));
    EXPECT_TRUE(eventually([] { return soundThreads() == 0; }));
    EXPECT_FALSE(output.deviceOpen());
}

TEST_F(Sound, SoundsStartedOneAfterAnotherEachPlay) {
    platform::SoundOutput output;
    // Longer than the output writes ahead at once (four blocks, 0.19 s): a shorter sound could
    // be written whole and over before the check below, on a busy machine.
    platform::SoundPlayer player(output, sound("s.wav", 0.5));
    // Started again at once and at moments around the device's closing: each start plays.
    for (int pause : {0, 50, 100, 150, 200, 250, 300}) {
        ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        player.play();
        EXPECT_TRUE(player.isPlaying()) << "after " << pause << " ms";
    }
    EXPECT_TRUE(eventually([&] { return !player.isPlaying() && !output.deviceOpen(); }));
    EXPECT_EQ(player.startCount(), 7);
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

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything written to the device while an output was open: the mixed samples as raw bytes.
std::string recordedOutput(const TempDriveC& drive, const std::string& file,
                           const std::function<void(platform::SoundOutput&)>& use) {
    const auto path = drive.root() / file;
    {
        ScopedVariable target("VAROZ_SOUND_OUTPUT", path.string());
        platform::SoundOutput output;
        use(output);
    }
    return contents(path);
}

// What reached the device while one recording played to its end.
std::string recordedPlay(const TempDriveC& drive, const std::string& file, const std::string& wav) {
    return recordedOutput(drive, file, [&](platform::SoundOutput& output) {
        platform::SoundPlayer player(output, wav);
        player.play();
        ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
    });
}

bool silent(const std::string& bytes) {
    return bytes.find_first_not_of('\0') == std::string::npos;
}

// The output's bytes as levels in [-1, 1].
std::vector<double> levels(const std::string& bytes) {
    std::vector<double> result;
    for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        std::int16_t value = 0;
        std::memcpy(&value, bytes.data() + i, 2);
        result.push_back(value / 32768.0);
    }
    return result;
}

// Where the tone is heard in the output: how many sample frames from its first audible sample
// to its last, and its loudest level.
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

TEST_F(Sound, APlayedSoundReachesTheOutput) {
    const std::string wav = sound("msond.wav", 0.3);
    const std::string idle = recordedOutput(drive, "idle.raw", [&](platform::SoundOutput& output) {
        platform::SoundPlayer player(output, wav);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    EXPECT_TRUE(silent(idle)) << idle.size() << " bytes written while nothing played";

    const std::string played = recordedPlay(drive, "played.raw", wav);
    const Heard tone = heard(levels(played));
    EXPECT_NEAR(tone.frames, 0.3 * OutputRate, 0.02 * 0.3 * OutputRate);
    EXPECT_NEAR(tone.peak, ToneLevel / 32768.0, 0.01);
}

// The file stays open from the start: one removed or replaced meanwhile still plays as it was.
TEST_F(Sound, TheRecordingPlaysAsOpenedWhenItsFileIsGone) {
    const std::string wav = sound("gm.wav", 0.3);
    const std::string played = recordedOutput(drive, "gone.raw", [&](platform::SoundOutput& out) {
        platform::SoundPlayer player(out, wav);
        std::filesystem::remove(drive.installed("gm.wav"));
        drive.write("gm.wav", "not a recording");
        player.play();
        ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
    });
    EXPECT_NEAR(heard(levels(played)).frames, 0.3 * OutputRate, 0.02 * 0.3 * OutputRate);
}

TEST_F(Sound, ASoundPlayedAfterTheIdleDeviceClosedReachesTheOutput) {
    const std::string wav = sound("msond.wav", 0.3);
    const auto again = drive.root() / "again.raw";
    recordedOutput(drive, "first.raw", [&](platform::SoundOutput& output) {
        platform::SoundPlayer player(output, wav);
        player.play();
        ASSERT_TRUE(eventually([&] { return !output.deviceOpen(); }));
        // The file output starts a file anew each time the device opens.
        ScopedVariable target("VAROZ_SOUND_OUTPUT", again.string());
        player.play();
        ASSERT_TRUE(eventually([&] { return !output.deviceOpen(); }));
        EXPECT_EQ(output.deviceOpenings(), 2);
    });
    EXPECT_NEAR(heard(levels(contents(again))).frames, 0.3 * OutputRate, 0.02 * 0.3 * OutputRate);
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
    const double seconds = 1;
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
    const std::vector<double> output = levels(bytes);
    const double one = GetParam().first / 32768.0;
    const double other = GetParam().second / 32768.0;
    const double mixed = GetParam().mixed / 32768.0;
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_TRUE(output[i] == 0 || output[i] == one || output[i] == other || output[i] == mixed)
            << "sample " << i << ": " << output[i] * 32768;
    // The second may start some blocks after the first (the test's thread may wait for the
    // processor between the two plays): the first is then heard alone at the start for as long
    // as the second at the end, and each is heard whole.
    const auto heardAt = [&](double level) {
        return std::count(output.begin(), output.end(), level);
    };
    EXPECT_GT(heardAt(mixed), 0);
    EXPECT_EQ(heardAt(one), heardAt(other));
    EXPECT_EQ(heardAt(mixed) + heardAt(one), static_cast<long>(seconds * OutputRate));
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundMix,
                         ::testing::Values(MixCase{"Sum", 3000, -1000, 2000},
                                           MixCase{"ClippedHigh", 30000, 20000, 32767},
                                           MixCase{"ClippedLow", -30000, -20000, -32768}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    WaveFormat format;
};

void PrintTo(const FormatCase& formatCase, std::ostream* out) {
    *out << formatCase.name;
}

class SoundFileFormat : public Sound, public ::testing::WithParamInterface<FormatCase> {};

// A recording in another rate, sample format or number of channels than the output's reaches it
// converted: it lasts as long and is as loud as the same tone in the output's own format.
TEST_P(SoundFileFormat, IsConvertedToTheOutputsFormat) {
    const double seconds = 0.5;
    const std::string wav = file("msond.wav", toneWav(seconds, GetParam().format));
    const std::string bytes = recordedPlay(drive, "converted.raw", wav);
    const Heard tone = heard(levels(bytes));
    const double level = ToneLevel / 32768.0;
    EXPECT_NEAR(tone.frames, seconds * OutputRate, 0.02 * seconds * OutputRate);
    EXPECT_NEAR(tone.peak, level, 0.05 * level);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundFileFormat,
                         ::testing::Values(FormatCase{"HigherRateStereo", {44100, 2, 16, false}},
                                           FormatCase{"LowerRate", {8000, 1, 16, false}},
                                           FormatCase{"EightBits", {22050, 1, 8, false}},
                                           FormatCase{"TwentyFourBitsSixChannels",
                                                      {48000, 6, 24, false}},
                                           FormatCase{"FloatSamples", {48000, 1, 32, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
