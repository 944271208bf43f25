// SPDX-License-Identifier: GPL-3.0-or-later
// One QCoreApplication for the whole test program: the endpoint's socket notifiers and
// QSignalSpy::wait need its event loop.
#include "support/ApplicationEnvironment.h"

#include <QCoreApplication>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(
    new testing_support::ApplicationEnvironment<QCoreApplication>("varoz-unit-test"));

} // namespace
