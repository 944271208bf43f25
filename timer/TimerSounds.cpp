#include "TimerSounds.h"

TimerSounds::TimerSounds(platform::SoundOutput& output) {
    players_.reserve(AllTimerSounds.size());
    for (const TimerSound sound : AllTimerSounds)
        players_.push_back(std::make_unique<platform::SoundPlayer>(output, soundFile(sound)));
}
