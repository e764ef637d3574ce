#pragma once

#include <deque>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLocalServer;
class QLocalSocket;
class QProcess;

// The web pages (explorer, life story, snapshots) live in a small program of their own, so the pet
// never carries a web engine. This host starts that program when a page is first needed, speaks
// JSON lines with it over a private local socket, and lets it end when its last window closes.
class PagesHost : public QObject {
    Q_OBJECT
public:
    // The program beside the pet's own executable.
    static PagesHost& shared();
    static QString defaultProgram();

    explicit PagesHost(QString program, QObject* parent = nullptr);
    ~PagesHost() override;

    // Delivers a message that shows a window, starting the program first when it is not running.
    // Messages sent while it starts are kept in order.
    void open(const QJsonObject& message);
    // Delivers a message to the windows the program shows (kept in order while it starts). With no
    // program running there is no window to reach: the message is dropped, and nothing is started
    // for it, which would leave the program and its web engine running with no window at all.
    void send(const QJsonObject& message);
    bool isRunning() const;
    // Ends the program now.
    void stop();
    // The pet is quitting: the program is told to die at once, so it is gone by the time this object
    // is destroyed instead of being waited for then. Nothing else changes.
    void killForQuit();
    // The program is missing or could not start.
    bool available() const;

signals:
    void messageReceived(const QJsonObject& message);
    // The program ended, or could not start: every window it showed is gone.
    void stopped();
    // A message the user should see ("le pagine non si aprono…").
    void failed(const QString& reason);

private:
    void start();
    void newConnection();
    // A connection that has not yet given the token: it is let in with the right greeting, and
    // dropped on anything else, when it closes, or when it stays silent too long.
    void readGreeting(QLocalSocket* candidate);
    void dropCandidate(QLocalSocket* candidate);
    void dropAllCandidates();
    void readLines();
    void handleLine(const QByteArray& line);
    void flush();
    void teardown(bool notify);

    QString program_;
    QString token_;
    QProcess* process_ = nullptr;
    bool killedForQuit_ = false;
    QLocalServer* server_ = nullptr;
    QPointer<QLocalSocket> socket_;
    // Connections still to greet, oldest first, with what each has said so far.
    struct Candidate {
        QLocalSocket* socket = nullptr;
        QByteArray said;
    };
    std::vector<Candidate> candidates_;
    std::vector<Candidate>::iterator findCandidate(QLocalSocket* s);
    bool greeted_ = false;
    bool crowdLogged_ = false;
    QByteArray buffer_;
    std::deque<QByteArray> pending_;
    QTimer helloTimeout_;
};
