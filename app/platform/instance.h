// One running program per user: a later start with a file hands the file to
// the running program over a local socket in the user's runtime folder
// (private to the user), and ends; the running program opens it.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The socket's name: a path in the user's runtime folder.
QString instanceSocketName();

// Hands the file at path to a running program of this user. True when one
// took it; false when none runs (or it did not answer in time).
bool handToRunningProgram(const QString& path);

// The running program's end of the socket.
class TInstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit TInstanceServer(QObject* parent = nullptr);
    // Listens on the socket, replacing one left by a program that ended
    // without removing it. False when another program listens there.
    bool listen();

  signals:
    // A later start handed this file (an absolute path).
    void fileHanded(const QString& path);

  private:
    void takeConnection();
    QLocalServer* server_ = nullptr;
};
