// SPDX-License-Identifier: GPL-3.0-or-later
// One QApplication for the whole test program: widgets need it.
#include "support/ApplicationEnvironment.h"

#include <QApplication>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(
    new testing_support::ApplicationEnvironment<QApplication>("varoz-gui-test"));

} // namespace
