#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One pet per data folder. The running pet holds a lock on its data folder (flock on the folder
// itself: the kernel lets go when the process ends, so a crash leaves no stale lock and nothing is
// written to take it) and listens on a local socket in the runtime folder whose name comes from
// the data folder. A second start on the same folder takes no lock, so it writes nothing: it asks
// the running pet to show itself and ends. The installer uses the same sockets to ask running
// copies of an installation to quit.
//
// A command is one line ("show", "quit-if <install root>", "dont-ask-install"); the answer is
// "ok <pid>" or "no". Both ends check that the other belongs
// to this user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,        // this process holds the folder and listens
        handedOver,   // another pet holds it and was asked to show itself
        noAnswer,     // another pet holds it and did not answer
        unavailable,  // the folder cannot be opened or locked: nobody holds it
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the pet of `dataFolder`, or hands over to the one that is. A process started by a
    // relaunch (TARBIK_RELAUNCH_AFTER_PID) first waits for the process it replaces to end.
    Claim claim(const QString& dataFolder);
    // The instance that holds its folder in this process, if any.
    static SingleInstance* current();

    // What the running pet does when a second start asks it to show itself.
    std::function<void()> onShow;
    // What it does when a second start (an unpacked release whose installation the user declined
    // for good) passes on "don't ask again": the running pet owns the settings file.
    std::function<void()> onDontAskInstall;

    // Whether another process holds `dataFolder`. Takes nothing and writes nothing.
    static bool heldElsewhere(const QString& dataFolder);

    // The runtime folder ($XDG_RUNTIME_DIR, else Qt's private runtime folder) and the socket of a
    // data folder inside it.
    static QString runtimeDir();
    static QString socketPath(const QString& dataFolder);
    // Every pet socket in the runtime folder but this process's own.
    static QStringList runningSockets();
    // Sends one command and returns the answering process id, or nothing (no pet, a refusal, a
    // peer of another user, no answer within `timeoutMs`). `peerPid` receives the id of the process
    // that listens on the socket, as the kernel knows it: the answer's own id is only its word.
    static std::optional<qint64> send(const QString& socketPath, const QByteArray& command, int timeoutMs = 2000,
                                      qint64* peerPid = nullptr);
    // Starts the copy that takes over once this process has ended (a relaunch after an update, an
    // installation or a permission change), detached, by absolute path with an argument list. It
    // waits for this process, which still holds the folder, instead of handing over to it.
    static bool startSuccessor(const QString& program, const QStringList& arguments);
    // The environment variable a relaunched copy reads.
    static constexpr const char* relaunchVariable = "TARBIK_RELAUNCH_AFTER_PID";

private:
    enum class Lock { taken, held, unavailable };

    void serve(QLocalSocket* peer);
    // Takes the folder's lock (kept in lockFd_), or says whether another process holds it.
    Lock tryLock(const QString& dataFolder);
    QByteArray answer(const QByteArray& line);

    int lockFd_ = -1;
    QString ownSocket_;
    QLocalServer* server_ = nullptr;
};
