// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an export to the path the user chose, on the host's own file system (not drive C:).
// A regular file gets the new bytes through a temporary file beside it that replaces the old
// file only once it is complete, so a failure leaves either the old file or none, never a part.
// A device, a named pipe or a terminal is written in place, and "-" is standard output, so that
// an export can be piped. A link that another user put into a shared folder such as /tmp, or a
// link that leads nowhere, is refused (platform/OutputFile.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace report {

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The path that stands for standard output.
inline const QString StandardOutputPath = QStringLiteral("-");

// Throws ExportError naming the path and the reason.
void saveAtomically(const QString& path, const QByteArray& bytes);

} // namespace report
