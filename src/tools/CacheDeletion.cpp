/*
 * Deletes the cache entries and files picked from rows of a cache listing. The constructor fixes
 * the places where files may be removed: the cache's own folder, bounded by itself, and each given
 * cache folder strictly inside the profiles root, bounded by that root. DeleteRow collects entry
 * texts and removes their files at once, and DeleteEntries hands the collected texts to the cache
 * in one call. Files go through a ConfinedFolder opened on the parent folder, which is reused
 * while consecutive paths share that parent.
 */
#include "tools/CacheDeletion.h"

#include <utility>

#include "platform/cache/UrlCache.h"

namespace {

const QString kUserRow = QStringLiteral("用户:");

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

CacheDeletion::CacheDeletion(UrlCache& cache, const QString& profilesRoot,
                             const QStringList& cacheFolders)
    : cache_(cache) {
    const QString own = withSlash(cache.folder());
    places_.append({own, own});
    const QString root = withSlash(profilesRoot);
    for (const QString& folder : cacheFolders) {
        const QString place = withSlash(folder);
        // Excluding the root itself keeps the whole profiles root from becoming a place.
        if (place != own && place.startsWith(root) && place != root) {
            places_.append({place, root});
        }
    }
}

void CacheDeletion::DeleteRow(const QString& text, const QString& type, const QString& filePath) {
    // For user rows, the file is removed unless the type is txt; the text is never collected.
    if (text.startsWith(kUserRow)) {
        if (type.toLower() != QStringLiteral("txt") && !filePath.isEmpty()) {
            强制删除(filePath);
        }
        return;
    }
    // Empty and Cookie rows are neither collected nor deleted.
    if (text.isEmpty() || text.contains(QStringLiteral("Cookie"), Qt::CaseInsensitive)) {
        return;
    }
    entries_.append(text);
    if (!filePath.isEmpty()) {
        强制删除(filePath);
    }
}

void CacheDeletion::DeleteEntries() {
    cache_.remove(entries_);
    entries_.clear();
}

void CacheDeletion::强制删除(const QString& path) {
    if (const ConfinedFolder* holder = holderOf(path)) {
        holder->remove(path.section(u'/', -1), false);
    }
}

void CacheDeletion::删除空文件夹(const QStringList& folders) {
    // Taken from last to first: in a list in walk order, a subfolder comes after its folder, so it
    // is removed first.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders.at(i);
        const ConfinedFolder* holder = folder.isEmpty() ? nullptr : holderOf(folder);
        if (holder) {
            holder->remove(folder.section(u'/', -1), true);
        }
    }
}

const ConfinedFolder* CacheDeletion::holderOf(const QString& path) {
    const QString parent = path.left(path.lastIndexOf(u'/') + 1);
    // Reused while the parent stays the same; a holder that failed to open keeps giving null
    // without a retry.
    if (holder_ && parent == holderPath_) {
        return holder_->isOpen() ? &*holder_ : nullptr;
    }
    holder_.reset();
    holderPath_ = parent;
    for (const Place& place : std::as_const(places_)) {
        // The first matching place wins, and the cache's own folder is checked first. With no
        // match, nothing is removed.
        if (parent.startsWith(place.folder)) {
            holder_.emplace(place.base, parent);
            break;
        }
    }
    return holder_ && holder_->isOpen() ? &*holder_ : nullptr;
}
