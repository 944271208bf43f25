// Writing an export to the path the user chose, on the host's own file system (not drive C:):
// the new bytes go to a temporary file beside it that replaces the old file only once it is
// complete, so a failure leaves either the old file or none, never a part.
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

// Throws ExportError naming the path and the reason.
void saveAtomically(const QString& path, const QByteArray& bytes);

} // namespace report
