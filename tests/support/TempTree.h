// SPDX-License-Identifier: GPL-3.0-or-later
// A tree as `cmake --install` lays it out, made in a temporary folder for a test: the three
// programs (small scripts standing in for them), the real recordings, ReadMe.txt and the timer's
// desktop entry from the sources, each at the place this build installs it.
#pragma once

#include "installation/InstalledTree.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string_view>

namespace testing_support {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const installation::InstalledTree& tree() const { return tree_; }
    const std::filesystem::path& prefix() const { return tree_.prefix(); }

private:
    std::filesystem::path root_;
    installation::InstalledTree tree_;
};

// Every name in the folder with its kind, size and link target, one a line, sorted: to see that
// nothing in it changed.
std::string folderListing(const std::filesystem::path& folder);

} // namespace testing_support
