#include "sys/GrowingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sys/FileSystem.h"

GrowingFile::GrowingFile(const QString& path)
    : path_(path), part_(path + QStringLiteral(".part")) {}

GrowingFile::~GrowingFile() = default;

bool GrowingFile::open(QString& error) {
    // The final rename needs a file, or nothing, at the path, in a folder that takes it.
    if (!CanReplaceFile(path_, &error)) {
        return false;
    }
    if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = part_.errorString();
        return false;
    }
    return true;
}

bool GrowingFile::append(const QByteArray& bytes) {
    return part_.write(bytes) == bytes.size() && part_.flush();
}

bool GrowingFile::finish(const QByteArray& bytes, QString& error) {
    if (!part_.isOpen() || !part_.resize(0) || !part_.seek(0) ||
        part_.write(bytes) != bytes.size() || !part_.flush()) {
        error = part_.errorString();
        return false;
    }
    part_.close();
    // rename(2) replaces the old file in one step, unlike QFile::rename.
    if (std::rename(QFile::encodeName(part_.fileName()).constData(),
                    QFile::encodeName(path_).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
