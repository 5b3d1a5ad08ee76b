/*
 * Unit tests for ResultMarkup::DecodeRedirectTarget and ResultPageRules::Walk. The decoder turns
 * the escaped target of a redirect link into text. Escaped bytes that form UTF-8 are read as UTF-8
 * and other bytes as GBK pairs. A lead escape with nothing after it ends the text, and a malformed
 * escape gives std::nullopt. walk() wraps blocks in a page, parses it, and collects the kind and
 * the entries. block() builds one result block whose heading link passes through a redirect that
 * carries the target between RU= and RK=.
 */
#include <gtest/gtest.h>

#include "platform/browser/HtmlDocument.h"
#include "search/ResultPageRules.h"

using ResultMarkup::DecodeRedirectTarget;

namespace {

// Lower- and upper-case hex digits both decode. Text without escapes comes back unchanged, and
// empty input gives an empty string rather than nullopt.
TEST(DecodeRedirectTarget, DecodesAsciiEscapes) {
    EXPECT_EQ(DecodeRedirectTarget("a%3a%2f%2fb%2freport.pdf"), "a://b/report.pdf");
    EXPECT_EQ(DecodeRedirectTarget("plain"), "plain");
    EXPECT_EQ(DecodeRedirectTarget(""), "");
}

TEST(DecodeRedirectTarget, ReadsEscapedUtf8AsUtf8) {
    EXPECT_EQ(DecodeRedirectTarget("http%3a%2f%2fx.cn%2f%E6%9C%BA%E5%99%A8.pdf"),
              "http://x.cn/机器.pdf");
    // Plain characters between the escapes belong to the same text.
    EXPECT_EQ(DecodeRedirectTarget("%e4%b8%ad文-%F0%9F%98%80"), "中文-😀");
}

TEST(DecodeRedirectTarget, ReadsOtherBytesAsGbkPairs) {
    // 中 is D6 D0 in GBK, which is no valid UTF-8.
    EXPECT_EQ(DecodeRedirectTarget("x%2f%D6%D0.doc"), "x/中.doc");
    // A pair without a GBK character gives the replacement character and goes on.
    EXPECT_EQ(DecodeRedirectTarget("%FF%FFa"), QString(QChar(0xFFFD)) + "a");
}

// A lead byte, for UTF-8 (E4) or for GBK (D6), with no escape after it cuts the text there:
// "abc%E4def" gives "abc", and "def" is lost.
TEST(DecodeRedirectTarget, StopsAtALeadEscapeWithoutATrailEscape) {
    EXPECT_EQ(DecodeRedirectTarget("abc%E4def"), "abc");
    EXPECT_EQ(DecodeRedirectTarget("abc%D6"), "abc");
}

// Non-hex digits, a single digit, a bare % and a bad escape after a GBK lead all fail as a whole;
// no partial text is returned.
TEST(DecodeRedirectTarget, FailsOnABrokenEscape) {
    EXPECT_EQ(DecodeRedirectTarget("a%zz"), std::nullopt);
    EXPECT_EQ(DecodeRedirectTarget("a%4"), std::nullopt);
    EXPECT_EQ(DecodeRedirectTarget("a%"), std::nullopt);
    EXPECT_EQ(DecodeRedirectTarget("%D6%Zx"), std::nullopt);
}

struct Walked {
    ResultPageRules::PageKind kind;
    QList<ResultPageRules::Entry> entries;
};

// Uses the default Options{} and the classic rules unless others are given. The options reach Walk
// through a callable that returns the same values each time it is asked.
Walked walk(const QString& blocks, ResultPageRules::Options options = {},
            ResultMarkup::RuleSet rules = ResultMarkup::RuleSet::Classic) {
    const auto doc = HtmlDocument::parse(("<html><body>" + blocks + "</body></html>").toUtf8(),
                                         QStringLiteral("http://engine.example/search?p=x"));
    Walked out;
    out.kind = ResultPageRules::Walk(
        doc.get(), rules, [&] { return options; },
        [&](const ResultPageRules::Entry& entry) { out.entries.append(entry); });
    return out;
}

// The default class carries the classic prefix; in these tests, the relative "Cached" link after
// the heading never adds an entry.
QString block(const QString& title, const QString& target, const QString& cls = "dd algo algo-sr") {
    return QStringLiteral(
               "<div class=\"%1\"><h3><a href=\"http://r.example/_ylt=1/RU=%2/RK=2/RS=x-\">"
               "%3</a></h3><a href=\"/other\">Cached</a></div>")
        .arg(cls, target, title);
}

// Only A and B pass: ignoring case and outer blanks, their classes start with "dd algo", a blank
// and another token. "dd algo " alone, "dd algorithm" and the prefix in mid-class are all refused.
TEST(ResultPage, ResultBlocksAreDivsWhoseClassStartsWithTheEnginesPrefix) {
    const auto walked = walk(block("A", "http%3a%2f%2fa.cn%2fa.pdf") +
                             block("B", "http%3a%2f%2fa.cn%2fb.pdf", "  DD Algo x  ") +
                             block("C", "http%3a%2f%2fa.cn%2fc.pdf", "dd algo ") +
                             block("D", "http%3a%2f%2fa.cn%2fd.pdf", "dd algorithm") +
                             block("E", "http%3a%2f%2fa.cn%2fe.pdf", "x dd algo y"));
    ASSERT_EQ(walked.entries.size(), 2);
    EXPECT_EQ(walked.entries.at(0).title, "A");
    EXPECT_EQ(walked.entries.at(0).link, "http://a.cn/a.pdf");
    EXPECT_EQ(walked.entries.at(0).type, "pdf");
    EXPECT_EQ(walked.entries.at(1).title, "B");
}

// Block a links straight to its site, b's redirect has RU= but no RK=, and d has no link, so none
// of them gives an entry. c shows that the markers match in any case and that the type is
// lower-cased. e's target cannot be decoded and is kept as written.
TEST(ResultPage, OnlyTheFirstLinkThroughTheRedirectGivesAnEntry) {
    const auto walked = walk(
        "<div class=\"dd algo a\"><a href=\"http://site.cn/direct.pdf\">direct</a></div>"
        "<div class=\"dd algo b\"><a href=\"http://r.example/RU=http%3a%2f%2fa.cn%2fx.pdf/RS=1\">"
        "no end</a></div>"
        "<div class=\"dd algo c\"><a href=\"http://r.example/ru=http%3a%2f%2fa.cn%2fy.PDF/rk=2\">"
        "any case</a></div>"
        "<div class=\"dd algo d\">no link</div>"
        "<div class=\"dd algo e\"><a "
        "href=\"http://r.example/RU=a%zz.pdf/RK=1\">undecodable</a></div>");
    ASSERT_EQ(walked.entries.size(), 2);
    EXPECT_EQ(walked.entries.at(0).link, "http://a.cn/y.PDF");
    EXPECT_EQ(walked.entries.at(0).type, "pdf");
    EXPECT_EQ(walked.entries.at(1).link, "a%zz.pdf");
}

// The defaults keep known types only. The query after ".pdf" hides that link's extension, so it
// has no type; under the defaults only the TXT link, typed "txt", survives.
TEST(ResultPage, UnknownTypesAreDroppedOnlyWhenAskedTo) {
    const QString page = block("docx", "http%3a%2f%2fa.cn%2fx.docx") +
                         block("query", "http%3a%2f%2fa.cn%2fx.pdf%3fdl%3d1") +
                         block("txt", "http%3a%2f%2fa.cn%2fX.TXT");
    EXPECT_EQ(walk(page).entries.size(), 1);
    ResultPageRules::Options all;
    all.knownTypesOnly = false;
    const auto walked = walk(page, all);
    ASSERT_EQ(walked.entries.size(), 3);
    EXPECT_EQ(walked.entries.at(0).type, "");
    EXPECT_EQ(walked.entries.at(1).type, "");
    EXPECT_EQ(walked.entries.at(2).type, "txt");
}

// Runs one block with the given title and returns the cleaned title, or "<rejected>" when no entry
// came out.
QString titleAfter(const QString& title, bool removeBlanks, bool removeSourceSite) {
    ResultPageRules::Options options;
    options.removeBlanks = removeBlanks;
    options.removeSourceSite = removeSourceSite;
    const auto walked = walk(block(title, "http%3a%2f%2fa.cn%2fx.pdf"), options);
    return walked.entries.isEmpty() ? QStringLiteral("<rejected>") : walked.entries.at(0).title;
}

// Traced: " - abc.de" goes as a trailing host, while "A-B testing" keeps its tail, which is no
// host. "-abc.de" has nothing before the dash and stays. Bold tags and each "..." are removed and
// the result is trimmed. "..." alone leaves nothing, so it is refused.
TEST(ResultPage, TitlesAreCleaned) {
    EXPECT_EQ(titleAfter("Annual report - abc.de", false, true), "Annual report");
    EXPECT_EQ(titleAfter("Annual report - abc.de", true, true), "Annualreport");
    EXPECT_EQ(titleAfter("Annual report - abc.de", false, false), "Annual report - abc.de");
    EXPECT_EQ(titleAfter("A-B testing", false, true), "A-B testing");
    EXPECT_EQ(titleAfter("-abc.de", false, true), "-abc.de");
    EXPECT_EQ(titleAfter("  Big <b>data</b>... report...  ", false, false), "Big data report");
    EXPECT_EQ(titleAfter("...", false, false), "<rejected>");
}

// Each listed sharing-site name at the end refuses the title, even with host removal on; the last
// case has the name in mid-title and is kept.
TEST(ResultPage, TitlesOfSharingSitesAreRefused) {
    for (const QString title :
         {"报告 _ 百度文库", "报告-百度知道", "报告 - docin.com豆丁网", "报告 DOCIN.COM豆丁网",
          "报告-豆丁网", "报告_360百科", "报告-道客巴巴", "报告 - 搜狗百科—全文"}) {
        EXPECT_EQ(titleAfter(title, false, true), "<rejected>") << title.toStdString();
    }
    // The tail after the last "-" is no host name, so it stays and the title is refused.
    EXPECT_EQ(titleAfter("报告-百度文库", false, true), "<rejected>");
    EXPECT_EQ(titleAfter("报告 -豆丁网 摘要", false, true), "报告 -豆丁网 摘要");
}

// Under the current rules, "dd" and "algo" must both appear as whole class tokens, in any order,
// case or spacing. The title heading's link is taken before the block's first link, and the text
// of the p-abs address line is left out. Javascript and ftp links, and a redirect without its end,
// give nothing.
TEST(ResultPage, TheCurrentRulesReadTodaysBlocks) {
    // Walks with the options used for the saved pages and joins the entries as "title|link" lines.
    const auto current = [](const QString& blocks) {
        QStringList found;
        for (const auto& entry :
             walk(blocks, {false, false, true}, ResultMarkup::RuleSet::Current).entries) {
            found << entry.title + u'|' + entry.link;
        }
        return found.join(u'\n').toStdString();
    };
    const QString redirect = QStringLiteral("http://r.example/RU=http%3a%2f%2fa.cn%2fr.pdf/RK=2");
    struct Case {
        const char* what;
        QString blocks;
        const char* expected;
    };
    const QList<Case> cases = {
        {"class tokens in any order and case",
         "<div class='x DD fst ALGO'><a href='http://a.cn/1'>one</a></div>"
         "<div class='algo\n\tdd'><a href='http://a.cn/2'>two</a></div>"
         "<div class='dd algorithm'><a href='http://a.cn/3'>no</a></div>"
         "<div class='dd sys_algo_rs'><a href='http://a.cn/4'>no</a></div>",
         "one|http://a.cn/1\ntwo|http://a.cn/2"},
        {"the title heading's link before the block's first",
         "<div class='dd algo'><a href='http://a.cn/fav'>icon</a>"
         "<h3 class='title ov-h'><a href='" +
             redirect + "'>Report</a></h3></div>",
         "Report|http://a.cn/r.pdf"},
        {"the heading inside the link, the address line left out",
         "<div class='dd algo'><a href='http://a.cn/x'><div class='d-ib p-abs'><span>Site</span>"
         "https://a.cn › x</div><h3 class='title'><span>Title</span></h3></a></div>",
         "Title|http://a.cn/x"},
        {"without a title heading, the link text without the address line",
         "<div class='dd algo'><a href='http://a.cn/y'><span class='p-abs'>a.cn › y</span>"
         "Plain</a></div>",
         "Plain|http://a.cn/y"},
        {"no entry for other schemes or a redirect without its end",
         "<div class='dd algo'><a href='javascript:go()'>script</a></div>"
         "<div class='dd algo'><a href='ftp://a.cn/f.pdf'>ftp</a></div>"
         "<div class='dd algo'><a href='http://r.example/RU=http%3a%2f%2fa.cn%2fz.pdf'>cut</a>"
         "</div>",
         ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(current(c.blocks), c.expected) << c.what;
    }
}

// The classic rules see "dd fst algo" as result-like but cannot read it, so the page is
// Unrecognised. A classic block that is refused still makes the page known, and a page with no
// result-like block at all counts as Results.
TEST(ResultPage, APageIsUnrecognisedOnlyWhenNoResultLikeBlockWasRead) {
    using Kind = ResultPageRules::PageKind;
    const QString today = "<div class='dd fst algo'><a href='http://a.cn/x.pdf'>x</a></div>";
    EXPECT_EQ(walk(today).kind, Kind::Unrecognised);
    EXPECT_EQ(walk(today, {}, ResultMarkup::RuleSet::Current).kind, Kind::Results);
    // Read but refused (by type, as a sharing site): the rules know the page.
    EXPECT_EQ(walk(block("docx", "http%3a%2f%2fa.cn%2fx.docx") + today).kind, Kind::Results);
    EXPECT_EQ(walk("<div class='compTitle'>no results</div>").kind, Kind::Results);
}

TEST(ResultPage, TheVerificationPageAddsNothing) {
    // The verification text wins even over a readable block that follows it.
    const auto walked =
        walk("<p>" + ResultPageRules::kVerificationText + "</p>" + block("A", "a.pdf"));
    EXPECT_EQ(walked.kind, ResultPageRules::PageKind::Verification);
    EXPECT_TRUE(walked.entries.isEmpty());
    // A null document gives NoDocument.
    EXPECT_EQ(ResultPageRules::Walk(
                  nullptr, ResultMarkup::RuleSet::Classic,
                  [] { return ResultPageRules::Options{}; }, [](const ResultPageRules::Entry&) {}),
              ResultPageRules::PageKind::NoDocument);
}

}  // namespace
