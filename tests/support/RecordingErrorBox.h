// SPDX-License-Identifier: GPL-3.0-or-later
// A recorder in place of the standard error box, for tests of windows: what would be shown is
// kept, title and text, and the test goes on at once.
#pragma once

#include <QString>
#include <vector>

namespace testing_support {

// Records the standard error box's messages instead of showing them.
class RecordingErrorBox {
public:
    RecordingErrorBox();
    ~RecordingErrorBox();
    const std::vector<QString>& messages() const { return messages_; }
    const std::vector<QString>& titles() const { return titles_; }
    void clear() {
        messages_.clear();
        titles_.clear();
    }

private:
    std::vector<QString> messages_;
    std::vector<QString> titles_;
};

} // namespace testing_support
