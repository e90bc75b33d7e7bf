// The requests to end the program that come from outside its windows:
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C in a terminal, a closed
// terminal) and the desktop's logout. Each is turned into one signal on the
// user-interface thread, so that the program ends the way closing its main
// window ends it.
#pragma once

#include <QObject>

class QSocketNotifier;

class TExitRequests : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers of the three signals; one object per process.
    explicit TExitRequests(QObject* parent = nullptr);
    ~TExitRequests() override;

  signals:
    // A signal arrived: end without asking the user anything.
    void signalled(int signalNumber);

  private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};
