/*
 * Builds the program's fixed folder paths, each ending with a separator, from the C drive's root
 * or the home folder.
 */
#include "export/run/DefaultFolders.h"

#include <QDir>

namespace lrf {

QString FixedFolder(const QString& name) {
#ifdef _WIN32
    return QStringLiteral("C:\\") + name + QStringLiteral("\\");
#else
    return QDir::homePath() + u'/' + name + u'/';
#endif
}

QString DefaultOutputFolder() {
    return FixedFolder(QStringLiteral("LRF Zelvar"));
}

} // namespace lrf
