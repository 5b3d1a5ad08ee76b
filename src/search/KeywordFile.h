#pragma once

#include <QByteArray>
#include <QStringList>

// A keyword file as people write them here: UTF-8, or GBK from older editors; lines
// ending in LF, CR LF or a lone CR.
namespace KeywordFile {

struct Groups {
    QStringList lines;
    bool readAsGbk = false;
    // From 1: the first line that is no text in either encoding; 0 when the file was read.
    int badLine = 0;
};

// The lines of the file: strict UTF-8 (a leading byte-order mark dropped), else GBK.
Groups Read(const QByteArray& bytes);

}  // namespace KeywordFile
