// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/ExportFile.h"

#include "platform/OutputFile.h"

#include <QFile>

namespace report {

void saveAtomically(const QString& path, const QByteArray& bytes) {
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    try {
        if (path == StandardOutputPath)
            platform::writeStandardOutput(content);
        else
            platform::writeOutputFile(QFile::encodeName(path).toStdString(), content);
    } catch (const platform::OutputFileError& error) {
        const QString format = error.step() == platform::OutputFileError::Step::Create
                                   ? QStringLiteral("Cannot create file \"%1\". %2")
                                   : QStringLiteral("Cannot write file \"%1\". %2");
        throw ExportError(format.arg(path, QString::fromLocal8Bit(error.what())));
    }
}

} // namespace report
