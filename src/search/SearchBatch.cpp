/*
 * Drives the batch search and the add-all paging loop through one browser. RunBatchSearch splits
 * the keyword box into groups. SearchGroup then, for each chosen file type, opens a blank page and
 * the search address and waits out the delay, after which AddAllPages extracts the page shown and
 * pages on through 下一页 until the last page, a stop, or a verification demand. Every wait passes
 * through waitCycle or yield, which also turn a quit request into both stop flags. The loops share
 * SearchRunState's flags: pageLoading is set here before each navigation or click, and the waits
 * end once it is cleared.
 */
#include "search/SearchBatch.h"

#include <optional>

#include "platform/browser/Browser.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "search/SearchAddress.h"
#include "search/SearchBatchHost.h"
#include "search/SearchRunState.h"
#include "sys/ListHelpers.h"

namespace {

// Opened before each type's search unless verification has been demanded.
const QString kBlankPage = QStringLiteral("about:blank");
// After a type's progress tag when a page of it held results the rules did not
// recognise, so that an empty result is not taken for a search without hits.
const QString kUnrecognisedNote = QStringLiteral("(结果未识别)");
// Compared with the lowercased, trimmed text and with the lowercased class name.
const QString kNext = QStringLiteral("next");
// The engine shows at most 100 pages: the pagination of the last one holds this.
const QString kLastPageMark = QStringLiteral("<strong>100</strong>");

bool isNextText(const HtmlElement& element) {
    return element.innerText().trimmed().toLower() == kNext;
}

// The next-page element of a result page, or nothing on its last page.
std::optional<HtmlElement> nextCandidate(const std::shared_ptr<const HtmlDocument>& document) {
    // Looks first in the compPagination div and then at every A element in document order; the
    // first match wins. A div found here is returned as well, and ClickNextCandidate rejects it.
    const QList<HtmlElement> paginations = FindElementsByClass(
        document.get(), QStringLiteral("div"), QStringLiteral("compPagination"), true);
    if (!paginations.isEmpty()) {
        const HtmlElement& pagination = paginations.first();
        if (pagination.innerHtml().contains(kLastPageMark, Qt::CaseInsensitive)) {
            return std::nullopt;
        }
        for (const HtmlElement& div :
             FindElementsByClass(pagination, QStringLiteral("div"), kNext, true)) {
            if (isNextText(div)) {
                return div;
            }
        }
    }
    for (const HtmlElement& link : document->elementsByTagName(u"A")) {
        if (link.className().toLower() == kNext && isNextText(link)) {
            return link;
        }
    }
    return std::nullopt;
}

}  // namespace

SearchBatch::SearchBatch(Runtime& runtime, Dialogs& dialogs, Browser* browser,
                         const QString& searchBase, SearchRunState& state, SearchBatchHost& host)
    : runtime_(runtime),
      dialogs_(dialogs),
      browser_(browser),
      searchBase_(searchBase),
      state_(state),
      host_(host) {}

// batchStop only stops other loops while a batch runs; RunBatchSearch leaves batchStop true when
// it ends, and without this check that leftover value would stop a stand-alone add-all run.
bool SearchBatch::batchStopPending() const {
    return batchRunning_ && state_.batchStop;
}

QString SearchBatch::homeAddress() const {
    return searchBase_ + QLatin1Char('/');
}

double SearchBatch::elapsedSince(double start) const {
    return runtime_.now() - start;
}

// Both waits check for quitting afterwards, so each loop that waits also notices the program
// ending.
void SearchBatch::yield() {
    runtime_.yield();
    stopWhenQuitting();
}

void SearchBatch::waitCycle() {
    runtime_.waitStep();
    stopWhenQuitting();
}

void SearchBatch::stopWhenQuitting() {
    // The program is ending: every run stops at its next check.
    if (runtime_.quitRequested()) {
        // Both flags are set, so the batch loop and the add-all loop each break at their next
        // check.
        state_.batchStop = true;
        state_.addAllStop = true;
    }
}

void SearchBatch::SetBatchRunning(bool running) {
    batchRunning_ = running;
    host_.runChanged(SearchBatchHost::Run::Batch, running);
}

void SearchBatch::SetAddAllRunning(bool running) {
    addAllRunning_ = running;
    host_.runChanged(SearchBatchHost::Run::AddAll, running);
}

// The host always gets the whole accumulated text, never just the piece added.
void SearchBatch::AppendProgress(const QString& text) {
    progress_ += text;
    host_.progressChanged(progress_);
}

// Sets pageLoading before navigating and returns once the browser is idle and pageLoading has been
// cleared, once the time-out is reached, or on batchStop. At least one wait cycle always passes,
// and the time-out is read anew each cycle. Nothing is returned, so callers cannot tell a load
// from a time-out. With no browser, only pageLoading ends the wait early.
void SearchBatch::打开搜索网页(const QString& address) {
    const double start = runtime_.now();
    state_.pageLoading = true;
    if (browser_) {
        browser_->navigate(address);
    }
    do {
        waitCycle();
        if (!(browser_ && browser_->busy()) && !state_.pageLoading) {
            return;
        }
        if (elapsedSince(start) >= host_.timeoutSeconds()) {
            return;
        }
    } while (!state_.batchStop);
}

// Waits at least one cycle even when the delay is 0. Only batchStopPending ends it early, so
// outside a batch the full delay is always waited.
void SearchBatch::延时() {
    const double start = runtime_.now();
    do {
        waitCycle();
        if (elapsedSince(start) >= host_.delaySeconds()) {
            return;
        }
    } while (!batchStopPending());
}

// Returns true once the next page has loaded and the delay has passed. It returns false on the
// last page, on a time-out, on a stop, or when a click loads nothing. Every exit extracts the page
// shown first.
bool SearchBatch::下一页() {
    const auto stopRequested = [&] { return state_.addAllStop || batchStopPending(); };
    host_.extractShownPage();
    if (!ClickNextCandidate()) {
        host_.extractShownPage();
        return false;
    }
    const double loadStart = runtime_.now();
    // If the browser is already idle, or the load has already cleared pageLoading, this loop does
    // not wait at all.
    while (browser_->busy() && state_.pageLoading) {
        waitCycle();
        if (elapsedSince(loadStart) >= host_.timeoutSeconds() || stopRequested()) {
            host_.extractShownPage();
            return false;
        }
    }
    // The browser settled without a new page: a click that loads nothing would leave
    // the same page to be paged for ever.
    if (state_.pageLoading) {
        // Cleared so later waits do not see a load that never comes.
        state_.pageLoading = false;
        host_.extractShownPage();
        return false;
    }
    // The same rate-limit wait as 延时, except that an add-all stop also ends it here.
    const double delayStart = runtime_.now();
    for (;;) {
        waitCycle();
        if (elapsedSince(delayStart) >= host_.delaySeconds()) {
            host_.extractShownPage();
            return true;
        }
        if (stopRequested()) {
            host_.extractShownPage();
            return false;
        }
    }
}

// pageLoading is set before the click so 下一页 waits for the load the click starts; the yield lets
// the click take effect.
bool SearchBatch::ClickNextCandidate() {
    const std::shared_ptr<const HtmlDocument> document = browser_ ? browser_->document() : nullptr;
    if (!document) {
        return false;
    }
    const std::optional<HtmlElement> candidate = nextCandidate(document);
    // Only a link leads to the next page; anything else is the last page.
    if (!candidate || candidate->tagName() != QStringLiteral("A")) {
        return false;
    }
    state_.pageLoading = true;
    browser_->click(*candidate);
    yield();
    return true;
}

// When a run is already going, a second call skips the loop and only sets addAllStop, so it acts
// as a stop request. Inside a batch, the save folder and the verification flag were already
// handled by RunBatchSearch.
void SearchBatch::AddAllPages() {
    if (!addAllRunning_) {
        SetAddAllRunning(true);
        state_.addAllStop = false;
        if (!batchRunning_) {
            host_.askSaveFolder();
            state_.verificationDemanded = false;
        }
        // Extracted before the loop and after each page; 下一页 extracts as well, so the host sees
        // the same page more than once.
        host_.extractShownPage();
        for (;;) {
            yield();
            if (state_.addAllStop || state_.verificationDemanded || batchStopPending()) {
                break;
            }
            if (!下一页()) {
                break;
            }
            host_.extractShownPage();
            yield();
        }
        host_.extractShownPage();
        SetAddAllRunning(false);
    }
    // Reached after a run and on a repeated call alike; addAllStop true is what RunBatchSearch
    // takes to mean no add-all run is going.
    state_.addAllStop = true;
    host_.pagesAdded();
}

// A call during a running batch only requests its stop, so the same command starts and stops.
// Groups are split on CRLF only: "a\r\n\r\nb" gives "a", "" and "b", and the empty group is
// skipped.
void SearchBatch::RunBatchSearch(const QString& keywordBox) {
    if (batchRunning_) {
        state_.batchStop = true;
        host_.batchStopRequested();
        return;
    }
    if (!state_.addAllStop) {
        dialogs_.error(QStringLiteral("正在提取网页信息，请停止以后使用该功能！"));
        return;
    }
    SetBatchRunning(true);
    state_.batchStop = false;
    state_.verificationDemanded = false;
    progress_.clear();
    host_.progressChanged(progress_);
    host_.askSaveFolder();

    const QStringList groups = keywordBox.split(QStringLiteral("\r\n"));
    for (const QString& group : groups) {
        yield();
        if (state_.batchStop || state_.verificationDemanded) {
            break;
        }
        const QString trimmed = group.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        // False means a stop or verification demand arrived before the group's last type.
        if (!SearchGroup(trimmed)) {
            break;
        }
        // Ends the group's progress line, even when it was cut short by a stop after the last
        // type.
        AppendProgress(QStringLiteral("\r\n"));
        if (state_.batchStop || state_.verificationDemanded) {
            break;
        }
        yield();
        延时();
    }
    // After a verification demand the page stays as it is instead of returning home.
    if (!state_.verificationDemanded) {
        打开搜索网页(homeAddress());
    }
    SetBatchRunning(false);
    // Left true after the batch; batchStopPending ignores it because batchRunning_ is now false.
    state_.batchStop = true;
}

bool SearchBatch::SearchGroup(const QString& group) {
    // The options are read once per group, so a change takes effect from the next group.
    const SearchOptions options = host_.searchOptions();
    for (size_t i = 0; i < kFileTypes.size(); ++i) {
        if (options.fileTypes[i]) {
            const QString address = BuildSearchAddress(searchBase_, group, kFileTypes[i], options);
            if (!state_.verificationDemanded) {
                打开搜索网页(kBlankPage);
                yield();
            }
            // Counted before and after the type's pages so its progress entry can note
            // unrecognised results.
            const int unrecognisedBefore = host_.unrecognisedPages();
            打开搜索网页(address);
            延时();
            AddAllPages();
            const bool unrecognised = host_.unrecognisedPages() != unrecognisedBefore;
            // The entry is the group, the type's tag, the note when some page was unrecognised,
            // and a blank, all added to the current line.
            AppendProgress(group + kFileTypes[i].progressTag +
                           (unrecognised ? kUnrecognisedNote : QString()) + QLatin1Char(' '));
            yield();
        }
        // After txt, the group's line ends whatever happened.
        const bool last = i + 1 == kFileTypes.size();
        // Checked after each type, chosen or not; after the last type it returns true so the
        // caller still ends the line before its own check breaks.
        if (!last && (state_.batchStop || state_.verificationDemanded)) {
            return false;
        }
    }
    return true;
}
