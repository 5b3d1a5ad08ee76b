/*
 * Checks KeywordFile::Read on raw bytes: the text is read as UTF-8 with a leading byte-order mark
 * dropped, or else as GBK, and is split at CR LF, at LF or at a lone CR, so a final line end gives
 * a last empty line. badLine stays 0 on success; otherwise it holds the 1-based line that the case
 * names, and no lines come back.
 */
#include <gtest/gtest.h>

#include "platform/text/Gbk.h"
#include "search/KeywordFile.h"

namespace {

TEST(KeywordFile, ReadsUtf8ElseGbkAndSplitsAtEveryKindOfLineEnd) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
        bool gbk;
        int badLine;
    };
    const QByteArray gbk = Gbk::encode(QStringLiteral("机器学习"));
    const QList<Case> cases = {
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF机器\r\n学习\n",
         {"机器", "学习", ""},
         false,
         0},
        {"CR alone ends a line", "a\rb\r\rc", {"a", "b", "", "c"}, false, 0},
        {"GBK", gbk + "\r\nb", {"机器学习", "b"}, true, 0},
        // A byte that is neither: 0xFF is no GBK lead byte and no UTF-8.
        {"neither, named by line", "a\n" + gbk + "\n\xFF\xFF\n", {}, false, 3},
        {"UTF-8 and GBK lines mixed: the first that GBK cannot read",
         "a\n\xE6\x9C\xBA\xE5\x99\xA8\xE5\xAD\xA6\n" + gbk,
         {},
         false,
         2},
    };
    for (const Case& c : cases) {
        const KeywordFile::Groups groups = KeywordFile::Read(c.bytes);
        EXPECT_EQ(groups.lines, c.lines) << c.what;
        EXPECT_EQ(groups.readAsGbk, c.gbk) << c.what;
        EXPECT_EQ(groups.badLine, c.badLine) << c.what;
    }
}

}  // namespace
