// SPDX-License-Identifier: GPL-3.0-or-later
// The report without a window: reads the history and writes the files that the command line
// asks for. A file of the timer that cannot be read writes nothing, as the report would be
// incomplete; damaged lines are skipped and only counted on stderr.
#pragma once

#include "report/core/CommandLine.h"

#include <QDate>

namespace report {

// Messages go to stderr. The exit code: 0 when every file was written, 1 when a file could not
// be read or written, 2 when the range is empty.
int runExports(const ReportOptions& options, QDate today);

} // namespace report
