/*
 * Opens a folder below a base by walking one name at a time with openat and O_NOFOLLOW, closing
 * each parent once its child is open, so the object ends up holding one descriptor or -1. remove()
 * then works relative to that descriptor: it checks the entry's type with fstatat without
 * following links, unlinks it, and on a permission refusal gives the folder owner rwx and tries
 * once more. The base path itself is opened with plain open, so links inside the base are
 * followed.
 */
#include "tools/ConfinedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

ConfinedFolder::ConfinedFolder(const QString& base, const QString& path) {
    const QString top = withoutSlash(base);
    const QString wanted = withoutSlash(path);
    // The path must equal the base or start with the base plus "/" (just "/" when the base is the
    // root), so a base "/homes" does not admit "/homesX"; otherwise fd_ stays -1.
    if (top.isEmpty() ||
        (wanted != top && !wanted.startsWith(top == QStringLiteral("/") ? top : top + u'/'))) {
        return;
    }
    fd_ = open(QFile::encodeName(top).constData(), kFolderFlags);
    // Empty parts are skipped, so doubled slashes change nothing; a "." or ".." part fails
    // isPlainName, gives -1 and ends the walk.
    for (const QString& name : wanted.mid(top.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (fd_ < 0) {
            return;
        }
        const int next = isPlainName(name) ? openat(fd_, QFile::encodeName(name).constData(),
                                                    kFolderFlags | O_NOFOLLOW)
                                           : -1;
        // The parent is closed whether or not the child opened; a failed step leaves fd_ at -1,
        // which the next iteration and isOpen() both see.
        close(fd_);
        fd_ = next;
    }
}

ConfinedFolder::~ConfinedFolder() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool ConfinedFolder::remove(const QString& name, bool folder) const {
    const QByteArray entry = QFile::encodeName(name);
    struct stat info {};
    if (fd_ < 0 || !isPlainName(name) ||
        fstatat(fd_, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))) {
        return false;
    }
    const int flags = folder ? AT_REMOVEDIR : 0;
    if (unlinkat(fd_, entry.constData(), flags) == 0) {
        return true;
    }
    struct stat self {};
    // Only EACCES or EPERM leads to the retry; the folder keeps its other mode bits and gains
    // S_IRWXU, so 0555 becomes 0755.
    return (errno == EACCES || errno == EPERM) && fstat(fd_, &self) == 0 &&
           fchmod(fd_, (self.st_mode & 07777) | S_IRWXU) == 0 &&
           unlinkat(fd_, entry.constData(), flags) == 0;
}
