// SPDX-License-Identifier: GPL-3.0-or-later
// A control of a window by its object name, for tests that look at or click a window's controls
// from outside (a missing control fails the test), and typing into an edit box as a keyboard does.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

template <typename Control = QWidget> Control* controlOf(const QObject& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
}

// Types text into an edit box key by key, as a keyboard with any layout delivers it (QTest's
// own keyClicks knows Latin-1 keys only).
inline void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}
