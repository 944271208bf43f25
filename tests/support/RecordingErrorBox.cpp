// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingErrorBox.h"

#include "platform/ErrorBox.h"

namespace testing_support {

RecordingErrorBox::RecordingErrorBox() {
    platform::setErrorBoxSink([this](const QString& title, const QString& text) {
        titles_.push_back(title);
        messages_.push_back(text);
    });
}

RecordingErrorBox::~RecordingErrorBox() {
    platform::setErrorBoxSink({});
}

} // namespace testing_support
