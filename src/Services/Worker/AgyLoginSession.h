#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QTimer;

// One login attempt of the Antigravity program without a terminal window: agy runs in a
// pseudo-terminal, the authorization address is picked out of its output (or its log), the code the
// user pastes is typed into the terminal, and a fresh credential file (or, when agy ends, the
// strict login check) decides. Exactly one outcome is reported, on the main thread, unless the
// session is destroyed first; agy and everything it started never outlive the session.
class AgyLoginSession : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool success = false;
        QString message;  // the short Italian reason of a failure
    };
    explicit AgyLoginSession(std::function<void(Outcome)> onOutcome, QObject* parent = nullptr);
    ~AgyLoginSession() override;

    // False when the terminal cannot be opened or agy cannot start (then nothing is ever reported).
    bool start(const QString& agyBinary);
    // Types the code (trimmed) and a carriage return into the terminal.
    void submitCode(const QString& code);
    void cancel();
    std::optional<QString> authURL() const { return authURL_; }
    const QByteArray& output() const { return outputBuffer_; }

    // Seconds of the whole attempt (300 unless a test shortens it).
    double timeout = 300;

private:
    bool openPTY();
    bool spawnAgy(const QString& binary);
    void drainOutput();
    void tick();
    void extractAuthURLFromLog();
    bool credsFreshlyWritten() const;
    void verifyLoginAndFinish();
    void finish(Outcome outcome);
    void endChild();

    int masterFD_ = -1;
    qint64 childPID_ = -1;
    QTimer* pollTimer_ = nullptr;
    QSocketNotifier* readSource_ = nullptr;
    bool finished_ = false;
    bool verifying_ = false;
    QString agyBinary_;
    std::function<void(Outcome)> onOutcome_;
    QString home_;
    QString credsPath_;
    QDateTime startedAt_;
    QByteArray outputBuffer_;
    std::optional<QString> authURL_;
};
