#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file that a long run writes as it goes: what is known so far is appended to
// "<path>.part", so a run that is killed keeps it there; the end writes the final text
// into that file and renames it over the path.
class GrowingFile {
  public:
    explicit GrowingFile(const QString& path);
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    // Starts the part file empty; false, with the reason, when it or the path cannot
    // be written (a missing folder, a folder in the path's place, no permission).
    bool open(QString& error);
    // Adds bytes to the part file at once.
    bool append(const QByteArray& bytes);
    // Replaces the part file's content by `bytes` and renames it over the path; on a
    // failure the part file stays and `error` tells why.
    bool finish(const QByteArray& bytes, QString& error);

    QString partPath() const { return part_.fileName(); }

  private:
    QString path_;
    QFile part_;
};
