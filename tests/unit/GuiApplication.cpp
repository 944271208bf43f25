// SPDX-License-Identifier: GPL-3.0-or-later
// One QGuiApplication for the whole test program: painting text into images and drawings needs
// it, widgets do not come in (the tests run on Qt's offscreen platform).
#include "support/ApplicationEnvironment.h"

#include <QGuiApplication>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(
    new testing_support::ApplicationEnvironment<QGuiApplication>("varoz-unit-test"));

} // namespace
