// The scheduler and the parallel-slot method on virtual time: the download window with
// its real scheduler, slots and downloaders, over the fake network.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "DownloadTestSupport.h"
#include "download/DownloadList.h"
#include "download/DownloadListOperations.h"
#include "download/fFileDownload.h"
#include "support/FakeNetwork.h"
#include "support/TestApp.h"
#include "sys/SoundCue.h"

namespace {

// Every served path and every entry address is joined onto this prefix, so a `serve(path)` and an
// `add(path)` with the same path meet at one fake address.
const QString kServer = QStringLiteral("http://files.test/");
// A small PDF body; the tests compare each written file byte for byte against it.
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.4\n1 0 obj\n%%EOF\n");
// Served with a text/html type. In the cue test a pdf entry that receives it ends Done with type
// htm, and its file is found as login.htm.
const QByteArray kLoginPage = QByteArrayLiteral(
    "<html><head><title>Login</title></head><body><form>"
    "<input name=user></form></body></html>");

// Each test gets a fresh fake-network TestApp with the download window loaded and an empty files
// folder under the app's temp dir. The helpers read and drive the window's list view.
class Scheduler : public ::testing::Test {
  protected:
    Scheduler() {
        // The pause test measures its first wait from this load.
        window = app.forms.load<fFileDownload>(fFileDownload::kName);
        folder = app.temp.path() + QStringLiteral("/files/");
        // The folder must exist before entries that target it are added.
        QDir().mkpath(folder);
    }

    // A waiting entry named `name`.pdf for kServer + `path`.
    DownloadEntry add(const QString& path, const QString& name = QStringLiteral("报告")) {
        // The default name is shared by every `add()` without a name, which is how the naming test
        // makes three entries collide.
        return AddEntry(*window->ListView3, kServer + path, name, QStringLiteral("pdf"), folder,
                        QString());
    }
    void serve(const QString& path, const FakeResponse& response) {
        app.network->serve(kServer + path, response);
    }
    DownloadEntry entry(int position) {
        // Positions start at 1: `entry(1)` is the first row, as every loop over positions shows.
        return DownloadEntry(*window->ListView3, window->ListView3->at(position));
    }
    // Starts the download timer and runs until the list is finished and no slot is in use.
    bool runToEnd(double seconds = 60) {
        window->Command4->click();
        // `waitUntil` gives false once `seconds` of virtual time pass without the condition, so
        // `ASSERT_TRUE(runToEnd())` fails instead of hanging.
        return app.runtime.waitUntil(
            [this] {
                // A finished list is not enough on its own; every slot must also be free before
                // the test inspects files or network.
                return 检测是否下载列表完毕(*window->ListView3) &&
                       window->parallel.slots().inUseCount() == 0;
            },
            seconds);
    }
    // The box index is one less than the count, so `setSlots(3)` picks index 2 and `setSlots(6)`
    // picks index 5.
    void setSlots(int count) { window->Combo1->setListIndex(count - 1); }
    QStringList filesInFolder() const {
        // Hidden files are listed too, so a leftover dot file would break the comparison. Sorting
        // by name fixes the order, for example growing.pdf before huge.pdf.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TestApp app{TestApp::Network::Fake};
    fFileDownload* window = nullptr;
    QString folder;
};

// A response whose body arrives after `ms`, so transfers started together overlap.
FakeResponse slowly(const QByteArray& body, int ms) {
    // The full length is announced at once, and the one chunk arrives after `ms`. With
    // `slowly(kPdf, 2000)` and three slots, all three transfers are open together for 2 s.
    return {.length = body.size(), .chunks = {{ms, body}}};
}

TEST_F(Scheduler, EntriesOfOneNameStartedInOneTickGetNumberedNamesOrFindTheNameTaken) {
    struct Case {
        // A pointer to the option button that picks the name rule; the loop ticks it through the
        // window.
        OptionButton* fFileDownload::*rule;
        QStringList files;
        QStringList progress;
    };
    // Under Option3 the colliding names get [001] and [002] suffixes. Under Option1 the first file
    // is kept, and the other two end Done with the "已存在，跳过" text and no file of their own.
    const Case cases[] = {
        {&fFileDownload::Option3,
         {"报告.pdf", "报告[001].pdf", "报告[002].pdf"},
         {"100%", "100%", "100%"}},
        {&fFileDownload::Option1, {"报告.pdf"}, {"100%", "已存在，跳过", "已存在，跳过"}},
    };
    for (const Case& c : cases) {
        // The list and the folder are reset so the second case does not find the first case's
        // files already on disk.
        window->ListView3->clear();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        (window->*c.rule)->setValue(true);
        setSlots(3);
        // Three different addresses, all under the default name, started in one tick.
        for (const QString path : {"a.pdf", "b.pdf", "c.pdf"}) {
            serve(path, slowly(kPdf, 2000));
            add(path);
        }
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(filesInFolder(), c.files);
        for (int position = 1; position <= 3; ++position) {
            EXPECT_EQ(entry(position).state(), EntryState::Done);
            EXPECT_EQ(entry(position).progressText(), c.progress[position - 1]);
        }
        // Each numbered file holds the complete body, not just a reserved empty name.
        for (const QString& file : c.files) {
            EXPECT_EQ(ReadFile(folder + file), kPdf) << file.toStdString();
        }
    }
}

TEST_F(Scheduler, APauseHoldsTheStartsUntilItPassedAndThenFillsTheFreeSlotsTogether) {
    setSlots(3);
    // Index 10 on the pause box; the expectations below need a pause of more than 10 s.
    window->Combo2->setListIndex(10);
    for (int i = 1; i <= 6; ++i) {
        const QString path = QStringLiteral("%1.pdf").arg(i);
        serve(path, slowly(kPdf, 500));
        add(path, QString::number(i));
    }
    ASSERT_TRUE(runToEnd(120));
    const QList<FakeRequest>& requests = app.network->requests();
    // Exactly six requests: no entry was retried.
    ASSERT_EQ(requests.size(), 6);
    // The pause counts from the window's load, then from the end of the last transfer.
    EXPECT_GT(requests[0].time, 10);
    // With three slots, the first three requests go out in the same tick.
    EXPECT_EQ(requests[1].time, requests[0].time);
    EXPECT_EQ(requests[2].time, requests[0].time);
    // The second batch waits for the first batch's 0.5 s bodies and then the pause again. If the
    // first batch starts at 10.2, the fourth request comes after 20.7.
    EXPECT_GT(requests[3].time, requests[0].time + 0.5 + 10);
    EXPECT_EQ(requests[4].time, requests[3].time);
    EXPECT_EQ(requests[5].time, requests[3].time);
}

TEST_F(Scheduler, AFileOverTheSizeLimitIsSkippedWithItsPlaceholderAndNotFailedByItsEnd) {
    // A 10 MB limit. The 30 MB announcement exceeds it at once; the growing body exceeds it only
    // at its 11 MiB chunk.
    app.config.maxFileSizeMB = 10;
    // A 64 KiB first chunk, so both transfers are already receiving before the limit is crossed.
    const QByteArray start(64 * 1024, 'x');
    // Announced 30 MB; and a body without a length that grows past the limit.
    serve("huge.pdf", {.length = 30 << 20, .chunks = {{0, start}}, .endAtMs = -1});
    serve("growing.pdf", {.chunks = {{0, start}, {100, QByteArray(11 << 20, 'y')}}, .endAtMs = -1});
    add("huge.pdf", QStringLiteral("huge"));
    add("growing.pdf", QStringLiteral("growing"));
    // Two slots, so both oversized transfers run at the same time.
    setSlots(2);
    ASSERT_TRUE(runToEnd());
    // Extra virtual time after the run. Any late end of the cut-off transfers must not turn the
    // Done entries into failures.
    app.runtime.advance(5);
    for (int position = 1; position <= 2; ++position) {
        EXPECT_EQ(entry(position).state(), EntryState::Done);
        EXPECT_EQ(entry(position).progressText(), QStringLiteral("大文件，跳过"));
    }
    // huge.pdf keeps only the two-byte placeholder, not the 64 KiB it had already received.
    EXPECT_EQ(ReadFile(folder + "huge.pdf"), QByteArray("\x01\x00", 2));
    EXPECT_EQ(filesInFolder(), QStringList({"growing.pdf", "huge.pdf"}));
    EXPECT_EQ(app.network->running(), 0);
}

TEST_F(Scheduler, StopDownloadFailsTheRunningEntryAndEndsItsTransferForGood) {
    // `hang` never answers, so the transfer stays running until something ends it.
    app.network->hang(kServer + "slow.pdf");
    add("slow.pdf");
    // From the supervisor test's comments, Check3 is automatic re-download and Check4 is automatic
    // start; the stop below must untick both.
    window->Check3->setValue(true);
    window->Check4->setValue(true);
    window->Command4->click();
    // Waiting for the transfer to be running makes the stop hit an entry that is actually in
    // flight.
    ASSERT_TRUE(app.runtime.waitUntil([&] { return app.network->running() == 1; }, 5));
    window->Command31->click();
    EXPECT_EQ(entry(1).state(), EntryState::Failed);
    EXPECT_FALSE(window->Check3->value());
    EXPECT_FALSE(window->Check4->value());
    EXPECT_FALSE(window->DownloadActive());
    // 400 s of virtual time gives any restart a chance to happen. The entry stays Failed and no
    // transfer comes back.
    app.runtime.advance(400);
    EXPECT_EQ(entry(1).state(), EntryState::Failed);
    EXPECT_EQ(app.network->running(), 0);
    // Only the entry's own file name is left in the folder, with no temporary file beside it.
    EXPECT_EQ(filesInFolder(), QStringList({"报告.pdf"}));
}

TEST_F(Scheduler, EndedTransfersGiveTheirCuesOnlyWhileSoundNoticeIsTicked) {
    const FakeResponse page{.length = kLoginPage.size(),
                            .headers = {{"Content-Type", "text/html"}},
                            .chunks = {{0, kLoginPage}}};
    const FakeResponse gone{.status = 404,
                            .chunks = {{0, "<html>gone</html>"}},
                            .error = QNetworkReply::ContentNotFoundError};
    struct Case {
        const char* path;
        const char* type;
        // Held by reference, so the cases must not outlive `page` and `gone`.
        const FakeResponse& response;
        bool soundNotice;
        EntryState state;
        const char* typeAfter;
        QStringList cues;
    };
    const Case cases[] = {
        // Unticked: no cue file is written or played, for no occasion.
        {"page.htm", "htm", gone, false, EntryState::Failed, "htm", {}},
        // A web page served for a PDF is renamed before its cue.
        {"login.pdf", "pdf", page, true, EntryState::Done, "htm", {"101.wav", "102.wav"}},
        {"gone.pdf", "pdf", gone, true, EntryState::Failed, "pdf", {"103.wav", "102.wav"}},
        {"page.htm",
         "htm",
         gone,
         true,
         EntryState::Failed,
         "htm",
         {"101.wav", "103.wav", "102.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << c.soundNotice);
        window->ListView3->clear();
        // Cleared for each case, so each case compares only its own cues.
        app.sound.played.clear();
        window->Check6->setValue(c.soundNotice);
        serve(c.path, c.response);
        // The entry name is the path before its first dot, for example "login" from "login.pdf".
        const QString name = QString::fromUtf8(c.path).section(u'.', 0, 0);
        AddEntry(*window->ListView3, kServer + c.path, name, c.type, folder, {});
        ASSERT_TRUE(runToEnd());
        app.runtime.advance(3);  // the list's end is heard at the next supervisor tick
        EXPECT_EQ(entry(1).state(), c.state);
        EXPECT_EQ(entry(1).type(), c.typeAfter);
        QStringList cues;
        for (const QString& played : app.sound.played) {
            cues << QFileInfo(played).fileName();
        }
        EXPECT_EQ(cues, c.cues);
        // The data folder is never emptied inside this loop. Once a ticked case writes cue files
        // they stay, so the unticked case has to run first.
        EXPECT_EQ(QDir(app.services.paths.dataFolder).entryList({"*.wav"}).isEmpty(),
                  !c.soundNotice);
    }
    // The page served for login.pdf was renamed and kept its body.
    EXPECT_EQ(ReadFile(folder + "login.htm"), kLoginPage);
}

TEST_F(Scheduler, TheSupervisorKeepsCountsStartsRequeuesAndStopsAsItsBoxesSay) {
    // A list already finished: a running timer is switched off with the run's cue.
    window->Check6->setValue(true);
    // One entry that is already Done makes the list finished from the first tick.
    add("done.pdf").setState(EntryState::Done);
    // The timer is started directly rather than through Command4.
    window->Timer_Down->start();
    app.runtime.advance(1.5);
    EXPECT_FALSE(window->Timer_Down->isEnabled());
    EXPECT_EQ(app.sound.played, QStringList({app.services.paths.dataFolder + "102.wav"}));
    // Panel 4 counts the list: one entry in total, and it is done.
    EXPECT_EQ(window->StatusBar1->panelText(4),
              QStringLiteral("总数:1 正在下载:0 等待:0 已完成:1 失败:0"));

    // Five web-page entries stop a run even while they wait.
    window->Check5->setValue(true);
    // Five unserved addresses of type htm.
    for (int i = 1; i <= 5; ++i) {
        AddEntry(*window->ListView3, kServer + QString::number(i), QStringLiteral("p"),
                 QStringLiteral("htm"), folder, QString());
    }
    // By the pause test's reading of this box, a high index keeps the entries waiting through the
    // 1.5 s below. Only the web-page count can stop the timer here.
    window->Combo2->setListIndex(600);
    window->Timer_Down->start();
    app.runtime.advance(1.5);
    EXPECT_FALSE(window->Timer_Down->isEnabled());

    // Automatic start of an entry not yet downloaded.
    window->Check5->setValue(false);
    window->ListView3->clear();
    // Index 0, so the automatic start below is not held back by a pause.
    window->Combo2->setListIndex(0);
    add("broken.pdf");
    window->Check4->setValue(true);
    // There is no click here: ticking Check4 alone turns the timer back on within 1.5 s.
    app.runtime.advance(1.5);
    EXPECT_TRUE(window->Timer_Down->isEnabled());
    window->Command31->click();

    // Automatic re-download of a failing entry after every end of the run.
    entry(1).setState(EntryState::Waiting);
    window->Check3->setValue(true);
    app.runtime.advance(30);
    // broken.pdf is never served. Six or more requests in 30 s show that each failed run is queued
    // and started again.
    EXPECT_GE(app.network->requests().size(), 6);
}

TEST_F(Scheduler, AnEntryRemovedDuringItsTransferStillFreesTheSlotForTheNext) {
    // a.pdf holds the single slot for 3 s while b.pdf waits for it.
    serve("a.pdf", slowly(kPdf, 3000));
    serve("b.pdf", FakeResponse::whole(kPdf));
    add("a.pdf", QStringLiteral("a"));
    add("b.pdf", QStringLiteral("b"));
    setSlots(1);
    window->Command4->click();
    ASSERT_TRUE(app.runtime.waitUntil([&] { return app.network->running() == 1; }, 5));
    // The row is removed while its transfer is open, and b moves up to position 1.
    window->ListView3->removeAt(1);
    // This can only pass if the removed entry's slot goes back to the pool; otherwise `inUseCount`
    // never reaches zero.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(entry(1).name(), QStringLiteral("b"));
    EXPECT_EQ(entry(1).state(), EntryState::Done);
}

TEST_F(Scheduler, ClosingTheWindowOrEndingTheProgramInsideAWaitLeavesNothingRunning) {
    for (const bool inLogin : {false, true}) {
        for (const bool endProgram : {false, true}) {
            SCOPED_TRACE(testing::Message() << (inLogin ? "completion handler" : "transfers")
                                            << (endProgram ? ", program ends" : ", closes"));
            // Each combination gets its own app, so ending one program leaves the fixture's app
            // and the other runs alone. The QPointer goes null once the window is deleted.
            TestApp other{TestApp::Network::Fake};
            const QPointer<fFileDownload> w = other.forms.load<fFileDownload>(fFileDownload::kName);
            // One transfer in flight, one between its two attempts.
            other.network->hang(kServer + "slow.pdf");
            // The first attempt is refused at 500 ms, and the `hang` below covers the second
            // attempt.
            other.network->serve(kServer + "retry.pdf",
                                 {.error = QNetworkReply::ConnectionRefusedError,
                                  .headersAtMs = 500,
                                  .endAtMs = 500});
            other.network->hang(kServer + "retry.pdf");
            AddEntry(*w->ListView3, kServer + "slow.pdf", "a", "pdf", folder, {});
            AddEntry(*w->ListView3, kServer + "retry.pdf", "b", "pdf", folder, {});
            // A web page whose completion handler logs in, on a page that never completes.
            other.network->serve(kServer + "page.pdf", {.length = kLoginPage.size(),
                                                        .headers = {{"Content-Type", "text/html"}},
                                                        .chunks = {{1000, kLoginPage}}});
            AddEntry(*w->ListView3, kServer + "page.pdf", "c", "pdf", folder, {});
            // Login settings for the completion handler; nothing serves site.test, so the login
            // never completes.
            w->Text1->setText(QStringLiteral("http://site.test/login"));
            w->Text2->setText(QStringLiteral("reader"));
            w->Text3->setText(QStringLiteral("pw"));
            w->Check2->setValue(true);
            // Index 2 means three slots, matching the wait for three running transfers below.
            w->Combo1->setListIndex(2);

            // -1 marks that `end()` has not run; the ASSERT_GE below catches a path that never
            // ended.
            double endedAt = -1;
            const auto end = [&] {
                endedAt = other.runtime.now();
                if (endProgram) {
                    other.forms.endProgram();
                } else {
                    other.dialogs.expectQuestion(
                        QStringLiteral("正在下载文件或者下载没有完成，要强制关闭窗口吗？"),
                        MessageAnswer::Yes);
                    EXPECT_TRUE(w->close());
                }
            };
            w->Command4->click();
            if (inLogin) {
                // At 5 s the page, which arrived at 1 s, has its login running, and the end lands
                // inside the login's wait.
                other.runtime.callAfter(5000, [&] {
                    ASSERT_TRUE(w->login.running());
                    end();
                });
                other.runtime.advance(5.5);
            } else {
                ASSERT_TRUE(
                    other.runtime.waitUntil([&] { return other.network->running() == 3; }, 5));
                // Half a second more puts retry.pdf past its refusal and between its two attempts.
                other.runtime.advance(0.5);
                end();
            }
            ASSERT_GE(endedAt, 0);
            // The login's waits ended at once.
            EXPECT_LT(other.runtime.now(), endedAt + 1);
            other.runtime.advance(1);
            EXPECT_EQ(other.network->running(), 0);
            // Nothing starts again: no second attempt, no new transfer.
            const qsizetype requests = other.network->requests().size();
            other.runtime.advance(400);
            EXPECT_EQ(other.network->requests().size(), requests);
            // A closed window goes once its loops have returned; at the program's end the
            // program itself does away with them.
            EXPECT_EQ(w.isNull(), !endProgram);
        }
    }
}

TEST_F(Scheduler, ALongListOfBadAddressesAndAFolderThatTakesNoFilesEndInDefinedStates) {
    const QString locked = app.temp.path() + QStringLiteral("/locked/");
    QDir().mkpath(locked);
    // Owner read and execute only, with no write permission, so the entry aimed at this folder
    // cannot create its file.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const FilePermissionsHonoured honoured;
    ListView& list = *window->ListView3;
    // a.pdf is served, so this entry can only fail because of its folder.
    AddEntry(list, kServer + "a.pdf", "a", "pdf", locked, {});
    AddEntry(list, "ftp://files.test/b.pdf", "b", "pdf", folder, {});
    // An address with a quote, a newline and 8192 characters, and an empty entry name.
    AddEntry(list, kServer + "quote\"d name\n" + QString(8192, u'z'), "", "pdf", folder, {});
    serve("a.pdf", FakeResponse::whole(kPdf));
    // 100000 unserved entries, to show that a long list neither stalls the stop nor gets worked
    // through within 3.5 s.
    for (int i = 0; i < 100000; ++i) {
        AddEntry(list, kServer + QStringLiteral("many/%1.pdf").arg(i), "m", "pdf", folder, {});
    }
    setSlots(6);
    window->Command4->click();
    app.runtime.advance(3.5);
    window->Command31->click();
    int waiting = 0;
    for (int position = 1; position <= list.count(); ++position) {
        waiting += entry(position).state() == EntryState::Waiting ? 1 : 0;
    }
    for (int position = 1; position <= 3; ++position) {
        EXPECT_EQ(entry(position).state(), EntryState::Failed) << position;
    }
    // Fewer than 30 of the 100000 entries left Waiting during the 3.5 s run.
    EXPECT_GT(waiting, 100000 - 30);
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    for (const QString& name : filesInFolder()) {
        // Whatever the long address produced, no file name is over 255 UTF-8 bytes.
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
    }
}

TEST(DownloadListOperations, RequeueDeletesOnlyTheEntrysOwnFileAndRotatesItsAddresses) {
    DownloadListFixture list;
    // An entry's addresses are joined by '|'.
    DownloadEntry own = list.add(QStringLiteral("http://a/1|http://b/1"), "own", "htm");
    DownloadEntry users = list.add(QStringLiteral("http://a/2|http://b/2"), "users", "pdf");
    // This text is `users`' addresses rotated, which is why `users` keeps its order below.
    list.add(QStringLiteral("http://b/2|http://a/2"), "other", "pdf");
    ASSERT_TRUE(WriteFile(list.dir() + "own.htm", "page"));
    // Only `own` is given an owned file. users.pdf belongs to no entry, so requeueing `users` must
    // leave it alone.
    own.setOwnedFile(list.dir() + "own.htm");
    ASSERT_TRUE(WriteFile(list.dir() + "users.pdf", "mine"));
    own.setState(EntryState::Done);
    users.setState(EntryState::Failed);

    RequeueEntry(own, false);
    RequeueEntry(users, false);

    EXPECT_FALSE(QFile::exists(list.dir() + "own.htm"));
    EXPECT_EQ(ReadFile(list.dir() + "users.pdf"), "mine");
    // The requeued owner of a file gets type xxx, while `users` keeps pdf.
    EXPECT_EQ(own.type(), QStringLiteral("xxx"));
    EXPECT_EQ(users.type(), QStringLiteral("pdf"));
    EXPECT_EQ(own.addresses(), QStringLiteral("http://b/1|http://a/1"));
    // The rotated text is another entry's key: the addresses stay.
    EXPECT_EQ(users.addresses(), QStringLiteral("http://a/2|http://b/2"));
    EXPECT_EQ(own.state(), EntryState::Waiting);
}

}  // namespace
