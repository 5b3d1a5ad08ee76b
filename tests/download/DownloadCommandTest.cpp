// `orvellin download`: its options and list reading, and the program itself against the
// file server.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "DownloadTestSupport.h"
#include "download/DownloadCommand.h"
#include "platform/runtime/QtRuntime.h"
#include "support/FaultFileServer.h"
#include "support/LoginSite.h"
#include "support/WaitFor.h"

namespace {

using DownloadCommand::Retry;

TEST(DownloadCommandOptions, OptionsReachTheirValuesAndBadOnesAreRefused) {
    QString error;
    const auto options = DownloadCommand::Parse({"--list",
                                                 "l.txt",
                                                 "--folder",
                                                 "f",
                                                 "--method",
                                                 "1",
                                                 "--proxy",
                                                 "proxy.example:3128",
                                                 "--slots",
                                                 "6",
                                                 "--pause",
                                                 "600",
                                                 "--max-size",
                                                 "0",
                                                 "--same-name",
                                                 "skip",
                                                 "--retry",
                                                 "both",
                                                 "--retry-rounds",
                                                 "0",
                                                 "--stop-after-failures",
                                                 "--tsv",
                                                 "t.tsv"},
                                                error);
    ASSERT_TRUE(options) << error.toStdString();
    // The proxy "host:port" is split at the colon into host and port.
    EXPECT_EQ(options->method, 1);
    EXPECT_EQ(options->proxyHost, "proxy.example");
    EXPECT_EQ(options->proxyPort, "3128");
    EXPECT_EQ(options->slots, 6);
    EXPECT_EQ(options->pauseSeconds, 600);
    EXPECT_EQ(options->maxSizeMB, 0);
    EXPECT_EQ(options->sameName, DuplicatePolicy::Skip);
    EXPECT_EQ(options->retry, Retry::Both);
    // --retry-rounds 0 must give 0, not the default of 3 checked below.
    EXPECT_EQ(options->retryRounds, 0);
    EXPECT_TRUE(options->stopAfterFailures);

    const auto defaults = DownloadCommand::Parse({"--list", "l.txt"}, error);
    ASSERT_TRUE(defaults);
    // Without these options the slots, the pause, the size limit and the same-name rule all test
    // false.
    EXPECT_FALSE(defaults->slots || defaults->pauseSeconds || defaults->maxSizeMB ||
                 defaults->sameName);
    EXPECT_EQ(defaults->retry, Retry::None);
    EXPECT_EQ(defaults->retryRounds, 3);

    // The password: the file's first line, else the environment's; a typed login address.
    const QTemporaryDir dir;
    const QString passwordFile = dir.filePath("pw");
    // Only the file's first line is the password; the lines after it are ignored.
    ASSERT_TRUE(WriteFile(passwordFile, "s3cret\nsecond line\n"));
    const QStringList login{"--list",    "l", "--login-url", "www.site.example/login",
                            "--account", "a"};
    const auto fromFile =
        DownloadCommand::Parse(login + QStringList{"--password-file", passwordFile}, error, "env");
    ASSERT_TRUE(fromFile) << error.toStdString();
    EXPECT_EQ(fromFile->password, "s3cret");
    // Without --password-file the third argument, the environment's value, becomes the password.
    EXPECT_EQ(DownloadCommand::Parse(login, error, "env")->password, "env");

    // Each case is refused: no list, 7 slots, method 3, a proxy without a port, the proxy accepted
    // above with --method 1 given alone, an account without a login address, login cases without a
    // password source or mixing --ip-login with an account, an ftp login address, a missing
    // password file, a negative pause, unknown same-name or retry words, and a stray argument.
    const QStringList bad[] = {
        {},
        {"--list", "l", "--slots", "7"},
        {"--list", "l", "--method", "3"},
        {"--list", "l", "--proxy", "host-without-port"},
        {"--list", "l", "--proxy", "proxy.example:3128"},
        {"--list", "l", "--account", "a"},
        {"--list", "l", "--login-url", "http://x/login", "--account", "a"},
        {"--list", "l", "--login-url", "http://x/l", "--ip-login", "--account", "a"},
        {"--list", "l", "--login-url", "ftp://x/login", "--ip-login"},
        {"--list", "l", "--login-url", "http://x/l", "--account", "a", "--password-file",
         dir.filePath("missing")},
        {"--list", "l", "--pause", "-1"},
        {"--list", "l", "--same-name", "keep"},
        {"--list", "l", "--retry", "all"},
        {"--list", "l", "extra"}};
    for (const QStringList& args : bad) {
        // The arguments are printed with a failure, to show which case was accepted.
        EXPECT_FALSE(DownloadCommand::Parse(args, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DownloadCommandList, AddressLinesAndSearchResultLinesBothBecomeDocuments) {
    // A CRLF line ending is dropped, and blank or space-only lines give no document; a bare
    // address takes its type from the path's extension, lowercased and without the query; a
    // tab-separated line gives title, link, type, folder and source page by position, its fourth
    // field not being checked here.
    const QList<DownloadCommand::Document> documents = DownloadCommand::ReadDocuments(
        "http://a.example/x/Report.PDF?from=list\r\n"
        "\n"
        "  \n"
        "标题\thttp://b.example/y\tdoc\t成功\t/tmp/d/\thttp://engine/search?p=1\n"
        "http://c.example/noext\n");
    ASSERT_EQ(documents.size(), 3);
    EXPECT_EQ(documents[0].link, "http://a.example/x/Report.PDF?from=list");
    EXPECT_EQ(documents[0].type, "pdf");
    EXPECT_TRUE(documents[0].title.isEmpty());
    EXPECT_EQ(documents[1].title, "标题");
    EXPECT_EQ(documents[1].link, "http://b.example/y");
    EXPECT_EQ(documents[1].type, "doc");
    EXPECT_EQ(documents[1].folder, "/tmp/d/");
    EXPECT_EQ(documents[1].sourcePage, "http://engine/search?p=1");
    EXPECT_EQ(documents[2].type, "");
}

class DownloadCommandRun : public ::testing::Test {
  protected:
    int run(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(ORVELLIN_PROGRAM, QStringList{"download"} + args);
        // Waits up to two minutes, then kills the program; a crash or kill gives -1 in place of an
        // exit code.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The per-user folders point into the test's own folder, so that a write shows.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.filePath("user"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("user/config"));
        environment.insert("XDG_DATA_HOME", home.filePath("user/data"));
        environment.insert("XDG_CACHE_HOME", home.filePath("user/cache"));
        return environment;
    }
    // What the run over `lines` leaves: one Done for each good document, every state in
    // the TSV, the files only in the folder.
    void checkRun(const QStringList& lines, const QString& folder, const QString& tsv,
                  const QStringList& expected);
    // Runs with `args` and a TSV, sends SIGTERM once `ready` holds, and gives the fields
    // of the TSV that the stopped run still writes.
    QStringList terminatedWhen(const QStringList& args, const std::function<bool()>& ready) {
        QProcess process;
        process.setProcessEnvironment(environment());
        // The TSV lies in the test folder, where it is read once the process has ended.
        process.start(ORVELLIN_PROGRAM, QStringList{"download"} + args +
                                            QStringList{"--tsv", home.filePath("r.tsv")});
        EXPECT_TRUE(process.waitForStarted());
        QtRuntime runtime;
        // A timeout is recorded as a failure, but the termination still happens.
        EXPECT_TRUE(waitFor(runtime, ready));
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Exit code 143 (128 + SIGTERM) after a normal exit: the program handled the signal and
        // ended by itself.
        EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
        // The fields of the TSV's one row; checkRun expects eight.
        return QString::fromUtf8(ReadFile(home.filePath("r.tsv"))).split('\t');
    }
    QString list(const QStringList& lines) {
        const QString path = home.filePath("list.txt");
        // Lines are joined by "\n", with no newline after the last one.
        EXPECT_TRUE(WriteFile(path, lines.join('\n').toUtf8()));
        return path;
    }

    FaultFileServer server;
    QTemporaryDir home;
    QString out;
    QString err;
};

TEST_F(DownloadCommandRun, EveryLineEndsInAStateAndNothingIsWrittenOutsideTheFolder) {
    const QString folder = home.filePath("files");
    const QString tsv = home.filePath("r.tsv");
    // Two addresses the server answers with content, a 404, an unsupported scheme, a path with
    // quotes and "..", and a name of 8192 characters: only the first two may leave files.
    const QStringList lines{server.url("/known.pdf"),
                            server.url("/login.pdf"),
                            server.url("/404.pdf"),
                            "ftp://127.0.0.1/x.pdf",
                            "http://127.0.0.1:9/a \"quoted\" name/../../x.pdf",
                            "http://127.0.0.1:9/" + QString(8192, 'z') + ".pdf"};
    // Six slots; a run with failed documents ends with code 1.
    EXPECT_EQ(run({"--list", list(lines), "--folder", folder, "--slots", "6", "--tsv", tsv}), 1)
        << err.toStdString();
    checkRun(lines, folder, tsv, {"Done", "Done", "Failed", "Failed", "Failed", "Failed"});
    // The same list over one connection: it keeps the error page as a web page.
    QDir(folder).removeRecursively();
    // With --method 1 the 404's error page is saved as 404.htm, so that line turns Done while the
    // other failures keep the exit code at 1.
    EXPECT_EQ(run({"--list", list(lines), "--folder", folder, "--method", "1", "--tsv", tsv}), 1)
        << err.toStdString();
    checkRun(lines, folder, tsv, {"Done", "Done", "Done", "Failed", "Failed", "Failed"});
    EXPECT_EQ(ReadFile(folder + "/404.htm"), FaultFileServer::errorPage());
}

void DownloadCommandRun::checkRun(const QStringList& lines, const QString& folder,
                                  const QString& tsv, const QStringList& expected) {
    // One TSV row per list line, empty lines dropped; field 5 is the folder with a trailing "/",
    // and field 6 is the state.
    const QStringList rows = QString::fromUtf8(ReadFile(tsv)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), lines.size());
    QStringList states;
    for (const QString& row : rows) {
        const QStringList fields = row.split('\t');
        ASSERT_EQ(fields.size(), 8);
        EXPECT_EQ(fields[5], folder + "/");
        states.append(fields[6]);
    }
    EXPECT_EQ(states, expected);
    // With either method known.pdf holds the document, and the login page is kept as login.htm.
    EXPECT_EQ(ReadFile(folder + "/known.pdf"), FaultFileServer::document());
    EXPECT_EQ(ReadFile(folder + "/login.htm"), FaultFileServer::loginPage());
    const auto done = expected.count("Done");
    const auto failed = expected.count("Failed");
    // Each document prints one status line, "完成" for Done or "失败" for Failed, and the summary must
    // show the same counts with none running or waiting.
    EXPECT_EQ(out.count("完成\t"), done);
    EXPECT_EQ(out.count("失败\t"), failed);
    EXPECT_TRUE(out.contains(
        QStringLiteral("总数:6 正在下载:0 等待:0 已完成:%1 失败:%2").arg(done).arg(failed)))
        << out.toStdString();
    // Only the folder and the list: no settings, no cue files.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"files", "list.txt", "r.tsv"}));
}

TEST_F(DownloadCommandRun, ALoginBeforeTheRunLetsTheMembersDocumentThrough) {
    const LoginSite site;
    const QString folder = home.filePath("files");
    const QString address = site.url("/docs/members.pdf");
    // The password comes from the environment, never from the command line.
    qputenv("ORVELLIN_PASSWORD", LoginSite::kPassword);
    const QStringList logins[] = {
        {"--login-url", site.url("/login"), "--account", LoginSite::kAccount},
        {"--login-url", site.url("/ip"), "--ip-login"},
    };
    // Once with an account and password, once with an IP login; each must log in exactly once
    // before the member document is saved.
    for (const QStringList& login : logins) {
        SCOPED_TRACE(login.join(' ').toStdString());
        QDir(folder).removeRecursively();
        const int before = site.logins();
        EXPECT_EQ(run(QStringList{"--list", list({address}), "--folder", folder} + login), 0)
            << err.toStdString();
        EXPECT_EQ(site.logins(), before + 1);
        EXPECT_EQ(ReadFile(folder + "/members.pdf"), LoginSite::document());
    }
    // The variable belongs to the whole test process, so it is removed at the end.
    qunsetenv("ORVELLIN_PASSWORD");
}

TEST_F(DownloadCommandRun, RetryRoundsEndEvenWhenTheEntryFailsEveryTime) {
    // --retry failed with two rounds on an address that always gives 404: the run must still end,
    // with code 1.
    EXPECT_EQ(run({"--list", list({server.url("/404.pdf")}), "--folder", home.filePath("files"),
                   "--retry", "failed", "--retry-rounds", "2"}),
              1)
        << err.toStdString();
    // The first download and two more.
    EXPECT_EQ(out.count(QStringLiteral("失败\t")), 3) << out.toStdString();
}

TEST_F(DownloadCommandRun, BadOptionsEndWithTheirCodeBeforeAnythingIsFetched) {
    // A list that cannot be read and a TSV in a folder that does not exist both end with code 2;
    // --help ends with 0 and prints the usage line first.
    EXPECT_EQ(run({"--list", home.filePath("missing.txt")}), 2);
    EXPECT_TRUE(err.contains("cannot read the list"));
    EXPECT_EQ(
        run({"--list", list({server.url("/known.pdf")}), "--tsv", home.filePath("no/such/r.tsv")}),
        2);
    EXPECT_TRUE(err.contains("cannot write"));
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.startsWith("Usage: orvellin download --list FILE [options]\n"));
}

TEST_F(DownloadCommandRun, ATerminationDuringTheLoginEndsItAndDownloadsNothing) {
    const LoginSite site;
    const QString folder = home.filePath("files");
    const QStringList fields =
        terminatedWhen({"--list", list({server.url("/known.pdf")}), "--folder", folder,
                        "--login-url", site.url("/never"), "--ip-login", "--retry", "both"},
                       [&] { return site.unansweredRequests() == 1; });
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[6], "Waiting");
    // The document stays Waiting, and no file, hidden or not, is left in the folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DownloadCommandRun, ATerminationStopsTheTransfersAndStillWritesTheList) {
    const QString folder = home.filePath("files");
    const QStringList fields = terminatedWhen(
        {"--list", list({server.url("/huge.pdf")}), "--folder", folder, "--max-size", "100"},
        [&] { return QFile::exists(folder + "/huge.pdf"); });
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[6], "Failed");
    // The state is Failed, and huge.pdf is the only entry left, with no hidden file beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"huge.pdf"}));
}

}  // namespace
