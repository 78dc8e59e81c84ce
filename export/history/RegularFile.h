#pragma once
// A file opened for reading only when it is a plain file: a FIFO or a device under its name is refused
// without waiting on it, and anything else under the name is told for what it is. The output folder's
// files may be links the user made; the history's never are, and a link there is refused unread.
#include <QFile>
#include <QString>
#include <memory>

namespace lrf {

struct OpenedFile {
    std::unique_ptr<QFile> file; // open for reading; null when refused
    bool absent = false;         // nothing at all under the name
    QString whatIsThere;         // why it was refused, in Portuguese
};

enum class Links { Follow, Refuse };

OpenedFile OpenRegularFile(const QString& path, Links links = Links::Follow);

} // namespace lrf
