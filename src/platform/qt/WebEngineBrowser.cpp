/*
 * Wraps a web engine view as a Browser: it starts loads, follows each one through a phase machine,
 * and on success snapshots the live DOM as numbered HTML, which becomes the HtmlDocument that
 * documentComplete announces. Every request begins with begin() or showBlank(), which bump
 * serial_. Each later callback carries the serial it was made with and does nothing once serial_
 * has moved on. The engine's loadingChanged moves the phase from AwaitingStart to Started to
 * Snapshotting, and finish() brings it back to Idle. about:blank skips the engine's events and is
 * completed from the event loop with a blank document. Element actions reach the page through the
 * numbers the snapshot gave.
 */
#include "platform/qt/WebEngineBrowser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/browser/HtmlDocument.h"
#include "platform/qt/WebEnginePage.h"
#include "platform/runtime/Runtime.h"

namespace {

const QString kBlank = QStringLiteral("about:blank");
// The snapshot and the element scripts must run in this same world, because the element list lives
// on that world's window object; scripts of the page itself run in another world and cannot reach
// it.
constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;

// Serialises the live DOM as HTML, numbering every element in the attribute that the
// document model reads, and keeps the elements by number in this script world. The
// content of <noscript> is text on a page that runs scripts, and is written escaped so
// that the parser sees text too. Iterative: scripts can nest elements deeply.
const QString kSnapshotScript = QStringLiteral(R"JS(
(function () {
  var type = document.contentType || '';
  var root = document.documentElement;
  if ((type !== 'text/html' && type !== 'application/xhtml+xml') || !root) return null;
  var elements = [];
  window.__orvellinElements = elements;
  var voids = {AREA:1, BASE:1, BASEFONT:1, BGSOUND:1, BR:1, COL:1, EMBED:1, FRAME:1, HR:1,
               IMG:1, INPUT:1, KEYGEN:1, LINK:1, META:1, PARAM:1, SOURCE:1, TRACK:1, WBR:1};
  var raw = {SCRIPT:1, STYLE:1, XMP:1, IFRAME:1, NOEMBED:1, NOFRAMES:1, PLAINTEXT:1};
  function text(s) {
    return s.replace(/&/g, '&amp;').replace(/\u00a0/g, '&nbsp;').replace(/</g, '&lt;')
            .replace(/>/g, '&gt;');
  }
  function attr(s) {
    return s.replace(/&/g, '&amp;').replace(/\u00a0/g, '&nbsp;').replace(/"/g, '&quot;');
  }
  var out = [];
  var stack = [[root, false]];
  while (stack.length) {
    var top = stack.pop(), node = top[0];
    if (top[1]) { out.push('</' + node.localName + '>'); continue; }
    if (node.nodeType === 1) {
      var tag = '<' + node.localName;
      for (var i = 0; i < node.attributes.length; i++) {
        var a = node.attributes[i];
        if (a.name !== 'data-orvellin-n') tag += ' ' + a.name + '="' + attr(a.value) + '"';
      }
      out.push(tag + ' data-orvellin-n="' + elements.length + '">');
      elements.push(node);
      if (voids[node.tagName]) continue;
      stack.push([node, true]);
      var children = node.tagName === 'TEMPLATE' ? [] : node.childNodes;
      for (var k = children.length - 1; k >= 0; k--) stack.push([children[k], false]);
    } else if (node.nodeType === 3) {
      var parent = node.parentNode;
      out.push(parent && raw[parent.tagName] ? node.data : text(node.data));
    } else if (node.nodeType === 8) {
      out.push('<!--' + node.data + '-->');
    }
  }
  return out.join('');
})()
)JS");

// Runs `body` with `e` bound to the element that the last snapshot numbered `number`, e.g.
// window.__orvellinElements[3] for 3. Yields false, without running the body, when no snapshot
// list exists, the index has no element, or the element has since left the document.
QString elementScript(int number, const QString& body) {
    return QStringLiteral(
               "(function (e) { if (!e || !e.isConnected) return false; %1; return true; })"
               "(window.__orvellinElements && window.__orvellinElements[%2])")
        .arg(body)
        .arg(number);
}

}  // namespace

// view_ starts without a parent and belongs to this object until releaseView(); page_ is parented
// to view_ and goes with it.
WebEngineBrowser::WebEngineBrowser(Runtime& runtime, QWebEngineProfile& profile, QObject* owner,
                                   const QString& name)
    : Browser(owner), runtime_(runtime), view_(new QWebEngineView()) {
    setObjectName(name);
    view_->setObjectName(name);
    page_ = new WebEnginePage(&profile, view_);
    view_->setPage(page_);
    QWebEngineSettings* settings = page_->settings();
    // Lets scripts open windows, so that their requests arrive at the newWindowRequested handler
    // below.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The page asks acceptTopLevel() before each top-level navigation and follows its answer.
    page_->onTopLevelNavigation = [this](const QUrl& url) { return acceptTopLevel(url); };
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::loadingChanged);
    connect(page_, &QWebEnginePage::titleChanged, this, &Browser::titleChange);
    connect(page_, &QWebEnginePage::linkHovered, this, &Browser::statusTextChange);
    connect(page_, &QWebEnginePage::windowCloseRequested, this, [this] {
        bool cancel = false;
        Q_EMIT windowClosing(&cancel);  // there is no window of the page's own to close
    });
    connect(page_, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                // No second window. A handled request is the handler's alone (it may
                // keep the page shown); otherwise the page comes into this browser,
                // unless the handler navigated it all the same.
                const QString url = request.requestedUrl().toString();
                // The serial is taken before the signal. A handler that navigates bumps serial_
                // through begin() or showBlank(), e.g. from 5 to 6, so the requested URL is then
                // not loaded over the handler's own navigation.
                bool handled = false;
                const quint64 serial = serial_;
                Q_EMIT newWindow(url, &handled);
                if (!handled && serial == serial_) {
                    navigate(url);
                }
            });
}

WebEngineBrowser::~WebEngineBrowser() {
    releaseView();
}

// Deleting the view also deletes page_, its child.
void WebEngineBrowser::releaseView() {
    delete view_;
}

// Reuses the placeholder's layout, or gives it a margin-less vertical one; adding the view to the
// layout reparents it into the placeholder.
void WebEngineBrowser::embedInto(QWidget* placeholder) {
    if (!view_ || !placeholder) {
        return;
    }
    auto* layout = placeholder->layout();
    if (!layout) {
        layout = new QVBoxLayout(placeholder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(view_);
    view_->show();
}

void WebEngineBrowser::setSilent(bool silent) {
    if (page_) {
        page_->setSilent(silent);
    }
}

bool WebEngineBrowser::silent() const {
    return page_ && page_->silent();
}

// Answers for every top-level navigation, including ones the page starts itself. Only accepted
// ones are announced through beforeNavigate.
bool WebEngineBrowser::acceptTopLevel(const QUrl& url) {
    if (url.toString() == kBlank) {
        // Not announced here, because navigate(), back() and forward() emit beforeNavigate for
        // about:blank themselves before showBlank().
        return true;  // the built-in page, announced by navigate()
    }
    if (!isLoadable(url)) {
        return false;
    }
    Q_EMIT beforeNavigate(url.toString());
    return true;
}

// A new serial makes the callbacks of earlier loads stale. AwaitingStart marks the next
// LoadStarted as this request's own, so loadingChanged does not count it as a page-started load.
// busy_ stays set until finish() or the no-load timer.
void WebEngineBrowser::begin() {
    ++serial_;
    phase_ = Phase::AwaitingStart;
    busy_ = true;
}

// Ends busy_ without a documentComplete when no load has started within kNoLoadMs. The QPointer
// covers a browser destroyed before the callback runs, and the serial check leaves the state to a
// newer request, which arms its own timer.
void WebEngineBrowser::armNoLoadTimer() {
    const quint64 serial = serial_;
    runtime_.callAfter(kNoLoadMs, [this, serial, guard = QPointer<WebEngineBrowser>(this)] {
        if (guard && serial == serial_ && phase_ == Phase::AwaitingStart) {
            phase_ = Phase::Idle;
            busy_ = false;
        }
    });
}

// Phase stays Idle because loadingChanged ignores every event for the blank URL. Posting makes
// documentComplete arrive after the caller has returned, as it does for a real load.
void WebEngineBrowser::showBlank() {
    // Completes at once, from the event loop; the view's own load of it is ignored.
    ++serial_;
    phase_ = Phase::Idle;
    busy_ = true;
    const quint64 serial = serial_;
    runtime_.post([this, serial, guard = QPointer<WebEngineBrowser>(this)] {
        if (guard && serial == serial_) {
            finish(HtmlDocument::blank(), kBlank);
        }
    });
}

void WebEngineBrowser::navigate(const QString& url) {
    const QUrl target(url.trimmed());
    if (!view_ || !isLoadable(target)) {
        return;  // stays where it is
    }
    // The view still loads the blank page so that its display and history follow; loadingChanged
    // drops the events of that load.
    if (target.toString() == kBlank) {
        Q_EMIT beforeNavigate(kBlank);
        showBlank();
        view_->setUrl(target);
        return;
    }
    // begin() must come before setUrl, so that this load's start finds AwaitingStart and is not
    // taken for a page-started load, which would bump the serial a second time.
    begin();
    view_->setUrl(target);
    armNoLoadTimer();
}

void WebEngineBrowser::reload() {
    // Nothing to reload before the first finished document, since location_ is set only by
    // finish().
    if (!view_ || location_.isEmpty()) {
        return;
    }
    if (location_ == kBlank) {
        showBlank();
        return;
    }
    begin();
    view_->reload();
    armNoLoadTimer();
}

bool WebEngineBrowser::back() {
    if (!view_ || !view_->history()->canGoBack()) {
        return false;
    }
    // Chooses by the entry that history will reach: a blank entry completes locally, and any other
    // goes through the usual load phases.
    if (view_->history()->backItem().url().toString() == kBlank) {
        Q_EMIT beforeNavigate(kBlank);
        showBlank();
    } else {
        begin();
        armNoLoadTimer();
    }
    // The state is prepared before the view moves, so the load's first event finds it in place.
    view_->back();
    return true;
}

bool WebEngineBrowser::forward() {
    if (!view_ || !view_->history()->canGoForward()) {
        return false;
    }
    if (view_->history()->forwardItem().url().toString() == kBlank) {
        Q_EMIT beforeNavigate(kBlank);
        showBlank();
    } else {
        begin();
        armNoLoadTimer();
    }
    view_->forward();
    return true;
}

void WebEngineBrowser::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.url().toString() == kBlank) {
        return;  // the built-in page completes by itself
    }
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // An error page the engine shows is not taken as a new load, so the phase stays where
            // it was.
            if (info.isErrorPage()) {
                return;
            }
            // A load that no request here began, e.g. a link followed in the view. The new serial
            // drops the pending snapshot or timer callbacks of the load it replaces.
            if (phase_ != Phase::AwaitingStart) {
                // The page (or the person) started a load of its own.
                ++serial_;
                busy_ = true;
            }
            phase_ = Phase::Started;
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            // Snapshots only a load whose start was seen. The Snapshotting phase then keeps a
            // second success event from starting another snapshot.
            if (phase_ == Phase::Started && page_) {
                phase_ = Phase::Snapshotting;
                const quint64 serial = serial_;
                page_->runJavaScript(kSnapshotScript, kWorld,
                                     [this, serial, guard = QPointer<WebEngineBrowser>(this)](
                                         const QVariant& markup) {
                                         if (guard) {
                                             snapshotTaken(serial, markup);
                                         }
                                     });
            }
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // Stopped by a newer load, whose start is still to come.
            if (phase_ == Phase::Started) {
                // Going back to AwaitingStart lets the newer load's start pass as this request's
                // own. The timer ends busy_ if no load follows after all.
                phase_ = Phase::AwaitingStart;
                armNoLoadTimer();
            }
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (phase_ == Phase::Started) {
                Q_EMIT loadFailed(info.url().toString(), info.errorString());
                // Failure still ends in documentComplete, with no document, so listeners waiting
                // for completion are released.
                finish(nullptr, info.url().toString());
            }
            return;
    }
}

void WebEngineBrowser::snapshotTaken(quint64 serial, const QVariant& markup) {
    // Drops the result of a superseded load, or of one whose phase has moved on.
    if (serial != serial_ || phase_ != Phase::Snapshotting || !page_) {
        return;
    }
    const QString url = page_->url().toString();
    // The script yields null for documents other than HTML or XHTML and for pages without a root
    // element, so those finish with no document.
    finish(markup.userType() == QMetaType::QString
               ? HtmlDocument::parse(markup.toString().toUtf8(), url, true)
               : nullptr,
           url);
}

// The one path that ends a load: it stores the document and URL that later reload() and element
// actions depend on, then announces completion.
void WebEngineBrowser::finish(std::shared_ptr<HtmlDocument> document, const QString& url) {
    document_ = std::move(document);
    location_ = url;
    phase_ = Phase::Idle;
    busy_ = false;
    Q_EMIT documentComplete(true, url);
}

bool WebEngineBrowser::runOnElement(const HtmlElement& element, const QString& script) {
    // Only elements of the current document can be addressed, since their numbers index the list
    // of the last snapshot; a negative number matches no entry of that list.
    if (!page_ || !document_ || element.document() != document_.get() || element.number() < 0) {
        return false;
    }
    // The script may start a navigation, e.g. a click on a link. begin() makes such a load this
    // request's own. If the script has run and still no load has started, the callback arms the
    // no-load timer, so busy_ always ends.
    begin();
    const quint64 serial = serial_;
    page_->runJavaScript(elementScript(element.number(), script), kWorld,
                         [this, serial, guard = QPointer<WebEngineBrowser>(this)](const QVariant&) {
                             if (guard && serial == serial_ && phase_ == Phase::AwaitingStart) {
                                 armNoLoadTimer();
                             }
                         });
    return true;
}

void WebEngineBrowser::click(const HtmlElement& element) {
    runOnElement(element, QStringLiteral("if (typeof e.click === 'function') e.click(); else "
                                         "e.dispatchEvent(new MouseEvent('click', {bubbles: true, "
                                         "cancelable: true, view: window}))"));
}

void WebEngineBrowser::setInputValue(const HtmlElement& element, const QString& value) {
    // The value is JSON-encoded as a one-element array, giving a valid script literal whatever it
    // holds, e.g. a"b becomes ["a\"b"], which [0] reads back.
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    if (runOnElement(element,
                     QStringLiteral("e.value = %1[0]; "
                                    "e.dispatchEvent(new Event('input', {bubbles: true})); "
                                    "e.dispatchEvent(new Event('change', {bubbles: true}))")
                         .arg(literal))) {
        // The local document mirrors the value only when the script was sent.
        document_->setValue(element, value);
    }
}
