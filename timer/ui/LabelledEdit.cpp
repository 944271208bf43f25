// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/LabelledEdit.h"

#include "platform/AccessibleSecrets.h"
#include "platform/Fonts.h"

#include <QLabel>

namespace timer {

namespace {

constexpr int Width = 129;
constexpr int Height = 21;
constexpr int CaptionGap = 3;

} // namespace

LabelledEdit::LabelledEdit(const char* name, const QString& caption, QPoint place, QWidget* window,
                           Echo echo)
    : QLineEdit(window), caption_(new QLabel(caption, window)) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(QRect(place, QSize(Width, Height)));
    setFont(platform::layoutFont(11, true));
    if (echo == Echo::Masked) {
        setEchoMode(QLineEdit::Password);
        // The mask character is the style's; fix it to '*' whatever the style.
        setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        platform::keepSecretFromAssistiveTechnology(this);
    }
    caption_->adjustSize();
    caption_->move(place.x(), place.y() - CaptionGap - caption_->height());
    caption_->setBuddy(this);
}

} // namespace timer
