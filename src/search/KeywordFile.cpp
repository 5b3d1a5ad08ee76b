/*
 * Turns the bytes of a keyword file into lines: it splits them at every line ending, then decodes
 * all lines as strict UTF-8, or, if any line fails, all of them as GBK. The whole file gets one
 * encoding, never a mix. When neither encoding reads all lines, only a line number to report comes
 * back.
 */
#include "search/KeywordFile.h"

#include <QList>
#include <optional>

#include "platform/text/Gbk.h"

namespace {

// CR and LF never occur inside a UTF-8 or GBK character, so the bytes split like text.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    // The list starts with one empty line, so empty input gives one empty line and a final line
    // ending gives an empty last line, e.g. "a\r\nb\n" gives "a", "b", "".
    QList<QByteArray> lines{QByteArray()};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            // CR LF is a single ending; a CR alone and an LF alone each end a line too.
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
                ++i;
            }
            lines.append(QByteArray());
        } else {
            lines.last().append(c);
        }
    }
    return lines;
}

// One failing line fails the whole file in that encoding.
std::optional<QStringList> decodeLines(const QList<QByteArray>& lines, bool gbk) {
    QStringList decoded;
    for (const QByteArray& line : lines) {
        if (gbk) {
            const std::optional<QString> text = Gbk::decodeStrict(line);
            if (!text) {
                return std::nullopt;
            }
            decoded.append(*text);
        } else if (line.isValidUtf8()) {
            decoded.append(QString::fromUtf8(line));
        } else {
            return std::nullopt;
        }
    }
    return decoded;
}

// The first line that neither encoding reads, else the first that GBK does not.
int firstBadLine(const QList<QByteArray>& lines) {
    int gbkBad = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool utf8 = lines.at(i).isValidUtf8();
        const bool gbk = Gbk::decodeStrict(lines.at(i)).has_value();
        if (!utf8 && !gbk) {
            return i + 1;
        }
        if (!gbk && gbkBad == 0) {
            gbkBad = i + 1;
        }
    }
    return gbkBad;
}

}  // namespace

namespace KeywordFile {

Groups Read(const QByteArray& bytes) {
    // The byte-order mark is dropped only at the very start of the file.
    static const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
    const QList<QByteArray> lines =
        splitLines(bytes.startsWith(kByteOrderMark) ? bytes.mid(kByteOrderMark.size()) : bytes);
    Groups groups;
    // UTF-8 is tried first, so a file that reads in both, e.g. plain ASCII, is reported as not
    // GBK.
    if (const auto utf8 = decodeLines(lines, false)) {
        groups.lines = *utf8;
    } else if (const auto gbk = decodeLines(lines, true)) {
        groups.lines = *gbk;
        groups.readAsGbk = true;
    } else {
        groups.badLine = firstBadLine(lines);
    }
    return groups;
}

}  // namespace KeywordFile
