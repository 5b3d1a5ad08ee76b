/*
 * Copies a file under the destination's same-name rules without ever putting a partial file under
 * the target's name. copyToTemporary writes a hidden mkostemp file in the target folder; for an
 * overwrite, rename() puts it over the target, and for a rename, takeFreeName claims a numbered
 * name only while it is still free. Source and target are compared by device and inode, so a file
 * is never copied onto itself. IsCompleteCopy lets a move check the copy before deleting the
 * source.
 */
#include "tools/SameNameCopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <optional>

#include "sys/FileSystem.h"

namespace {

std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool copyBytes(int in, int out) {
    for (;;) {
        // sendfile advances the input's own offset; each call moves up to 1 GiB, and the loop ends
        // when it returns 0 at end of file, going round again after EINTR.
        const ssize_t sent = sendfile(out, in, nullptr, 1 << 30);
        if (sent == 0) {
            return true;
        }
        if (sent < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Writes a copy of the source to a hidden temporary file in the folder (ending in "/"),
// with the source's permissions and modification time; its path, or nothing.
std::optional<QByteArray> copyToTemporary(const QString& source, const QString& folder) {
    // Not blocking: a FIFO under the source's name must not hang the window.
    const int in = open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return std::nullopt;
    }
    struct stat info {};
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral(".orvellin-copy-XXXXXX"));
    // Only a regular source gets a temporary file; mkostemp replaces the XXXXXX in place, so
    // `temporary` then holds the real path.
    const int out =
        fstat(in, &info) == 0 && S_ISREG(info.st_mode) ? mkostemp(temporary.data(), O_CLOEXEC) : -1;
    if (out < 0) {
        close(in);
        return std::nullopt;
    }
    // The access time is left as it is (UTIME_OMIT); the modification time becomes the source's,
    // to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    bool copied =
        copyBytes(in, out) && fchmod(out, info.st_mode & 0777) == 0 && futimens(out, times) == 0;
    // close runs even when the copy already failed, and a failing close also fails the copy.
    copied = close(out) == 0 && copied;
    close(in);
    if (!copied) {
        unlink(temporary.constData());
        return std::nullopt;
    }
    return temporary;
}

// Writes the copy beside the target and renames it over the target.
bool copyReplacing(const QString& source, const QString& target) {
    const auto temporary = copyToTemporary(source, target.left(target.lastIndexOf(u'/') + 1));
    if (!temporary) {
        return false;
    }
    // rename replaces the target in one step, so the old file stays whole until the new one is
    // complete.
    if (rename(temporary->constData(), QFile::encodeName(target).constData()) == 0) {
        return true;
    }
    unlink(temporary->constData());
    return false;
}

// Gives the temporary file the target's name only while no file has it, in one step, so
// that a file made there meanwhile is never replaced. False with errno EEXIST when the
// name is taken.
bool takeFreeName(const QByteArray& temporary, const QString& target) {
    const QByteArray name = QFile::encodeName(target);
    if (renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    // A file system without that rename: a hard link refuses a taken name just as well.
    if ((errno != EINVAL && errno != ENOSYS) ||
        link(temporary.constData(), name.constData()) != 0) {
        return false;
    }
    // After the link both names point at the copy; removing the temporary name leaves only the
    // target.
    unlink(temporary.constData());
    return true;
}

}  // namespace

QString CopyUnderRule(const QString& source, const QString& folder, const QString& name,
                      SameNameRule rule) {
    const QString target = folder + name;
    const auto copy = [&] { return copyReplacing(source, target) ? target : QString(); };
    // No file under that name: every rule copies, even None and Skip.
    if (!FileExists(target)) {
        return copy();
    }
    const auto from = statOf(source);
    const auto to = statOf(target);
    // When either stat fails, or both paths name the same file (a hard link, or the folder reached
    // by another path), nothing is copied.
    if (!from || !to || sameFile(*from, *to)) {
        return {};
    }
    const auto renamed = [&] {
        QString newName;
        QString baseName;
        return 复制相同文件自动重命名(source, folder, newName, baseName) ? folder + newName
                                                                         : QString();
    };
    const bool sameSize = from->st_size == to->st_size;
    switch (rule) {
        case SameNameRule::Overwrite:
            return copy();
        case SameNameRule::Rename:
            return renamed();
        case SameNameRule::OverwriteWhenSizeAndTimeEqual:
            // Only whole seconds are compared: modification times of 10.2 s and 10.9 s count as
            // equal.
            return sameSize && from->st_mtim.tv_sec == to->st_mtim.tv_sec ? copy() : renamed();
        case SameNameRule::OverwriteWhenSizeEqual:
            return sameSize ? copy() : renamed();
        case SameNameRule::None:
        case SameNameRule::Skip:
            break;
    }
    return {};
}

bool 复制相同文件自动重命名(const QString& source, const QString& folder, QString& newName,
                            QString& baseName) {
    if (!FileExists(source)) {
        return false;
    }
    QString extension;
    QString named;
    SplitFullPath(source, extension, named);
    QString stem;
    SplitNumberSuffix(named, stem);
    const auto withExtension = [&extension](const QString& base) {
        return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    };
    const auto temporary = copyToTemporary(source, folder);
    if (!temporary) {
        return false;
    }
    // n starts at 0, so the plain stem is tried first; later names pad n to three digits, so n = 2
    // gives "a[002]" and n = 1000 gives "a[1000]".
    for (int n = 0;; ++n) {
        baseName = n == 0 ? stem
                          : stem + QLatin1Char('[') +
                                QString::number(n).rightJustified(3, QLatin1Char('0')) +
                                QLatin1Char(']');
        newName = withExtension(baseName);
        if (takeFreeName(*temporary, folder + newName)) {
            return true;
        }
        // Any failure other than a taken name removes the temporary copy and ends the search; a
        // taken name tries the next number, with no upper bound.
        if (errno != EEXIST) {
            unlink(temporary->constData());
            return false;
        }
    }
}

bool IsCompleteCopy(const QString& source, const QString& copy) {
    struct stat copied {};
    const auto original = statOf(source);
    // lstat keeps a symbolic link at the copy's path from passing as the copy; the source is
    // stat'ed following links, and the only tests are a different inode and an equal length.
    return original && lstat(QFile::encodeName(copy).constData(), &copied) == 0 &&
           S_ISREG(copied.st_mode) && !sameFile(*original, copied) &&
           copied.st_size == original->st_size;
}
