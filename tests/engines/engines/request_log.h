#pragma once
// A web server on 127.0.0.1 (a free port) that answers every request with an empty page and
// keeps what arrived: what a page or a movie under test sends out. It runs on the test's own
// event loop and closes with the object.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillon::test {

class RequestLog {
public:
    RequestLog() {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                const qsizetype slot = requests_.size();
                requests_.append(QByteArray());
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, slot] {
                    requests_[slot] += s->readAll();
                    // Answered once the head is in; a body that follows is still recorded.
                    if (!s->property("answered").toBool() && requests_[slot].contains("\r\n\r\n")) {
                        s->setProperty("answered", true);
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                 "Access-Control-Allow-Origin: *\r\nContent-Length: 2\r\n\r\nok");
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    // Every request so far (head and body), in order of connection; an empty entry is a
    // connection that sent nothing.
    QList<QByteArray> requests() const { return requests_; }
    QByteArray all() const {
        QByteArray out;
        for (const QByteArray& r : requests_)
            out += r + "\n----\n";
        return out;
    }
    // Requests that carried anything.
    int count() const {
        int n = 0;
        for (const QByteArray& r : requests_)
            n += r.isEmpty() ? 0 : 1;
        return n;
    }

private:
    QTcpServer server_;
    QList<QByteArray> requests_;
};

} // namespace quillon::test
