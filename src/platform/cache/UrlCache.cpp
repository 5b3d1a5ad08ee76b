/*
 * Keeps the URL cache's index as an append-only log of "+" and "-" lines, with a copy in memory:
 * live_ holds the records by order of entering and orderOf_ maps each address to its order. Every
 * public call first runs refresh(), which reparses the whole log only when the file's Stamp
 * differs from the one last read. A change takes WriteLock, refreshes, appends its lines, updates
 * the copy only after the write succeeded, and then compactWhenSparse() may rewrite the log
 * through QSaveFile. append() keeps read_ only when the file grew by exactly its own bytes, so
 * lines from another instance force a reread on the next call.
 */
#include "platform/cache/UrlCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cerrno>

namespace {

const QString kFolderName = QStringLiteral("UrlCache");
const QString kIndexSuffix = QStringLiteral(".index");
// E.g. ".html" is kept and the seven letters of ".torrent" are dropped.
constexpr qsizetype kMaxExtension = 6;
// Dead lines the log may carry before it is rewritten, beyond one per live entry.
constexpr qsizetype kSlackLines = 64;

bool exists(const QString& path) {
    // lstat, so a dangling symlink also counts as taken and newFilePath never picks its name.
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A name that stays inside the folder: no separator, no way up.
bool isPlainName(const QString& name) {
    // Rejects "", ".", "..", any '/' and NUL, so folder_ + name is always a direct child of the
    // folder.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The extension of the address's last path element, when it is short and plain.
QString extensionOf(const QString& address) {
    const QString name = QUrl(address).path().section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (extension.isEmpty() || extension.size() > kMaxExtension) {
        return {};
    }
    for (const QChar c : extension) {
        if (c.unicode() > 127 || !c.isLetterOrNumber()) {
            return {};
        }
    }
    return QLatin1Char('.') + extension;
}

// Keeps the other instances from writing the index while held. On the folder that holds
// the index, which a rewrite's rename leaves in place: a lock on the index file itself
// would be on the old file once it is replaced. No lock where that folder is missing,
// and so is the index.
class WriteLock {
  public:
    // O_DIRECTORY makes the open fail on anything but a folder; flock is retried only when a
    // signal interrupts it.
    explicit WriteLock(const QString& indexFile)
        : fd_(open(QFile::encodeName(QFileInfo(indexFile).path()).constData(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Blocks until the holder lets go; flock locks belong to the open file, so two instances
        // in the same process also exclude each other.
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) {
            // Closing the descriptor releases the lock.
            close(fd_);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

  private:
    int fd_;
};

}  // namespace

UrlCache::UrlCache(const QString& cacheFolder) {
    QString base = cacheFolder;
    // The slash is added when missing, e.g. "/c" gives the folder "/c/UrlCache/" and the index
    // "/c/UrlCache.index".
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    folder_ = base + kFolderName + QLatin1Char('/');
    index_ = base + kFolderName + kIndexSuffix;
}

QString UrlCache::newFilePath(const QString& address) const {
    if (!QDir().mkpath(folder_)) {
        return {};
    }
    const QString extension = extensionOf(address);
    for (;;) {
        // 64 random bits in hexadecimal, padded to 16 digits, e.g. 0xabc with ".pdf" gives
        // "0000000000000abc.pdf"; drawn again while the name is taken.
        const QString path = folder_ +
                             QString::number(QRandomGenerator::global()->generate64(), 16)
                                 .rightJustified(16, QLatin1Char('0')) +
                             extension;
        if (!exists(path)) {
            return path;
        }
    }
}

bool UrlCache::add(const QString& address, const QString& localFile) {
    const QString name = localFile.section(QLatin1Char('/'), -1);
    // localFile must be exactly folder_ plus its last element, i.e. directly in the folder as
    // newFilePath gives it.
    if (address.isEmpty() || address.contains(QLatin1Char('\n')) ||
        address.contains(QLatin1Char('\r')) || localFile != folder_ + name || !isPlainName(name)) {
        return false;
    }
    // Makes the index's folder, so WriteLock has a directory to lock.
    QDir().mkpath(QFileInfo(index_).path());
    const WriteLock lock(index_);
    // Refreshed under the lock, so the earlier entry checked below includes other instances'
    // changes.
    if (!refresh()) {
        return false;
    }
    // The line goes to disk before memory changes, so a failed write leaves both as they were.
    if (!append("+\t1\t" + name.toUtf8() + '\t' + address.toUtf8() + '\n', 1)) {
        return false;
    }
    if (const auto earlier = orderOf_.constFind(address); earlier != orderOf_.constEnd()) {
        const Record& old = live_.at(*earlier);
        // The old file goes only when its name differs, so entering the same file again keeps it.
        if (old.name != name && isPlainName(old.name)) {
            QFile::remove(folder_ + old.name);
        }
    }
    // insert() drops the old record first, so the address moves to the end of the order.
    insert(Record{address, name, true});
    compactWhenSparse();
    return true;
}

std::optional<QList<UrlCache::Entry>> UrlCache::entries() {
    // Reading takes no lock; a rewrite's rename leaves the index whole either way.
    if (!refresh()) {
        return std::nullopt;
    }
    QList<Entry> result;
    result.reserve(qsizetype(live_.size()));
    for (const auto& [order, record] : live_) {
        result.append(Entry{record.address, pathOf(record), record.normal});
    }
    return result;
}

QString UrlCache::localFile(const QString& address) {
    if (!refresh()) {
        return {};
    }
    const auto order = orderOf_.constFind(address);
    return order == orderOf_.constEnd() ? QString() : pathOf(live_.at(*order));
}

int UrlCache::remove(const QStringList& addresses) {
    const WriteLock lock(index_);
    if (!refresh()) {
        return 0;
    }
    QByteArray lines;
    QSet<QString> entered;
    for (const QString& address : addresses) {
        // Unknown addresses are skipped and repeated ones counted once; every line goes out in a
        // single append.
        if (orderOf_.contains(address) && !entered.contains(address)) {
            lines += "-\t" + address.toUtf8() + '\n';
            entered.insert(address);
        }
    }
    if (entered.isEmpty() || !append(lines, int(entered.size()))) {
        // Nothing known to remove, or a failed write, gives 0 with the copy unchanged.
        return 0;
    }
    for (const QString& address : std::as_const(entered)) {
        erase(address);
    }
    compactWhenSparse();
    return int(entered.size());
}

QString UrlCache::pathOf(const Record& record) const {
    return isPlainName(record.name) ? folder_ + record.name : QString();
}

// Reads the index again when it is not the one read last. False when it exists but
// cannot be read.
bool UrlCache::refresh() {
    const Stamp now = stampOf(index_);
    // A missing index gives a stamp with size -1; that is parsed as an empty log, i.e. an empty
    // cache.
    if (read_ && *read_ == now) {
        return true;
    }
    QByteArray log;
    if (now.size >= 0) {
        QFile file(index_);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        log = file.readAll();
    }
    parse(log);
    read_ = now;
    return true;
}

// Replays the log from nothing: "-" erases, "+" enters or moves to the end; lines_ counts every
// non-empty line, skipped ones too, so a rewrite also drops lines that do not parse.
void UrlCache::parse(const QByteArray& log) {
    live_.clear();
    orderOf_.clear();
    lines_ = 0;
    for (const QByteArray& line : log.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        ++lines_;
        if (line.startsWith("-\t")) {
            erase(QString::fromUtf8(line.mid(2)));
            continue;
        }
        // "+", the normal-entry flag, the file name and the address, tab-separated.
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 4 || fields[0] != "+" || (fields[1] != "0" && fields[1] != "1")) {
            continue;
        }
        const qsizetype addressStart = fields[0].size() + fields[1].size() + fields[2].size() + 3;
        const QString address = QString::fromUtf8(line.mid(addressStart));
        if (!address.isEmpty()) {
            insert(Record{address, QString::fromUtf8(fields[2]), fields[1] == "1"});
        }
    }
}

void UrlCache::insert(Record record) {
    erase(record.address);
    // nextOrder_ is never reset, parse included, so orders keep rising across rereads.
    const quint64 order = nextOrder_++;
    orderOf_.insert(record.address, order);
    live_.emplace(order, std::move(record));
}

void UrlCache::erase(const QString& address) {
    const auto order = orderOf_.constFind(address);
    if (order != orderOf_.constEnd()) {
        live_.erase(*order);
        orderOf_.erase(order);
    }
}

bool UrlCache::append(const QByteArray& lines, int count) {
    QFile file(index_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(lines) != lines.size()) {
        return false;
    }
    file.close();
    lines_ += count;
    // Our own line need not be read back; anything else that came meanwhile must be.
    const Stamp before = read_.value_or(Stamp{});
    const Stamp now = stampOf(index_);
    // E.g. read at size 100, 30 bytes written, same inode and now 130: only ours. An index created
    // by this append fails the check, since the empty stamp's device and inode are zero, and is
    // read back next time.
    const bool onlyOurs = now.device == before.device && now.inode == before.inode &&
                          now.size == std::max<qint64>(before.size, 0) + lines.size();
    read_ = onlyOurs ? std::optional<Stamp>(now) : std::nullopt;
    return true;
}

void UrlCache::compactWhenSparse() {
    // E.g. with 10 live entries the log is rewritten once it holds more than 2×10+64 = 84 lines.
    if (lines_ <= 2 * qsizetype(live_.size()) + kSlackLines) {
        return;
    }
    QByteArray log;
    for (const auto& [order, record] : live_) {
        log += "+\t" + QByteArray(record.normal ? "1" : "0") + '\t' + record.name.toUtf8() + '\t' +
               record.address.toUtf8() + '\n';
    }
    QSaveFile file(index_);
    // QSaveFile writes a temporary file and renames it on commit, so readers see the old log or
    // the new one whole; after a failure lines_ stays, and the next change tries again.
    if (file.open(QIODevice::WriteOnly) && file.write(log) == log.size() && file.commit()) {
        lines_ = qsizetype(live_.size());
        read_ = stampOf(index_);
    }
}

UrlCache::Stamp UrlCache::stampOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    // Nanosecond modification time tells apart two rewrites of equal size within the same second.
    return Stamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}
