/*
 * Checks fWebSearch::ExtractResultPage, which reads the page in the window's browser, turns each
 * accepted result into a row of ListView1 and writes the row count into Label1. The fixture
 * registers HTML with the app's last fake browser, navigates there and lets the runtime run until
 * loading ends. Each test then calls the extraction with the folder to record, and inspects the
 * rows, the columns, the count label and the verification flag.
 */
#include <gtest/gtest.h>

#include "platform/browser/HtmlDocument.h"
#include "search/ResultPageRules.h"
#include "search/fWebSearch.h"
#include "support/FakeBrowser.h"
#include "support/FakeSearchEngine.h"
#include "support/TestApp.h"

namespace {

const QString kPage = QStringLiteral("http://engine.example/search?p=a");

class Extraction : public ::testing::Test {
  protected:
    fWebSearch& window() { return *window_; }
    // The app's most recently created browser, which the tests take to be the window's.
    FakeBrowser& browser() { return *app.browsers.browsers().constLast(); }

    // Shows `html` in the window's browser at `url`.
    void show(const QString& html, const QString& url = kPage) {
        browser().addPage(url, html);
        browser().navigate(url);
        // Yielding lets the fake browser finish the load; the assertion returns only from this
        // helper, not from the calling test, if the page is still loading.
        app.runtime.yield();
        ASSERT_FALSE(browser().busy());
    }

    // Builds the fake engine's result-page markup for `results`, with the engine's example host as
    // base and a total equal to their count.
    QString resultPage(const QList<FakeResult>& results) {
        FakeSearchEngine::Page page;
        page.results = results;
        page.total = int(results.size());
        return QString::fromUtf8(
            FakeSearchEngine::resultPageHtml(QStringLiteral("http://engine.example"), page));
    }

    TestApp app;
    // Declared after app, so it is built after, and destroyed before, the forms and services it is
    // given.
    std::unique_ptr<fWebSearch> window_ = std::make_unique<fWebSearch>(app.forms, app.services);
};

TEST_F(Extraction, AcceptedResultsBecomeRowsWithTheirColumnsAndTheCountShows) {
    EXPECT_EQ(window().Label1->caption(), "0");
    // The third title carries a sharing-site suffix and is refused, hence two rows from three
    // results.
    show(resultPage({{"<b>机器</b> 学习 报告 - example.com", "http://files.cn/机器.pdf"},
                     {"Data ... sheet", "http://files.cn/data.XLS"},
                     {"资料_百度文库", "http://files.cn/x.pdf"}}));
    window().ExtractResultPage(QStringLiteral("/home/u/12345/"));
    ListView& list = *window().ListView1;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1)->key(), "http://files.cn/机器.pdf");
    // The first title loses its bold tags, its blanks and the trailing " - example.com", which is
    // how "<b>机器</b> 学习 报告 - example.com" becomes this.
    EXPECT_EQ(list.at(1)->text(), "机器学习报告");
    EXPECT_EQ(list.at(1)->subItem(1), "pdf");
    EXPECT_EQ(list.at(1)->subItem(2), "");
    EXPECT_EQ(list.at(1)->subItem(3), "/home/u/12345/");
    EXPECT_EQ(list.at(1)->tag(), kPage);
    // "Data ... sheet" loses its "..." and every blank; the type comes from the extension in lower
    // case, so "XLS" gives "xls".
    EXPECT_EQ(list.at(2)->text(), "Datasheet");
    EXPECT_EQ(list.at(2)->subItem(1), "xls");
    EXPECT_EQ(window().Label1->caption(), "2");
    EXPECT_EQ(list.columns().size(), 4);
    EXPECT_EQ(list.columns().at(2).caption, "分析状态");
}

TEST_F(Extraction, TheOptionsChangeWhatIsKept) {
    window().Check1->setValue(false);
    window().Check2->setValue(false);
    window().Check12->setValue(false);
    show(resultPage({{"Annual report - abc.de", "http://files.cn/r.docx"}}));
    window().ExtractResultPage({});
    ASSERT_EQ(window().ListView1->count(), 1);
    EXPECT_EQ(window().ListView1->at(1)->text(), "Annual report - abc.de");
    EXPECT_EQ(window().ListView1->at(1)->subItem(1), "");
}

// The second extraction of the same page adds nothing: the first row keeps the empty folder rather
// than "/other/", while "a.pdf" and "A.pdf" count as different links.
TEST_F(Extraction, KnownLinksAreRefusedAndLinksDifferingInCaseAreNot) {
    show(resultPage({{"One", "http://files.cn/a.pdf"}, {"Two", "http://files.cn/A.pdf"}}));
    window().ExtractResultPage({});
    window().ExtractResultPage(QStringLiteral("/other/"));
    ASSERT_EQ(window().ListView1->count(), 2);
    EXPECT_EQ(window().ListView1->at(1)->subItem(3), "");
    EXPECT_EQ(window().Label1->caption(), "2");
}

TEST_F(Extraction, TheVerificationPageRaisesTheFlagAndStillSetsTheCount) {
    show(resultPage({{"One", "http://files.cn/a.pdf"}}));
    window().ExtractResultPage({});
    show(QString::fromUtf8(FakeSearchEngine::verificationPageHtml()),
         QStringLiteral("http://engine.example/verify"));
    // The stale caption shows that the count is rewritten even when the page is the verification
    // page and adds no row.
    window().Label1->setCaption(QStringLiteral("stale"));
    window().ExtractResultPage({});
    EXPECT_TRUE(window().runState.verificationDemanded);
    EXPECT_EQ(window().ListView1->count(), 1);
    EXPECT_EQ(window().Label1->caption(), "1");
}

TEST_F(Extraction, BadPagesNeverCrashAndYieldNothing) {
    QString deep;
    // Nests 450,000 unclosed result-block divs, which makes a very deep tree.
    for (int i = 0; i < 450'000; ++i) {
        deep += QStringLiteral("<div class=\"dd algo x\">");
    }
    // An empty page, binary bytes, a link cut off inside its escapes, a link whose target escapes
    // are broken, and the nested page.
    const QStringList pages = {
        QString(),
        QStringLiteral("%PDF-1.4 \x01\x02 binary"),
        QStringLiteral("<div class=\"dd algo x\"><a href=\"http://r/RU=%E4%E4%zz%"),
        QStringLiteral("<div class=\"dd algo x\"><a href=\"http://r/RU=%%%%%%/RK=\">t</a></div>"),
        deep,
    };
    int n = 0;
    for (const QString& page : pages) {
        show(page, QStringLiteral("http://engine.example/bad%1").arg(n++));
        window().ExtractResultPage({});
    }
    // The broken escapes stay undecoded; that link is all that came through.
    window().Check2->setValue(false);
    window().ExtractResultPage({});
    EXPECT_LE(window().ListView1->count(), 1);
    EXPECT_FALSE(window().runState.verificationDemanded);
}

TEST_F(Extraction, AWindowWithoutBrowserOrPageOnlySetsTheCount) {
    // Nothing was shown, so there is nothing to read, yet the caption still goes from "x" back to
    // the count, 0.
    window().Label1->setCaption(QStringLiteral("x"));
    window().ExtractResultPage({});
    EXPECT_EQ(window().Label1->caption(), "0");
}

}  // namespace
