/*
 * Writes an export through QSaveFile, which replaces the target only on commit.
 */
#include "AtomicFile.h"

#include <QSaveFile>

namespace report {

void saveAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A failed or short write skips commit, so the old file stays.
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        throw ExportError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace report
