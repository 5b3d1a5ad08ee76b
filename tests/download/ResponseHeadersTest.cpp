/*
 * Checks the helpers that turn a response's headers into a file extension and a status verdict.
 * ExtensionFromContentType maps a media type by table or by a short-subtype fallback.
 * 从网络文件Header获取ContentDisposition pulls the Content-Disposition value out of the raw header text,
 * and 从下载头信息ContentDisposition获取文件名 returns the file name from that value and writes its extension
 * through a reference. ExtensionFromResponseHeaders combines type and disposition, and
 * ResponseHeaderText rebuilds the header text that StatusLineOk then judges.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "download/ContentTypeExtension.h"
#include "download/ResponseHeaders.h"

namespace {

// Seeds the extension with text the rules never produce, so the expected empty results show that
// the call clears the old value rather than leaving it.
QString DispositionExtension(const QString& value) {
    QString extension = QStringLiteral("stale");
    从下载头信息ContentDisposition获取文件名(value, extension);
    return extension;
}

// Text of 64 KB around a core: control characters, NULs and quotes on every side.
QString Hostile(const QString& core) {
    // Each pass adds two characters: a control character cycling 0 to 31, then a quote (' on every
    // third pass, " otherwise). The loop stops once the noise reaches 32768 characters, and the
    // same noise goes on both sides.
    QString noise;
    for (int i = 0; noise.size() < 32 * 1024; ++i) {
        noise += QChar(char16_t(i % 32));
        noise += QLatin1Char(i % 3 ? '"' : '\'');
    }
    return noise + core + noise;
}

}  // namespace

// application/octet-stream maps to an empty extension, which leaves the choice to the later rules
// in ExtensionFromResponseHeaders.
TEST(ContentTypeExtension, MapsEveryRowOfTheTable) {
    const QList<std::pair<QString, QString>> rows = {
        {"application/octet-stream", ""},
        {"application/x-shockwave-flash", "swf"},
        {"application/x-javascript", "js"},
        {"application/vnd.rn-realmedia", "rm"},
        {"application/vnd.ms-wpl", "wpl"},
        {"application/vnd.ms-works", "wps"},
        {"application/vnd.ms-powerpoint", "ppt"},
        {"application/msword", "doc"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
        {"application/vnd.ms-excel", "xls"},
        {"application/x-excel", "xls"},
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx"},
        {"application/vnd.openxmlformats-officedocument.presentationml.slideshow", "ppsx"},
        {"application/x-msdownload", "dll"},
        {"application/x-tar", "tar"},
        {"application/x-compressed", "tgz"},
        {"application/x-zip-compressed", "zip"},
        {"application/z", "z"},
        {"application/x-compress", "z"},
        {"text/plain", "txt"},
        {"image/tiff", "tif"},
        {"image/x-png", "png"},
        {"image/x-ms-bmp", "bmp"},
        {"image/x-icon", "ico"},
        {"video/mpeg", "mpeg"},
        {"video/mpeg4", "mp4"},
        {"video/x-msvideo", "avi"},
        {"video/x-ms-asf", "asf"},
        {"video/x-ms-wmv", "wmv"},
        {"video/quicktime", "mov"},
        {"audio/amr", "amr"},
        {"audio/x-ms-wma", "wma"},
        {"audio/x-wav", "wav"},
        {"audio/x-pn-realaudio", "ram"},
        {"audio/midi", "mid"},
        {"audio/x-mpegurl", "mpeg"},
        {"message/rfc822", "mht"},
    };
    for (const auto& [mediaType, extension] : rows) {
        EXPECT_EQ(ExtensionFromContentType(mediaType), extension) << mediaType.toStdString();
    }
    // Subtypes listed as themselves.
    for (const QString& subtype :
         QStringLiteral("kdh caj pdf caa nh ppt docx rtf pptx ppsx zip pps dll tar tgz xls "
                        "xlsx doc")
             .split(' ')) {
        EXPECT_EQ(ExtensionFromContentType("application/" + subtype), subtype);
    }
    for (const QString& subtype : QStringList{"html", "txt", "htm", "xml", "css"}) {
        EXPECT_EQ(ExtensionFromContentType("text/" + subtype), subtype);
    }
    for (const QString& subtype :
         QStringList{"jpg", "jpeg", "gif", "png", "bmp", "tif", "pjpeg", "ief"}) {
        EXPECT_EQ(ExtensionFromContentType("image/" + subtype), subtype);
    }
}

// Outside the table, the subtype is lowercased and loses spaces and parameters. Only its leading
// run of letters and digits is kept, and that run must start with a letter and be at most five
// long. x-rar-compressed keeps x and bar7x passes. mpeg4x has six characters and postscript ten,
// so both give nothing rather than being cut. A text with no slash is taken as the subtype itself.
TEST(ContentTypeExtension, KeepsALeadingRunOfLettersAndLaterDigitsUpTo5) {
    EXPECT_EQ(ExtensionFromContentType("image/g3fax"), "g3fax");
    EXPECT_EQ(ExtensionFromContentType("application/x-rar-compressed"), "x");
    EXPECT_EQ(ExtensionFromContentType("Text/HTML"), "html");
    EXPECT_EQ(ExtensionFromContentType(" text / x m l "), "xml");
    EXPECT_EQ(ExtensionFromContentType("pdf"), "pdf");
    EXPECT_EQ(ExtensionFromContentType("a/b/c"), "a");
    EXPECT_EQ(ExtensionFromContentType("foo/bar7x"), "bar7x");
    EXPECT_EQ(ExtensionFromContentType("foo/mpeg4x"), "");  // 6 characters
    EXPECT_EQ(ExtensionFromContentType("foo/3gpp"), "");    // no letter first
    EXPECT_EQ(ExtensionFromContentType("application/"), "");
    EXPECT_EQ(ExtensionFromContentType("image/*"), "");
    EXPECT_EQ(ExtensionFromContentType("application/postscript"), "");
    EXPECT_EQ(ExtensionFromContentType(""), "");
    EXPECT_EQ(ExtensionFromContentType("text/html;charset=gbk"), "html");
}

// The name is matched whole and in any case, even after leading spaces, and the value is trimmed.
// Bare line feeds end lines as CRLF does, and of two such lines the first wins.
TEST(ContentDisposition, FindsTheHeaderLineIgnoringCase) {
    const QString headers =
        "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
        "  CONTENT-DISPOSITION:   attachment; filename=\"a.pdf\"  \r\nX: y\r\n\r\n";
    EXPECT_EQ(从网络文件Header获取ContentDisposition(headers), "attachment; filename=\"a.pdf\"");
    EXPECT_EQ(从网络文件Header获取ContentDisposition("HTTP/1.1 200 OK\nContent-Disposition: x\n"),
              "x");
    EXPECT_EQ(从网络文件Header获取ContentDisposition("HTTP/1.1 200 OK\r\nX-Content-Disposition: a"),
              "");
    EXPECT_EQ(从网络文件Header获取ContentDisposition(""), "");
    EXPECT_EQ(
        从网络文件Header获取ContentDisposition("HTTP/1.1 200 OK\r\n"
                                               "Content-Disposition: inline; filename=a.pdf\r\n"
                                               "Content-Disposition: inline; filename=b.doc\r\n"),
        "inline; filename=a.pdf");
}

// The extension keeps its case and comes after the last dot (x.tar.gz gives gz). Quotes and
// surrounding spaces are dropped, a value ends at ;, trailing digits fall away (docx2 gives docx),
// seven letters are too many, and the filename* form is not read. The returned name loses its tab,
// so 报告\t.doc comes back as 报告.doc.
TEST(ContentDisposition, GivesTheExtensionOfTheFileName) {
    EXPECT_EQ(DispositionExtension("attachment; filename='Report 2020.PDF'"), "PDF");
    EXPECT_EQ(DispositionExtension("attachment; filename=x.tar.gz"), "gz");
    EXPECT_EQ(DispositionExtension("attachment; filename=a.docx2"), "docx");
    EXPECT_EQ(DispositionExtension("attachment; filename=a.abcdefg"), "");
    EXPECT_EQ(DispositionExtension("attachment; filename*=UTF-8''a.pdf"), "");
    EXPECT_EQ(DispositionExtension("attachment; FILENAME=\"b. doc \"; size=3"), "doc");
    EXPECT_EQ(DispositionExtension("inline; filename=noextension"), "");
    EXPECT_EQ(DispositionExtension("inline"), "");
    QString extension;
    EXPECT_EQ(从下载头信息ContentDisposition获取文件名("a; filename=\"报告\t.doc\"", extension),
              "报告.doc");
    EXPECT_EQ(extension, "doc");
}

TEST(ResponseExtension, AsksContentTypeThenDispositionThenCharset) {
    struct Row {
        QString contentType;
        QString disposition;
        QString extension;
    };
    // The content type is asked first, so pdf beats report.doc. The disposition is asked only when
    // the type gives nothing, and a charset parameter yields htm only when neither gives anything,
    // as a.bin shows.
    const QList<Row> rows = {
        {"text/html; charset=gbk", "", "html"},
        {"application/pdf", "attachment; filename=report.doc", "pdf"},
        {"application/octet-stream", "attachment; filename=report.doc", "doc"},
        {"application/octet-stream;charset=utf-8", "", "htm"},
        {"application/octet-stream;CHARSET=x", "", "htm"},
        // The first eight characters of the parameter, then trimmed: " charset" falls short.
        {"application/octet-stream; charset=utf-8", "", ""},
        {"application/octet-stream;CHARSET=x", "attachment; filename=a.bin", "bin"},
        {"application/octet-stream", "", ""},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ExtensionFromResponseHeaders(row.contentType, row.disposition), row.extension)
            << row.contentType.toStdString() << " | " << row.disposition.toStdString();
    }
}

TEST(ResponseExtension, SurvivesHugeAndHostileHeaderValues) {
    // 64 KB of control characters, NULs and unbalanced quotes around each value: the
    // rules still end in their documented result.
    EXPECT_EQ(ExtensionFromContentType(Hostile("application/pdf")), "pdf");  // unknown main type
    EXPECT_EQ(ExtensionFromContentType(Hostile("")), "");
    EXPECT_EQ(DispositionExtension(Hostile("filename=a.pdf")), "pdf");
    EXPECT_EQ(DispositionExtension(Hostile("filename=a")), "");
    // An unbalanced or repeated quote is dropped rather than spoiling the name, so unbalanced.pdf
    // still gives pdf.
    EXPECT_EQ(DispositionExtension("filename=\"unbalanced.pdf"), "pdf");
    EXPECT_EQ(DispositionExtension("filename='x.doc\"\"\"'\""), "doc");
    EXPECT_EQ(ExtensionFromResponseHeaders(Hostile("x"), Hostile("filename=a.pdf")), "pdf");
    EXPECT_EQ(ExtensionFromResponseHeaders(Hostile(";charset=x"), Hostile("")), "htm");
    // A line feed inside a value ends its line.
    const QString prefix = "HTTP/1.1 200 OK\r\nContent-Disposition: ";
    const QString headers = prefix + Hostile("") + "\r\n";
    // The noise's eleventh pair starts with character 10, a line feed. The expected value is
    // therefore only the short stretch of noise before it, cut at the first line feed and trimmed.
    EXPECT_EQ(从网络文件Header获取ContentDisposition(headers),
              headers.mid(prefix.size()).section('\n', 0, 0).trimmed());
    // Bytes that are not UTF-8 arrive as replacement characters.
    const QString broken = QString::fromUtf8(
        "attachment; filename=\xff\xfe\xc3.p\xff"
        "df");
    // Each invalid byte becomes U+FFFD, so the name after the last dot reads p, a replacement
    // character, then df, and the extension stops at p.
    EXPECT_EQ(DispositionExtension(broken), "p");
    // \xc3\x28 is an invalid pair, so the subtype starts with a replacement character instead of a
    // letter and gives nothing. A trailing one after pdf still leaves pdf.
    EXPECT_EQ(ExtensionFromContentType(QString::fromUtf8("application/\xc3\x28pdf")), "");
    EXPECT_EQ(ExtensionFromContentType(QString::fromUtf8("application/pdf\xff")), "pdf");
}

// The status line is rebuilt as HTTP/version code reason. An empty or blank reason is filled with
// the standard phrase for the code, while a code with no phrase, such as 299, keeps a trailing
// space. StatusLineOk wants both 200 and OK in any case, on the first line only, and code 0 yields
// no text at all.
TEST(StatusLine, IsRebuiltFromTheReplyAndReadsOkOnlyWithBoth200AndOk) {
    struct Row {
        QString version;
        int code;
        QString reason;
        QString statusLine;
        bool ok;
    };
    const QList<Row> rows = {
        {"1.1", 200, "OK", "HTTP/1.1 200 OK", true},
        {"1.0", 200, "ok", "HTTP/1.0 200 ok", true},
        // HTTP/2 replies carry no reason phrase.
        {"2", 200, "", "HTTP/2 200 OK", true},
        {"2", 404, " ", "HTTP/2 404 Not Found", false},
        {"1.1", 203, "", "HTTP/1.1 203 Non-Authoritative Information", false},
        {"1.1", 200, "Fine", "HTTP/1.1 200 Fine", false},
        {"1.0", 404, "Nicht gefunden", "HTTP/1.0 404 Nicht gefunden", false},
        {"1.1", 299, "", "HTTP/1.1 299 ", false},
    };
    // A later line that reads "200 OK" does not count.
    const QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Length", "5"},
                                                          {"X-Status", "200 OK"}};
    for (const Row& row : rows) {
        const QString text = ResponseHeaderText(row.version, row.code, row.reason, headers);
        EXPECT_EQ(text, row.statusLine + "\r\nContent-Length: 5\r\nX-Status: 200 OK\r\n");
        EXPECT_EQ(StatusLineOk(text), row.ok) << row.statusLine.toStdString();
    }
    EXPECT_EQ(ResponseHeaderText("1.1", 0, "", headers), "");
}
