// The web login of the download window: which forms it fills and submits, its settings
// and the panel, waits that end with the window, and the whole loop against a site on
// 127.0.0.1 whose documents answer with the login page until the session exists.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTextStream>

#include "DownloadTestSupport.h"
#include "app/AppServices.h"
#include "app/Config.h"
#include "download/DownloadList.h"
#include "download/fFileDownload.h"
#include "net/HeadlessBrowserFactory.h"
#include "net/RequestFactory.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/desktop/HeadlessDesktop.h"
#include "platform/runtime/QtRuntime.h"
#include "platform/settings/MemorySettingsStore.h"
#include "platform/window/Forms.h"
#include "support/FakeBrowser.h"
#include "support/LoginSite.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApp.h"

namespace {

// The address the fake browser registers the login page under; the tests set it as the login
// address and look for it among the recorded navigations.
const QString kLoginPage = QStringLiteral("http://site.test/login");
// The error message the scripted dialogs expect when a login is started with no address set.
const QString kNoAddress = QStringLiteral("必须先设置登录网址！");
// The error message expected when an address is set but the account login lacks the account or the
// password; the test shows it with an account and an empty password.
const QString kNoAccount = QStringLiteral("帐号登录,必须先设置登录帐号和登录密码！");

// Each test gets its own TestApp and a download window loaded through its forms, so no clicks,
// navigations or dialogs carry over between tests.
class Login : public ::testing::Test {
  protected:
    Login() { window = app.forms.load<fFileDownload>(fFileDownload::kName); }

    // Treats the window's Web1 as the FakeBrowser of the TestApp, which records navigations and
    // clicked elements.
    FakeBrowser& browser() { return *static_cast<FakeBrowser*>(window->Web1); }
    // Fills the three text boxes the login reads, in order: the address in Text1, the account in
    // Text2 and the password in Text3.
    void settings(const QString& address, const QString& account, const QString& password) {
        window->Text1->setText(address);
        window->Text2->setText(account);
        window->Text3->setText(password);
    }
    // The value an input of the page shown holds now.
    QString valueOf(const QString& name) {
        for (const HtmlElement& input : browser().document()->elementsByTagName(u"INPUT")) {
            if (input.name() == name) {
                return input.value();
            }
        }
        return QStringLiteral("<none>");
    }

    TestApp app;
    fFileDownload* window = nullptr;
};

// Each page body is wrapped in a form and registered at kLoginPage. The second case puts 10000
// unrelated inputs before the fields. The third has the submit before its fields, and the fourth
// has no account field, so in both nothing is clicked.
TEST_F(Login, TheAccountFormIsFilledAndSubmittedOnlyWhenBothFieldsCameBeforeTheSubmit) {
    struct Case {
        QString page;
        QStringList clicked;
    };
    const QString fields =
        QStringLiteral("<input name=UserName><input name=PassWord><input type=Submit name=go>");
    const Case cases[] = {
        {fields, {"input[go]"}},
        {QStringLiteral("<input name=other>").repeated(10000) + fields, {"input[go]"}},
        {"<input type=submit name=go><input name=user><input name=passwd>", {}},
        {"<input name=password><input type=submit name=go>", {}},
    };
    // Typed as users type it: the address of the page registered as kLoginPage.
    settings(QStringLiteral(" site.test/login "), QStringLiteral(" 读者 "), QStringLiteral("pw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.left(80).toStdString());
        browser().addPage(kLoginPage,
                          QStringLiteral("<html><body><form>%1</form></body></html>").arg(c.page));
        // Only the clicks made by this login are compared, so earlier cases cannot leak into later
        // ones.
        const int before = int(browser().clickedElements().size());
        window->Command5->click();
        EXPECT_EQ(browser().clickedElements().mid(before), c.clicked);
        // The login button is enabled again after every login, whether or not it submitted
        // anything.
        EXPECT_TRUE(window->Command5->enabled());
    }
    // The last page has only a password field and was not submitted, yet it holds the typed
    // password, so filling happens even when the submit is skipped.
    EXPECT_EQ(valueOf(QStringLiteral("password")), QStringLiteral("pw"));
}

// Option5 switches to an address login, which needs no account or password. The first page has no
// element with id submitip, so nothing is clicked. The second has one, and exactly that element is
// clicked.
TEST_F(Login, AnAddressLoginClicksSubmitipWhenThePageHasOne) {
    window->Option5->setValue(true);
    settings(kLoginPage, {}, {});
    browser().addPage(kLoginPage, QStringLiteral("<html><body>no button</body></html>"));
    window->Command5->click();
    EXPECT_TRUE(browser().clickedElements().isEmpty());
    browser().addPage(kLoginPage,
                      QStringLiteral("<html><body><input type=submit id=submitip></body></html>"));
    window->Command5->click();
    EXPECT_EQ(browser().clickedElements(), QStringList({"input#submitip"}));
}

TEST_F(Login, MissingSettingsUntickTheAutomaticLoginWithAMessageOnlyWhenAsked) {
    // Started as an automatic login (false), missing settings untick Check2 silently. Clicking the
    // button or ticking Check2 by hand shows the error instead, and Check2 stays unticked.
    window->Check2->setValue(true);
    window->RunWebLogin(false);
    EXPECT_FALSE(window->Check2->value());
    EXPECT_TRUE(app.dialogs.shown().isEmpty());

    app.dialogs.expectMessage(kNoAddress, MessageIcon::Error);
    window->Command5->click();
    settings(kLoginPage, QStringLiteral("reader"), QString());
    app.dialogs.expectMessage(kNoAccount, MessageIcon::Error);
    window->Check2->click();
    EXPECT_FALSE(window->Check2->value());
    // None of these failed starts navigated to the login page.
    EXPECT_TRUE(browser().navigations().filter(kLoginPage).isEmpty());
}

TEST_F(Login, ASecondLoginWhileOneRunsDoesNothingAndAPopUpOpensInThePanel) {
    settings(kLoginPage, QStringLiteral("reader"), QStringLiteral("pw"));
    browser().addPage(kLoginPage, QStringLiteral("<html><body>page</body></html>"));
    int logins = 0;
    // Runs two seconds into the login started below, while it is still waiting. A second
    // RunWebLogin at that point must add no navigation.
    app.runtime.callAfter(2000, [&] {
        const int navigations = int(browser().navigations().size());
        window->RunWebLogin(false);
        logins = int(browser().navigations().size()) - navigations;
    });
    window->Command5->click();
    EXPECT_EQ(logins, 0);

    bool handled = false;
    // The pop-up is handled by the panel's own browser, which navigates to the address with its
    // surrounding spaces trimmed.
    Q_EMIT browser().newWindow(QStringLiteral(" http://site.test/popup "), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(browser().navigations().constLast(), QStringLiteral("http://site.test/popup"));
    // An empty pop-up leaves the page shown.
    for (const QString& blank : {QString(), QStringLiteral(" About:Blank ")}) {
        handled = false;
        Q_EMIT browser().newWindow(blank, &handled);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(browser().navigations().constLast(), QStringLiteral("http://site.test/popup"));
}

// AddEntry gives two addresses joined by '|'. Only the first is shown when the panel opens on the
// selected entry.
TEST_F(Login, ThePanelsButtonsBoxesAndBrowserEventsDoWhatTheirCaptionsSay) {
    const QString entryAddress = QStringLiteral("http://files.test/a.pdf");
    DownloadEntry entry = AddEntry(*window->ListView3, entryAddress + "|http://mirror.test/a.pdf",
                                   "a", "pdf", app.temp.path() + "/", {});
    // 网页登录 shows the panel, and the selected entry's address only when no login runs by
    // itself; 关闭(隐藏) hides it, leaving the page only while it is refreshed.
    struct Case {
        bool refresh;
        bool autoLogin;
        bool selected;
        bool showsEntry;
    };
    // Each row gives Check1 (refresh), Check2 (automatic login), whether the entry is selected,
    // and whether Command1 navigates to it. Only the first row, with neither box ticked and an
    // entry selected, shows the entry.
    const Case cases[] = {
        {false, false, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refresh << c.autoLogin << c.selected);
        window->Check1->setValue(c.refresh);
        window->Check2->setValue(c.autoLogin);
        window->ListView3->setSelectedItem(c.selected ? entry.row() : nullptr);
        const qsizetype before = browser().navigations().size();
        window->Command1->click();
        EXPECT_TRUE(window->PicWebBK->visible());
        EXPECT_EQ(browser().navigations().mid(before),
                  c.showsEntry ? QStringList{entryAddress} : QStringList());
        const qsizetype shown = browser().navigations().size();
        // Command3 hides the panel and loads about:blank, unless refresh is ticked, in which case
        // the page stays.
        window->Command3->click();
        EXPECT_FALSE(window->PicWebBK->visible());
        EXPECT_EQ(browser().navigations().mid(shown),
                  c.refresh ? QStringList() : QStringList{"about:blank"});
    }

    // 自动刷新(每分钟) reloads the page once a minute while it is ticked.
    app.runtime.advance(1);
    // Counts the documents completed while Check1 is ticked. The 121 seconds that follow cover two
    // whole minutes, giving two reloads, and the same span after unticking adds none.
    QSignalSpy loads(window->Web1, &Browser::documentComplete);
    window->Check1->click();
    EXPECT_TRUE(window->Timer2->isEnabled());
    app.runtime.advance(121);
    EXPECT_EQ(loads.size(), 2);
    window->Check1->click();
    EXPECT_FALSE(window->Timer2->isEnabled());
    app.runtime.advance(121);
    EXPECT_EQ(loads.size(), 2);

    // A title goes to status panel 3. An about:blank title, given with spaces and in any case, is
    // ignored, so "Sign in" stays.
    Q_EMIT browser().titleChange(QStringLiteral("Sign in"));
    Q_EMIT browser().titleChange(QStringLiteral(" About:Blank "));
    EXPECT_EQ(window->StatusBar1->panelText(3), QStringLiteral("Sign in"));
    bool cancel = false;
    // Both requests are cancelled, so a page cannot close the window or end the program.
    Q_EMIT browser().windowClosing(&cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    Q_EMIT browser().quitRequested(&cancel);
    EXPECT_TRUE(cancel);
}

// The page wait ends at 10 s. At 11 s Command2 is enabled again while the login button is still
// disabled, because the login is in its pause. The click returns once the pause ends, between 15
// and 16 s after it started.
TEST_F(Login, APageThatNeverCompletesIsGivenUpAfterTenSecondsAndThePause) {
    // The login page is never registered: it loads for ever.
    settings(kLoginPage, QStringLiteral("reader"), QStringLiteral("pw"));
    double pageGivenUp = 0;
    app.runtime.callAfter(9000, [&] { EXPECT_FALSE(window->Command2->enabled()); });
    app.runtime.callAfter(11000, [&] {
        EXPECT_TRUE(window->Command2->enabled());  // the page wait is over
        EXPECT_FALSE(window->Command5->enabled());
        pageGivenUp = app.runtime.now();
    });
    const double start = app.runtime.now();
    window->Command5->click();
    EXPECT_GT(pageGivenUp, 0);
    EXPECT_GE(app.runtime.now() - start, 15);
    EXPECT_LT(app.runtime.now() - start, 16);
    EXPECT_TRUE(window->Command5->enabled());
}

// Four runs: the window is closed or the program is ended, either inside the page wait or inside
// the pause. The click must return within a second of that moment. Each run uses a fresh TestApp
// so the ended program does not affect the next run.
TEST_F(Login, TheLoginsWaitsEndAtOnceWhenTheWindowClosesOrTheProgramEnds) {
    for (const bool endProgram : {false, true}) {
        // Inside the page wait (0 to 10 s), inside the pause (10 to 15 s).
        for (const double at : {3.0, 12.0}) {
            SCOPED_TRACE(at);
            TestApp fresh;
            auto* w = fresh.forms.load<fFileDownload>(fFileDownload::kName);
            w->Text1->setText(kLoginPage);
            w->Text2->setText(QStringLiteral("reader"));
            w->Text3->setText(QStringLiteral("pw"));
            fresh.runtime.callAfter(int(at * 1000), [&] {
                // Inside the callback, ASSERT only leaves the lambda; the click still returns and
                // is timed.
                ASSERT_TRUE(w->login.running());
                if (endProgram) {
                    fresh.forms.endProgram();
                } else {
                    EXPECT_TRUE(w->close());
                }
            });
            const double start = fresh.runtime.now();
            w->Command5->click();
            EXPECT_LT(fresh.runtime.now() - start, at + 1);
        }
    }
}

// The program's parts on real sockets with the headless browser, and a player that
// records what it is asked to play.
struct LiveWindow {
    LiveWindow() {
        // A registered factory builds the window on these live services instead of those of a
        // TestApp.
        forms.registerWindow(fFileDownload::kName, [this](Forms& owner) {
            return std::make_unique<fFileDownload>(owner, services);
        });
        window = forms.load<fFileDownload>(fFileDownload::kName);
    }
    // Wraps the list item at index 1, the one entry the test adds, as a DownloadEntry.
    DownloadEntry entry() { return DownloadEntry(*window->ListView3, window->ListView3->at(1)); }

    LoginSite site;
    QtRuntime runtime;
    RequestFactory requests;
    HeadlessBrowserFactory browsers{runtime, requests};
    ScriptedDialogs dialogs;
    Forms forms{runtime, dialogs};
    MemorySettingsStore settings;
    Config config;
    HeadlessDesktop desktop;
    RecordingSoundPlayer sound;
    QTemporaryDir temp;
    // Declared after every member it refers to, since members are built in declaration order. The
    // desktop fills three of its slots.
    AppServices services{runtime,   dialogs,  forms,    settings,
                         config,    desktop,  desktop,  desktop,
                         sound,     browsers, requests, AppPaths::under(temp.path()),
                         QString(), QString()};
    fFileDownload* window = nullptr;
};

// The parameter is stored as config.downloadMethod; the suite runs it with 2 and 1.
class LoginLoop : public ::testing::TestWithParam<int> {};

// The site answers the document with its login page until a session exists. The download must log
// in once, play 101.wav from the data folder, and then save the real document.
TEST_P(LoginLoop, ALoginPageInsteadOfThePdfLogsInAndTheDocumentIsFetchedAgain) {
    LiveWindow live;
    fFileDownload& w = *live.window;
    live.config.downloadMethod = int16_t(GetParam());
    w.Text1->setText(live.site.url("/login"));
    w.Text2->setText(QString::fromLatin1(LoginSite::kAccount));
    w.Text3->setText(QString::fromLatin1(LoginSite::kPassword));
    w.Check6->setValue(true);
    w.Check2->setValue(true);
    w.Check3->setValue(true);
    w.Combo4->setListIndex(1);  // re-download the web pages
    const QString folder = live.temp.path() + QStringLiteral("/files/");
    AddEntry(*w.ListView3, live.site.url("/docs/members.pdf"), "members", "pdf", folder, {});
    w.Command4->click();
    const double start = live.runtime.now();
    // Each waitStep lets the real sockets and the browser make progress. The 60-second cap ends
    // the loop if the entry never becomes a finished pdf, and the expectations below then fail.
    while (live.runtime.now() - start < 60 &&
           !(live.entry().state() == EntryState::Done && live.entry().type() == u"pdf")) {
        live.runtime.waitStep();
    }
    EXPECT_EQ(live.site.logins(), 1);
    EXPECT_TRUE(live.sound.played.contains(live.services.paths.dataFolder + "101.wav"));
    EXPECT_EQ(live.entry().state(), EntryState::Done);
    EXPECT_EQ(ReadFile(folder + "members.pdf"), LoginSite::document());
    w.Check3->setValue(false);
    live.forms.endProgram();
}

// The session cookie reaches both methods through the one cookie jar.
INSTANTIATE_TEST_SUITE_P(ByMethod, LoginLoop, ::testing::Values(2, 1),
                         [](const auto& info) { return "Method" + std::to_string(info.param); });

}  // namespace
