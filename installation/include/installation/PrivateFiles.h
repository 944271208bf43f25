// SPDX-License-Identifier: GPL-3.0-or-later
// The user's work kept from other users: the installation's data files (the histories, the
// settings, the clean template and the recovery files beside them), the access password's hash
// and the timer's log are readable and writable by the user alone (0600), as a home folder that
// others may enter (0755, as `useradd -m` makes it) would otherwise show them to everyone. A new
// layout makes them so and every save keeps them so; an installation laid out before, whose
// files the umask left readable to others (0644), is tightened at the timer's start, which says
// in one line of its log which files it tightened. Once tightened, a later start finds nothing
// to do and says nothing.
#pragma once

#include <string>
#include <vector>

namespace installation {

// Takes group's and others' permissions from each of those files that has any (a data file
// through a link only when it leads to a regular file of the user's own; the log never through
// one), and logs one line naming them when there were any. Their names, in the folder's order
// and the log last; none when all were the user's alone. Never throws.
std::vector<std::string> keepFilesPrivate();

} // namespace installation
