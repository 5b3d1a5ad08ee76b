#pragma once

#include <QString>

// A folder reached from a base folder one name at a time, never through a symbolic
// link and never up through "." or "..": a path names what it says below the base,
// whatever another user turns a folder of it into. The folder stays open, so that a
// rename or a link put in its place later cannot redirect what is done inside it.
class ConfinedFolder {
  public:
    // `path` as written: the base or a folder below it. The base itself is opened as it
    // stands, links in it followed.
    ConfinedFolder(const QString& base, const QString& path);
    ~ConfinedFolder();
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Removes the entry `name` when it is a regular file, or with `folder` an empty
    // folder; a symbolic link stays. When the folder refuses, it is made writable for its
    // owner (its attributes set to normal) and the removal tried once more. False when
    // the entry stays.
    bool remove(const QString& name, bool folder) const;

  private:
    int fd_ = -1;
};
