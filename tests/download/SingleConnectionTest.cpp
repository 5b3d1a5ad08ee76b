// Download method 1 on virtual time over the fake network: what the response's headers
// decide before anything is written, the stream and its endings, the whole-body
// fallback, the user's stop, the stall, and windows that close inside the transfer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DownloadTestSupport.h"
#include "download/DownloadList.h"
#include "download/fFileDownload.h"
#include "platform/browser/Browser.h"
#include "support/FakeNetwork.h"
#include "support/TestApp.h"

namespace {

// Every case downloads this one address, or variants of it with a query.
const QString kAddress = QStringLiteral("http://files.test/docs/a.pdf");
// 35 bytes long, the size several cases expect.
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
// 56 bytes long, the size the charset case expects.
const QByteArray kPage =
    QByteArrayLiteral("<html><head><title>t</title></head><body>x</body></html>");
// Typed into Text1 by the closing test, which checks that the browser never navigates there.
const QString kLoginPage = QStringLiteral("http://site.test/login");
// The question the window asks when it is closed during a transfer. The closing test answers it
// Yes.
const QString kClosing = QStringLiteral("正在下载文件或者下载没有完成，要强制关闭窗口吗？");

using Headers = QList<QPair<QByteArray, QByteArray>>;

class SingleConnection : public ::testing::Test {
  protected:
    // The shared app's window serves the tests that do not make a TestApp per case.
    SingleConnection() { open(app); }

    // Every window opened here gets method 1 and a 10 MB cap. folder is always built from the
    // shared app's temporary folder, so callers that pass another TestApp set folder again
    // afterwards.
    fFileDownload* open(TestApp& on) {
        window = on.forms.load<fFileDownload>(fFileDownload::kName);
        on.config.downloadMethod = 1;
        on.config.maxFileSizeMB = 10;
        folder = app.temp.path() + QStringLiteral("/files/");
        return window;
    }
    DownloadEntry entry() { return DownloadEntry(*window->ListView3, window->ListView3->at(1)); }
    // Adds the entry named 报告 for kAddress with type pdf, so its file is 报告.<type> in folder.
    DownloadEntry add(const QString& referrer = {}) {
        return AddEntry(*window->ListView3, kAddress, QStringLiteral("报告"), QStringLiteral("pdf"),
                        folder, referrer);
    }
    // Starts the download timer and runs until the transfer has ended.
    void run(double seconds = 60) {
        window->Command4->click();
        // Both conditions are awaited: a final state and single no longer executing. The checks
        // after run therefore see a transfer that has fully returned, within seconds of virtual
        // time.
        app.runtime.waitUntil(
            [this] {
                const EntryState state = entry().state();
                return !window->single.executing() &&
                       (state == EntryState::Done || state == EntryState::Failed);
            },
            seconds);
    }
    // Folders and hidden entries count too, so any leftover file or folder fails a comparison.
    QStringList files() const {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                      QDir::NoDotAndDotDot);
    }

    TestApp app{TestApp::Network::Fake};
    fFileDownload* window = nullptr;
    QString folder;
};

TEST_F(SingleConnection, TheHeadersDecideSizeTypeAndPathAndTheBodyEndsAsTheTableSays) {
    struct Case {
        const char* what;
        QList<FakeResponse> responses;
        // Member pointer to the option button a case turns on before the run, Option3 by default.
        OptionButton* fFileDownload::*rule = &fFileDownload::Option3;
        QByteArray existing = {};  // a file 报告.<existingType> there before
        const char* existingType = "pdf";
        bool existingFolder = false;  // a folder of that name instead
        EntryState state = EntryState::Done;
        const char* type = "pdf";
        const char* size = "";
        const char* progress = "";
        QStringList files = {};
        QByteArray content = {};  // of the file named files[0]
        // Requests the fake network must have seen. The count is 2 where a reply that is not 200
        // OK and has no length leads to a whole-body fetch, and 0 where no connection is made.
        int requests = 1;
        const char* proxyPort = nullptr;  // through a proxy with this port
    };
    // Announces 100 bytes but delivers only the 4 bytes of half before closing, which gives the 4%
    // progress of the failure cases.
    const FakeResponse cutShort{
        .length = 100, .chunks = {{0, "half"}}, .error = QNetworkReply::RemoteHostClosedError};
    // open sets a 10 MB limit. 20 << 20 announces 20 MB and is skipped before anything is written.
    // 11 << 20 streams 11 MB after kPdf with no length, so it is caught while growing, leaves a
    // file and shows 未知 as size. endAtMs -1 keeps those streams open, so only the limit ends them.
    const Case cases[] = {
        {.what = "no length",
         .responses = {{.chunks = {{0, kPdf}}}},
         .size = "35",
         .progress = "100%",
         .files = {"报告.pdf"},
         .content = kPdf},
        {.what = "charset",
         .responses = {{.headers = {{"Content-Type", "text/html; charset=gbk"}},
                        .chunks = {{0, kPage}}}},
         .type = "htm",
         .size = "56",
         .progress = "100%",
         .files = {"报告.htm"},
         .content = kPage},
        {.what = "disposition",
         .responses = {{.headers = {{"Content-Type", "application/octet-stream"},
                                    {"Content-Disposition", "attachment; filename=report.doc"}},
                        .chunks = {{0, "plain words"}}}},
         .type = "doc",
         .size = "11",
         .progress = "100%",
         .files = {"报告.doc"}},
        {.what = "no 200 OK and no length: fetched whole",
         .responses = {{.status = 203, .chunks = {{0, "first"}}}, FakeResponse::whole(kPdf)},
         .size = "35",
         .progress = "100%",
         .files = {"报告.pdf"},
         .content = kPdf,
         .requests = 2},
        {.what = "an empty body",
         .responses = {FakeResponse::whole({})},
         .size = "0",
         .progress = "100%",
         .files = {"报告.pdf"}},
        {.what = "announced too large",
         .responses = {{.length = 20 << 20, .chunks = {{0, kPdf}}, .endAtMs = -1}},
         .progress = "大文件，跳过"},
        {.what = "fetched whole, announced too large",
         .responses = {{.status = 203, .chunks = {{0, "first"}}},
                       {.length = 20 << 20, .chunks = {{0, kPdf}}, .endAtMs = -1}},
         .size = "",
         .progress = "大文件，跳过",
         .requests = 2},
        {.what = "grew too large",
         .responses = {{.chunks = {{0, kPdf}, {10, QByteArray(11 << 20, 'x')}}, .endAtMs = -1}},
         .size = "未知",
         .progress = "大文件，跳过",
         .files = {"报告.pdf"}},
        {.what = "fetched whole, grew too large: the part is no web page",
         .responses = {{.status = 203, .chunks = {{0, "first"}}},
                       {.chunks = {{0, kPage}, {10, QByteArray(11 << 20, 'x')}}, .endAtMs = -1}},
         .size = "未知",
         .progress = "大文件，跳过",
         .files = {"报告.pdf"},
         .requests = 2},
        {.what = "grew too large over an old file",
         .responses = {{.chunks = {{0, kPdf}, {10, QByteArray(11 << 20, 'x')}}, .endAtMs = -1}},
         .rule = &fFileDownload::Option2,
         .existing = "old",
         .size = "未知",
         .progress = "大文件，跳过",
         .files = {"报告.pdf"},
         .content = "old"},
        {.what = "short of its length",
         .responses = {cutShort},
         .state = EntryState::Failed,
         .size = "下载失败",
         .progress = "4%"},
        {.what = "refused", .responses = {}, .state = EntryState::Failed},
        {.what = "a proxy port that is no port connects nowhere",
         .responses = {FakeResponse::whole(kPdf)},
         .state = EntryState::Failed,
         .requests = 0,
         .proxyPort = "80a"},
        {.what = "a negative length and a 64 KB type",
         .responses = {{.headers = {{"Content-Length", "-5"},
                                    {"Content-Type", QByteArray(64 * 1024, 'a')}},
                        .chunks = {{0, kPdf}}}},
         .size = "35",
         .progress = "100%",
         .files = {"报告.pdf"},
         .content = kPdf},
        {.what = "a length past any number",
         .responses = {{.headers = {{"Content-Length", "99999999999999999999999"}},
                        .chunks = {{0, kPdf}}}},
         .size = "35",
         .progress = "100%",
         .files = {"报告.pdf"},
         .content = kPdf},
        {.what = "a new type finds its name taken under skip",
         .responses = {{.headers = {{"Content-Type", "text/html"}}, .chunks = {{0, kPage}}}},
         .rule = &fFileDownload::Option1,
         .existing = "mine",
         .existingType = "html",
         .type = "html",
         .size = "4",
         .progress = "已存在，跳过",
         .files = {"报告.html"},
         .content = "mine"},
        {.what = "a folder where the file goes",
         .responses = {FakeResponse::whole(kPdf)},
         .rule = &fFileDownload::Option2,
         .existingFolder = true,
         .state = EntryState::Failed,
         .size = "<the folder's size>",
         .progress = "无法替换",
         .files = {"报告.pdf"}},
        {.what = "a failed overwrite keeps the old file",
         .responses = {cutShort},
         .rule = &fFileDownload::Option2,
         .existing = "old",
         .state = EntryState::Failed,
         .size = "下载失败",
         .progress = "4%",
         .files = {"报告.pdf"},
         .content = "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in its own TestApp, so configuration, served responses, recorded requests
        // and files never carry over from one case to the next.
        TestApp fresh{TestApp::Network::Fake};
        open(fresh);
        folder = fresh.temp.path() + QStringLiteral("/files/");
        QDir().mkpath(folder);
        (window->*c.rule)->setValue(true);
        // With proxy.test and the port 80a, the expected zero requests show that no connection is
        // made with a port that is not a number.
        if (c.proxyPort) {
            fresh.config.proxyEnabled = 1;
            fresh.config.proxyHost = QStringLiteral("proxy.test");
            fresh.config.proxyPort = QString::fromUtf8(c.proxyPort);
        }
        // An old file of the same name exists before the download. In the taken-name case, its 4
        // bytes of mine give the size 4 and stay untouched.
        if (!c.existing.isEmpty()) {
            ASSERT_TRUE(WriteFile(folder + "报告." + c.existingType, c.existing));
        }
        if (c.existingFolder) {
            ASSERT_TRUE(QDir().mkpath(folder + "报告." + c.existingType));
        }
        for (const FakeResponse& response : c.responses) {
            fresh.network->serve(kAddress, response);
        }
        add();
        window->Command4->click();
        fresh.runtime.waitUntil(
            [&] {
                const EntryState state = entry().state();
                return !window->single.executing() &&
                       (state == EntryState::Done || state == EntryState::Failed);
            },
            60);
        EXPECT_EQ(entry().state(), c.state);
        EXPECT_EQ(entry().type(), QString::fromUtf8(c.type));
        // A folder's size depends on the file system, so that case compares with the size read at
        // run time.
        EXPECT_EQ(entry().sizeText(), c.existingFolder
                                          ? QString::number(QFileInfo(folder + "报告.pdf").size())
                                          : QString::fromUtf8(c.size));
        EXPECT_EQ(entry().progressText(), QString::fromUtf8(c.progress));
        EXPECT_EQ(files(), c.files);
        if (!c.content.isEmpty()) {
            EXPECT_EQ(ReadFile(folder + c.files.value(0)), c.content);
        }
        // The entry owns the file it completed or kept, never one that was there before.
        const bool owned =
            c.state == EntryState::Done && !c.files.isEmpty() && c.existing.isEmpty();
        EXPECT_EQ(entry().ownedFile(), owned ? folder + c.files.value(0) : QString());
        EXPECT_EQ(fresh.network->requests().size(), c.requests);
        // Ends the fresh app's program before the app is destroyed at the end of the iteration.
        fresh.forms.endProgram();
    }
}

TEST_F(SingleConnection, TheRefererIsTheResultPageOrElseTheSiteAndPanelThreeFollowsTheReply) {
    app.network->serve(kAddress, FakeResponse::whole(kPdf));
    add();
    run();
    AddEntry(*window->ListView3, kAddress + "?2", "b", "pdf", folder, "http://engine.test/p?q=1");
    app.network->serve(kAddress + "?2", FakeResponse::whole(kPdf));
    window->Command4->click();
    // Both requests must be recorded before their headers are read.
    ASSERT_TRUE(app.runtime.waitUntil([&] { return app.network->requests().size() == 2; }, 10));
    EXPECT_EQ(app.network->requests()[0].request.rawHeader("Referer"), "http://files.test");
    EXPECT_EQ(app.network->requests()[1].request.rawHeader("Referer"), "http://engine.test/p?q=1");
    // Two more virtual seconds let the finished reply's status reach panel 3.
    app.runtime.advance(2);
    EXPECT_EQ(window->StatusBar1->panelText(3),
              QStringLiteral("12 该请求已经完成，并且所有数据均已接收到。"));
}

TEST_F(SingleConnection, AStopAStallOrNoHeadersFailTheTransferAndLeaveNoFile) {
    // Known length, one piece a second: stopped after the first pieces.
    QList<FakeChunk> pieces;
    for (int i = 0; i < 100; ++i) {
        pieces.append({i * 1000, QByteArray(100, 'x')});
    }
    // 10000 bytes are announced, so the stop comes long before the 100 pieces end.
    app.network->serve(kAddress, {.length = 10000, .chunks = pieces});
    add();
    // The transfer runs inside the download tick: the stop comes from the event loop.
    app.runtime.callAfter(3500, [this] {
        // By 3.5 seconds three 100-byte pieces have arrived, hence 300.
        EXPECT_EQ(entry().receivedText(), QStringLiteral("300"));
        window->Command31->click();
    });
    run();
    EXPECT_EQ(entry().state(), EntryState::Failed);
    EXPECT_EQ(entry().sizeText(), QStringLiteral("下载取消"));
    // Both busy flags are back to false after a stop, and no partial file remains.
    EXPECT_FALSE(window->single.executing());
    EXPECT_FALSE(window->runState.downloadBusy);
    EXPECT_EQ(files(), QStringList());

    // Headers and a first piece, then nothing for good.
    window->ListView3->clear();
    const QString stalling = kAddress + QStringLiteral("?stall");
    app.network->serve(stalling, {.length = 10000, .chunks = {{0, "x"}}, .endAtMs = -1});
    AddEntry(*window->ListView3, stalling, QStringLiteral("报告"), QStringLiteral("pdf"), folder,
             QString());
    // 200 virtual seconds leave room for the stall after the single byte to be noticed.
    run(200);
    EXPECT_EQ(entry().state(), EntryState::Failed);
    EXPECT_EQ(entry().sizeText(), QStringLiteral("下载失败"));
    EXPECT_EQ(files(), QStringList());

    // Headers that never come: given up after 30 seconds.
    window->ListView3->clear();
    const QString silent = kAddress + QStringLiteral("?silent");
    app.network->hang(silent);
    AddEntry(*window->ListView3, silent, QStringLiteral("报告"), QStringLiteral("pdf"), folder,
             QString());
    run();
    // Measured on the virtual clock from the recorded request time, within a tenth of a second.
    EXPECT_NEAR(app.runtime.now() - app.network->requests().constLast().time, 30, 0.1);
    EXPECT_EQ(entry().state(), EntryState::Failed);
    // No headers ever came, so no size text was written.
    EXPECT_EQ(entry().sizeText(), QString());

    // Stopped while the whole-body fetch waits for its headers.
    window->ListView3->clear();
    const QString fallback = kAddress + QStringLiteral("?fallback");
    // The 203 reply leads to a second, whole-body request, which then never gets its headers.
    app.network->serve(fallback, {.status = 203, .chunks = {{0, "x"}}});
    app.network->serve(fallback, {.headersAtMs = -1, .endAtMs = -1});
    AddEntry(*window->ListView3, fallback, QStringLiteral("报告"), QStringLiteral("pdf"), folder,
             QString());
    const qsizetype before = app.network->requests().size();
    // At two seconds both requests have been made, so the stop lands while the second one waits.
    app.runtime.callAfter(2000, [this, before] {
        ASSERT_EQ(app.network->requests().size(), before + 2);
        window->Command31->click();
    });
    run();
    EXPECT_EQ(entry().state(), EntryState::Failed);
    EXPECT_EQ(entry().sizeText(), QStringLiteral("下载取消"));
    EXPECT_EQ(files(), QStringList());
}

TEST_F(SingleConnection, AWindowThatClosesOrAProgramThatEndsInsideTheTransferEndsItQuietly) {
    struct Case {
        const char* where;
        QList<FakeResponse> responses;
    };
    const Case cases[] = {
        {"header wait", {{.headersAtMs = -1, .endAtMs = -1}}},
        {"stream", {{.length = 1000, .chunks = {{0, "x"}}, .endAtMs = -1}}},
        {"fallback", {{.status = 203, .chunks = {{0, "x"}}}, {.headersAtMs = -1, .endAtMs = -1}}},
    };
    // Each case stops at one phase: waiting for headers, streaming, or waiting in the whole-body
    // fetch. Each runs twice, once closing the window and once ending the program.
    for (const Case& c : cases) {
        for (const bool endProgram : {false, true}) {
            SCOPED_TRACE(std::string(c.where) +
                         (endProgram ? ", program ends" : ", window closes"));
            TestApp fresh{TestApp::Network::Fake};
            open(fresh);
            folder = fresh.temp.path() + QStringLiteral("/files/");
            // A web page's ending would play a cue and log in.
            window->Check6->setValue(true);
            window->Check2->setValue(true);
            window->Option5->setValue(true);
            window->Text1->setText(kLoginPage);
            QStringList opened;
            // Records every navigation, so a login after the transfer's end would show as
            // kLoginPage here.
            QObject::connect(window->Web1, &Browser::beforeNavigate, window->Web1,
                             [&opened](const QString& url) { opened.append(url); });
            for (const FakeResponse& response : c.responses) {
                fresh.network->serve(kAddress, response);
            }
            AddEntry(*window->ListView3, kAddress, QStringLiteral("报告"), QStringLiteral("htm"),
                     folder, QString());
            // Inside the transfer, which runs in the download tick, from the event loop.
            fresh.runtime.callAfter(1800, [&] {
                // At 1.8 seconds the transfer must still be running and every served response must
                // have been requested, the fallback case's second one included.
                ASSERT_TRUE(window->single.executing());
                ASSERT_EQ(fresh.network->requests().size(), c.responses.size());
                if (endProgram) {
                    fresh.forms.endProgram();
                } else {
                    // The question is answered Yes, so close goes ahead while the transfer runs.
                    fresh.dialogs.expectQuestion(kClosing, MessageAnswer::Yes);
                    EXPECT_TRUE(window->close());
                }
            });
            window->Command4->click();
            // Five more seconds give any ending, cue or navigation time to happen before the
            // checks.
            fresh.runtime.advance(5);
            // The transfer's ending plays nothing (a finished run's cue may follow: the
            // virtual clock keeps ticking after the program's end).
            for (const QString& cue : {QStringLiteral("101.wav"), QStringLiteral("103.wav")}) {
                // The two cues are looked for under the data folder's path.
                EXPECT_FALSE(fresh.sound.played.contains(fresh.services.paths.dataFolder + cue));
            }
            EXPECT_FALSE(opened.contains(kLoginPage));
            // No reply is left running once the window or the program is gone.
            EXPECT_EQ(fresh.network->running(), 0);
        }
    }
}

}  // namespace
