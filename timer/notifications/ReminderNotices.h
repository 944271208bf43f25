// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders' notices, whichever way they are shown (over the session bus, or as the tray's
// balloon where the build has none): each reason's text and what it is about, and how the
// reasons of one tick are gathered into one notification.
#pragma once

#include "timer/core/WorkDay.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace timer::reminder_notices {

using Attention = WorkDay::Attention;

// What a notice is about; within one tick a later notice supersedes an earlier one about the
// same thing.
enum class Subject { WorkPeriod, Break, Day };

struct Notice {
    Attention reason;
    Subject subject;
    const char* text; // UTF-8
};

inline constexpr Notice Notices[] = {
    {Attention::WorkEndsSoon, Subject::WorkPeriod, "Рабочий период закончится через 5 минут"},
    {Attention::WorkEnds, Subject::WorkPeriod, "Рабочий период закончился"},
    {Attention::WorkOverrun, Subject::WorkPeriod, "Рабочий период закончился 5 минут назад"},
    {Attention::BreakEndsSoon, Subject::Break, "Перерыв закончится через 5 минут"},
    {Attention::BreakEnds, Subject::Break, "Перерыв закончился"},
    {Attention::BreakOverrun, Subject::Break, "Перерыв закончился 5 минут назад"},
    {Attention::EndOfDay, Subject::Day, "Конец дня"},
};

inline const Notice& noticeFor(Attention reason) {
    return *std::find_if(std::begin(Notices), std::end(Notices),
                         [reason](const Notice& notice) { return notice.reason == reason; });
}

// Adds a reason of the running tick to those gathered. A period whose early and on-time
// reminders fall in one tick (one of 0:02:30) has ended: the later notice is the true one.
inline void gather(std::vector<Attention>& pending, Attention reason) {
    const Subject subject = noticeFor(reason).subject;
    const auto same = std::find_if(pending.begin(), pending.end(), [subject](Attention earlier) {
        return noticeFor(earlier).subject == subject;
    });
    if (same != pending.end())
        *same = reason;
    else
        pending.push_back(reason);
}

} // namespace timer::reminder_notices
