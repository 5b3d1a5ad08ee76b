// The browser contract, run against both browsers on pages served from 127.0.0.1:
// the headless one and the desktop's WebEngine one (offscreen).
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "net/HeadlessBrowserFactory.h"
#include "net/RequestFactory.h"
#include "platform/browser/Browser.h"
#include "platform/browser/CookieJar.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/cache/UrlCache.h"
#include "platform/qt/FormBinder.h"
#include "platform/qt/WebEngineBrowser.h"
#include "platform/qt/WebEngineBrowserFactory.h"
#include "platform/runtime/QtRuntime.h"
#include "search/ResultPageRules.h"
#include "search/fWebSearch.h"
#include "support/FakeSearchEngine.h"
#include "support/TestApp.h"
#include "support/WaitFor.h"
#include "sys/ListHelpers.h"

namespace {

// The parameter selects the browser kind. The fixture builds a search window on services whose
// browser factory matches the parameter, and tests drive the window's WebBrowser1 directly.
class Contract : public ::testing::TestWithParam<QString> {
  protected:
    // The body runs after every member is initialised in declaration order, so services and the
    // chosen factory exist when the window is built.
    Contract() {
        window = std::make_unique<fWebSearch>(app.forms, services);
        browser = window->WebBrowser1;
        connect();
    }

    // Counts top-level completions only; frame completions are ignored. Clearing pageLoading ends
    // the paging test's wait.
    void connect() {
        QObject::connect(browser, &Browser::documentComplete, &owner,
                         [this](bool topLevel, const QString&) {
                             topLevelCompletions += topLevel ? 1 : 0;
                             if (topLevel) {
                                 pageLoading = false;
                             }
                         });
    }

    bool load(const QString& url) {
        // The count is taken before navigate, so any completion the navigation causes is counted;
        // the wait needs one more completion and a browser that is no longer busy.
        const int before = topLevelCompletions;
        browser->navigate(url);
        return waitFor(runtime, [&] { return topLevelCompletions > before && !browser->busy(); });
    }
    // Waits for a completion that a click or history move started.
    bool settled(int before) {
        return waitFor(runtime, [&] { return topLevelCompletions > before && !browser->busy(); });
    }
    // Lets events run for a while, to see that nothing more happens.
    void idle(double seconds) {
        // The predicate is never true, so waitFor runs events for the whole timeout; its result is
        // ignored.
        waitFor(
            runtime, [] { return false; }, seconds);
    }
    QString text(const QString& id) const {
        const auto doc = browser->document();
        // Without a document a marker string is returned, so a failed assertion shows it instead
        // of crashing.
        return doc ? doc->elementById(id).innerText() : QStringLiteral("<no document>");
    }
    QString page(const QString& path) const { return engine.base() + path; }

    // The engine goes last: it waits for its clients' connections to close.
    FakeSearchEngine engine;
    QtRuntime runtime;
    RequestFactory requests;
    CookieJar* jar = &requests.cookieJar();
    // Holds the WebEngine profile data and the cache that both factories write to.
    QTemporaryDir dir;
    TestApp app;
    // What the browsers download: the desktop's keeps it in this cache by itself.
    UrlCache urlCache{dir.path() + "/cache/"};
    // Runs during member initialisation, so it may use only members declared above it. The
    // WebEngine factory stores downloads under dir/cache/, the folder urlCache is opened on, so
    // the cache test can read them with urlCache whichever browser runs.
    std::unique_ptr<BrowserFactory> factory = [this]() -> std::unique_ptr<BrowserFactory> {
        if (GetParam() == u"WebEngine") {
            return std::make_unique<WebEngineBrowserFactory>(runtime, jar, dir.path() + "/data/",
                                                             dir.path() + "/cache/");
        }
        return std::make_unique<HeadlessBrowserFactory>(runtime, requests, &urlCache);
    }();
    // *factory makes the window's browser the parameter's kind; engine.base() points the window at
    // the fake search engine.
    AppServices services{runtime,   app.dialogs,        app.forms,     app.settings, app.config,
                         app.shell, app.clipboard,      app.screen,    app.sound,    *factory,
                         requests,  app.services.paths, engine.base(), QString()};
    // Context object of the lambda connections: they capture this or locals and end when it is
    // destroyed.
    QObject owner;
    std::unique_ptr<fWebSearch> window;
    Browser* browser = nullptr;
    int topLevelCompletions = 0;
    bool pageLoading = false;
};

// The name generator gives each instantiated test a Headless or WebEngine suffix.
INSTANTIATE_TEST_SUITE_P(Browsers, Contract, ::testing::Values("Headless", "WebEngine"),
                         [](const auto& info) { return info.param.toStdString(); });

TEST_P(Contract, DocumentsOfferElementsInDocumentOrderAndTheirProperties) {
    browser->setSilent(true);  // the page's alert must not stop anything
    engine.addPage("/doc",
                   "<html><head><title>Doc</title><script>alert('hi')</script></head><body>"
                   "<div id=a class=\"dd algo x\"><div id=b><a id=l href=\"sub/x.pdf?q=1\">"
                   "Link <b>text</b></a></div></div><div id=c><input id=i type=text name=user "
                   "value=v></div></body></html>");
    ASSERT_TRUE(load(page("/doc")));
    const auto doc = browser->document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(browser->locationUrl(), page("/doc"));
    EXPECT_EQ(doc->url(), page("/doc"));
    QStringList ids;
    // The three divs must come in document order, nested b between a and c.
    for (const HtmlElement div : doc->elementsByTagName(u"div")) {
        ids << div.id();
    }
    EXPECT_EQ(ids, QStringList({"a", "b", "c"}));
    // The tag name is asked for in upper case and still finds the lowercase <a>.
    EXPECT_EQ(doc->elementById(u"a").elementsByTagName(u"A").at(0).id(), "l");
    const HtmlElement link = doc->elementById(u"l");
    EXPECT_EQ(link.innerText(), "Link text");
    EXPECT_EQ(link.innerHtml(), "Link <b>text</b>");
    // The relative href comes back resolved against the page's address.
    EXPECT_EQ(link.href(), page("/sub/x.pdf?q=1"));
    EXPECT_EQ(doc->elementById(u"a").className(), "dd algo x");
    EXPECT_TRUE(doc->outerHtml().startsWith(u"<html><head><title>Doc</title>"));
    const HtmlElement input = doc->elementById(u"i");
    EXPECT_EQ(input.type(), "text");
    EXPECT_EQ(input.name(), "user");
    // The new non-ASCII value is read back from a freshly taken document.
    browser->setInputValue(input, QStringLiteral("新值"));
    EXPECT_EQ(browser->document()->elementById(u"i").value(), "新值");
}

TEST_P(Contract, AboutBlankCompletesAtOnceAlsoAfterAPageThatNeverCompletes) {
    // A file: address is expected to start nothing, so the browser is not busy afterwards.
    browser->navigate(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(browser->busy());

    // The fake engine holds the answer to /never until releaseHeld, so this load stays busy.
    browser->navigate(page("/never"));
    EXPECT_TRUE(browser->busy());
    ASSERT_TRUE(waitFor(runtime, [&] { return engine.requests().contains("/never"); }));
    const int before = topLevelCompletions;
    browser->navigate(QStringLiteral("about:blank"));
    EXPECT_TRUE(browser->busy());
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(browser->locationUrl(), "about:blank");
    ASSERT_NE(browser->document(), nullptr);
    EXPECT_EQ(browser->document()->elementsByTagName(u"body").count(), 1);

    // Once the held answer arrives, one second of idling must bring no further completion and no
    // change of location.
    engine.releaseHeld();
    idle(1.0);
    EXPECT_EQ(topLevelCompletions, before + 1);
    EXPECT_EQ(browser->locationUrl(), "about:blank");
}

TEST_P(Contract, ALoadWithoutAnAnswerFailsWithItsReasonAndStillCompletes) {
    QStringList failures;
    QObject::connect(
        browser, &Browser::loadFailed, &owner, [&](const QString& url, const QString& reason) {
            // Only whether a reason was given is recorded, so the check holds for any wording.
            failures << url + (reason.isEmpty() ? QStringLiteral("|") : QStringLiteral("|reason"));
        });
    // Nothing listens on port 1 of the loopback address.
    const QString refused = QStringLiteral("http://127.0.0.1:1/search?p=x");
    // load() returning true shows that a failed load still ends in a top-level completion.
    ASSERT_TRUE(load(refused));
    EXPECT_EQ(failures, QStringList{refused + QStringLiteral("|reason")});
    EXPECT_EQ(browser->document(), nullptr);
    ASSERT_TRUE(load(QStringLiteral("about:blank")));
    // The later successful load reports no further failure.
    EXPECT_EQ(failures.size(), 1);
}

TEST_P(Contract, ANextLinkClickIsBusyAtOnceAndANoscriptLinkDoesNotShiftIt) {
    // The noscript link to /wrong comes first in the markup; reaching /p2 with the first matching
    // link requires noscript content not to surface as a link with class and text "next".
    engine.addPage("/p1",
                   "<html><body><div class=compPagination><noscript><a class=next href=/wrong>"
                   "Next</a></noscript><a class=next href=/p2>Next<ins></ins></a></div></body>"
                   "</html>");
    engine.addPage("/p2", "<html><body><p id=page>two</p></body></html>", "text/html", 200);
    ASSERT_TRUE(load(page("/p1")));
    HtmlElement next;
    for (const HtmlElement a : browser->document()->elementsByTagName(u"a")) {
        if (a.className().toLower() == u"next" && a.innerText().trimmed().toLower() == u"next") {
            next = a;
            break;
        }
    }
    ASSERT_FALSE(next.isNull());
    const int before = topLevelCompletions;
    browser->click(next);
    // Busy must be true straight after the click, or the paging loop's wait could end before the
    // next page starts.
    EXPECT_TRUE(browser->busy());
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(browser->locationUrl(), page("/p2"));
    EXPECT_EQ(text("page"), "two");
}

TEST_P(Contract, OnlyTheLatestNavigationCompletes) {
    engine.addPage("/fast", "<html><body><p id=page>fast</p></body></html>");
    const int before = topLevelCompletions;
    // The fake engine delays /slow by 1500 ms; the later /fast navigation must win, and two
    // seconds of idling then show no second completion.
    browser->navigate(page("/slow?ms=1500"));
    browser->navigate(page("/fast"));
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(text("page"), "fast");
    idle(2.0);
    EXPECT_EQ(topLevelCompletions, before + 1);
    EXPECT_EQ(text("page"), "fast");
    EXPECT_EQ(browser->locationUrl(), page("/fast"));
}

TEST_P(Contract, PagingFivePagesWithoutDelayExtractsEachPageOnce) {
    engine.setDefaultResultCount(50);
    ASSERT_TRUE(load(engine.searchUrl("paging", "pdf")));
    QList<int> firsts;
    // The guard stops the loop after ten pages even if a next link never disappears.
    for (int guard = 0; guard < 10; ++guard) {
        window->ExtractResultPage({});
        const auto doc = browser->document();
        // Each result block carries its number as the engine counts results.
        firsts << FindElementsByClass(doc.get(), "div", "dd algo", false)
                      .value(0)
                      .attribute(u"data-f99")
                      .mid(1)
                      .toInt();
        const QList<HtmlElement> pagination =
            FindElementsByClass(doc.get(), "div", "compPagination", true);
        HtmlElement next;
        for (const HtmlElement a : doc->elementsByTagName(u"a")) {
            if (a.className().toLower() == u"next" &&
                a.innerText().trimmed().toLower() == u"next") {
                next = a;
                break;
            }
        }
        if (pagination.isEmpty() || next.isNull()) {
            break;
        }
        // The driver's wait: while the browser is busy and the page still loading.
        pageLoading = true;
        browser->click(next);
        runtime.yield();
        ASSERT_TRUE(waitFor(runtime, [&] { return !(browser->busy() && pageLoading); }));
    }
    // Five pages of ten from 50 results, each extracted once: 1, 11, 21, 31, 41.
    EXPECT_EQ(firsts, QList<int>({1, 11, 21, 31, 41}));

    // The same entries as the rules give on the engine's markup parsed directly.
    QStringList expected;
    const QList<FakeResult> results = FakeSearchEngine::generatedResults("paging", "pdf", 50);
    // Rebuilds each page's markup from the same generated results, ten per page, and walks it with
    // the Classic rules to get the expected rows.
    for (int first = 1; first <= 41; first += 10) {
        FakeSearchEngine::Page markup;
        markup.results = results.mid(first - 1, 10);
        markup.first = first;
        markup.total = 50;
        const auto direct = HtmlDocument::parse(
            FakeSearchEngine::resultPageHtml(engine.base(), markup), engine.base());
        ResultPageRules::Walk(
            direct.get(), ResultMarkup::RuleSet::Classic, [] { return ResultPageRules::Options{}; },
            [&](const ResultPageRules::Entry& entry) {
                expected << entry.link + u'|' + entry.title + u'|' + entry.type;
            });
    }
    QStringList extracted;
    // The list's rows are numbered from 1.
    for (int i = 1; i <= window->ListView1->count(); ++i) {
        const ListRow* row = window->ListView1->at(i);
        extracted << row->key() + u'|' + row->text() + u'|' + row->subItem(1);
    }
    // The extracted list holds 25 rows and must match the direct walk row for row.
    EXPECT_EQ(extracted.size(), 25);
    EXPECT_EQ(extracted, expected);
}

TEST_P(Contract, LinkAndFormClicksLoadTheirTargets) {
    engine.addPage("/forms",
                   "<html><body><a id=link href=\"/echo?via=link\">go</a>"
                   "<form action=/echo method=get><input id=user name=user value=old>"
                   "<input type=hidden name=h value=1><input id=go type=submit name=s "
                   "value=Go></form>"
                   "<form action=/echo method=post><input id=pass name=pass value=x>"
                   "<input type=checkbox name=c checked><button id=post>Post</button></form>"
                   "</body></html>");
    ASSERT_TRUE(load(page("/forms")));
    int before = topLevelCompletions;
    browser->click(browser->document()->elementById(u"link"));
    ASSERT_TRUE(settled(before));
    // The echo page's elements show the request's query, referer, method and form body.
    EXPECT_EQ(text("query"), "via=link;");
    EXPECT_TRUE(text("referer").endsWith(u"/forms"));

    ASSERT_TRUE(load(page("/forms")));
    browser->setInputValue(browser->document()->elementById(u"user"), QStringLiteral("新 值"));
    before = topLevelCompletions;
    browser->click(browser->document()->elementById(u"go"));
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(text("method"), "GET");
    // The clicked submit's name and value are sent with the hidden field, and the non-ASCII value
    // with a space arrives intact.
    EXPECT_EQ(text("query"), "h=1;s=Go;user=新 值;");

    ASSERT_TRUE(load(page("/forms")));
    browser->setInputValue(browser->document()->elementById(u"pass"), QStringLiteral("p&w"));
    before = topLevelCompletions;
    browser->click(browser->document()->elementById(u"post"));
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(text("method"), "POST");
    // A checked checkbox without a value sends "on", and the & in the value survives the POST
    // encoding.
    EXPECT_EQ(text("form"), "c=on;pass=p&w;");
}

TEST_P(Contract, BackAndForwardMoveInTheHistory) {
    // With no history both moves are refused.
    EXPECT_FALSE(browser->back());
    EXPECT_FALSE(browser->forward());
    engine.addPage("/a", "<html><body><p id=page>a</p></body></html>");
    engine.addPage("/b", "<html><body><p id=page>b</p></body></html>");
    ASSERT_TRUE(load(page("/a")));
    ASSERT_TRUE(load(page("/b")));
    int before = topLevelCompletions;
    ASSERT_TRUE(browser->back());
    EXPECT_TRUE(browser->busy());
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(text("page"), "a");
    // After going back to the first page there is nowhere further back.
    EXPECT_FALSE(browser->back());
    before = topLevelCompletions;
    ASSERT_TRUE(browser->forward());
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(text("page"), "b");
    EXPECT_FALSE(browser->forward());
}

TEST_P(Contract, ANewWindowIsAskedForAndComesIntoTheSameBrowser) {
    engine.addPage("/opener",
                   "<html><body><a id=pop target=_blank href=/popup>pop</a>"
                   "<a id=kept target=_blank href=/kept>kept</a></body></html>");
    engine.addPage("/popup", "<html><body><p id=page>popup</p></body></html>");
    QStringList asked;
    // In place of the search window's own handler.
    QObject::disconnect(browser, &Browser::newWindow, nullptr, nullptr);
    QObject::connect(browser, &Browser::newWindow, &owner, [&](const QString& url, bool* handled) {
        // As the windows do: keep it here and load it themselves, or keep the page shown.
        asked << url;
        *handled = true;
        if (!url.endsWith(u"/kept")) {
            browser->navigate(url);
        }
    });
    ASSERT_TRUE(load(page("/opener")));
    int before = topLevelCompletions;
    // A handled request is the handler's: the browser loads nothing itself.
    browser->click(browser->document()->elementById(u"kept"));
    // A handled request with no navigation must bring no completion, no change of page and no
    // request to the engine.
    ASSERT_TRUE(waitFor(runtime, [&] { return !asked.isEmpty() && !browser->busy(); }));
    idle(0.5);
    EXPECT_EQ(topLevelCompletions, before);
    EXPECT_EQ(browser->locationUrl(), page("/opener"));
    EXPECT_FALSE(engine.requests().contains("/kept"));

    asked.clear();
    before = topLevelCompletions;
    browser->click(browser->document()->elementById(u"pop"));
    ASSERT_TRUE(settled(before));
    EXPECT_EQ(asked, QStringList({page("/popup")}));
    EXPECT_EQ(text("page"), "popup");
    // The popup load must complete exactly once.
    idle(0.5);
    EXPECT_EQ(topLevelCompletions, before + 1);
}

TEST_P(Contract, CookiesOfEitherSideReachTheOtherSidesNextRequest) {
    // One of the two cookies is HttpOnly; both must reach the jar and then the request factory's
    // own request.
    ASSERT_TRUE(load(page("/set-cookie?a=1&h=2&httponly=h")));
    ASSERT_TRUE(waitFor(runtime, [&] { return jar->cookies().size() == 2; }));
    QNetworkReply* reply = requests.send(RequestFactory::request(QUrl(page("/echo"))));
    ASSERT_TRUE(waitFor(runtime, [&] { return reply->isFinished(); }));
    const QString echoed = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    EXPECT_TRUE(echoed.contains(u"a=1")) << echoed.toStdString();
    EXPECT_TRUE(echoed.contains(u"h=2")) << echoed.toStdString();

    reply = requests.send(RequestFactory::request(QUrl(page("/set-cookie?d=4&httponly=d"))));
    ASSERT_TRUE(waitFor(runtime, [&] { return reply->isFinished(); }));
    reply->deleteLater();
    // Lets events run so the cookie set through the request factory can reach the browser before
    // its next load.
    idle(0.2);
    ASSERT_TRUE(load(page("/echo")));
    EXPECT_TRUE(text("cookies").contains(u"d=4")) << text("cookies").toStdString();
}

TEST_P(Contract, DocumentsThatAreNoPagesAreKeptInTheUrlCache) {
    // Large enough to arrive in many pieces.
    const QByteArray body = "%PDF-1.4\n" + QByteArray(600'000, 'x');
    engine.addPage("/kept/report.pdf", body, "application/pdf");
    browser->navigate(page("/kept/report.pdf"));
    QString stored;
    // Polls the cache until the document's address is entered.
    ASSERT_TRUE(waitFor(runtime, [&] {
        stored = urlCache.localFile(page("/kept/report.pdf"));
        return !stored.isEmpty();
    }));
    EXPECT_TRUE(stored.startsWith(urlCache.folder()));
    EXPECT_TRUE(stored.endsWith(".pdf"));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    // Only the document went in: pages stay out of it.
    ASSERT_TRUE(load(page("/echo")));
    // The HTML page loaded afterwards leaves the cache at its single entry.
    EXPECT_EQ(urlCache.entries()->size(), 1);
}

}  // namespace

namespace {

TEST(WebEngineView, FillsTheFormsPlaceholderOfItsName) {
    QtRuntime runtime;
    QTemporaryDir dir;
    TestApp app;
    // No cookie jar is given; only the placing of the view is under test.
    WebEngineBrowserFactory factory(runtime, nullptr, dir.path() + "/data/",
                                    dir.path() + "/cache/");
    Window window(app.forms, QStringLiteral("fWebSearch"));
    // The cast relies on this factory creating WebEngineBrowser objects.
    auto* browser = static_cast<WebEngineBrowser*>(factory.create(&window, "WebBrowser1"));
    QWidget form;
    auto* placeholder = new QWidget(&form);
    placeholder->setObjectName(QStringLiteral("WebBrowser1"));
    // Binding the form moves the browser's view into the widget named WebBrowser1, while the
    // browser object stays a child of the window.
    new FormBinder(window, form);
    EXPECT_EQ(browser->view()->parentWidget(), placeholder);
    EXPECT_EQ(browser->parent(), &window);
}

}  // namespace
