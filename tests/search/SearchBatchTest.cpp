/*
 * Drives the batch search behind Command1 on virtual time, against a fake browser that serves
 * scripted result pages. Each non-blank keyword line of Text1 is a group, and each ticked type box
 * is one search. For each search the browser goes to about:blank, then to the search address, and
 * then follows the next links. Text2 gets "a(pdf) " per search and a CR LF after each group, a
 * Combo1 delay follows, and the home page ends the run. Command4's add-all run, the verification
 * flag and the stop flags meet the batch through runState.
 */
#include <gtest/gtest.h>

#include "app/SettingsKeys.h"
#include "app/fSeleFileSavePath.h"
#include "search/SearchAddress.h"
#include "search/fWebSearch.h"
#include "support/FakeBrowser.h"
#include "support/FakeSearchEngine.h"
#include "support/TestApp.h"

namespace {

const QString kBase = QStringLiteral("http://engine.example");
constexpr int kPerPage = 10;
// The engine's generated results keep five of every ten through the extraction rules.
constexpr int kKeptPerPage = 5;

// The search window on virtual time, with a scripted browser that serves the result
// pages a batch asks for.
class SearchBatchTest : public ::testing::Test {
  protected:
    // The base is set and the extraction's path question is switched off before the window loads,
    // so no dialog interrupts a batch; the home page is served so that the loads at the start and
    // at the end complete.
    SearchBatchTest() {
        app.services.searchBase = kBase;
        app.settings.SettingsWrite(Settings::kAskPathAtExtraction.section,
                                   Settings::kAskPathAtExtraction.key, QStringLiteral("0"));
        window = app.forms.load<fWebSearch>(fWebSearch::kName);
        browser().addPage(kBase + QLatin1Char('/'), QStringLiteral("<html>home</html>"));
    }

    FakeBrowser& browser() { return *app.browsers.browsers().constLast(); }

    // The address the window itself builds for a group and type, from its current search options,
    // so the tests can match its navigations.
    QString address(const QString& group, int type) {
        return BuildSearchAddress(kBase, group, kFileTypes[size_t(type)], window->searchOptions());
    }

    // Serves `pages` result pages for a group and type, linked by their next links; each
    // page completes after `delayMs`. `unserved` pages at the end are linked but never
    // complete. Gives the address of every page.
    QStringList serve(const QString& group, int type, int pages, int delayMs = 0, int unserved = 0,
                      bool lastShows100 = false) {
        // The first page lives at the search address. Every later page, served or not, gets a
        // unique path from the rising serial_, the type and the page number.
        QStringList urls{address(group, type)};
        for (int page = 2; page <= pages + unserved; ++page) {
            urls.append(kBase +
                        QStringLiteral("/page/%1/%2/%3").arg(++serial_).arg(type).arg(page));
        }
        const QString typeName = kFileTypes[size_t(type)].type;
        // Results are generated for the unserved pages as well, seeded by group and serial_, so
        // the totals count them.
        const QList<FakeResult> results = FakeSearchEngine::generatedResults(
            group + QString::number(serial_), typeName, kPerPage * (pages + unserved));
        for (int page = 1; page <= pages; ++page) {
            FakeSearchEngine::Page markup;
            markup.results = results.mid((page - 1) * kPerPage, kPerPage);
            // The 1-based number of the page's first result: page 2 starts at 11.
            markup.first = (page - 1) * kPerPage + 1;
            markup.total = int(results.size());
            markup.perPage = kPerPage;
            // Page p links to urls[p], the next page. The last served page links on only when
            // unserved pages exist, and that address never loads.
            markup.nextUrl = page < urls.size() ? urls.at(page) : QString();
            markup.shows100 = lastShows100 && page == pages;
            browser().addPage(urls.at(page - 1),
                              QString::fromUtf8(FakeSearchEngine::resultPageHtml(kBase, markup)),
                              delayMs);
        }
        return urls;
    }

    // The engine's addresses the browser was sent to or clicked, about:blank left out.
    QStringList visited() const {
        QStringList urls;
        for (const QString& url : app.browsers.browsers().constLast()->navigations()) {
            if (url != QStringLiteral("about:blank")) {
                urls.append(url);
            }
        }
        // Clicked links are appended after all the navigations, so the list is not in time order.
        urls.append(app.browsers.browsers().constLast()->clickedLinks());
        return urls;
    }

    // Ticks the type boxes in the order pdf, doc, ppt, xls, txt, which is the order Text2's
    // entries show; fewer values leave the remaining boxes as they were.
    void setTypes(std::initializer_list<bool> checked) {
        CheckBox* const boxes[] = {window->Check3, window->Check8, window->Check9, window->Check10,
                                   window->Check11};
        int i = 0;
        for (bool on : checked) {
            boxes[i++]->setValue(on);
        }
    }

    // The state after any run: the start captions, Command1 enabled with no back colour, and both
    // stop flags set.
    void expectIdle() {
        EXPECT_EQ(window->Command1->caption(), fWebSearch::kBatchStart);
        EXPECT_EQ(window->Command4->caption(), fWebSearch::kAddAllStart);
        EXPECT_TRUE(window->Command1->enabled());
        EXPECT_FALSE(window->Command1->backColor().isValid());
        EXPECT_TRUE(window->runState.batchStop);
        EXPECT_TRUE(window->runState.addAllStop);
    }

    TestApp app;
    fWebSearch* window = nullptr;
    int serial_ = 0;
};

TEST_F(SearchBatchTest, EveryGroupAndTypeIsSearchedPagedAndReportedAndTheHomePageEndsTheRun) {
    // Text1 holds a blank line and a padded keyword, so the groups are "a" and "b".
    window->Text1->setText(QStringLiteral("a\r\n\r\n  b  "));
    int pagesServed = 0;
    for (const QString& group : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int type = 0; type < 5; ++type) {
            pagesServed += int(serve(group, type, 2).size());
        }
    }
    bool redWhileRunning = false;
    // At 1 ms of virtual time the batch is running: Command1 has turned red and shows the stop
    // caption.
    app.runtime.callAfter(1, [&] {
        redWhileRunning = window->Command1->backColor() == Color::fromRgb(0xFF0000) &&
                          window->Command1->caption() == fWebSearch::kBatchStop;
    });
    // The click returns only when the batch has ended, with virtual time run through every load
    // and delay.
    window->Command1->click();

    EXPECT_TRUE(redWhileRunning);
    EXPECT_EQ(window->Text2->text(),
              "a(pdf) a(doc) a(ppt) a(xls) a(txt) \r\nb(pdf) b(doc) b(ppt) b(xls) b(txt) \r\n");
    // Ten searches with their second pages, and the home page at load and at the end.
    const QStringList urls = visited();
    EXPECT_EQ(urls.size(), pagesServed + 2);
    EXPECT_TRUE(urls.contains(address(QStringLiteral("b"), 4)));
    // Each search starts from an empty page; the home page shows at load and at the end.
    QStringList navigations{QStringLiteral("about:blank"), kBase + QLatin1Char('/')};
    for (const QString& group : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int type = 0; type < 5; ++type) {
            navigations << QStringLiteral("about:blank") << address(group, type);
        }
    }
    EXPECT_EQ(browser().navigations(), navigations << kBase + QLatin1Char('/'));
    // The engine's "论文" results link the same file for every query, one per page: the
    // list refuses them the second time.
    const int kept = 10 * 2 * kKeptPerPage - 5 * 2;
    EXPECT_EQ(window->ListView1->count(), kept);
    EXPECT_EQ(window->Label1->caption(), QString::number(kept));
    expectIdle();
}

// Combo1's index 3 makes each delay three seconds. Two groups therefore take at least six seconds
// and under seven, and only the home page is loaded, at the start and at the end.
TEST_F(SearchBatchTest, WithoutTypesEachGroupGivesAnEmptyLineAndItsDelay) {
    setTypes({false, false, false, false, false});
    window->Text1->setText(QStringLiteral("a\r\nb"));
    window->Combo1->setListIndex(3);
    const double start = app.runtime.now();
    window->Command1->click();
    EXPECT_EQ(window->Text2->text(), "\r\n\r\n");
    EXPECT_GE(app.runtime.now() - start, 6.0);
    EXPECT_LT(app.runtime.now() - start, 7.0);
    EXPECT_EQ(visited(), QStringList(2, kBase + QLatin1Char('/')));
}

// The pdf page is never served, so the first wait takes the full ten seconds before doc starts.
// Doc's first page loads and its next link is clicked; the unserved second page then holds another
// ten seconds, and the run ends with five rows.
TEST_F(SearchBatchTest, APageThatNeverCompletesHoldsEachWaitForTheTimeOutAndEndsThatTypesPaging) {
    setTypes({true, true, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    // pdf: the first page never completes; doc: its second page never completes.
    const QStringList doc = serve(QStringLiteral("a"), 1, 1, 0, 1);
    double docStart = -1;
    // Records when the doc search's first page is requested.
    QObject::connect(&browser(), &Browser::beforeNavigate, [&](const QString& url) {
        if (url == doc.first()) {
            docStart = app.runtime.now();
        }
    });
    const double start = app.runtime.now();
    window->Command1->click();

    EXPECT_EQ(window->Text2->text(), "a(pdf) a(doc) \r\n");
    ASSERT_GE(docStart, 0);
    EXPECT_NEAR(docStart - start, 10.0, 0.1);
    EXPECT_NEAR(app.runtime.now() - docStart, 10.0, 0.1);
    EXPECT_EQ(browser().clickedLinks(), QStringList{doc.at(1)});
    EXPECT_EQ(window->ListView1->count(), kKeptPerPage);
    expectIdle();
}

// Stop is clicked at five seconds, inside the long delay after a(pdf). The button stays disabled
// on its stop caption until the run ends, the delay is cut short, and the doc search never begins.
TEST_F(SearchBatchTest, StopDuringADelayEndsTheBatchAndTheButtonWaitsForTheRunToEnd) {
    window->Text1->setText(QStringLiteral("a\r\nb"));
    window->Combo1->setListIndex(30);
    serve(QStringLiteral("a"), 0, 1);
    bool disabledAfterStop = false;
    app.runtime.callAfter(5000, [&] {
        window->Command1->click();
        disabledAfterStop =
            !window->Command1->enabled() && window->Command1->caption() == fWebSearch::kBatchStop;
    });
    window->Command1->click();
    EXPECT_TRUE(disabledAfterStop);
    EXPECT_LT(app.runtime.now(), 5.1);
    EXPECT_EQ(window->Text2->text(), "a(pdf) ");
    EXPECT_FALSE(visited().contains(address(QStringLiteral("a"), 1)));
    expectIdle();
}

// Each page takes a second to load. Command4 at 3.5 s ends pdf's paging before its eighth page,
// yet the batch goes on to doc and loads its second page.
TEST_F(SearchBatchTest, StoppingTheAddAllRunInsideABatchEndsOnlyThatTypesPaging) {
    setTypes({true, true, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    const QStringList pdf = serve(QStringLiteral("a"), 0, 8, 1000);
    const QStringList doc = serve(QStringLiteral("a"), 1, 2, 1000);
    app.runtime.callAfter(3500, [&] { window->Command4->click(); });
    window->Command1->click();

    EXPECT_EQ(window->Text2->text(), "a(pdf) a(doc) \r\n");
    EXPECT_FALSE(visited().contains(pdf.constLast()));
    EXPECT_TRUE(visited().contains(doc.at(1)));
    expectIdle();
}

// The check page met on a(doc) leaves Text2 without a CR LF; nothing loads after it, and it
// remains the browser's location.
TEST_F(SearchBatchTest, TheVerificationPageEndsEverythingAndStaysOnScreen) {
    window->Text1->setText(QStringLiteral("a\r\nb"));
    serve(QStringLiteral("a"), 0, 1);
    const QString check = address(QStringLiteral("a"), 1);
    browser().addPage(check, QString::fromUtf8(FakeSearchEngine::verificationPageHtml()));
    window->Command1->click();

    EXPECT_TRUE(window->runState.verificationDemanded);
    EXPECT_EQ(window->Text2->text(), "a(pdf) a(doc) ");
    // Nothing is loaded after the check, neither an empty page nor the home page.
    EXPECT_EQ(browser().navigations(), (QStringList{"about:blank", kBase + "/", "about:blank",
                                                    address("a", 0), "about:blank", check}));
    EXPECT_EQ(browser().locationUrl(), check);
    EXPECT_EQ(window->ListView1->count(), kKeptPerPage);
    expectIdle();

    // The next add-all run outside a batch clears the flag again.
    window->Command4->click();
    // While the check page is still shown, the first add-all run leaves the flag raised; once a
    // result page has loaded, the next run clears it.
    EXPECT_TRUE(window->runState.verificationDemanded);
    browser().navigate(address(QStringLiteral("a"), 0));
    app.runtime.waitUntil([&] { return !browser().busy(); }, 1);
    window->Command4->click();
    EXPECT_FALSE(window->runState.verificationDemanded);
}

// Met on txt, the last ticked type, the check page still ends the group's line with a CR LF, and
// group b never starts.
TEST_F(SearchBatchTest, TheVerificationPageMetDuringTheLastTypeEndsTheGroupLineAndTheBatch) {
    setTypes({true, false, false, false, true});
    window->Text1->setText(QStringLiteral("a\r\nb"));
    serve(QStringLiteral("a"), 0, 1);
    browser().addPage(address(QStringLiteral("a"), 4),
                      QString::fromUtf8(FakeSearchEngine::verificationPageHtml()));
    window->Command1->click();
    EXPECT_EQ(window->Text2->text(), "a(pdf) a(txt) \r\n");
    EXPECT_EQ(browser().navigations().constLast(), address(QStringLiteral("a"), 4));
    EXPECT_FALSE(visited().contains(address(QStringLiteral("b"), 0)));
    expectIdle();
}

// With three-second delays, the home page is requested at nine seconds.
TEST_F(SearchBatchTest, TheDelayFollowsEveryNextPageAsWellAsTheFirstPageAndTheGroup) {
    setTypes({true, false, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    window->Combo1->setListIndex(3);
    serve(QStringLiteral("a"), 0, 2);
    double homeAt = -1;
    QObject::connect(&browser(), &Browser::beforeNavigate, [&](const QString& url) {
        if (url == kBase + QLatin1Char('/')) {
            homeAt = app.runtime.now();
        }
    });
    window->Command1->click();
    EXPECT_EQ(browser().clickedLinks().size(), 1);
    // After the first page, after the second and after the group: three delays.
    EXPECT_NEAR(homeAt, 9.0, 0.1);
}

// The div is placed first in the pagination. Only a div whose class is exactly "next" and whose
// trimmed text is "Next" becomes the candidate; it has no link, so paging ends without a click.
// The text "more" or the class "next pages" leaves the real link to be clicked.
TEST_F(SearchBatchTest, ANextDivInThePaginationIsTheCandidateAndNoLinkEndsThePaging) {
    setTypes({true, false, false, false, false});
    struct Case {
        QString group;
        QString div;
        int clicks;
    };
    for (const Case& c : {Case{"a", "<div class=\"next\"> Next </div>", 0},
                          Case{"b", "<div class=\"next\">more</div>", 1},
                          Case{"c", "<div class=\"next pages\">Next</div>", 1}}) {
        // Each case uses its own group, so its pages get their own addresses.
        window->Text1->setText(c.group);
        const QStringList pages = serve(c.group, 0, 2);
        FakeSearchEngine::Page markup;
        markup.results = FakeSearchEngine::generatedResults(c.group, "pdf", kPerPage);
        markup.total = 2 * kPerPage;
        markup.nextUrl = pages.at(1);
        QString html = QString::fromUtf8(FakeSearchEngine::resultPageHtml(kBase, markup));
        html.replace(QStringLiteral("<div class=\"compPagination\">"),
                     QStringLiteral("<div class=\"compPagination\">") + c.div);
        // The altered markup is registered again at the first page's address.
        browser().addPage(pages.first(), html);
        const qsizetype clicksBefore = browser().clickedLinks().size();
        window->Command1->click();
        EXPECT_EQ(browser().clickedLinks().size() - clicksBefore, c.clicks) << c.div.toStdString();
    }
}

// By default the window cannot read today's block, so Text2 notes this after the type and the
// counter counts one page.
TEST_F(SearchBatchTest, APageWhoseResultsTheRulesDoNotRecogniseIsNotedBesideItsType) {
    setTypes({true, true, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    // Today's blocks link straight to the documents: only the current rules read them.
    const QString today = QStringLiteral(
        "<html><body><div class=\"dd fst algo algo-sr\"><h3 class=\"title\"><a "
        "href=\"http://files.example/a.pdf\">A report</a></h3></div></body></html>");
    browser().addPage(address(QStringLiteral("a"), 0), today);
    serve(QStringLiteral("a"), 1, 1);
    window->Command1->click();
    EXPECT_EQ(window->Text2->text(), "a(pdf)(结果未识别) a(doc) \r\n");
    EXPECT_EQ(window->unrecognisedPages(), 1);

    // With Check13 ticked the same page is read: there is no note, the counter stays at one, and
    // the direct link becomes a row.
    window->Check13->setValue(true);
    window->Command1->click();
    EXPECT_EQ(window->Text2->text(), "a(pdf) a(doc) \r\n");
    EXPECT_EQ(window->unrecognisedPages(), 1);
    EXPECT_TRUE(window->ListView1->findByKey(QStringLiteral("http://files.example/a.pdf")));
}

// The second served page shows page 100 in its pagination. Its results are kept, but its link to
// the unserved third page is not clicked.
TEST_F(SearchBatchTest, APageWhosePaginationShowsPage100IsExtractedAndNotLeft) {
    setTypes({true, false, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    serve(QStringLiteral("a"), 0, 2, 0, 1, true);
    window->Command1->click();
    EXPECT_EQ(browser().clickedLinks().size(), 1);
    EXPECT_EQ(window->ListView1->count(), 2 * kKeptPerPage);
}

TEST_F(SearchBatchTest, ANextLinkThatLoadsNothingEndsThePaging) {
    setTypes({true, false, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    const QStringList pages = serve(QStringLiteral("a"), 0, 1, 0, 1);
    const QString first = pages.first();
    FakeSearchEngine::Page markup;
    markup.results = FakeSearchEngine::generatedResults(QStringLiteral("a"), "pdf", kPerPage);
    markup.total = kPerPage;
    markup.nextUrl = pages.at(1);
    QString html = QString::fromUtf8(FakeSearchEngine::resultPageHtml(kBase, markup));
    // Strips the next link's href, matched in its HTML-escaped form, which leaves an anchor with
    // no address.
    html.replace(QStringLiteral("href=\"%1\"").arg(pages.at(1).toHtmlEscaped()), QString());
    browser().addPage(first, html);
    window->Command1->click();
    EXPECT_TRUE(browser().clickedLinks().isEmpty());
    EXPECT_EQ(window->Text2->text(), "a(pdf) \r\n");
    expectIdle();
}

// An add-all run pages through three pages that take two seconds each. A second later the batch
// click shows the expected error and changes nothing, and the add-all run still lists all fifteen
// results.
TEST_F(SearchBatchTest, ABatchIsRefusedWhileAnAddAllRunIsActive) {
    const QStringList pages = serve(QStringLiteral("a"), 0, 3, 2000);
    browser().navigate(pages.first());
    app.runtime.waitUntil([&] { return !browser().busy(); }, 5);
    // The refusal message that Command1 must show, as an error.
    app.dialogs.expectMessage(QStringLiteral("正在提取网页信息，请停止以后使用该功能！"),
                              MessageIcon::Error);
    bool refusedQuietly = false;
    app.runtime.callAfter(1000, [&] {
        window->Command1->click();
        refusedQuietly = window->Command1->caption() == fWebSearch::kBatchStart &&
                         !window->Command1->backColor().isValid() &&
                         window->Text2->text().isEmpty();
    });
    window->Command4->click();
    EXPECT_TRUE(refusedQuietly);
    EXPECT_EQ(window->ListView1->count(), 3 * kKeptPerPage);
    expectIdle();
}

TEST_F(SearchBatchTest, ACancelledSavePathDialogLeavesTheStoredFolderForTheEntries) {
    app.settings.SettingsWrite(Settings::kAskPathAtExtraction.section,
                               Settings::kAskPathAtExtraction.key, QStringLiteral("1"));
    app.settings.SettingsWrite(Settings::kSaveFolder.section, Settings::kSaveFolder.key,
                               QStringLiteral("/stored/"));
    // The window is reloaded so that it reads the stored folder and the path question at load, and
    // the home page is served to the browser that is now the last one created.
    window->close();
    window = app.forms.load<fWebSearch>(fWebSearch::kName);
    browser().addPage(kBase + QLatin1Char('/'), QStringLiteral("<html>home</html>"));
    setTypes({true, false, false, false, false});
    window->Text1->setText(QStringLiteral("a"));
    serve(QStringLiteral("a"), 0, 1);
    // Command3 closes the dialog as a cancel; the rows then carry the stored folder.
    app.dialogs.expectModal(fSeleFileSavePath::kName, [](Window& dialog) {
        dialog.control<Button>(QStringLiteral("Command3"))->click();
    });
    window->Command1->click();
    ASSERT_EQ(window->ListView1->count(), kKeptPerPage);
    EXPECT_EQ(window->ListView1->at(1)->subItem(3), "/stored/");
}

TEST_F(SearchBatchTest, KeywordBoxesOfAnyShapeRunWithoutHarm) {
    setTypes({true, false, false, false, false});
    QStringList lines;
    // Ten thousand empty or blank-only lines, one line of 5,000 characters and one of control and
    // mixed-script characters. Only the last two are groups, so Text2 gets two CR LFs, and with
    // nothing served there are no rows.
    for (int i = 0; i < 10000; ++i) {
        lines.append(i % 3 == 0 ? QStringLiteral("   ") : QString());
    }
    lines.append(QString(5000, QChar(u'字')));
    lines.append(QStringLiteral("\t\x01\x7f  Ünï 中文 𠀀 عربى"));
    window->Text1->setText(lines.join(QStringLiteral("\r\n")));
    window->Command1->click();
    EXPECT_EQ(window->Text2->text().count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(window->ListView1->count(), 0);
    expectIdle();
}

}  // namespace
