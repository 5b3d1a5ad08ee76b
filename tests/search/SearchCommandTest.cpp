/*
 * Tests the "search" command-line mode in two ways. Option parsing and TSV formatting are called
 * directly through SearchCommand::Parse and TsvText. The SearchCommandRun fixture starts the built
 * program as a child process against a FakeSearchEngine on the loopback address and checks its
 * exit code, standard output, standard error and written files. The fixture points the home and
 * XDG folders into a temporary directory, so any write to per-user settings shows up as a created
 * "user" folder. The engine's result count, page size, delay and verification trigger, set before
 * each run, decide the progress lines and totals each test expects.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <csignal>

#include "platform/controls/ListView.h"
#include "platform/runtime/QtRuntime.h"
#include "platform/text/Gbk.h"
#include "search/SearchCommand.h"
#include "support/FakeSearchEngine.h"
#include "support/WaitFor.h"

namespace {

using SearchCommand::Options;

// Passes an empty environment base by default, as if the environment variable were unset, and
// copies the reason out only when the caller gives a place for it, so tests that expect success
// need only the arguments.
std::optional<Options> parse(const QStringList& args, QString* error = nullptr,
                             const QString& environmentBase = QString()) {
    QString reason;
    auto options = SearchCommand::Parse(args, environmentBase, reason);
    if (error) {
        *error = reason;
    }
    return options;
}

// With a single keyword and nothing else, every type is on, there is no delay, the timeout is 10
// seconds, every flag is off and no save folder is set.
TEST(SearchCommandOptions, UnsetOptionsKeepTheWindowsStartValues) {
    const auto options = parse({"--keyword", "机器学习"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->keywords, "机器学习");
    // One flag per selectable type; the order is fixed by the parser and reused by the expectation
    // in the next test.
    EXPECT_EQ(options->types, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(options->delaySeconds, 0);
    EXPECT_EQ(options->timeoutSeconds, 10);
    EXPECT_FALSE(options->phrase || options->titleOnly || options->simplifiedChinese ||
                 options->keepUnknown || options->keepBlanks || options->keepSource);
    EXPECT_EQ(options->searchBase, "https://search.yahoo.com");
    EXPECT_TRUE(options->saveFolder.isEmpty());
}

TEST(SearchCommandOptions, EveryOptionReachesItsControl) {
    QTemporaryDir temp;
    const QString file = temp.filePath("groups.txt");
    QFile groups(file);
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte-order mark, has a blank CR LF line and LF-only endings, so
    // the parser must drop the mark and normalise the line breaks.
    groups.write(
        "\xEF\xBB\xBF"
        "a\r\n\r\nb c\nd\n");
    groups.close();
    const auto options = parse({"--keywords",
                                file,
                                "--keyword",
                                "e",
                                "--types",
                                "XLS, pdf",
                                "--delay",
                                "120",
                                "--timeout",
                                "10",
                                "--phrase",
                                "--title-only",
                                "--simplified-chinese",
                                "--keep-unknown",
                                "--keep-blanks",
                                "--keep-source",
                                "--current-markup",
                                "--search-base",
                                "http://127.0.0.1:9/",
                                "--export",
                                "x.txt",
                                "--tsv",
                                "x.tsv"});
    ASSERT_TRUE(options);
    // Each "\n" from the file becomes CR LF, including its trailing one after "d". The --keyword
    // value then follows one more CR LF, which is why an empty line sits between "d" and "e".
    EXPECT_EQ(options->keywords, "a\r\n\r\nb c\r\nd\r\n\r\ne");
    // "XLS, pdf" sets exactly two flags, so type names are matched without regard to case and a
    // space after the comma is tolerated.
    EXPECT_EQ(options->types, (std::array<bool, 5>{true, false, false, true, false}));
    // 120 is the top of the accepted delay range; 121 is refused in the bad-options test.
    EXPECT_EQ(options->delaySeconds, 120);
    EXPECT_TRUE(options->phrase && options->titleOnly && options->simplifiedChinese &&
                options->keepUnknown && options->keepBlanks && options->keepSource &&
                options->currentMarkup);
    // The trailing slash is dropped from the search base, so later URLs can be joined with "/"
    // without doubling it.
    EXPECT_EQ(options->searchBase, "http://127.0.0.1:9");
    EXPECT_EQ(options->exportFile, "x.txt");
    EXPECT_EQ(options->tsvFile, "x.tsv");
}

// An explicit --search-base beats the environment value, and either source loses its trailing
// slash.
TEST(SearchCommandOptions, TheSearchBaseComesFromTheOptionThenTheEnvironment) {
    EXPECT_EQ(parse({"--keyword", "a"}, nullptr, "http://127.0.0.1:7/")->searchBase,
              "http://127.0.0.1:7");
    EXPECT_EQ(parse({"--keyword", "a", "--search-base", "https://e.example"}, nullptr,
                    "http://127.0.0.1:7")
                  ->searchBase,
              "https://e.example");
    QString error;
    // An environment value without a scheme fails the whole parse, just as a bad option would.
    EXPECT_FALSE(parse({"--keyword", "a"}, &error, "127.0.0.1:7"));
    EXPECT_FALSE(error.isEmpty());
}

// Refused cases: no arguments at all; keywords that are only blank; a missing file; a file of
// bytes that are not valid text; a delay outside 0 to 120 or with a unit; a timeout outside 10 to
// 120; an unknown type; an empty type list; a non-HTTP scheme; an unknown option; and a stray
// positional argument.
TEST(SearchCommandOptions, BadOptionsAreRefusedWithAReason) {
    QTemporaryFile badKeywords;
    ASSERT_TRUE(badKeywords.open());
    badKeywords.write("a\n\xFF\xFF\n");
    badKeywords.close();
    const QList<QStringList> bad = {
        {},
        {"--keyword", "  ", "--keyword", ""},
        {"--keywords", "/no/such/file"},
        {"--keywords", badKeywords.fileName()},
        {"--keyword", "a", "--delay", "121"},
        {"--keyword", "a", "--delay", "-1"},
        {"--keyword", "a", "--delay", "5s"},
        {"--keyword", "a", "--timeout", "9"},
        {"--keyword", "a", "--timeout", "121"},
        {"--keyword", "a", "--types", "pdf,docx"},
        {"--keyword", "a", "--types", ","},
        {"--keyword", "a", "--search-base", "ftp://x"},
        {"--keyword", "a", "--frobnicate"},
        {"--keyword", "a", "stray"},
    };
    for (const QStringList& args : bad) {
        QString error;
        // The joined arguments are streamed with each failure so the failing case can be told
        // apart.
        EXPECT_FALSE(parse(args, &error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

// Tabs and CR or LF inside a field become single spaces, so "\r\n" leaves two spaces after "A".
// Fields are title, URL, sub-items 1 to 3 and the tag. A row without sub-items or tag still has
// all six fields, ending in empty ones.
TEST(SearchCommandOutput, TsvFieldsKeepToOneLineEach) {
    ListView list(nullptr, "ListView1");
    for (int column = 0; column < 4; ++column) {
        list.addColumn(QString::number(column));
    }
    ListRow* row = list.add("http://f.cn/a.pdf", "报告\tA\r\nB");
    list.setSubItem(row, 1, "pdf");
    list.setSubItem(row, 3, "/s/\n");
    list.setTag(row, "http://e/search?p=a b");
    list.add("http://f.cn/b.pdf", "二");
    EXPECT_EQ(SearchCommand::TsvText(list),
              "报告 A  B\thttp://f.cn/a.pdf\tpdf\t\t/s/ \thttp://e/search?p=a b\n"
              "二\thttp://f.cn/b.pdf\t\t\t\t\n");
}

// The program itself against the fake engine on 127.0.0.1.
class SearchCommandRun : public ::testing::Test {
  protected:
    // Twenty results per keyword and type at ten per page means two result pages per search unless
    // a test changes these.
    SearchCommandRun() {
        engine.setDefaultResultCount(20);
        engine.setResultsPerPage(10);
    }

    // The fake engine's base is always passed first; a later --search-base in args takes its
    // place. Output is read only after the wait, and a crash or kill returns -1, so it cannot pass
    // for an exit code.
    int run(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(ORVELLIN_PROGRAM,
                      QStringList{"search", "--search-base", engine.base()} + args);
        process.waitForFinished(60000);
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The home and per-user folders point into the test's own folder, so that a write shows.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.filePath("user"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("user/config"));
        environment.insert("XDG_DATA_HOME", home.filePath("user/data"));
        environment.insert("XDG_CACHE_HOME", home.filePath("user/cache"));
        // Removed so that a value in the tester's own environment cannot reach the child process.
        environment.remove("ORVELLIN_SEARCH_BASE");
        return environment;
    }

    // Paths are relative to the temporary folder; a missing file reads as empty, so the checks
    // fail on content instead of stopping the test.
    QByteArray read(const QString& name) {
        QFile file(home.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeSearchEngine engine;
    QTemporaryDir home;
    QString out;
    QString err;
};

TEST_F(SearchCommandRun, PrintsProgressWritesTheResultsAndTouchesNoSettings) {
    const QString folder = home.filePath("saved/deep");
    // The blank keyword " " is dropped, so only two groups appear in the progress lines.
    EXPECT_EQ(run({"--keyword", "甲", "--keyword", " ", "--keyword", "乙", "--types", "pdf,txt",
                   "--save-folder", folder, "--tsv", home.filePath("r.tsv"), "--export",
                   home.filePath("r.txt")}),
              0)
        << err.toStdString();
    // Ten kept results per group and type; 乙's "论文" documents are 甲's.
    EXPECT_EQ(out, "甲(pdf)\n甲(txt)\n乙(pdf)\n乙(txt)\n结果：36\n");
    const QByteArray tsv = read("r.tsv");
    EXPECT_FALSE(tsv.contains('\r'));
    const QStringList lines = QString::fromUtf8(tsv).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 36);
    const QStringList first = lines.first().split('\t');
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first.at(0), "甲研究报告1");
    EXPECT_EQ(first.at(1), engine.base() + "/files/pdf/甲-1.pdf");
    EXPECT_EQ(first.at(2), "pdf");
    // The fifth field is the save folder with a trailing "/", and the folder is created together
    // with its missing parent.
    EXPECT_EQ(first.at(4), folder + "/");
    EXPECT_TRUE(first.at(5).startsWith(engine.base() + "/search?"));
    EXPECT_TRUE(QDir(folder).exists());
    // The export holds the same entries in the same order, in GBK with CR LF.
    QString exported;
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        // Rebuilds the expected export from the TSV rows as title-【type】status followed by CR LF.
        exported += fields.at(0) + "-【" + fields.at(2) + "】" + fields.at(3) + "\r\n";
    }
    EXPECT_EQ(read("r.txt"), Gbk::encode(exported));
    // No settings, no SaveList.dat, no cache: nothing of the user's.
    EXPECT_FALSE(QDir(home.filePath("user")).exists());
}

TEST_F(SearchCommandRun, TheVerificationPageEndsTheRunWithItsOwnExitCode) {
    // Searches after the third one get the human-check page instead of results.
    engine.setVerificationAfter(3);
    // Results found before the check are still counted and printed before the run exits with 3.
    EXPECT_EQ(run({"--keyword", "甲", "--keyword", "乙", "--types", "pdf,doc"}), 3);
    // 甲's pdf pages and the first doc page; the fourth search meets the check.
    EXPECT_EQ(out, "甲(pdf)\n甲(doc)\n结果：15\n");
    EXPECT_TRUE(err.contains("human check"));
}

TEST_F(SearchCommandRun, BadOptionsAndUnwritableFilesEndWithTheirCodes) {
    // Missing keywords exit with 2, and the message points to the option that supplies them.
    EXPECT_EQ(run({"--delay", "3"}), 2);
    EXPECT_TRUE(err.contains("no keyword group"));
    EXPECT_TRUE(err.contains("--keywords <FILE>"));
    QFile blocker(home.filePath("file"));
    // An ordinary file named "file" makes "file/sub" impossible to create as a folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_EQ(run({"--keyword", "甲", "--save-folder", home.filePath("file/sub")}), 2);
    // Outputs that cannot be written are found before the first request.
    const int requests = engine.searchRequests();
    EXPECT_EQ(run({"--keyword", "甲", "--tsv", home.filePath("no/such/r.tsv")}), 2);
    EXPECT_TRUE(err.contains("no/such/r.tsv")) << err.toStdString();
    // The export target is an existing directory, which cannot be opened as a file.
    EXPECT_EQ(run({"--keyword", "甲", "--export", home.path()}), 2);
    EXPECT_EQ(engine.searchRequests(), requests);
    // No request of any kind reached the engine over these failing runs.
    EXPECT_TRUE(engine.requests().isEmpty());
    // Help exits with 0 and prints the usage text to standard output.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.startsWith("Usage: orvellin search [options]\n"));
    EXPECT_TRUE(out.contains("--simplified-chinese"));
}

TEST_F(SearchCommandRun, AKeywordFileInGbkIsSearchedAndSaidSo) {
    const QString file = home.filePath("groups.txt");
    QFile groups(file);
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    // A GBK file whose only separator is a lone CR still yields two groups, and standard error
    // reports the GBK encoding.
    groups.write(Gbk::encode(QStringLiteral("甲\r乙")));
    groups.close();
    EXPECT_EQ(run({"--keywords", file, "--types", "pdf"}), 0);
    EXPECT_TRUE(out.startsWith("甲(pdf)\n乙(pdf)\n")) << out.toStdString();
    EXPECT_TRUE(err.contains("GBK"));
}

TEST_F(SearchCommandRun, AnEngineThatCannotBeReachedIsNoEmptyResult) {
    // Nothing listens on port 1 of the loopback address (the last --search-base wins).
    EXPECT_EQ(run({"--search-base", "http://127.0.0.1:1", "--keyword", "甲", "--types", "pdf,doc"}),
              SearchCommand::kExitUnreachable);
    EXPECT_TRUE(err.contains("did not load")) << err.toStdString();
    EXPECT_TRUE(err.contains("refused")) << err.toStdString();
}

TEST_F(SearchCommandRun, PagesOfResultsTheRulesDoNotKnowAreCountedAndTheCurrentRulesReadThem) {
    // Results that link straight to their documents: today's markup.
    engine.setResults(
        "甲", "pdf",
        {{"报告一", "/files/pdf/a.pdf", false}, {"报告二", "/files/pdf/b.pdf", false}});
    EXPECT_EQ(run({"--keyword", "甲", "--types", "pdf"}), 0);
    // Without --current-markup the page is counted as unrecognised, 结果 stays at 0 and standard
    // error suggests the option; with it the same page yields both results.
    EXPECT_EQ(out, "甲(pdf)(结果未识别)\n结果：0\n结果未识别的页面：1\n");
    EXPECT_TRUE(err.contains("--current-markup"));
    EXPECT_EQ(run({"--keyword", "甲", "--types", "pdf", "--current-markup"}), 0);
    EXPECT_EQ(out, "甲(pdf)\n结果：2\n");
}

TEST_F(SearchCommandRun, TheTsvGrowsPageByPageAndAFailedWriteYieldsToTheCheck) {
    // Thirty results and a 300 ms delay per search page give the test time to act while the run is
    // still going.
    engine.setDefaultResultCount(30);
    engine.setSearchDelay(300);
    const QString tsv = home.filePath("r.tsv");
    QProcess process;
    process.setProcessEnvironment(environment());
    const QStringList args{"search",  "--search-base", engine.base(), "--keyword", "甲",
                           "--types", "pdf",           "--tsv",       tsv};
    process.start(ORVELLIN_PROGRAM, args);
    QtRuntime runtime;
    // The third page is asked for once the second is extracted: a killed run keeps the
    // results of both (five a page pass the rules).
    ASSERT_TRUE(waitFor(runtime, [&] { return engine.searchRequests() >= 3; }));
    // QProcess::kill ends the process at once with no cleanup, so what remains on disk is only
    // what was already written page by page.
    process.kill();
    process.waitForFinished();
    QFile part(tsv + ".part");
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    // The ".part" file holds the rows of the two extracted pages, and the final name is never
    // created.
    EXPECT_GE(part.readAll().count('\n'), 10);
    EXPECT_FALSE(QFile::exists(tsv));
    part.close();
    ASSERT_TRUE(part.remove());

    // A TSV that cannot be renamed into place at the end gives way to the check's code.
    engine.setVerificationAfter(engine.searchRequests() + 2);
    process.start(ORVELLIN_PROGRAM, args);
    ASSERT_TRUE(waitFor(runtime, [&] { return QFile::exists(tsv + ".part"); }));
    // A directory with a child now sits at the final TSV path, so the rename at the end cannot
    // replace it.
    ASSERT_TRUE(QDir().mkpath(tsv + "/in-the-way"));
    ASSERT_TRUE(process.waitForFinished(60000));
    // The write failure is reported on standard error, but the exit code is still the verification
    // one.
    EXPECT_EQ(process.exitCode(), SearchCommand::kExitVerification);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("cannot write"));
}

TEST_F(SearchCommandRun, DownloadFetchesEveryResultAndAFailedOneYieldsToTheCheck) {
    engine.setDefaultResultCount(10);
    // For 乙 one result points to a path the engine does not serve, so its download fails.
    engine.setResults(
        "乙", "pdf",
        {{"<b>乙</b> 报告", "/files/pdf/乙.pdf"}, {"<b>乙</b> 缺失", "/missing/乙.pdf"}});
    struct Case {
        QStringList keywords;
        bool check;  // the search after the first meets the verification page
        int code;
    };
    // 甲's documents all arrive, one of 乙's is missing, and then 丙 meets the check.
    const Case cases[] = {{{"甲"}, false, 0}, {{"乙"}, false, 1}, {{"乙", "丙"}, true, 3}};
    for (const Case& c : cases) {
        const QString folder = home.filePath(QStringLiteral("docs/%1").arg(c.code));
        // Zero is used when the case has no check; otherwise the check is met on the next search
        // request.
        engine.setVerificationAfter(c.check ? engine.searchRequests() + 1 : 0);
        QStringList args{"--types", "pdf", "--download", folder, "--tsv", home.filePath("r.tsv")};
        for (const QString& keyword : c.keywords) {
            args << "--keyword" << keyword;
        }
        EXPECT_EQ(run(args), c.code) << err.toStdString();

        const QStringList lines = QString::fromUtf8(read("r.tsv")).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        int arrived = 0;
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            // The status column shows 成功 for every row, including one whose download failed;
            // download outcomes appear only in standard output.
            EXPECT_EQ(fields.at(3), "成功");
            if (!fields.at(1).contains("/missing/")) {
                // Results on the engine's posing path are saved with ".htm" instead of ".pdf".
                const bool posing = fields.at(1).contains(FakeSearchEngine::kPosingPath);
                const QString name = fields.at(0) + (posing ? ".htm" : ".pdf");
                EXPECT_TRUE(QFile::exists(folder + '/' + name)) << name.toStdString();
                ++arrived;
            }
        }
        // Each arrived document prints one 完成 line and each missing one prints one 失败 line.
        EXPECT_EQ(out.count("\n完成\t"), arrived);
        EXPECT_EQ(out.count("\n失败\t"), lines.size() - arrived);
    }
    EXPECT_FALSE(QDir(home.filePath("user")).exists());
}

TEST_F(SearchCommandRun, ATerminationStopsTheBatchAndStillWritesTheResults) {
    // Every search page hangs, so the run is in its first page wait when the signal comes.
    engine.setSearchNeverCompletes(true);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(ORVELLIN_PROGRAM,
                  QStringList{"search", "--search-base", engine.base(), "--keyword", "甲",
                              "--types", "pdf,doc", "--tsv", home.filePath("r.tsv")});
    ASSERT_TRUE(process.waitForStarted());
    QtRuntime runtime;
    ASSERT_TRUE(waitFor(runtime, [&] { return engine.searchRequests() > 0; }));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(30000));
    // Held replies are released only after the process has exited, so the stop could not have come
    // from a completed page.
    engine.releaseHeld();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The run catches the signal, exits normally with 128 plus the signal number, and still writes
    // the TSV file.
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    // The stop came during pdf: doc is never searched.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), "甲(pdf)\n结果：0\n");
    EXPECT_TRUE(QFile::exists(home.filePath("r.tsv")));
}

}  // namespace
