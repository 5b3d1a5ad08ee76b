/*
 * Runs the search without a window on screen. Parse reads the keyword groups, types, waits, flags,
 * folders and output files into Options. Run makes the folders and checks the output files before
 * anything is fetched, then loads the search window in a HeadlessSession and sets its controls
 * from the options. It wires up progress printing, per-page TSV appends, page-load counting and a
 * signal handler, then clicks Command1. Once that click returns, it reports counts, optionally
 * hands over and downloads every result, writes the export and the TSV, and folds the outcomes
 * into one exit code.
 */
#include "search/SearchCommand.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include "app/Config.h"
#include "app/ConfigReaders.h"
#include "app/HeadlessSession.h"
#include "download/DownloadRun.h"
#include "download/fFileDownload.h"
#include "platform/browser/Browser.h"
#include "platform/controls/ListView.h"
#include "platform/runtime/StopSignals.h"
#include "platform/text/Gbk.h"
#include "search/KeywordFile.h"
#include "search/SearchAddress.h"
#include "search/fWebSearch.h"
#include "sys/FileSystem.h"
#include "sys/GrowingFile.h"
#include "sys/ListHelpers.h"

namespace SearchCommand {

namespace {

// The window's ranges.
constexpr int kLongestDelay = 120;
// Combo2's list index is the time-out minus this, so 10 seconds is index 0 and 120 is index 110.
constexpr int kShortestTimeout = 10;
constexpr int kLongestTimeout = 120;

// Every option below is registered by describe; the ones taking a value name it in their third
// argument.
const QCommandLineOption kKeywords(QStringLiteral("keywords"),
                                   QStringLiteral("Keyword groups, one per line (UTF-8, or GBK)."),
                                   QStringLiteral("FILE"));
const QCommandLineOption kKeyword(QStringLiteral("keyword"),
                                  QStringLiteral("A keyword group; may be repeated."),
                                  QStringLiteral("TEXT"));
const QCommandLineOption kTypes(QStringLiteral("types"),
                                QStringLiteral("Document types, comma-separated (default: "
                                               "pdf,doc,ppt,xls,txt)."),
                                QStringLiteral("LIST"));
const QCommandLineOption kDelay(QStringLiteral("delay"),
                                QStringLiteral("Seconds to wait between pages, 0 to 120 "
                                               "(default 0)."),
                                QStringLiteral("D"));
const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("Seconds a page may take, 10 to 120 "
                                                 "(default 10)."),
                                  QStringLiteral("T"));
const QCommandLineOption kPhrase(QStringLiteral("phrase"),
                                 QStringLiteral("Search each group as one exact phrase."));
const QCommandLineOption kTitleOnly(QStringLiteral("title-only"),
                                    QStringLiteral("Search in titles only."));
const QCommandLineOption kSimplified(QStringLiteral("simplified-chinese"),
                                     QStringLiteral("Only pages in Simplified Chinese."));
const QCommandLineOption kKeepUnknown(QStringLiteral("keep-unknown"),
                                      QStringLiteral("Keep links of unknown type."));
const QCommandLineOption kKeepBlanks(QStringLiteral("keep-blanks"),
                                     QStringLiteral("Keep the blanks in titles."));
const QCommandLineOption kKeepSource(QStringLiteral("keep-source"),
                                     QStringLiteral("Keep the source site at the end of "
                                                    "titles."));
const QCommandLineOption kCurrentMarkup(
    QStringLiteral("current-markup"),
    QStringLiteral("Read the result pages by the rules for today's markup."));
// Only read here; Run passes the environment value to Parse, and ChooseSearchBase decides between
// the two.
const QCommandLineOption kSearchBase(QStringLiteral("search-base"),
                                     QStringLiteral("Scheme and host of the search engine "
                                                    "(also ORVELLIN_SEARCH_BASE)."),
                                     QStringLiteral("URL"));
const QCommandLineOption kSaveFolder(QStringLiteral("save-folder"),
                                     QStringLiteral("The folder the results are to be saved "
                                                    "to (made when missing)."),
                                     QStringLiteral("DIR"));
const QCommandLineOption kDownload(QStringLiteral("download"),
                                   QStringLiteral("Hand every result over and download it into "
                                                  "this folder (made when missing) before "
                                                  "exiting."),
                                   QStringLiteral("DIR"));
const QCommandLineOption kExport(QStringLiteral("export"),
                                 QStringLiteral("Write the list as the window exports it "
                                                "(GBK)."),
                                 QStringLiteral("FILE"));
const QCommandLineOption kTsv(QStringLiteral("tsv"),
                              QStringLiteral("Write the results tab-separated (UTF-8)."),
                              QStringLiteral("FILE"));

// Shared by Usage and Parse, so the help text and the parsing always name the same options.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Searches every keyword group for every chosen document type, page after page, and "
        "collects the results.\nExit: 0 done, 1 an output file could not be written or a "
        "download failed, 2 bad options, 3 the engine asked for a human check, 4 no page of the "
        "engine could be loaded; of several, the first of: a signal, 3, 4, 1."));
    parser.addHelpOption();
    parser.addOptions({kKeywords, kKeyword, kTypes, kDelay, kTimeout, kPhrase, kTitleOnly,
                       kSimplified, kKeepUnknown, kKeepBlanks, kKeepSource, kCurrentMarkup,
                       kSearchBase, kSaveFolder, kDownload, kExport, kTsv});
}

// Groups from the file come first, then each --keyword in the order given. They are joined with
// CRLF because RunBatchSearch splits on CRLF alone: file lines "a" and "" plus --keyword "b" give
// "a\r\n\r\nb". A nonzero badLine means a line that is neither UTF-8 nor GBK. Blank groups are
// allowed as long as one group has text.
bool readGroups(const QCommandLineParser& parser, Options& options, QString& error) {
    QStringList groups;
    if (parser.isSet(kKeywords)) {
        QFile file(parser.value(kKeywords));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the keyword file %1").arg(file.fileName());
            return false;
        }
        const KeywordFile::Groups read = KeywordFile::Read(file.readAll());
        if (read.badLine > 0) {
            error = QStringLiteral("the keyword file %1 is neither UTF-8 nor GBK (line %2)")
                        .arg(file.fileName())
                        .arg(read.badLine);
            return false;
        }
        groups = read.lines;
        options.keywordsReadAsGbk = read.readAsGbk;
    }
    groups.append(parser.values(kKeyword));
    const bool anyGroup = std::any_of(groups.cbegin(), groups.cend(),
                                      [](const QString& g) { return !g.trimmed().isEmpty(); });
    if (!anyGroup) {
        error = QStringLiteral("no keyword group: give --keywords FILE or --keyword TEXT");
        return false;
    }
    options.keywords = groups.join(QStringLiteral("\r\n"));
    return true;
}

// Without --types the types in Options are left as they are. With it, all types are cleared and
// only the named ones are set. Names are trimmed and lowercased, and empty parts are skipped, so
// "PDF, doc,," selects pdf and doc while "," alone is an error.
bool readTypes(const QCommandLineParser& parser, Options& options, QString& error) {
    if (!parser.isSet(kTypes)) {
        return true;
    }
    options.types.fill(false);
    const QStringList names = parser.value(kTypes).split(u',', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const auto type =
            std::find_if(kFileTypes.cbegin(), kFileTypes.cend(),
                         [&](const FileType& t) { return t.type == name.trimmed().toLower(); });
        if (type == kFileTypes.cend()) {
            error = QStringLiteral("unknown document type \"%1\"").arg(name);
            return false;
        }
        // The position in kFileTypes is the index into options.types, and through setControls also
        // into the type check boxes.
        options.types[size_t(type - kFileTypes.cbegin())] = true;
    }
    if (names.isEmpty()) {
        error = QStringLiteral("--types names no document type");
        return false;
    }
    return true;
}

// A value for which wholeNumberIn gives nothing, whether out of range or not a whole number, is an
// error; an option not given keeps its value in Options.
bool readWaits(const QCommandLineParser& parser, Options& options, QString& error) {
    if (parser.isSet(kDelay)) {
        const auto delay = ConfigReaders::wholeNumberIn(parser.value(kDelay), 0, kLongestDelay);
        if (!delay) {
            error = QStringLiteral("--delay must be a whole number from 0 to 120");
            return false;
        }
        options.delaySeconds = *delay;
    }
    if (parser.isSet(kTimeout)) {
        const auto timeout =
            ConfigReaders::wholeNumberIn(parser.value(kTimeout), kShortestTimeout, kLongestTimeout);
        if (!timeout) {
            error = QStringLiteral("--timeout must be a whole number from 10 to 120");
            return false;
        }
        options.timeoutSeconds = *timeout;
    }
    return true;
}

// Makes a folder of the options as the save-path dialog does; false with the reason when
// it cannot be made as asked.
bool makeFolder(QString& folder, const QString& what, QString& error, QTextStream& err) {
    // No folder asked for means nothing to make.
    if (folder.isEmpty()) {
        return true;
    }
    // Dialog text shown while the folder is made goes to the error stream.
    TerminalDialogs dialogs(err);
    const QString asked = folder;
    // The folder is replaced by the path that CreateFolderAsAsked returns; an empty path means it
    // could not be made.
    folder = CreateFolderAsAsked(asked, dialogs);
    if (folder.isEmpty()) {
        error = QStringLiteral("cannot make the %1 folder %2").arg(what, asked);
        return false;
    }
    return true;
}

// Writes what Text2 gains, one group and type a line.
void printProgress(fWebSearch& window, QTextStream& out) {
    // Remembers the text last seen and prints only what was appended. If shown was "a pdf " and
    // the text becomes "a pdf a doc ", only "a doc" is printed; a text that does not extend it is
    // printed whole. Changes that add only blanks or the CRLF print nothing.
    QObject::connect(window.Text2, &Control::changed, [&window, &out, shown = QString()]() mutable {
        const QString text = window.Text2->text();
        const QString gained = text.startsWith(shown) ? text.mid(shown.size()) : text;
        shown = text;
        if (!gained.trimmed().isEmpty()) {
            out << gained.trimmed() << '\n';
            out.flush();
        }
    });
}

void setControls(fWebSearch& window, const Options& options) {
    window.Text1->setText(options.keywords);
    // Must list the check boxes in kFileTypes order, since options.types is indexed the same way.
    CheckBox* const types[] = {window.Check3, window.Check8, window.Check9, window.Check10,
                               window.Check11};
    for (size_t i = 0; i < options.types.size(); ++i) {
        types[i]->setValue(options.types[i]);
    }
    // Delay index equals seconds, from 0 to 120; see kShortestTimeout for Combo2.
    window.Combo1->setListIndex(options.delaySeconds);
    window.Combo2->setListIndex(options.timeoutSeconds - kShortestTimeout);
    window.Check6->setValue(options.phrase);
    window.Check4->setValue(options.titleOnly);
    // The two options are set opposite to each other, so exactly one of them is on.
    window.Option2->setValue(options.simplifiedChinese);
    window.Option1->setValue(!options.simplifiedChinese);
    // The keep flags are inverted because these boxes turn the refusing or removing on (see
    // ResultPageRules::Options).
    window.Check2->setValue(!options.keepUnknown);
    window.Check1->setValue(!options.keepBlanks);
    window.Check12->setValue(!options.keepSource);
    window.Check13->setValue(options.currentMarkup);
}

// Hands every result over as "分析全部" does and downloads them as the download window
// does; false when not every entry ended Done.
bool downloadResults(fWebSearch& window, fFileDownload& download, Runtime& runtime,
                     const StopSignals& stop, QTextStream& out, QTextStream& err) {
    // If a signal has already been caught, the wait for the downloads is skipped, but the summary
    // is still printed and the result still checked.
    DownloadRun run(download, runtime, out, err);
    window.menu分析全部->click();
    if (stop.caught() == 0) {
        run.runUntilIdle();
    }
    run.summary();
    return run.allDone();
}

// What became of the engine's pages: loaded, failed with the network's reason, or left
// without an answer (the time-out passed, or the next load replaced it).
class PageLoads {
  public:
    // Each connection uses context_ as its context, so all of them end when this object is
    // destroyed.
    explicit PageLoads(Browser& browser) {
        // Only pages other than the blank page opened between searches count as the engine's.
        const auto engine = [](const QString& url) { return url != QLatin1String("about:blank"); };
        QObject::connect(&browser, &Browser::beforeNavigate, &context_,
                         [this, engine](const QString& url) { started_ += engine(url) ? 1 : 0; });
        QObject::connect(&browser, &Browser::loadFailed, &context_,
                         [this](const QString&, const QString& reason) {
                             // lastFailed_ keeps the documentComplete that follows a failure from
                             // being counted as loaded; each documentComplete clears it again.
                             ++failed_;
                             lastFailed_ = true;
                             if (firstReason_.isEmpty()) {
                                 firstReason_ = reason;
                             }
                         });
        QObject::connect(&browser, &Browser::documentComplete, &context_,
                         [this, engine](bool topLevel, const QString& url) {
                             // Only top-level completions count, so frames within a result page
                             // add nothing.
                             if (topLevel && engine(url) && !lastFailed_) {
                                 ++loaded_;
                             }
                             lastFailed_ = false;
                         });
    }

    int loaded() const { return loaded_; }
    // Pages that failed or never answered.
    int missing() const { return std::max(failed_, started_ - loaded_); }
    // When no failure reported a reason, the missing pages are described as having timed out.
    QString firstReason(int timeoutSeconds) const {
        return !firstReason_.isEmpty()
                   ? QStringLiteral("first: %1").arg(firstReason_)
                   : QStringLiteral("no answer within %1 seconds").arg(timeoutSeconds);
    }

  private:
    QObject context_;
    int started_ = 0;
    int loaded_ = 0;
    int failed_ = 0;
    bool lastFailed_ = false;
    QString firstReason_;
};

// The run's outcomes, of which the strongest gives the exit code.
struct Outcome {
    // The number of the caught signal; 0 when none was caught.
    int signal = 0;
    bool verification = false;
    bool unreachable = false;
    bool failed = false;  // an output file or a download

    // The first outcome that holds decides the code, in the order signal, verification,
    // unreachable, failed.
    int code() const {
        if (signal != 0) {
            return kExitSignalBase + signal;
        }
        if (verification) {
            return kExitVerification;
        }
        if (unreachable) {
            return kExitUnreachable;
        }
        return failed ? kExitFailed : kExitDone;
    }
};

// Appends each extracted page's new rows to the TSV as they come.
void appendEachPage(fWebSearch& window, GrowingFile& tsv) {
    // A change of Label1 is taken as the cue to append. written counts the rows already in the
    // TSV, and list positions start at 1: with 20 written and 35 rows, rows 21 to 35 are appended
    // and written becomes 35.
    QObject::connect(window.Label1, &Control::changed, window.Label1,
                     [&window, &tsv, written = 0]() mutable {
                         const ListView& list = *window.ListView1;
                         if (list.count() > written) {
                             tsv.append(TsvText(list, written + 1).toUtf8());
                             written = list.count();
                         }
                     });
}

}  // namespace

// Only the help text's first line, which carries the program's own name, is replaced.
QString Usage() {
    QCommandLineParser parser;
    describe(parser);
    // The parser names the program as it was started; the command has its own usage line.
    return QStringLiteral("Usage: orvellin search [options]\n") +
           parser.helpText().section(u'\n', 1);
}

std::optional<Options> Parse(const QStringList& args, const QString& environmentBase,
                             QString& error) {
    QCommandLineParser parser;
    describe(parser);
    // parse takes the first element as the program's name, so one is put before the command's
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("orvellin search")} + args)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    Options options;
    // The readers run in order and stop at the first failure, so error holds that first reason.
    if (!readGroups(parser, options, error) || !readTypes(parser, options, error) ||
        !readWaits(parser, options, error)) {
        return std::nullopt;
    }
    options.searchBase = ChooseSearchBase(parser.value(kSearchBase), environmentBase);
    // An empty result is reported as the base not being an http or https address.
    if (options.searchBase.isEmpty()) {
        error = QStringLiteral("the search base must be an http or https address");
        return std::nullopt;
    }
    options.phrase = parser.isSet(kPhrase);
    options.titleOnly = parser.isSet(kTitleOnly);
    options.simplifiedChinese = parser.isSet(kSimplified);
    options.keepUnknown = parser.isSet(kKeepUnknown);
    options.keepBlanks = parser.isSet(kKeepBlanks);
    options.keepSource = parser.isSet(kKeepSource);
    options.currentMarkup = parser.isSet(kCurrentMarkup);
    options.saveFolder = parser.value(kSaveFolder);
    options.downloadFolder = parser.value(kDownload);
    // The hand-over keeps the folder a result carries: with both, the documents would not
    // go where --download says.
    if (!options.saveFolder.isEmpty() && !options.downloadFolder.isEmpty()) {
        error = QStringLiteral("--save-folder and --download both name the folder; give one");
        return std::nullopt;
    }
    options.exportFile = parser.value(kExport);
    options.tsvFile = parser.value(kTsv);
    return options;
}

// Writes rows from position first through the last row inclusive, with positions starting at 1.
// Each line holds the row's text, its key, sub-items 1 to 3 and its tag.
QString TsvText(const ListView& list, int first) {
    QString text;
    for (int position = first; position <= list.count(); ++position) {
        const ListRow* row = list.at(position);
        text += TsvLine({row->text(), row->key(), row->subItem(1), row->subItem(2), row->subItem(3),
                         row->tag()});
    }
    return text;
}

int Run(const QStringList& args, QTextStream& out, QTextStream& err) {
    // Checked before parsing, so help is printed even when other options are invalid.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Usage();
        return kExitDone;
    }
    QString error;
    std::optional<Options> options =
        Parse(args, qEnvironmentVariable("ORVELLIN_SEARCH_BASE"), error);
    if (options && (!makeFolder(options->saveFolder, QStringLiteral("save"), error, err) ||
                    !makeFolder(options->downloadFolder, QStringLiteral("download"), error, err))) {
        // Each failed check resets options, so every failure ends at the single bad-options exit
        // below with its own reason in error.
        options.reset();
    }
    // The outputs are tried before the first request, so that a typo costs no run.
    std::optional<GrowingFile> tsv;
    if (options && !options->tsvFile.isEmpty()) {
        // The TSV is opened now and is written page by page during the run.
        tsv.emplace(options->tsvFile);
        if (!tsv->open(error)) {
            error = QStringLiteral("cannot write %1: %2").arg(options->tsvFile, error);
            options.reset();
        }
    }
    // Only checked here; the export itself is written after the run.
    if (options && !options->exportFile.isEmpty() && !CanReplaceFile(options->exportFile, &error)) {
        error = QStringLiteral("cannot write %1: %2").arg(options->exportFile, error);
        options.reset();
    }
    if (!options) {
        err << "orvellin search: " << error << "\n\n" << Usage();
        return kExitBadOptions;
    }
    if (options->keywordsReadAsGbk) {
        // Only a warning: the groups read as GBK are used.
        err << "orvellin search: the keyword file is not UTF-8; it was read as GBK\n";
    }

    HeadlessSession session(options->searchBase, err);
    fWebSearch& window = *session.loadWindow<fWebSearch>();
    setControls(window, *options);
    // The folder is fixed for the run: the save-path dialog never opens. Results carry the
    // save folder; those without one are handed over into the download folder.
    window.savePathPreset = true;
    // The folder results carry is the save folder when given, otherwise the download folder.
    session.config().AskPathAtExtraction = options->saveFolder.isEmpty() ? 0 : 1;
    session.config().ChosenSaveFolder =
        options->saveFolder.isEmpty() ? options->downloadFolder : options->saveFolder;

    printProgress(window, out);
    if (tsv) {
        appendEachPage(window, *tsv);
    }
    Outcome outcome;
    // Made before the batch starts, so every navigation of the run is counted.
    const PageLoads loads(*window.WebBrowser1);
    fFileDownload* download = nullptr;
    // SIGINT and SIGTERM stop the run as the stop buttons do, so that the results found so
    // far are still written.
    const StopSignals stop([&window, &download](int) {
        // Only a running batch is stopped through Command1, since clicking it while idle would
        // start a new batch. download is captured by reference, so a signal that arrives once the
        // download window is loaded also stops the downloads.
        if (window.batch.batchRunning()) {
            window.Command1->click();
        }
        window.Command5->click();
        if (download) {
            download->StopDownload();
        }
    });
    // The lines after this take the batch as finished once the click returns.
    window.Command1->click();

    out << QStringLiteral("结果：") << window.ListView1->count() << '\n';
    if (window.unrecognisedPages() > 0) {
        out << QStringLiteral("结果未识别的页面：") << window.unrecognisedPages() << '\n';
        err << "orvellin search: " << window.unrecognisedPages()
            << " result pages held results that the rules did not recognise"
            << (options->currentMarkup ? "\n" : "; try --current-markup\n");
    }
    out.flush();
    outcome.verification = window.runState.verificationDemanded;
    if (outcome.verification) {
        err << "orvellin search: the search engine asks for a human check; the run stopped\n";
    }
    if (loads.missing() > 0) {
        err << "orvellin search: " << loads.missing() << " of " << loads.missing() + loads.loaded()
            << " pages of the search engine did not load ("
            << loads.firstReason(options->timeoutSeconds) << ")\n";
    }
    // Unreachable only when not one engine page loaded; some failures among loaded pages are only
    // reported.
    outcome.unreachable = loads.loaded() == 0 && loads.missing() > 0;
    // No download once a signal has stopped the run.
    if (!options->downloadFolder.isEmpty() && stop.caught() == 0) {
        download = session.loadWindow<fFileDownload>();
        if (!downloadResults(window, *download, session.runtime(), stop, out, err)) {
            outcome.failed = true;
        }
    }
    // Read after the download, so a signal during the download also sets the exit code.
    outcome.signal = stop.caught();
    if (outcome.signal != 0) {
        err << "orvellin search: stopped by signal " << outcome.signal << '\n';
    }
    // The export and the TSV are written even after a signal or a verification demand, so the
    // results found so far are kept.
    if (!options->exportFile.isEmpty() &&
        !ReplaceFile(options->exportFile, Gbk::encode(window.ExportText()), &error)) {
        err << "orvellin search: cannot write " << options->exportFile << ": " << error << '\n';
        outcome.failed = true;
    }
    // finish is given the whole list; on failure, the rows written so far are reported as being in
    // the part file.
    if (tsv && !tsv->finish(TsvText(*window.ListView1).toUtf8(), error)) {
        err << "orvellin search: cannot write " << options->tsvFile << ": " << error
            << "; the results are in " << tsv->partPath() << '\n';
        outcome.failed = true;
    }
    return outcome.code();
}

}  // namespace SearchCommand
