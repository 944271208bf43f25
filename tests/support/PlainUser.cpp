// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PlainUser.h"

#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {

// All three capabilities are numbered below 32, so their bits lie in the first data word.
constexpr unsigned FileRights =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

struct Capabilities {
    // Version 3 spreads each set over two 32-bit words; pid 0 names the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
};

} // namespace

// The capability calls act on the calling thread alone; libcap is not needed for two words.
PlainUser::PlainUser() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::runtime_error("capget failed");
    effective_[0] = caps.data[0].effective;
    effective_[1] = caps.data[1].effective;
    // Nothing to give up, so changed_ stays false and the destructor leaves the thread alone.
    if ((caps.data[0].effective & FileRights) == 0)
        return;
    caps.data[0].effective &= ~FileRights;
    if (::syscall(SYS_capset, &caps.header, caps.data) != 0)
        throw std::runtime_error("capset failed");
    changed_ = true;
}

PlainUser::~PlainUser() {
    if (!changed_)
        return;
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        return;
    caps.data[0].effective = effective_[0];
    caps.data[1].effective = effective_[1];
    ::syscall(SYS_capset, &caps.header, caps.data);
}

} // namespace testing_support
