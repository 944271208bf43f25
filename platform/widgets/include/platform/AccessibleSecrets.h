// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps what is typed into a password box from assistive technology: a screen reader hears that
// it is a password box with something in it, never a character of it. Qt's own line edit sends
// the characters typed into a masked box with its text-change events; here every such event of a
// masked box reaches the accessibility bus with mask characters in their place, and the box is
// seen through an interface whose text is the mask.
#pragma once

class QLineEdit;

namespace platform {

// What a masked box gives assistive technology for each character of its text.
inline constexpr char16_t SecretMask = u'*';

// The box, masked (its echo mode other than Normal), shows assistive technology only the mask,
// for as long as it stays masked. Called once the box's echo mode is set.
void keepSecretFromAssistiveTechnology(QLineEdit* edit);

} // namespace platform
