/*
 * Implements the download command: it reads command-line options into Options, loads the document
 * list (plain addresses or six-field TSV lines) and drives a headless fFileDownload window through
 * the same controls and list a user would fill. Run checks the options, the list file, the TSV
 * target and the folder before any download, and the first failure ends with exit code
 * kExitBadOptions. It then loads the window in a HeadlessSession, sets its controls, adds the
 * documents, logs in when asked and runs until idle. After that it repeats runs on requeued
 * entries. A StopSignals handler asks the runtime to quit, and each later step checks whether a
 * signal was caught. The exit code comes from the run's completion, a caught signal and the TSV
 * write.
 */
#include "download/DownloadCommand.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include "app/ConfigReaders.h"
#include "app/HeadlessSession.h"
#include "download/DownloadEntry.h"
#include "download/DownloadList.h"
#include "download/DownloadListOperations.h"
#include "download/DownloadRun.h"
#include "download/EntryNaming.h"
#include "download/NumberedNames.h"
#include "download/fFileDownload.h"
#include "platform/runtime/StopSignals.h"
#include "sys/FileSystem.h"
#include "sys/ListHelpers.h"

namespace DownloadCommand {

namespace {

// Upper bound of --pause. setControls uses the seconds directly as Combo2's list index, so 30
// seconds selects index 30.
constexpr int kLongestPause = 600;
// A list line with exactly this many tab-separated fields is read as TSV. A line with any other
// count is taken as one plain address.
constexpr int kTsvFields = 6;

const QCommandLineOption kList(QStringLiteral("list"),
                               QStringLiteral("The documents: one address per line, or the TSV "
                                              "that `orvellin search --tsv` writes."),
                               QStringLiteral("FILE"));
const QCommandLineOption kFolder(QStringLiteral("folder"),
                                 QStringLiteral("The folder for every document (made when "
                                                "missing; default: the TSV's folder, else the "
                                                "current one)."),
                                 QStringLiteral("DIR"));
const QCommandLineOption kMethod(QStringLiteral("method"),
                                 QStringLiteral("1: one transfer at a time over one connection "
                                                "(with --proxy); 2: parallel slots (default)."),
                                 QStringLiteral("N"));
const QCommandLineOption kProxy(QStringLiteral("proxy"),
                                QStringLiteral("An HTTP proxy for method 1."),
                                QStringLiteral("HOST:PORT"));
const QCommandLineOption kLoginUrl(QStringLiteral("login-url"),
                                   QStringLiteral("Log in on this page before the run and again "
                                                  "whenever a download brings a web page."),
                                   QStringLiteral("URL"));
const QCommandLineOption kAccount(QStringLiteral("account"),
                                  QStringLiteral("The login's account; its password comes from "
                                                 "--password-file or ORVELLIN_PASSWORD."),
                                  QStringLiteral("NAME"));
const QCommandLineOption kPasswordFile(QStringLiteral("password-file"),
                                       QStringLiteral("A file whose first line is the password."),
                                       QStringLiteral("FILE"));
const QCommandLineOption kIpLogin(QStringLiteral("ip-login"),
                                  QStringLiteral("Log in by address: no account."));
const QCommandLineOption kSlots(QStringLiteral("slots"),
                                QStringLiteral("Parallel transfers, 1 to 6 (default 3)."),
                                QStringLiteral("N"));
const QCommandLineOption kPause(QStringLiteral("pause"),
                                QStringLiteral("Seconds between two transfers, 0 to 600 "
                                               "(default 0)."),
                                QStringLiteral("S"));
const QCommandLineOption kMaxSize(QStringLiteral("max-size"),
                                  QStringLiteral("Skip files larger than this many MB "
                                                 "(default 10)."),
                                  QStringLiteral("MB"));
const QCommandLineOption kSameName(QStringLiteral("same-name"),
                                   QStringLiteral("When a file of the name exists: skip, "
                                                  "overwrite or rename (default rename)."),
                                   QStringLiteral("RULE"));
const QCommandLineOption kRetry(QStringLiteral("retry"),
                                QStringLiteral("Download again: failed, pages (entries that "
                                               "turned out web pages) or both."),
                                QStringLiteral("WHAT"));
const QCommandLineOption kRetryRounds(QStringLiteral("retry-rounds"),
                                      QStringLiteral("How many times to download again "
                                                     "(default 3)."),
                                      QStringLiteral("N"));
const QCommandLineOption kStopAfterFailures(
    QStringLiteral("stop-after-failures"),
    QStringLiteral("Stop when 5 or more downloads failed or are web pages."));
const QCommandLineOption kTsv(QStringLiteral("tsv"),
                              QStringLiteral("Write the final list tab-separated (UTF-8)."),
                              QStringLiteral("FILE"));

// Parse and Usage both call this, so the help text lists exactly the options that parsing accepts.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Downloads every document of a list as the download window does, on parallel "
        "slots or over one connection.\nExit: 0 every entry done, 1 otherwise, 2 bad options, 128 "
        "plus the "
        "signal when stopped by SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addOptions({kList, kFolder, kMethod, kProxy, kLoginUrl, kAccount, kPasswordFile,
                       kIpLogin, kSlots, kPause, kMaxSize, kSameName, kRetry, kRetryRounds,
                       kStopAfterFailures, kTsv});
}

// A whole-number option within its range; false with the reason otherwise.
bool readNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int low,
                int high, std::optional<int>& value, QString& error) {
    // An option that is not given succeeds and leaves `value` empty, so the caller's defaults and
    // the window's stored settings stay in force.
    if (!parser.isSet(option)) {
        return true;
    }
    // `value` is reset to empty on a bad number. For example, --slots 7 with the range 1 to 6
    // gives "--slots must be a whole number from 1 to 6", because the option's first name is
    // "slots".
    value = ConfigReaders::wholeNumberIn(parser.value(option), low, high);
    if (!value) {
        error = QStringLiteral("--%1 must be a whole number from %2 to %3")
                    .arg(option.names().constFirst())
                    .arg(low)
                    .arg(high);
    }
    return value.has_value();
}

// Only exact lowercase words are accepted, and any other word fails with its own message. An
// option that is not given leaves its field as Options declares it.
bool readChoices(const QCommandLineParser& parser, Options& options, QString& error) {
    if (parser.isSet(kSameName)) {
        const QString rule = parser.value(kSameName);
        if (rule == u"skip") {
            options.sameName = DuplicatePolicy::Skip;
        } else if (rule == u"overwrite") {
            options.sameName = DuplicatePolicy::Overwrite;
        } else if (rule == u"rename") {
            options.sameName = DuplicatePolicy::Rename;
        } else {
            error = QStringLiteral("--same-name must be skip, overwrite or rename");
            return false;
        }
    }
    if (parser.isSet(kRetry)) {
        const QString what = parser.value(kRetry);
        if (what == u"failed") {
            options.retry = Retry::Failed;
        } else if (what == u"pages") {
            options.retry = Retry::Pages;
        } else if (what == u"both") {
            options.retry = Retry::Both;
        } else {
            error = QStringLiteral("--retry must be failed, pages or both");
            return false;
        }
    }
    return true;
}

// A file the run can write at its end: its folder exists and takes new files.
bool writable(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // A file that already exists must itself be writable, and a missing one only needs a writable
    // folder. Run checks this before any download, so a bad path is reported as a bad option and
    // not after the whole run.
    return folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable());
}

// Gives the state words for the TSV's state column. A state value not named in the switch gives an
// empty word.
QString stateWord(EntryState state) {
    switch (state) {
        case EntryState::Waiting:
            return QStringLiteral("Waiting");
        case EntryState::Downloading:
            return QStringLiteral("Downloading");
        case EntryState::Done:
            return QStringLiteral("Done");
        case EntryState::Failed:
            return QStringLiteral("Failed");
    }
    return {};
}

// Only options that were given change the window or Config, so anything left out keeps the
// session's loaded settings. Check5 is the one exception: it is always set, so it is cleared when
// --stop-after-failures is absent.
void setControls(fFileDownload& window, const Options& options, Config& config) {
    if (options.method) {
        config.downloadMethod = int16_t(*options.method);
        window.ApplyDownloadMethod(*options.method);
    }
    if (!options.proxyHost.isEmpty()) {
        config.proxyEnabled = 1;
        config.proxyHost = options.proxyHost;
        config.proxyPort = options.proxyPort;
    }
    if (options.slots) {
        // Combo1 is indexed from 0, so --slots 3 selects index 2.
        window.Combo1->setListIndex(*options.slots - 1);
    }
    if (options.pauseSeconds) {
        window.Combo2->setListIndex(*options.pauseSeconds);
    }
    if (options.maxSizeMB) {
        config.maxFileSizeMB = *options.maxSizeMB;
    }
    if (options.sameName) {
        // The policy's numeric value picks the button, so the order Option1, Option2, Option3 must
        // match DuplicatePolicy's order of values.
        OptionButton* const rules[] = {window.Option1, window.Option2, window.Option3};
        rules[int(*options.sameName)]->setValue(true);
    }
    window.Check5->setValue(options.stopAfterFailures);
    // The login controls are touched only with a login address. Option5 is chosen for a login by
    // address and Option4 for an account login.
    if (!options.loginUrl.isEmpty()) {
        window.Text1->setText(options.loginUrl);
        window.Text2->setText(options.account);
        window.Text3->setText(options.password);
        (options.ipLogin ? window.Option5 : window.Option4)->setValue(true);
        window.Check2->setValue(true);
    }
}

// `folder` wins over the documents' own; without either, the current folder.
void addDocuments(fFileDownload& window, const QList<Document>& documents, const QString& folder) {
    ListView& list = *window.ListView3;
    const QString current = WithTrailingSlash(QDir::currentPath());
    // The list is hidden while rows are added, then given back its earlier visibility instead of
    // being forced visible.
    const bool shown = list.visible();
    list.setVisible(false);
    for (const Document& document : documents) {
        // For example, with no --folder, a TSV document whose own folder is empty falls back to
        // the current folder with a trailing slash.
        const QString target = !folder.isEmpty()            ? folder
                               : !document.folder.isEmpty() ? document.folder
                                                            : current;
        AddFoundDocument(list, document.link, document.title, document.type, target,
                         document.sourcePage, document.title.isEmpty());
    }
    list.setVisible(shown);
}

// Puts the entries of the retry choice back in the queue; false when there were none.
// (An entry that failed before any byte arrived still counts as not downloaded: the
// states tell what was put back.)
bool requeue(ListView& list, Retry retry) {
    // The result compares the number of Waiting entries before and after requeuing. With 2 waiting
    // and 3 failed entries put back, 5 > 2 gives true. When nothing was put back the result is
    // false, which ends Run's retry loop.
    const auto waiting = [&list] { return CountByState(list)[size_t(EntryState::Waiting)]; };
    const int waitingBefore = waiting();
    if (retry == Retry::Failed || retry == Retry::Both) {
        RequeueEntries(list, RequeueChoice::Failed);
    }
    if (retry == Retry::Pages || retry == Retry::Both) {
        RequeueEntries(list, RequeueChoice::WebPages);
    }
    return waiting() > waitingBefore;
}

}  // namespace

// Rebuilds the help text with the same options as Parse.
QString Usage() {
    QCommandLineParser parser;
    describe(parser);
    // The parser names the program as it was started; the command has its own usage line.
    return QStringLiteral("Usage: orvellin download --list FILE [options]\n") +
           parser.helpText().section(u'\n', 1);
}

// The login options; false with the reason when they do not make a login.
bool readLogin(const QCommandLineParser& parser, const QString& environmentPassword,
               Options& options, QString& error) {
    // Every login field is read even when no login address is given, so stray login options can be
    // reported below.
    options.loginUrl = parser.value(kLoginUrl).trimmed();
    options.account = parser.value(kAccount).trimmed();
    options.ipLogin = parser.isSet(kIpLogin);
    if (parser.isSet(kPasswordFile)) {
        QFile file(parser.value(kPasswordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the password file %1").arg(file.fileName());
            return false;
        }
        // Only the first line of the password file counts, decoded as UTF-8 and with surrounding
        // blanks removed.
        options.password = QString::fromUtf8(file.readLine()).trimmed();
    } else {
        options.password = environmentPassword.trimmed();
    }
    // A password file alone counts as giving an account, so --ip-login together with
    // --password-file is rejected.
    const bool accountGiven = !options.account.isEmpty() || parser.isSet(kPasswordFile);
    if (options.loginUrl.isEmpty()) {
        if (accountGiven || options.ipLogin) {
            error = QStringLiteral("--account, --password-file and --ip-login need --login-url");
            return false;
        }
        return true;
    }
    // fromUserInput gives a bare host name the http scheme, so such an address passes this check.
    const QString scheme = QUrl::fromUserInput(options.loginUrl).scheme();
    if (scheme != u"http" && scheme != u"https") {
        error = QStringLiteral("--login-url must be a web address (http or https)");
        return false;
    }
    // The conditional operator binds looser than ||. A login by address therefore fails when any
    // account was given, and an account login fails when either the account or the password is
    // empty.
    if (options.ipLogin ? accountGiven : options.account.isEmpty() || options.password.isEmpty()) {
        error = QStringLiteral(
            "--login-url needs --account with a password (--password-file or "
            "ORVELLIN_PASSWORD), or --ip-login alone");
        return false;
    }
    return true;
}

std::optional<Options> Parse(const QStringList& args, QString& error,
                             const QString& environmentPassword) {
    QCommandLineParser parser;
    describe(parser);
    // The parser treats the first item as the program name, so one is put in front of the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("orvellin download")} + args)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    if (!parser.isSet(kList)) {
        error = QStringLiteral("no list: give --list FILE");
        return std::nullopt;
    }
    Options options;
    std::optional<int> rounds;
    // The checks stop at the first failure, whose message stays in `error`. The retry rounds go
    // into a local optional because Options keeps a plain default.
    if (!readNumber(parser, kMethod, 1, 2, options.method, error) ||
        !readNumber(parser, kSlots, 1, 6, options.slots, error) ||
        !readNumber(parser, kPause, 0, kLongestPause, options.pauseSeconds, error) ||
        !readNumber(parser, kMaxSize, 0, INT32_MAX, options.maxSizeMB, error) ||
        !readNumber(parser, kRetryRounds, 0, 100, rounds, error) ||
        !readChoices(parser, options, error)) {
        return std::nullopt;
    }
    options.retryRounds = rounds.value_or(options.retryRounds);
    if (parser.isSet(kProxy)) {
        const QString proxy = parser.value(kProxy).trimmed();
        // The address is split at the last colon. "proxy:8080" gives host "proxy" and port "8080".
        // With no colon the index is -1, and with ":8080" it is 0; both are rejected below.
        const qsizetype colon = proxy.lastIndexOf(u':');
        options.proxyHost = proxy.left(colon);
        options.proxyPort = proxy.mid(colon + 1);
        if (colon <= 0 || !ConfigReaders::wholeNumberIn(options.proxyPort, 1, 65535)) {
            error = QStringLiteral("--proxy must be HOST:PORT with a port from 1 to 65535");
            return std::nullopt;
        }
        // The parallel slots never go through a proxy: it would be ignored.
        if (options.method != 1) {
            error = QStringLiteral("--proxy needs --method 1");
            return std::nullopt;
        }
    }
    if (!readLogin(parser, environmentPassword, options, error)) {
        return std::nullopt;
    }
    options.listFile = parser.value(kList);
    options.folder = parser.value(kFolder);
    options.stopAfterFailures = parser.isSet(kStopAfterFailures);
    options.tsvFile = parser.value(kTsv);
    return options;
}

// Lines may end in CRLF or LF. Blank lines add nothing. TSV lines take their fields by fixed
// position, and field 3 is not read.
QList<Document> ReadDocuments(const QString& text) {
    QList<Document> documents;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() == kTsvFields) {
            documents.append({fields[1].trimmed(), fields[0], fields[2].trimmed(), fields[4],
                              fields[5].trimmed()});
        } else if (!line.trimmed().isEmpty()) {
            const QString link = line.trimmed();
            // The type is the extension of the address's path, without its query.
            const QUrl url(link);
            QString base;
            const QString type =
                SplitFileName(FileNameOf(url.isValid() ? url.path() : link, false), base);
            documents.append({link, QString(), type.toLower(), QString(), QString()});
        }
    }
    return documents;
}

// Writes one line per entry in the list's current order. List positions start at 1.
QString TsvText(ListView& list) {
    QString text;
    for (int position = 1; position <= list.count(); ++position) {
        const DownloadEntry entry(list, list.at(position));
        text += TsvLine({entry.name(), entry.type(), entry.sizeText(), entry.receivedText(),
                         entry.progressText(), entry.folder(), stateWord(entry.state()),
                         entry.addresses()});
    }
    return text;
}

int Run(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Help is answered before parsing, so it works even when --list is missing.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Usage();
        return kExitDone;
    }
    QString error;
    std::optional<Options> options = Parse(args, error, qEnvironmentVariable("ORVELLIN_PASSWORD"));
    // The file object exists even after a failed parse, so the checks below can chain. Each check
    // runs only while `options` is still set, and the first error is the one reported.
    QFile list(options ? options->listFile : QString());
    if (options && !list.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the list %1").arg(options->listFile);
        options.reset();
    }
    if (options && !options->tsvFile.isEmpty() && !writable(options->tsvFile)) {
        error = QStringLiteral("cannot write %1").arg(options->tsvFile);
        options.reset();
    }
    if (options && !options->folder.isEmpty()) {
        const QString asked = options->folder;
        TerminalDialogs dialogs(err);
        // The folder is created through terminal dialogs that write to `err`. An empty result
        // means it could not be made.
        options->folder = CreateFolderAsAsked(asked, dialogs);
        if (options->folder.isEmpty()) {
            error = QStringLiteral("cannot make the folder %1").arg(asked);
            options.reset();
        }
    }
    if (!options) {
        err << "orvellin download: " << error << "\n\n" << Usage();
        return kExitBadOptions;
    }
    // The list is decoded as UTF-8.
    const QList<Document> documents = ReadDocuments(QString::fromUtf8(list.readAll()));

    HeadlessSession session(QString(), err);
    fFileDownload& window = *session.loadWindow<fFileDownload>();
    setControls(window, *options, session.config());
    addDocuments(window, documents, options->folder);
    DownloadRun run(window, session.runtime(), out, err);
    // A signal ends the program: the window stops its downloads, and every wait (the web
    // login's too, before the run or inside it) ends at once.
    const StopSignals stop([&session](int) { session.runtime().requestQuit(); });
    const auto stopped = [&stop] { return stop.caught() != 0; };

    // The login runs before the first download.
    if (!options->loginUrl.isEmpty()) {
        window.RunWebLogin(false);
    }
    // A signal that arrives during the login skips the run entirely.
    if (!stopped()) {
        run.runUntilIdle();
    }
    // requeue is called inside the condition, so entries are put back only while rounds remain, no
    // signal was caught and a retry kind was chosen. With --retry-rounds 3 and failures that
    // persist, there are at most three more runs.
    for (int round = 0; round < options->retryRounds && !stopped() &&
                        options->retry != Retry::None && requeue(*window.ListView3, options->retry);
         ++round) {
        run.runUntilIdle();
    }
    // The summary is printed even when a signal stopped the run.
    run.summary();

    int code = run.allDone() ? kExitDone : kExitNotAllDone;
    if (stopped()) {
        err << "orvellin download: stopped by signal " << stop.caught() << '\n';
        // The help text promises 128 plus the signal number, so SIGINT (2) gives 130.
        code = kExitSignalBase + stop.caught();
    }
    // The TSV is written even after a signal. A failed write raises the code to at least
    // kExitNotAllDone and keeps any higher signal code.
    if (!options->tsvFile.isEmpty() &&
        !ReplaceFile(options->tsvFile, TsvText(*window.ListView3).toUtf8())) {
        err << "orvellin download: cannot write " << options->tsvFile << '\n';
        code = std::max(code, kExitNotAllDone);
    }
    return code;
}

}  // namespace DownloadCommand
