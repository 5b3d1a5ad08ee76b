/*
 * Serves the download tests' faulty transfers from three listeners. http_ carries the ordinary and
 * faulty routes through httplib, resetting_ serves one route whose connections end in a reset, and
 * raw_ sends prewritten byte strings. The constructor registers all routes before starting the
 * listeners, and url() picks a listener by path. Bodies come from document(), a static string
 * built once, which providers can capture by reference.
 */
#include "support/FaultFileServer.h"

#include <sys/socket.h>
#include <zlib.h>

#include <string>

namespace {

// document()'s 102,400 bytes go out as six pieces of 16,384 and a last one of 4,096.
constexpr size_t kPiece = 16 * 1024;
constexpr size_t kHugeFirst = 64 * 1024;
constexpr int kSlowMs = 100;
constexpr int kSlowSteps = 600;  // a minute of slow pieces at most
constexpr int kFillerHeaders = 64;

// Copies by length rather than up to a NUL, since document()'s pseudo-random bytes can contain
// zeros.
std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray gzipped(const QByteArray& bytes) {
    z_stream stream{};
    // windowBits 15 + 16 asks zlib for a gzip header and trailer. A buffer of deflateBound's size
    // lets one Z_FINISH call finish, after which the buffer is cut to total_out.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Announces the whole document and sends half of it: the provider stops, which ends the
// connection.
void serveHalf(httplib::Response& res) {
    const QByteArray& body = FaultFileServer::document();
    res.set_content_provider(size_t(body.size()), "application/pdf",
                             [&body](size_t offset, size_t, httplib::DataSink& sink) {
                                 // For document(), 102,400 bytes are announced and 51,200 are
                                 // written on the first call. The next call comes with offset
                                 // 51,200 and returns false.
                                 return offset == 0 &&
                                        sink.write(body.constData(), size_t(body.size()) / 2);
                             });
}

void serveDocument(httplib::Response& res) {
    res.set_content(toStd(FaultFileServer::document()), "application/pdf");
}

// The body goes out in pieces, without a length.
void serveChunked(httplib::Response& res, const QByteArray& body, const char* type) {
    // body is captured by reference, so it must outlive the response; both callers pass static
    // arrays. done() after the last byte ends the chunk stream.
    res.set_chunked_content_provider(type, [&body](size_t offset, httplib::DataSink& sink) {
        const size_t size = std::min(kPiece, size_t(body.size()) - offset);
        if (!sink.write(body.constData() + offset, size)) {
            return false;
        }
        if (offset + size == size_t(body.size())) {
            sink.done();
        }
        return true;
    });
}

}  // namespace

// raw_ reads its answers on its own thread, so they are all registered before raw_.start().
FaultFileServer::FaultFileServer() {
    routeFiles();
    routeFaults();
    routeRedirects();
    routeReset();
    routeRaw();
    http_.start();
    resetting_.start();
    raw_.start();
}

// Any path that is neither /raw/ nor /reset.pdf is addressed to http_, even when no route matches
// it.
QString FaultFileServer::url(const QString& path) const {
    if (path.startsWith(u"/raw/")) {
        return raw_.url(path);
    }
    return (path == u"/reset.pdf" ? resetting_ : http_).url(path);
}

const QByteArray& FaultFileServer::document() {
    // The fixed seed and recurrence give the same bytes on every run, one byte from the top bits
    // of each state. The 9-byte header grows to 102,393 bytes, and the 7-byte trailer makes
    // 102,400.
    static const QByteArray bytes = [] {
        QByteArray body("%PDF-1.4\n");
        quint32 state = 12345;
        while (body.size() < 100 * 1024 - 7) {
            state = state * 1103515245u + 12345u;
            body.append(char(state >> 24));
        }
        return body + "\n%%EOF\n";
    }();
    return bytes;
}

QByteArray FaultFileServer::errorPage() {
    return "<html><head><title>Error</title></head><body><h1>Error</h1></body></html>";
}

QByteArray FaultFileServer::loginPage() {
    return "<html><head><title>登录</title></head><body><form method=\"post\" action=\"/login\">"
           "<input name=\"user\"><input name=\"password\" type=\"password\"></form></body></html>";
}

void FaultFileServer::routeFiles() {
    httplib::Server& server = http_.server();
    server.Get("/known.pdf",
               [](const httplib::Request&, httplib::Response& res) { serveDocument(res); });
    server.Get("/文档/报告.pdf",
               [](const httplib::Request&, httplib::Response& res) { serveDocument(res); });
    server.Get("/chunked.pdf", [](const httplib::Request&, httplib::Response& res) {
        serveChunked(res, document(), "application/pdf");
    });
    server.Get("/empty.pdf", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "application/pdf");
    });
    server.Get("/login.pdf", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(toStd(loginPage()), "text/html; charset=utf-8");
    });
    server.Get("/gzip.pdf", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(toStd(gzipped(document())), "application/pdf");
    });
    server.Get("/big-headers.pdf", [](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < kFillerHeaders; ++i) {
            res.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'f'));
        }
        serveDocument(res);
    });
}

void FaultFileServer::routeFaults() {
    httplib::Server& server = http_.server();
    server.Get(R"(/(404|500)\.pdf)", [](const httplib::Request& req, httplib::Response& res) {
        // The captured digits become the status, so /404.pdf answers 404 and /500.pdf answers 500.
        res.status = std::stoi(req.matches[1]);
        res.set_content(toStd(errorPage()), "text/html; charset=utf-8");
    });
    server.Get("/404-chunked.pdf", [](const httplib::Request&, httplib::Response& res) {
        // Static, so the chunk provider's reference stays valid after the handler returns.
        static const QByteArray page = errorPage();
        res.status = 404;
        serveChunked(res, page, "text/html; charset=utf-8");
    });
    server.Get("/huge.pdf", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(
            size_t(kHugeLength), "application/pdf",
            [this, steps = 0](size_t offset, size_t, httplib::DataSink& sink) mutable {
                if (offset == 0) {
                    return sink.write(document().constData(), kHugeFirst);
                }
                // steps lives in the mutable lambda and is raised before each slow write, so at
                // most 599 pieces of 1 KB follow the first 64 KB. A false pause or write ends the
                // transfer early as well.
                return ++steps < kSlowSteps && http_.pause(kSlowMs) &&
                       sink.write(document().constData(), 1024);
            });
    });
    server.Get("/short.pdf",
               [](const httplib::Request&, httplib::Response& res) { serveHalf(res); });
    server.Get("/trickle.pdf", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size_t(kTrickleLength), "application/pdf",
                                 [this](size_t, size_t, httplib::DataSink& sink) {
                                     // One byte per call after a pause, so 20 bytes take about two
                                     // seconds.
                                     return http_.pause(kSlowMs) && sink.write("x", 1);
                                 });
    });
}

void FaultFileServer::routeRedirects() {
    httplib::Server& server = http_.server();
    // /redirect/302/2 redirects with 302 to /redirect/302/1, then to /redirect/302/0, which serves
    // document().
    server.Get(R"(/redirect/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::string code = req.matches[1];
        const int hops = std::stoi(req.matches[2]);
        if (hops == 0) {
            serveDocument(res);
        } else {
            res.set_redirect("/redirect/" + code + "/" + std::to_string(hops - 1), std::stoi(code));
        }
    });
    server.Get("/loop",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    server.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
        // http_'s own port, so the target is a live local port named with the ftp scheme.
        res.set_redirect("ftp://127.0.0.1:" + std::to_string(http_.port()) + "/known.pdf");
    });
}

void FaultFileServer::routeReset() {
    // Accepted connections take the listening socket's linger of 0: closing one resets it.
    resetting_.server().set_socket_options([](socket_t socket) {
        const int yes = 1;
        // l_onoff 1 with l_linger 0 makes close() drop unsent data and send RST instead of FIN.
        const linger reset{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    });
    resetting_.server().Get(
        "/reset.pdf", [](const httplib::Request&, httplib::Response& res) { serveHalf(res); });
}

void FaultFileServer::routeRaw() {
    const QByteArray& body = document();
    const QByteArray length = QByteArray::number(body.size());
    const auto reply = [&body](const QByteArray& statusLine, const QByteArray& headers) {
        // Each raw reply carries the full document, whatever length its headers announce.
        return statusLine + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
    };
    const QByteArray ok = "HTTP/1.1 200 OK";
    raw_.answer("/raw/long-status.pdf",
                reply(ok + ' ' + QByteArray(8 * 1024, 'k'), "Content-Length: " + length + "\r\n"));
    raw_.answer("/raw/two-lengths.pdf",
                reply(ok, "Content-Length: 10\r\nContent-Length: " + length + "\r\n"));
    raw_.answer("/raw/negative-length.pdf", reply(ok, "Content-Length: -5\r\n"));
    raw_.answer("/raw/huge-length.pdf", reply(ok, "Content-Length: 99999999999999999999999\r\n"));
    raw_.answer("/raw/word-length.pdf", reply(ok, "Content-Length: many\r\n"));
    raw_.answer("/raw/long-type.pdf",
                reply(ok, "Content-Type: " + QByteArray(64 * 1024, 't') + "\r\n"));
}
