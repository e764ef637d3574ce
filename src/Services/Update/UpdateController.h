#pragma once

#include <functional>
#include <optional>
#include <variant>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "Services/Update/UpdateDownload.h"
#include "Services/Update/UpdateManifest.h"

class Defaults;
class QNetworkReply;

// The self-update flow: a check of the manifest shortly after launch and then about once a day
// (or when the user asks), the announcement of a newer release, and on confirmation its download,
// verification (size, SHA-256, Ed25519 signature, all before anything is unpacked), unpacking
// beside the install folder, a swap by two renames with the old copy put back on any failure, and
// the relaunch of the new copy once this one has ended. Main thread; the download runs on a thread
// of its own, the verification and the swap on the thread pool.
class UpdateController : public QObject {
    Q_OBJECT
public:
    struct UpdateInstallError {
        QString message;
    };
    using Outcome = std::variant<QString, UpdateInstallError>;

    // What a replacement works on.
    struct InstallContext {
        QString installRoot;  // the folder to replace; empty when the running copy may not be replaced
        QString identifier;
        QByteArray publicKey;
        quint64 maxExpandedBytes = quint64(2) * 1024 * 1024 * 1024;
    };

    // Where the running copy lives, for updating.
    enum class Location { updatable, development, systemPackage };
    static Location locationOf(const std::optional<QString>& installRoot, qint64 build);

    struct Hooks {
        std::function<void(const UpdateManifest&)> onAvailable;
        std::function<void(const QString&)> onMessage;
        // The confirmation: true for "Aggiorna".
        std::function<bool(const QString& message, const QString& informative)> confirm;
        // The failure alert.
        std::function<void(const QString& message, const QString& informative)> alert;
        // Called with the installed root after a successful replacement; by default the new copy
        // is started once this process has quit.
        std::function<void(const QString& root)> relaunch;
    };

    explicit UpdateController(Defaults& defaults, QObject* parent = nullptr);
    static UpdateController& shared();

    Hooks hooks;
    std::optional<UpdateManifest> pending;
    bool installing = false;
    bool checking = false;

    // The first check after `delaySeconds`, then an hourly look at whether a day has passed.
    void start(double delaySeconds);
    void check(bool manual);
    void hourlyTick();
    void confirmAndInstall();
    // The check-now command: the pending release when there is one, else a manual check.
    void checkForUpdatesNow();
    // At quit: a download under way stops and its partial file is deleted.
    void stopDownload();

    // Replaces the install folder with the release in `archive`; runs off the main thread.
    static Outcome prepareAndReplace(const QString& archive, const UpdateManifest& m, const InstallContext& ctx);
    // The running copy's context (install root only when it may be replaced).
    InstallContext runningContext() const;

    // Test seams: the running copy as the checks see it, and the clock.
    std::function<Location()> location;
    std::function<qint64()> currentBuild;
    std::function<QString()> currentChannel;
    std::function<std::optional<QString>()> currentShortVersion;
    std::function<InstallContext()> installContext;
    std::function<QDateTime()> now;

    static QString userAgent(const std::optional<QString>& shortVersion);

    // How long a whole manifest exchange may take, and how long a download may stay (almost)
    // still, before it is given up. Fields so tests need not wait for them.
    int checkDeadlineMs = 15'000;
    int downloadStallMs = 60'000;

signals:
    void checkFinished();
    void installFinished(bool ok);

private:
    void handleManifest(int status, bool transportError, const QString& errorText, const QByteArray& data, bool manual);
    void install(const UpdateManifest& m);
    void downloadEnded(const UpdateDownload::Result& result, const QString& archive, const UpdateManifest& m);
    void downloaded(const QString& archive, const UpdateManifest& m);
    void finishInstall(const Outcome& outcome);
    void tell(const QString& text) const;

    Defaults& defaults_;
    QNetworkAccessManager network_;
    QTimer hourly_;
    QPointer<UpdateDownload> download_;
    std::shared_ptr<const UpdateDownload::ArchiveLock> archiveLock_;
    bool started_ = false;
};
