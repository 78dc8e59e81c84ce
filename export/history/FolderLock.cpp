#include "export/history/FolderLock.h"

#include <QFile>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

// Beside the files; removed when the run ends, and harmless when a killed run leaves it.
constexpr auto kLockFileName = ".lrf-tce.lock"_L1;
constexpr std::chrono::milliseconds kRetryEvery{100};

enum class Attempt { Taken, Busy, Unavailable };

} // namespace

FolderInUse::FolderInUse(const QString& folderText)
    : std::runtime_error((u"A pasta "_s + folderText +
                          u" está em uso por outra exportação; nenhum arquivo foi gravado. Espere a outra "
                          u"exportação terminar ou escolha outra pasta."_s)
                             .toStdString()) {}

#ifdef _WIN32

// A file that no one else may open while it is open, and that Windows deletes when it is closed, by this
// process or at its end.
struct FolderLock::Held {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Held() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    Attempt Take(const QString& folderText) {
        const std::wstring path = (folderText + kLockFileName).toStdWString();
        file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return Attempt::Taken;
        const DWORD error = GetLastError();
        // A lock file being deleted refuses access for a moment; a folder that takes no file refuses too.
        if (error == ERROR_SHARING_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES))
            return Attempt::Busy;
        return Attempt::Unavailable;
    }
};

#else

// flock(): held by the open file, let go by the kernel when the process ends. The folder itself is locked
// where the file system allows it (a folder that takes no new name has no lock file); the lock file is
// what a network file system shares between machines.
struct FolderLock::Held {
    int folder = -1;
    int file = -1;
    QByteArray filePath;

    ~Held() {
        if (file >= 0) {
            if (NamesOpenFile())
                ::unlink(filePath.constData());
            ::close(file);
        }
        if (folder >= 0)
            ::close(folder);
    }

    Attempt Take(const QString& folderText) {
        const QByteArray folderPath = QFile::encodeName(folderText.isEmpty() ? u"."_s : folderText);
        filePath = QFile::encodeName(folderText + kLockFileName);
        folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            Close(folder);
            if (error == EWOULDBLOCK)
                return Attempt::Busy;
        }
        // Never through a link: the lock file is made in the folder or not at all.
        file = ::open(filePath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno == EACCES) // another user's lock file
            file = ::open(filePath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            Close(file);
            if (error == EWOULDBLOCK) {
                Close(folder);
                return Attempt::Busy;
            }
        }
        // The run that held it removed it meanwhile: this lock is on a name no other run will open.
        if (file >= 0 && !NamesOpenFile()) {
            Close(file);
            Close(folder);
            return Attempt::Busy;
        }
        return folder >= 0 || file >= 0 ? Attempt::Taken : Attempt::Unavailable;
    }

private:
    static void Close(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    bool NamesOpenFile() const {
        struct stat opened {};
        struct stat named {};
        return ::fstat(file, &opened) == 0 && ::lstat(filePath.constData(), &named) == 0 &&
               opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
};

#endif

FolderLock::FolderLock(const QString& folderText, std::chrono::milliseconds wait, const RunStop* stop) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto attempt = std::make_unique<Held>();
        switch (attempt->Take(folderText)) {
        case Attempt::Taken:
            held_ = std::move(attempt);
            return;
        case Attempt::Unavailable:
            return;
        case Attempt::Busy:
            break;
        }
        if (stop != nullptr && stop->Requested())
            throw ExportInterrupted();
        if (std::chrono::steady_clock::now() >= deadline)
            throw FolderInUse(folderText);
        std::this_thread::sleep_for(kRetryEvery);
    }
}

FolderLock::~FolderLock() = default;

} // namespace lrf
