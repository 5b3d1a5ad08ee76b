/*
 * Builds and sends every request under one policy and owns the state the requests share. request()
 * stamps the redirect, TLS, encoding and Referer settings on a request. send() refuses non-web
 * addresses, adds any extra trusted authorities, picks the manager call by verb and watches each
 * redirect hop. One CookieJar is a child of the primary manager, and shareJar lends it to every
 * manager newManager() makes without giving up that parent. abandon() ends a reply by first
 * clearing the caller's pointer, then cutting the listener off, aborting and deferring deletion.
 */
#include "net/RequestFactory.h"

#include <QNetworkReply>
#include <QSslConfiguration>

#include "platform/browser/CookieJar.h"

namespace {

// Dropping CR and LF keeps a value from opening a header line of its own, e.g. "a\r\nX: y" becomes
// "aX: y".
QByteArray withoutLineBreaks(QByteArray text) {
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    return text;
}

// A manager takes the jar as its child; the jar stays the factory's.
void shareJar(QNetworkAccessManager& network, CookieJar* jar) {
    // setCookieJar reparents the jar to the manager it is given; restoring the old parent keeps
    // the jar a child of the primary manager, so deleting a manager from newManager() leaves the
    // shared jar alive.
    QObject* owner = jar->parent();
    network.setCookieJar(jar);
    jar->setParent(owner);
}

}  // namespace

// No ManagerMaker, so newManager() makes plain QNetworkAccessManager instances.
RequestFactory::RequestFactory() : RequestFactory(std::make_unique<QNetworkAccessManager>()) {}

RequestFactory::RequestFactory(std::unique_ptr<QNetworkAccessManager> network,
                               ManagerMaker makeManager)
    : network_(std::move(network)),
      jar_(new CookieJar(network_.get())),
      makeManager_(std::move(makeManager)) {
    shareJar(*network_, jar_);
}

RequestFactory::~RequestFactory() = default;

// The scheme is compared lower-cased, so "HTTPS:" passes; an invalid URL or one without a scheme
// gives false.
bool RequestFactory::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

// Depends on the order of QNetworkReply's error values: everything from the first error up to
// ContentAccessDenied is network or proxy level, and the two protocol errors are added by name; a
// 404 (ContentNotFoundError) gives false.
bool RequestFactory::isTransportFailure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

QNetworkRequest RequestFactory::request(const QUrl& url, const QString& referrer) {
    QNetworkRequest request(url);
    // Qt follows the hops itself: it refuses targets that are not http or https and a
    // step down from https to http. (Qt 6.4's user-verified policy loses the reply on
    // the second hop of a kept-alive connection: status 100 and no body.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Past this many hops the reply fails with Qt's redirect error instead of a page.
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Starts from the default configuration on every call, so the system authorities are there;
    // the extra ones from trustAuthorities are added only in send(), since this method is static.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    request.setRawHeader("Accept-Encoding", "identity");
    // An empty referrer, or one made only of line breaks, sets no Referer at all.
    const QByteArray referer = withoutLineBreaks(referrer.toUtf8());
    if (!referer.isEmpty()) {
        request.setRawHeader("Referer", referer);
    }
    return request;
}

void RequestFactory::trustAuthorities(const QList<QSslCertificate>& authorities) {
    // Authorities pile up across calls, duplicates included, and count for requests sent
    // afterwards only.
    authorities_ += authorities;
}

QNetworkReply* RequestFactory::send(const QNetworkRequest& given, const QByteArray& method,
                                    const QByteArray& body, QNetworkAccessManager* network) {
    if (!isWebAddress(given.url())) {
        return nullptr;
    }
    QNetworkRequest request = given;
    // The copy leaves the caller's request unchanged; the authorities are added on top of its own
    // TLS configuration.
    if (!authorities_.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(authorities_);
        request.setSslConfiguration(tls);
    }
    QNetworkAccessManager& via = network ? *network : *network_;
    QNetworkReply* reply = nullptr;
    // The verb is matched case-sensitively, so "get" goes out through sendCustomRequest; GET and
    // HEAD send no body.
    if (method == "GET") {
        reply = via.get(request);
    } else if (method == "HEAD") {
        reply = via.head(request);
    } else if (method == "POST") {
        reply = via.post(request, body);
    } else {
        reply = via.sendCustomRequest(request, method, body);
    }
    // Checked again on every hop, whatever the Qt version decides.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
        if (!isWebAddress(to)) {
            reply->abort();
        }
    });
    return reply;
}

void RequestFactory::abandon(QPointer<QNetworkReply>& reply, const QObject* listener) {
    // A null pointer, or one QPointer cleared because the reply was deleted, leaves nothing to do.
    if (!reply) {
        return;
    }
    QNetworkReply* ending = reply;
    // The pointer is cleared before abort(), so any slot still connected sees null and returns at
    // once.
    reply = nullptr;
    // Removes every connection from the reply to the listener, so abort()'s immediate signals
    // reach none of its slots.
    ending->disconnect(listener);
    ending->abort();
    // Deferred, because this can run inside a slot of the reply's own finished signal.
    ending->deleteLater();
}

std::unique_ptr<QNetworkAccessManager> RequestFactory::newManager() const {
    // Without a maker a plain manager is made; either way it gets the shared jar.
    std::unique_ptr<QNetworkAccessManager> network =
        makeManager_ ? makeManager_() : std::make_unique<QNetworkAccessManager>();
    shareJar(*network, jar_);
    return network;
}
