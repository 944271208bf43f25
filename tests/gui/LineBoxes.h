// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the line-list box share: a long list to scroll through, and the box shown at
// a size of its own.
#pragma once

#include "timer/ui/LineListView.h"

#include <QSize>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace line_boxes {

// A list of "line 0", "line 1", ... with CR LF breaks.
inline std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

// The box shown, at a size of its own, and on screen.
inline void showAt(timer::LineListView& view, QSize size) {
    view.resize(size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

} // namespace line_boxes
