/*
 * Serves prewritten replies on a loopback port from one background thread. start() binds port 0 so
 * the kernel picks a free port. serve() polls the listener and handles one connection at a time,
 * and reply() maps the request path to its stored bytes. The 50 ms poll lets the destructor's stop
 * flag end the loop before the join.
 */
#include "support/RawHttpServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 50;
constexpr qsizetype kLongestRequest = 64 * 1024;

// The request's head, up to its blank line.
QByteArray readHead(int client) {
    QByteArray head;
    char buffer[4096];
    // Stops at the blank line, at 64 KB, or when recv reports close or failure, and returns what
    // was read.
    while (!head.contains("\r\n\r\n") && head.size() < kLongestRequest) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        head.append(buffer, qsizetype(got));
    }
    return head;
}

void sendAll(int client, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t put =
            ::send(client, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (put <= 0) {
            return;
        }
        sent += put;
    }
}

}  // namespace

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void RawHttpServer::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    // Reads back the port the kernel chose for url().
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

QString RawHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

void RawHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) {
            continue;
        }
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            reply(client);
            ::close(client);
        }
    }
}

void RawHttpServer::reply(int client) const {
    // "GET /path HTTP/1.1"
    const QList<QByteArray> requestLine = readHead(client).split('\r').value(0).split(' ');
    sendAll(client, answers_.value(requestLine.value(1),
                                   "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    // The whole reply reaches the client before the connection ends.
    ::shutdown(client, SHUT_WR);
    // Closing with unread input would reset the connection. Draining until the client closes,
    // waiting up to 1,000 ms each time, prevents that.
    char drain[256];
    pollfd reading{client, POLLIN, 0};
    while (::poll(&reading, 1, kPollMs * 20) > 0 && ::recv(client, drain, sizeof drain, 0) > 0) {
    }
}
