#pragma once
// A file of the folder opened for reading only when it is a plain file: a FIFO or a device under its
// name is refused without waiting on it, and anything else under the name is told for what it is.
#include <QFile>
#include <QString>
#include <memory>

namespace lrf {

struct OpenedFile {
    std::unique_ptr<QFile> file; // open for reading; null when refused
    bool absent = false;         // nothing at all under the name
    QString whatIsThere;         // why it was refused, in Portuguese
};

OpenedFile OpenRegularFile(const QString& path);

} // namespace lrf
