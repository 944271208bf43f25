// SPDX-License-Identifier: GPL-3.0-or-later
// One Qt application object for a whole test program, made before the first test and kept to the
// end: Qt allows only one per process. Each test program's environment file says which kind it
// needs and why.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

template <class Application> class ApplicationEnvironment : public testing::Environment {
public:
    // name: the program's name as Qt is given it, at most 23 characters.
    explicit ApplicationEnvironment(const char* name) {
        std::strncpy(name_, name, sizeof name_ - 1);
    }
    void SetUp() override { application_ = std::make_unique<Application>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = {};
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Application> application_;
};

} // namespace testing_support
