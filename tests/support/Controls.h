// A control of a window by its object name, for tests that look at or click a window's controls
// from outside. A missing control fails the test.
#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

template <typename Control = QWidget> Control* controlOf(const QObject& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
}
