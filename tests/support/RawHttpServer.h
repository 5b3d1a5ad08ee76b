#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <thread>

// A server on 127.0.0.1 at a free port for replies no HTTP library writes: each
// connection gets the bytes registered for its request's path exactly as given (status
// line, headers and body), then the server closes it. Other paths get a bare 404.
// Register the answers before start(); the destructor stops it.
class RawHttpServer {
  public:
    RawHttpServer() = default;
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    void answer(const QByteArray& path, const QByteArray& reply) { answers_.insert(path, reply); }
    void start();
    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path) const;

  private:
    void serve();
    void reply(int client) const;

    QHash<QByteArray, QByteArray> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
