/*
 * Builds the cache viewer's user list by taking the path of the own cache below the home folder
 * and applying it to each profile folder under the profiles root. The own profile is recognised by
 * its canonical path and keeps the real cache path; other profiles count only when ConfinedFolder
 * can open their cache without a link.
 */
#include "tools/UserCacheFolders.h"

#include <QFileInfo>

#include "sys/FileSystem.h"
#include "tools/ConfinedFolder.h"

namespace {

QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

bool sameFolder(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // Canonical paths resolve links; an empty one, as for a missing folder, never matches.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QList<UserCacheFolder> FindUserCacheFolders(const QString& ownCache, const QString& homeFolder,
                                            const QString& profilesRoot, bool everyProfile) {
    const QString own = withoutSlash(ownCache);
    const QString home = withoutSlash(homeFolder);
    QList<UserCacheFolder> found;
    const auto add = [&found](const QString& profile, const QString& cache) {
        found.append({FileNameOf(profile, false), cache + QLatin1Char('/')});
    };
    // The user's own cache, wherever the user's own links lead.
    const auto addOwn = [&](const QString& profile) {
        if (FolderExists(own)) {
            add(profile, own);
        }
    };
    if (own.isEmpty() || home.isEmpty() || !everyProfile ||
        !own.startsWith(home + QLatin1Char('/'))) {
        addOwn(home);
        return found;
    }
    // With home "/home/ann" and cache "/home/ann/.cache", below is "/.cache", so profile
    // "/home/bob" is checked at "/home/bob/.cache".
    const QString below = own.mid(home.size());
    QString root = profilesRoot;
    QStringList profiles{QString()};
    ListSubfolders(root, profiles, false);  // a profile that is a link is not listed
    bool ownListed = false;
    for (const QString& profile : std::as_const(profiles)) {
        if (profile.isEmpty()) {
            continue;
        }
        if (sameFolder(profile, home)) {
            ownListed = true;
            addOwn(profile);
        } else if (ConfinedFolder(root, profile + below).isOpen()) {
            add(profile, profile + below);
        }
    }
    // The home folder was not among the listed profiles: the own cache is still added, last.
    if (!ownListed) {
        addOwn(home);
    }
    return found;
}
