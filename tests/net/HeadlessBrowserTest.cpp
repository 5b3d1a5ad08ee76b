// What the headless browser does beyond the contract that both browsers share (that
// suite is BrowserContractTest): frames, pages that are no pages, scripts it cannot
// run, charsets, redirects and its bounds.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "net/HeadlessBrowser.h"
#include "net/RequestFactory.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/runtime/QtRuntime.h"
#include "platform/text/Gbk.h"
#include "support/FakeSearchEngine.h"
#include "support/LoginSite.h"
#include "support/WaitFor.h"

namespace {

// Each test gets fresh servers, a fresh runtime and a fresh browser. completions records every
// documentComplete as its argument list: a top-level flag, then the address.
class Headless : public ::testing::Test {
  protected:
    // Navigates and waits for the top-level document.
    bool load(const QString& url) {
        // Counts the top-level completions before navigating, then waits for one more with the
        // browser idle. It returns false if waitFor gives up.
        int before = topLevel();
        browser.navigate(url);
        return waitFor(runtime, [&] { return topLevel() > before && !browser.busy(); });
    }
    // Frames also emit documentComplete with a false first argument; only the true ones count as
    // page loads.
    int topLevel() const {
        int count = 0;
        for (const auto& args : completions) {
            count += args.at(0).toBool() ? 1 : 0;
        }
        return count;
    }
    QString text(const QString& id) const {
        const auto doc = browser.document();
        // "<no document>" covers loads that end without a document, such as a PDF or a failed
        // connection.
        return doc ? doc->elementById(id).innerText() : QStringLiteral("<no document>");
    }

    // The servers go last: their workers wait for the clients' connections to close.
    FakeSearchEngine engine;
    LoginSite site;
    QtRuntime runtime;
    RequestFactory requests;
    QObject owner;
    HeadlessBrowser browser{runtime, requests, &owner, QStringLiteral("WebBrowser1")};
    QSignalSpy completions{&browser, &Browser::documentComplete};
};

// Three iframes: an absolute address, a relative slow one, and a javascript: one. Only two frame
// completions follow, and their order is not fixed, so the addresses are sorted before comparing.
// The location stays on the top-level page.
TEST_F(Headless, FramesCompleteAsFramesAfterTheTopLevelDocument) {
    engine.addPage("/frame", "<html><body>frame</body></html>");
    engine.addPage("/framed", QStringLiteral("<html><body><iframe src=\"%1/frame\"></iframe>"
                                             "<iframe src=\"/slow?ms=100\"></iframe>"
                                             "<iframe src=\"javascript:alert(1)\"></iframe>"
                                             "</body></html>")
                                  .arg(engine.base())
                                  .toUtf8());
    ASSERT_TRUE(load(engine.base() + "/framed"));
    ASSERT_TRUE(waitFor(runtime, [&] { return completions.size() == 3; }));
    EXPECT_EQ(completions.at(0), QVariantList({true, engine.base() + "/framed"}));
    QStringList frames{completions.at(1).at(1).toString(), completions.at(2).at(1).toString()};
    frames.sort();
    EXPECT_EQ(frames, QStringList({engine.base() + "/frame", engine.base() + "/slow?ms=100"}));
    EXPECT_FALSE(completions.at(1).at(0).toBool());
    EXPECT_FALSE(completions.at(2).at(0).toBool());
    EXPECT_EQ(browser.locationUrl(), engine.base() + "/framed");
}

TEST_F(Headless, AClickOnAnElementWithAScriptHandlerDoesNothing) {
    engine.addPage(
        "/scripted",
        "<a id=a href=/echo onclick=\"go()\">a</a><a href=/echo><span id=b onclick=\"x()\">"
        "b</span></a><a id=c href=\"javascript:go()\">c</a><div id=d>d</div>");
    ASSERT_TRUE(load(engine.base() + "/scripted"));
    const auto doc = browser.document();
    // An onclick on the link, an onclick on a span inside a link, a javascript: href, and a plain
    // div. None starts a load.
    for (const auto id : {u"a", u"b", u"c", u"d"}) {
        browser.click(doc->elementById(id));
        EXPECT_FALSE(browser.busy()) << QString::fromUtf16(id).toStdString();
    }
    runtime.yield();
    // After a yield the very same document object is still shown.
    EXPECT_EQ(browser.document(), doc);
}

TEST_F(Headless, PagesThatAreNotHtmlAndFailedLoadsCompleteWithoutADocument) {
    ASSERT_TRUE(load(engine.base() + "/files/pdf/report.pdf"));
    EXPECT_EQ(browser.document(), nullptr);
    EXPECT_EQ(browser.locationUrl(), engine.base() + "/files/pdf/report.pdf");

    // An HTTP error page is still a page.
    ASSERT_TRUE(load(engine.base() + "/nothing-here"));
    ASSERT_NE(browser.document(), nullptr);
    EXPECT_TRUE(browser.document()->outerHtml().contains(u"not found"));

    // The server is destroyed inside the lambda, leaving a port with no server of this test behind
    // it.
    const int closedPort = [] {
        FakeSearchEngine gone;
        return gone.port();
    }();
    ASSERT_TRUE(load(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    EXPECT_EQ(browser.document(), nullptr);
}

TEST_F(Headless, RedirectsAreFollowedOverHttpOnly) {
    // The target is percent-encoded between RU= and /RK=2/. The echo page writes the query it
    // received into the element with id query.
    ASSERT_TRUE(load(engine.base() + "/r/x/RU=" +
                     QString::fromLatin1(QUrl::toPercentEncoding(engine.base() + "/echo?from=r")) +
                     "/RK=2/"));
    EXPECT_EQ(browser.locationUrl(), engine.base() + "/echo?from=r");
    EXPECT_EQ(text("query"), "from=r;");

    // A file: target is not followed, and the load completes without a document.
    ASSERT_TRUE(load(engine.base() + "/r/x/RU=file%3a%2f%2f%2fetc%2fpasswd/RK=2/"));
    EXPECT_EQ(browser.document(), nullptr);
}

// The first page names its charset only in the Content-Type header. The second names it only in a
// meta tag, since its header has no charset.
TEST_F(Headless, PagesInOtherCharsetsAreDecoded) {
    engine.addPage("/gbk", Gbk::encode("<html><body><p id=t>中文页面</p></body></html>"),
                   "text/html; charset=GB2312");
    engine.addPage("/gbk-meta",
                   "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=gbk\"></head><body><p id=t>" +
                       Gbk::encode("元数据") + "</p></body></html>",
                   "text/html");
    ASSERT_TRUE(load(engine.base() + "/gbk"));
    EXPECT_EQ(text("t"), "中文页面");
    ASSERT_TRUE(load(engine.base() + "/gbk-meta"));
    EXPECT_EQ(text("t"), "元数据");
}

TEST_F(Headless, CompressedRepliesAreReadToo) {
    engine.setCompression(true);
    // A search result page from the compressed server must still parse into its ten h3 results.
    ASSERT_TRUE(load(engine.searchUrl("压缩", "pdf")));
    EXPECT_EQ(browser.document()->elementsByTagName(u"h3").count(), 10);
}

TEST_F(Headless, LoginFormsAreSubmittedAsABrowserSubmitsThemOrNotAtAll) {
    struct Case {
        const char* page;
        int logins;
        const char* shownAfter;
    };
    // Each row gives the page to load, how many logins the site must see from clicking its submit,
    // and the page shown afterwards.
    const Case cases[] = {
        {"/odd/noaction", 1, "/odd/noaction"},  // to the page's own address
        {"/odd/outside", 0, "/odd/outside"},    // no form to submit
        {"/odd/script", 0, "/odd/script"},      // refused
        {"/odd/many", 1, "/login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(load(site.url(QString::fromUtf8(c.page))));
        HtmlElement submit;
        // Filled as the web login fills a page.
        for (const HtmlElement input : browser.document()->elementsByTagName(u"INPUT")) {
            if (input.name() == u"UserName") {
                browser.setInputValue(input, QString::fromLatin1(LoginSite::kAccount));
            } else if (input.name() == u"PassWord") {
                browser.setInputValue(input, QString::fromLatin1(LoginSite::kPassword));
            } else if (input.type() == u"submit") {
                submit = input;
            }
        }
        const int before = topLevel();
        const int logins = site.logins();
        browser.click(submit);
        // A load is waited for only when one is expected. Otherwise the busy check right after the
        // click shows that none started.
        if (c.logins > 0) {
            ASSERT_TRUE(waitFor(runtime, [&] { return topLevel() > before && !browser.busy(); }));
        }
        // A click that submits nothing starts no load at all.
        EXPECT_FALSE(browser.busy());
        EXPECT_EQ(site.logins() - logins, c.logins);
        EXPECT_EQ(browser.locationUrl(), site.url(QString::fromUtf8(c.shownAfter)));
    }
}

TEST_F(Headless, PagesOverTheSizeLimitAreCut) {
    // A little over 9 MiB of HTML with a marked first and last paragraph. The first survives and
    // the last does not, so only a leading part of the page is parsed.
    QByteArray big = "<html><body><p id=first>first</p>";
    while (big.size() < 9 * 1024 * 1024) {
        big += "<p>filler filler filler filler filler filler filler filler</p>";
    }
    big += "<p id=last>last</p></body></html>";
    engine.addPage("/big", big);
    ASSERT_TRUE(load(engine.base() + "/big"));
    EXPECT_EQ(text("first"), "first");
    EXPECT_TRUE(browser.document()->elementById(u"last").isNull());
}

}  // namespace
