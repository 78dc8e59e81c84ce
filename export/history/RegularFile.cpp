/*
 * Opens a path for reading only when a plain file is under it; otherwise it leaves `file` null and
 * puts a Portuguese reason in `whatIsThere`, setting `absent` only when nothing at all is under
 * the name. On Windows the name is judged with QFileInfo before QFile opens it. Elsewhere the
 * descriptor is opened first, and errno or fstat of that same descriptor gives the reason, so what
 * is judged is what was opened.
 */
#include "export/history/RegularFile.h"

#include <QFileInfo>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lrf {

using namespace Qt::StringLiterals;

namespace {
const QString kLinkThere = u"há um link simbólico com este nome no lugar do arquivo"_s;
} // namespace

#ifdef _WIN32

OpenedFile OpenRegularFile(const QString& path, Links links) {
    OpenedFile opened;
    const QFileInfo info(path);
    // A junction counts as a link here; with Links::Follow the checks below see what the link
    // names.
    if (links == Links::Refuse && (info.isSymLink() || info.isJunction())) {
        opened.whatIsThere = kLinkThere;
        return opened;
    }
    // The isSymLink test keeps a link to nothing from being told as absent: it falls through to
    // the "não é um arquivo comum" refusal.
    if (!info.exists() && !info.isSymLink()) {
        opened.absent = true;
        opened.whatIsThere = u"o arquivo não está na pasta"_s;
        return opened;
    }
    if (info.isDir()) {
        opened.whatIsThere = u"há uma pasta com este nome no lugar do arquivo"_s;
        return opened;
    }
    if (!info.isFile()) {
        opened.whatIsThere = u"há com este nome algo que não é um arquivo comum"_s;
        return opened;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        opened.whatIsThere = u"o arquivo não pôde ser lido: "_s + file->errorString();
        return opened;
    }
    opened.file = std::move(file);
    return opened;
}

#else

namespace {

QString SystemReason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

} // namespace

OpenedFile OpenRegularFile(const QString& path, Links links) {
    OpenedFile opened;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO with no writer, or some devices, would otherwise wait for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        // With O_NOFOLLOW, ELOOP means the last name itself is a link.
        if (links == Links::Refuse && error == ELOOP) {
            opened.whatIsThere = kLinkThere;
        } else if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            opened.whatIsThere = u"há com este nome um link simbólico para um arquivo que não existe"_s;
        } else if (error == ENOENT || error == ENOTDIR) {
            opened.absent = true;
            opened.whatIsThere = u"o arquivo não está na pasta"_s;
        } else if (error == ELOOP) {
            opened.whatIsThere = u"há com este nome um link simbólico em laço"_s;
        } else {
            opened.whatIsThere = u"o arquivo não pôde ser lido: "_s + SystemReason(error);
        }
        return opened;
    }
    struct stat status {};
    // When fstat fails, the zeroed mode matches no type below, so the general reason is given.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const mode_t mode = status.st_mode;
        ::close(fd);
        if (S_ISDIR(mode))
            opened.whatIsThere = u"há uma pasta com este nome no lugar do arquivo"_s;
        else if (S_ISFIFO(mode))
            opened.whatIsThere = u"há um FIFO (pipe) com este nome no lugar do arquivo"_s;
        else if (S_ISCHR(mode) || S_ISBLK(mode))
            opened.whatIsThere = u"há um dispositivo com este nome no lugar do arquivo"_s;
        else if (S_ISSOCK(mode))
            opened.whatIsThere = u"há um socket com este nome no lugar do arquivo"_s;
        else
            opened.whatIsThere = u"há com este nome algo que não é um arquivo comum"_s;
        return opened;
    }
    // A plain file never blocks; the flag goes so that reads behave as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    // Unbuffered: the reader takes large chunks of its own.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        opened.whatIsThere = u"o arquivo não pôde ser lido: "_s + file->errorString();
        return opened;
    }
    opened.file = std::move(file);
    return opened;
}

#endif

} // namespace lrf
