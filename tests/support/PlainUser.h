// SPDX-License-Identifier: GPL-3.0-or-later
// File permissions as a plain user meets them, also in a test run by root: for its lifetime the
// calling thread gives up the rights to pass over permissions (CAP_DAC_OVERRIDE and its kin),
// so that a read-only folder refuses to be written as it would for the user the program is for.
#pragma once

namespace testing_support {

class PlainUser {
public:
    PlainUser();
    ~PlainUser();
    PlainUser(const PlainUser&) = delete;
    PlainUser& operator=(const PlainUser&) = delete;

private:
    unsigned effective_[2] = {0, 0};
    bool changed_ = false;
};

} // namespace testing_support
