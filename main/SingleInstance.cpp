/*
 * Sends and receives newline-ended messages over a named local socket. handOver must be tried
 * before listen: when listen cannot take the name, it removes the existing socket and tries again,
 * which would also cut off a program still running.
 */
#include "main/SingleInstance.h"

#include <QLocalSocket>
#include <unistd.h>

namespace lumigra {

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {
    if (name_.empty()) name_ = "lumigra-" + std::to_string(getuid());
}

SingleInstance::~SingleInstance() = default;

// timeoutMs applies to the connect and to the write separately, so 1000 can block for about 2000
// ms.
bool SingleInstance::handOver(const std::string& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name_));
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray bytes = QByteArray::fromStdString(message);
    // The newline marks the end for canReadLine on the other side; without it an empty message
    // would send nothing at all.
    bytes.append('\n');
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void(const std::string&)> handler) {
    handler_ = std::move(handler);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a program that crashed is taken over.
    if (!server_->listen(QString::fromStdString(name_))) {
        QLocalServer::removeServer(QString::fromStdString(name_));
        if (!server_->listen(QString::fromStdString(name_))) return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line may come in pieces: an unfinished one stays buffered until a later
                // readyRead completes it.
                while (socket->canReadLine()) {
                    QByteArray line = socket->readLine().trimmed();
                    if (handler_) handler_(line.toStdString());
                }
            });
        }
    });
    return true;
}

}  // namespace lumigra
