// SPDX-License-Identifier: GPL-3.0-or-later
// The rule by which a box that shows a line list follows the program's writing, without the
// box: the line just written is brought into sight once the changes of one turn of the event
// loop are over (a Stop writes its total and then the count in line 0: the total, further down,
// is the one to show), unless the user has moved the box away from where the program writes;
// the box follows again once the line last written is in sight, by the user's scrolling or the
// program's. The box tells it what was written and where the user moved, and asks it where to
// go; whether a line is in sight is the box's to say.
#pragma once

#include <functional>
#include <optional>

namespace timer {

class WrittenLineFollow {
public:
    // A change wrote line. True for the first line written this turn: the box then asks for the
    // line to show once the turn is over.
    bool written(int line);
    // Whether a written line waits to be brought into sight.
    bool isDue() const { return toShow_ >= 0; }

    // The line written this turn, to bring into sight now, taken as the line last written;
    // nothing when none waits or it is past the list's lineCount lines.
    std::optional<int> takeWritten(int lineCount);
    // Whether the box is to scroll to the line just taken, given whether it is in sight: one in
    // sight makes the box follow again, one out of sight is shown unless the place is the user's.
    bool bringIntoSight(bool inSight);

    // The user moved the box: the place is the user's from then on unless the line last
    // written is in sight there (writtenInSight answers for a line).
    void movedByUser(const std::function<bool(int line)>& writtenInSight);
    // Whether the place shown is the user's rather than where the program writes.
    bool placeIsUsers() const { return placeIsUsers_; }
    // The line written last, -1 before any was brought into sight.
    int lastWritten() const { return lastWritten_; }

private:
    int lastWritten_ = -1;
    int toShow_ = -1;
    bool placeIsUsers_ = false;
};

} // namespace timer
