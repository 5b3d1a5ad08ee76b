#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "tools/ConfinedFolder.h"

class UrlCache;

// What the cache viewer's deletion commands do to one row and to the emptied folders,
// confined to the cache folders it was given. A path is taken as written and reached
// from a trusted base one name at a time: the current user's own cache folder is its
// own base, another profile's cache folder has the profiles root as its base. A path
// that would need a symbolic link or ".." below its base to get there (an index that
// names a file elsewhere, another user's cache folder turned into a link to this user's
// files), or that lies outside the cache folders, is skipped; a link is never followed.
class CacheDeletion {
  public:
    // `cacheFolders`: the folders whose contents may be deleted, besides the cache's
    // own; their own entries stay. Those other than the cache's own lie below
    // `profilesRoot`.
    CacheDeletion(UrlCache& cache, const QString& profilesRoot, const QStringList& cacheFolders);

    // One row of the list: a user row ("用户:" …) deletes its file unless its type is
    // "txt" (the cookies of the legacy cache); an index row deletes its file and marks
    // its entry for DeleteEntries() unless its address is empty or names a "Cookie".
    void DeleteRow(const QString& text, const QString& type, const QString& filePath);
    // Takes the entries of the deleted index rows out of the index, in one write.
    void DeleteEntries();
    // Deletes the file when it is a plain file inside the cache folders; when its folder
    // refuses, that folder is made writable for its owner (the attributes set to normal)
    // and the deletion tried once more. Failures are ignored.
    void 强制删除(const QString& path);
    // Removes the empty ones of `folders`, from the last to the first, so that children
    // (listed after their parents) go first. Folders that are not empty stay.
    void 删除空文件夹(const QStringList& folders);

  private:
    struct Place {
        QString folder;  // ends in "/"
        QString base;
    };

    // The open folder that holds the path when it lies in a cache folder and is reached
    // without a link; nothing otherwise.
    const ConfinedFolder* holderOf(const QString& path);

    UrlCache& cache_;
    QStringList entries_;
    QList<Place> places_;
    // The holder last opened: thousands of files share a few folders.
    QString holderPath_;
    std::optional<ConfinedFolder> holder_;
};
