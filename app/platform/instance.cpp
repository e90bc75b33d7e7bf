#include "app/platform/instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// How long a later start waits for the running program: it answers from its
// event loop, which a long task in the window may hold up for a while.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 30000;
// A path handed over is one line; more than this is not a path.
constexpr qint64 kMaxLine = 64 * 1024;
constexpr char kTaken = '1';

} // namespace

QString instanceSocketName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/zintarra.socket");
}

bool handToRunningProgram(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(instanceSocketName());
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    while (socket.bytesAvailable() == 0)
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { takeConnection(); });
}

bool TInstanceServer::listen() {
    const QString name = instanceSocketName();
    if (server_->listen(name))
        return true;
    // Something is there: a program that answers, or a socket file left
    // behind by one that was killed.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kConnectMs))
        return false;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void TInstanceServer::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
                return;
            }
            const QString path = QString::fromUtf8(socket->readLine(kMaxLine)).trimmed();
            socket->putChar(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            if (QFileInfo(path).isAbsolute())
                emit fileHanded(path);
        });
    }
}
