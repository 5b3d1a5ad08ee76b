/*
 * Fetches pages over HTTP through the request factory, parses HTML replies into a document, and
 * keeps a history list with a current index, without running scripts or rendering. Each page load
 * or blank load aborts the previous reply and increments `serial_`, and every queued completion or
 * reply handler checks its captured serial, so only the latest load can arrive. Replies that have
 * a status but are not HTML are written to the URL cache instead of being parsed. `commit` is
 * where document, location, history and title change; it then raises `documentComplete` and starts
 * the frame requests.
 */
#include "net/HeadlessBrowser.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "net/RequestFactory.h"
#include "platform/browser/FormSubmission.h"
#include "platform/browser/HtmlBounds.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/browser/PageText.h"
#include "platform/cache/UrlCache.h"
#include "platform/runtime/Runtime.h"

namespace {

// The blank page never goes over the network: `loadBlank` serves it, including from history.
const QString kBlank = QStringLiteral("about:blank");
// Pages are asked for as the desktop browser asks for them.
const QByteArray kUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/102.0.0.0 Safari/537.36");

// Only addresses that pass this test get a request; everything else is ignored by `load`,
// `loadFrames` and `followLink`.
bool isHttp(const QUrl& url) {
    return Browser::isLoadable(url) && url.toString() != kBlank;
}

// A blank referrer is passed to the factory as an empty string. Pages and frames both get the user
// agent below.
QNetworkRequest requestFor(const QUrl& url, const QString& referrer) {
    QNetworkRequest request =
        RequestFactory::request(url, referrer == kBlank ? QString() : referrer);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    return request;
}

// Links and submit controls act on the clicked element or an ancestor; an onclick
// handler on the way would run first, and it cannot run here.
HtmlElement activator(const HtmlElement& clicked, bool& scripted) {
    // Walks from the clicked element up through its ancestors and returns the first link with an
    // href or the first submit control. `scripted` records any onclick met on the way, the
    // returned element included. For example, a span with onclick inside an `<a href>` returns the
    // link with `scripted` true, so `click` does nothing.
    scripted = false;
    for (HtmlElement element = clicked; element; element = element.parent()) {
        scripted = scripted || element.hasAttribute(u"onclick");
        const QString tag = element.tagName();
        if (((tag == u"A" || tag == u"AREA") && element.hasAttribute(u"href")) ||
            FormSubmission::isSubmitter(element)) {
            return element;
        }
    }
    return {};
}

}  // namespace

// With a null cache, replies that are not HTML are never stored: `received` aborts them.
HeadlessBrowser::HeadlessBrowser(Runtime& runtime, RequestFactory& requests, QObject* owner,
                                 const QString& name, UrlCache* cache)
    : Browser(owner), runtime_(runtime), requests_(requests), cache_(cache) {
    setObjectName(name);
}

HeadlessBrowser::~HeadlessBrowser() {
    // Disconnecting before aborting keeps the replies' finished handlers from reaching this object
    // while it is being destroyed.
    abortReply();
    for (const auto& frame : std::as_const(frames_)) {
        if (frame) {
            frame->disconnect(this);
            frame->abort();
            frame->deleteLater();
        }
    }
}

void HeadlessBrowser::navigate(const QString& url) {
    // The address is trimmed. A target that cannot be loaded is ignored without any event.
    const QUrl target(url.trimmed());
    if (!isLoadable(target)) {
        return;  // stays where it is
    }
    if (target.toString() == kBlank) {
        // `loadBlank` raises no `beforeNavigate` of its own, so callers that want it raise it
        // first.
        Q_EMIT beforeNavigate(kBlank);
        loadBlank(kNewEntry);
        return;
    }
    load(Request{target, "GET", {}, {}}, kNewEntry);
}

void HeadlessBrowser::reload() {
    // `load` raises no `beforeNavigate` here, because the target equals the current index.
    if (historyIndex_ < 0) {
        return;
    }
    const QUrl url = history_.at(historyIndex_);
    if (url.toString() == kBlank) {
        loadBlank(historyIndex_);
    } else {
        load(Request{url, "GET", {}, {}}, historyIndex_);
    }
}

bool HeadlessBrowser::back() {
    // `historyIndex_` moves only at commit. A second `back` before the first load commits
    // therefore aims at the same entry again.
    if (historyIndex_ <= 0) {
        return false;
    }
    const QUrl url = history_.at(historyIndex_ - 1);
    if (url.toString() == kBlank) {
        Q_EMIT beforeNavigate(kBlank);
        loadBlank(historyIndex_ - 1);
    } else {
        load(Request{url, "GET", {}, {}}, historyIndex_ - 1);
    }
    return true;
}

bool HeadlessBrowser::forward() {
    if (historyIndex_ + 1 >= history_.size()) {
        return false;
    }
    const QUrl url = history_.at(historyIndex_ + 1);
    if (url.toString() == kBlank) {
        Q_EMIT beforeNavigate(kBlank);
        loadBlank(historyIndex_ + 1);
    } else {
        load(Request{url, "GET", {}, {}}, historyIndex_ + 1);
    }
    return true;
}

void HeadlessBrowser::loadBlank(int historyTarget) {
    abortReply();
    // Bumping the serial makes any completion still queued for an earlier load stale. `guard`
    // covers the browser's destruction before the posted task runs.
    const quint64 serial = ++serial_;
    busy_ = true;
    // Completes at once, from the event loop like every other completion.
    runtime_.post([this, serial, historyTarget, guard = QPointer<HeadlessBrowser>(this)] {
        if (guard && serial == serial_) {
            commit(HtmlDocument::blank(), kBlank, historyTarget);
        }
    });
}

void HeadlessBrowser::load(const Request& request, int historyTarget) {
    // This check comes before `abortReply`, so an unusable address leaves the running load
    // untouched.
    if (!isHttp(request.url)) {
        return;
    }
    if (historyTarget == kNewEntry || historyTarget != historyIndex_) {
        Q_EMIT beforeNavigate(request.url.toString());
    }
    abortReply();
    // The old reply is disconnected first, so nothing it queued can reach this load. Its body
    // buffer and cut flag start fresh.
    const quint64 serial = ++serial_;
    busy_ = true;
    pendingHistoryTarget_ = historyTarget;
    body_.clear();
    cut_ = false;
    QNetworkRequest networkRequest = requestFor(request.url, request.referrer);
    if (request.method == "POST") {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                 QByteArrayLiteral("application/x-www-form-urlencoded"));
    }
    QNetworkReply* reply = requests_.send(networkRequest, request.method, request.body);
    // The history target waits in `pendingHistoryTarget_` until `finished` commits.
    reply_ = reply;
    Q_EMIT statusTextChange(request.url.toString());
    // Each handler captures its serial and does nothing once a newer load has started.
    connect(reply, &QNetworkReply::readyRead, this, [this, serial] { received(serial); });
    connect(reply, &QNetworkReply::finished, this, [this, serial] { finished(serial); });
}

void HeadlessBrowser::received(quint64 serial) {
    if (serial != serial_ || !reply_ || cut_) {
        return;
    }
    // A valid status means the headers have arrived. Replies that have one and are not HTML never
    // reach `body_`.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray type = reply_->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (status.isValid() && !PageText::isHtml(type)) {
        // No page to parse (a document file, say): into the cache, or not read at all.
        if (!storeDocument(*reply_)) {
            cut_ = true;
            dropDocument();
            reply_->abort();
        }
        return;
    }
    // Reads at most one byte past the limit, so that size alone shows an overflow. For example, 10
    // bytes short of `kMaxBytes` reads up to 11, and 11 bytes make the size `kMaxBytes + 1`.
    body_ += reply_->read(HtmlBounds::kMaxBytes - body_.size() + 1);
    if (body_.size() > HtmlBounds::kMaxBytes) {
        cut_ = true;  // the parser would cut it there anyway
        reply_->abort();
    }
}

void HeadlessBrowser::finished(quint64 serial) {
    // `reply_` is cleared first, so that a later `abortReply` does not abort this reply again.
    QNetworkReply* reply = reply_;
    if (serial != serial_ || !reply) {
        return;
    }
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QString url = reply->url().toString();
    const bool stored = status.isValid() && !PageText::isHtml(type);
    // The final bytes go into the cache file, and only an error-free, uncut reply is registered.
    // Whatever `enterDocument` did not hand over is removed by `dropDocument` below.
    if (stored && !cut_ && reply->error() == QNetworkReply::NoError && storeDocument(*reply)) {
        enterDocument(url);
    }
    dropDocument();
    if (!cut_ && !stored) {
        body_ += reply->readAll();
    }
    // A redirect that was not followed (another scheme, too many) fails the load.
    const int code = status.toInt();
    // An abort caused by `cut_` is not a failure: a page cut at the limit is still parsed from
    // what was kept.
    const bool refused = (reply->error() == QNetworkReply::OperationCanceledError && !cut_) ||
                         (code >= 300 && code < 400);
    std::shared_ptr<HtmlDocument> document;
    if (status.isValid() && PageText::isHtml(type) && !refused) {
        // An HTTP error page is a page too; only a load without response has none.
        document = HtmlDocument::parse(PageText::toUtf8(body_, type), url);
    }
    body_.clear();
    // A reply without any status, or a refused one, reports `loadFailed`. The commit still
    // follows, with a null document, so location and history move all the same.
    if (!status.isValid() || refused) {
        Q_EMIT loadFailed(url, reply->errorString());
    }
    commit(std::move(document), url, pendingHistoryTarget_);
}

void HeadlessBrowser::showContent(const QByteArray& body, const QUrl& url,
                                  const QByteArray& contentType) {
    abortReply();
    ++serial_;
    busy_ = true;
    std::shared_ptr<HtmlDocument> document;
    if (PageText::isHtml(contentType)) {
        document = HtmlDocument::parse(PageText::toUtf8(body, contentType), url.toString());
    }
    commit(std::move(document), url.toString(), kNewEntry);
}

void HeadlessBrowser::commit(std::shared_ptr<HtmlDocument> document, const QString& url,
                             int historyTarget) {
    document_ = std::move(document);
    location_ = url;
    if (historyTarget == kNewEntry) {
        // A new entry drops the entries after the current one. For example, history [a, b, c] at
        // index 0 committing d gives [a, d] at index 1.
        history_ = history_.mid(0, historyIndex_ + 1);
        history_.append(QUrl(url));
        historyIndex_ = int(history_.size()) - 1;
    } else {
        historyIndex_ = historyTarget;
    }
    // `busy_` is cleared before any event, so handlers already see the browser idle.
    busy_ = false;
    const QString title = document_ ? document_->title() : QString();
    if (title != title_) {
        title_ = title;
        Q_EMIT titleChange(title);
    }
    Q_EMIT statusTextChange(QString());
    // A `documentComplete` handler that starts another load changes the serial, and then this
    // page's frames are not requested.
    const quint64 serial = serial_;
    Q_EMIT documentComplete(true, url);
    if (serial == serial_) {
        loadFrames();
    }
}

void HeadlessBrowser::abortReply() {
    // An unfinished cache file of the abandoned load is deleted here.
    dropDocument();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // Frame requests are abandoned together with the page that asked for them.
    for (const auto& frame : std::as_const(frames_)) {
        if (frame) {
            frame->disconnect(this);
            frame->abort();
            frame->deleteLater();
        }
    }
    frames_.clear();
}

bool HeadlessBrowser::storeDocument(QNetworkReply& reply) {
    if (!cache_) {
        return false;
    }
    // One file per load, created on the first call. `NewOnly` never overwrites an existing file.
    // If opening fails, the unopened file stays set, so later calls fail at `isOpen`.
    if (!cacheFile_) {
        cacheFile_ = std::make_unique<QFile>(cache_->newFilePath(reply.url().toString()));
        if (cacheFile_->fileName().isEmpty() ||
            !cacheFile_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return false;
        }
    }
    const QByteArray bytes = reply.readAll();
    // A short write counts as failure, and the caller then aborts or skips registration.
    return cacheFile_->isOpen() && cacheFile_->write(bytes) == bytes.size();
}

void HeadlessBrowser::enterDocument(const QString& address) {
    // Called only after `storeDocument` returned true, so `cacheFile_` is set. On success it is
    // released here, so `dropDocument` will not delete what the cache now holds.
    if (cacheFile_->flush() && cache_->add(address, cacheFile_->fileName())) {
        cacheFile_.reset();
    }
}

void HeadlessBrowser::dropDocument() {
    // A file this browser did not open (its name was taken meanwhile) is not its own.
    if (cacheFile_ && cacheFile_->isOpen()) {
        cacheFile_->remove();
    }
    cacheFile_.reset();
}

void HeadlessBrowser::loadFrames() {
    if (!document_) {
        return;
    }
    QList<HtmlElement> sources;
    // `iframe` elements come before `frame` elements, and the count stops at `kMaxFrames`.
    for (const QString& tag : {QStringLiteral("iframe"), QStringLiteral("frame")}) {
        for (const HtmlElement element : document_->elementsByTagName(tag)) {
            sources.append(element);
        }
    }
    const quint64 serial = serial_;
    for (const HtmlElement& element : std::as_const(sources)) {
        // The source is resolved against the document's base address.
        const QUrl url = document_->baseUrl().resolved(QUrl(element.attribute(u"src").trimmed()));
        if (!isHttp(url) || frames_.size() >= kMaxFrames) {
            continue;
        }
        // The frame body is never read: its finish only announces `documentComplete(false, url)`
        // while the same page is still shown.
        QNetworkReply* reply = requests_.send(requestFor(url, location_));
        frames_.append(reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, serial] {
            frames_.removeAll(reply);
            reply->deleteLater();
            if (serial == serial_) {
                Q_EMIT documentComplete(false, reply->url().toString());
            }
        });
    }
}

void HeadlessBrowser::click(const HtmlElement& element) {
    // Element handles are checked against the shown document, so handles kept from an earlier page
    // do nothing.
    if (!document_ || element.document() != document_.get()) {
        return;  // an element of a page no longer shown
    }
    bool scripted = false;
    const HtmlElement target = activator(element, scripted);
    if (!target || scripted) {
        return;
    }
    if (FormSubmission::isSubmitter(target)) {
        // A form for which `FormSubmission::build` gives nothing is not submitted. The current
        // location is the referrer.
        if (const auto submission = FormSubmission::build(target)) {
            load(Request{submission->url, submission->method, submission->body, location_},
                 kNewEntry);
        }
        return;
    }
    followLink(target);
}

void HeadlessBrowser::followLink(const HtmlElement& link) {
    const QString href = link.href();
    const QUrl url(href);
    if (!isHttp(url)) {
        return;  // script links and other schemes go nowhere
    }
    // The link's own target wins. Without one, the first `base` element's target applies.
    QString frame = link.attribute(u"target").trimmed().toLower();
    if (frame.isEmpty()) {
        frame =
            document_->elementsByTagName(u"base").at(0).attribute(u"target").trimmed().toLower();
    }
    // Any named target other than the three that mean this page is treated as a new window.
    if (!frame.isEmpty() && frame != u"_self" && frame != u"_top" && frame != u"_parent") {
        openInNewWindow(href);
        return;
    }
    load(Request{url, "GET", {}, location_}, kNewEntry);
}

void HeadlessBrowser::openInNewWindow(const QString& url) {
    // There is no other window to open. A handled request is the handler's alone (it may
    // keep the page shown); otherwise the page comes into this browser, unless the
    // handler navigated it all the same.
    bool handled = false;
    // The serial snapshot shows whether the handler navigated on its own. In that case this
    // browser does not load the page over it.
    const quint64 serial = serial_;
    Q_EMIT newWindow(url, &handled);
    if (!handled && serial == serial_) {
        navigate(url);
    }
}

void HeadlessBrowser::setInputValue(const HtmlElement& element, const QString& value) {
    // Values of elements from a page no longer shown are silently ignored.
    if (document_ && element.document() == document_.get()) {
        document_->setValue(element, value);
    }
}
