/*
 * Takes the program from a manifest request to a replaced install folder. A check fills `pending`;
 * a confirmed install then passes from the download to a worker on the thread pool, and its
 * outcome returns to finishInstall on the controller's own thread. The flags `checking` and
 * `installing` keep a second check or install from starting, so each path that sets one must also
 * clear it, except a successful install, which ends in a relaunch. Refusals travel as an Outcome
 * value, and the user hears of them through the hooks.
 */
#include "Services/Update/UpdateController.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/DebugGate.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Update/AppVersion.h"
#include "Services/Utilities/RegularFile.h"
#include "Storage/SafeArchive.h"

TARBIK_DEFINE_LOG(lcUpdate, "UpdateController")

namespace {

void updateLog(const QString& line) { qCInfo(lcUpdate).noquote() << QStringLiteral("⬆️ update: ") + line; }

QString updateUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Both folders a swap touches must pass this. A missing path fails, and since QFileInfo follows
// links, a link is judged by the owner of its target.
bool ownedByUser(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.ownerId() == ::getuid() && info.isWritable();
}

// Removes what a replacement leaves in the temporary folder, whatever the outcome.
struct ReplacementCleanup {
    QString archive;
    QString work;
    ~ReplacementCleanup() {
        // An empty path means the replacement stopped before choosing its work folder. Without the
        // test QDir would take it as the current directory and delete that.
        if (!work.isEmpty()) QDir(work).removeRecursively();
        // The archive goes only when it lies directly in the temporary folder under the download's
        // own prefix. A release installed from a local file such as /home/u/release.tar.gz is
        // therefore left where it was.
        const QFileInfo a(archive);
        if (QDir::cleanPath(a.absolutePath()) == QDir::cleanPath(QDir::tempPath()) &&
            a.fileName().startsWith(QLatin1String("tarbik-update-")))
            QFile::remove(archive);
    }
};

// Returns an empty identifier, with `build` untouched, when the file cannot be read, so the caller
// must give `build` a starting value. Text that is not a JSON object also yields an empty
// identifier.
QString readIdentifierAndBuild(const QString& root, qint64* build) {
    const auto bytes = RegularFile::head(root + QStringLiteral("/version.json"), 64 * 1024).bytes;
    if (!bytes) return {};
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    *build = AppVersion::build(o.value(QStringLiteral("build")));
    return o.value(QStringLiteral("identifier")).toString();
}

}  // namespace

UpdateController::UpdateController(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    // These defaults are functions rather than stored values, so each use asks again and a
    // replacement set after construction takes effect at once.
    location = [] { return locationOf(AppVersion::installRoot(), AppVersion::build()); };
    currentBuild = [] { return AppVersion::build(); };
    currentChannel = [] { return AppVersion::channel(); };
    currentShortVersion = [] { return AppVersion::shortVersion(); };
    installContext = [this] { return runningContext(); };
    now = [] { return QDateTime::currentDateTimeUtc(); };
    // The relaunch is arranged before quit() is called, because quitting ends the event loop and
    // with it this process.
    hooks.relaunch = [](const QString& root) {
        AppMover::relaunchAfterQuit(root);
        QCoreApplication::quit();
    };
    // Connected only if an application object already exists; a controller built before it gets no
    // automatic stop at quit.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &UpdateController::stopDownload);
    hourly_.setInterval(3600 * 1000);
    connect(&hourly_, &QTimer::timeout, this, &UpdateController::hourlyTick);
}

UpdateController& UpdateController::shared() {
    // The application object is the parent, so it must exist before the first call and the
    // instance is destroyed along with it.
    static auto* instance = new UpdateController(Defaults::shared(), qApp);
    return *instance;
}

UpdateController::Location UpdateController::locationOf(const std::optional<QString>& root, qint64 build) {
    // Tested before ownership, so a copy with no known root or with build 0 counts as development
    // wherever it lies.
    if (!root || build < 1) return Location::development;
    // A copy in a folder the user does not own belongs to a package manager.
    const QString parent = QFileInfo(*root).absolutePath();
    // The parent matters as much as the folder, since the swap renames entries inside it. A
    // user-owned /opt/tarbik under a root-owned /opt is thus a system package.
    if (!ownedByUser(*root) || !ownedByUser(parent)) return Location::systemPackage;
    return Location::updatable;
}

UpdateController::InstallContext UpdateController::runningContext() const {
    InstallContext ctx;
    // An empty root is the signal for "do not replace": downloaded() then ends no other instances
    // and prepareAndReplace refuses before reading the archive.
    if (location() == Location::updatable) ctx.installRoot = AppVersion::installRoot().value_or(QString());
    ctx.identifier = AppVersion::identifier();
    ctx.publicKey = AppUpdater::trustedPublicKey(defaults_);
    return ctx;
}

QString UpdateController::userAgent(const std::optional<QString>& shortVersion) {
    return QStringLiteral("Tarbik/") + shortVersion.value_or(QStringLiteral("dev"));
}

void UpdateController::tell(const QString& text) const {
    if (hooks.onMessage) hooks.onMessage(text);
}

void UpdateController::start(double delaySeconds) {
    // A second call does nothing, so there is one delayed check and one hourly timer however often
    // this is called.
    if (started_) return;
    started_ = true;
    // What a download cut short by a crash or a kill left behind; another copy's download under
    // way stays.
    UpdateDownload::removeLeftovers(QDir::tempPath());
    // Calls check directly rather than hourlyTick, so a launch asks for the manifest even if the
    // last answer is less than a day old. The delay is cut to whole milliseconds: 2.5 becomes
    // 2500.
    QTimer::singleShot(int(delaySeconds * 1000), this, [this] { check(false); });
    hourly_.start();
}

void UpdateController::hourlyTick() {
    const double last = defaults_.doubleValue(QStringLiteral("update.lastCheck"), 0);
    // With no stored time `last` is 0 and the check is due. With a stamp of 1000000, a tick at
    // 1086399 waits and one at 1086400 checks. A failed request leaves the old stamp, so the next
    // hourly tick tries again.
    if (double(now().toSecsSinceEpoch()) - last >= 86400) check(false);
}

// An automatic check stays silent about its refusals and failures; only a manual one reports them
// to the user. The early returns do not emit checkFinished, so a caller must not wait for that
// signal unless `checking` became true.
void UpdateController::check(bool manual) {
    if (!manual && !AppUpdater::autoCheckEnabled(defaults_)) return;
    if (checking || installing) return;
    switch (location()) {
    case Location::development:
        if (manual) tell(QStringLiteral("questa è una versione di sviluppo: niente aggiornamenti"));
        return;
    case Location::systemPackage:
        if (manual) tell(QStringLiteral("questo Tarbik è installato dal sistema: lo aggiorna il gestore dei pacchetti"));
        return;
    case Location::updatable:
        break;
    }
    const auto url = AppUpdater::requestURL(AppUpdater::manifestBase(defaults_), now());
    if (!url) return;
    // Set only after the last early return, because it is the reply's finished handler that clears
    // it.
    checking = true;
    QNetworkRequest request(*url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A static file host answers directly: no redirect may carry the request elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // This limit counts time without any transfer and starts over with each byte that arrives, so
    // it cannot bound a slow trickle. The separate deadline timer below does that.
    request.setTransferTimeout(15'000);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent(currentShortVersion()));
    QNetworkReply* reply = network_.get(request);
    // The answer is read as it comes and may not grow past a manifest's size, and the whole
    // exchange has a deadline: a host that floods or trickles never keeps the check open.
    reply->setReadBufferSize(AppUpdater::kMaxManifestBytes);
    enum class Cut { none, tooLong, deadline };
    // Shared pointers, because the lambdas copy what they capture and run after this function has
    // returned; all of them must see the same reason and the same bytes.
    auto cut = std::make_shared<Cut>(Cut::none);
    auto body = std::make_shared<QByteArray>();
    // The first reason wins. It is stored before abort(), since aborting emits finished and that
    // handler reads the reason to choose its message.
    const auto stop = [reply, cut](Cut why) {
        if (*cut != Cut::none || reply->isFinished()) return;
        *cut = why;
        reply->abort();
    };
    const auto take = [reply, body, stop] {
        while (reply->bytesAvailable() > 0) {
            // Asks for one byte beyond the limit, so a manifest of exactly the limit can be told
            // from a longer one. With the limit already reached the request is for 1 byte, and
            // `body` never exceeds the limit by more than that.
            const QByteArray piece = reply->read(AppUpdater::kMaxManifestBytes + 1 - body->size());
            if (piece.isEmpty()) break;
            *body += piece;
            if (body->size() > AppUpdater::kMaxManifestBytes) {
                stop(Cut::tooLong);
                return;
            }
        }
    };
    // Refuses on the declared length before the body is read. An answer without that header passes
    // here and is measured by `take` instead.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > AppUpdater::kMaxManifestBytes) stop(Cut::tooLong);
    });
    connect(reply, &QNetworkReply::readyRead, this, take);
    // A child of the reply, so it is deleted with it and cannot fire for an exchange that is gone.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [stop] { stop(Cut::deadline); });
    deadline->start(checkDeadlineMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual, cut, body, take] {
        reply->deleteLater();
        // Cleared before the manifest is handled, so a hook called from there may start another
        // check.
        checking = false;
        // Collects what arrived after the last readyRead. After a cut there is nothing worth
        // reading, as the body is discarded.
        if (*cut == Cut::none) take();
        if (*cut == Cut::tooLong) {
            updateLog(QStringLiteral("manifest troppo lungo (oltre %1 byte), lasciato a metà").arg(AppUpdater::kMaxManifestBytes));
            if (manual) tell(QStringLiteral("le informazioni sull'aggiornamento sono lunghissime, non le leggo: lascio stare"));
        } else if (*cut == Cut::deadline) {
            updateLog(QStringLiteral("il manifest non è arrivato entro %1 s, lascio perdere").arg(checkDeadlineMs / 1000));
            if (manual) tell(QStringLiteral("il sito degli aggiornamenti non mi ha risposto in tempo, riprova più tardi ⏳"));
        } else {
            // A status other than 200 is judged first; with 200, an error means the connection
            // broke after the headers, and what came is only part of the manifest.
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // With no HTTP status, as when the host cannot be reached, 200 is passed so that the
            // error flag decides and the user is asked about the connection. An unfollowed
            // redirect arrives as its own status, such as 302, and is reported as an HTTP failure.
            handleManifest(status.isValid() ? status.toInt() : 200, reply->error() != QNetworkReply::NoError,
                           reply->errorString(), *body, manual);
        }
        emit checkFinished();
    });
}

void UpdateController::handleManifest(int status, bool transportError, const QString& errorText, const QByteArray& data,
                                      bool manual) {
    // This return and the transport one below come before the time is stored, which is what lets
    // an hourly tick repeat a failed request.
    if (status != 200) {
        updateLog(QStringLiteral("manifest HTTP %1").arg(status));
        if (manual) tell(QStringLiteral("non riesco a controllare gli aggiornamenti adesso, riprova più tardi"));
        return;
    }
    if (transportError) {
        updateLog(QStringLiteral("niente manifest (") + (errorText.isEmpty() ? QStringLiteral("?") : errorText) + QLatin1Char(')'));
        if (manual) tell(QStringLiteral("non riesco a controllare gli aggiornamenti: sei connesso?"));
        return;
    }
    // The server answered: that is the day's check, whatever the answer holds. A manifest that
    // cannot be read would be as unreadable an hour later, so it is not asked for again until tomorrow.
    defaults_.setDouble(QStringLiteral("update.lastCheck"), double(now().toSecsSinceEpoch()));
    const QString channel = currentChannel();
    const auto manifest = AppUpdater::parse(data, channel);
    if (!manifest) {
        updateLog(QStringLiteral("manifest illeggibile"));
        if (manual) tell(QStringLiteral("non riesco a leggere le informazioni sull'aggiornamento"));
        return;
    }
    const qint64 build = currentBuild();
    const auto verdict = AppUpdater::evaluate(*manifest, build, DebugGate::unlocked(defaults_),
                                              AppUpdater::downloadHost(defaults_));
    if (verdict.isAvailable()) {
        updateLog(QStringLiteral("disponibile %1 (build %2, noi %3)").arg(manifest->version).arg(manifest->build).arg(build));
        // Stored before the hook runs, so the hook may call confirmAndInstall straight away. It
        // stays set after a refusal or a failed install, and checkForUpdatesNow then offers the
        // same release again.
        pending = *manifest;
        if (hooks.onAvailable) hooks.onAvailable(*manifest);
    } else if (verdict.isInvalid()) {
        updateLog(QStringLiteral("manifest rifiutato — ") + std::get<UpdateEvaluation::Invalid>(verdict.value).reason);
        if (manual && manifest->size > AppUpdater::kMaxReleaseBytes)
            tell(QStringLiteral("l'aggiornamento annunciato pesa più di 500 MB: è troppo, non lo scarico"));
        else if (manual) tell(QStringLiteral("le informazioni sull'aggiornamento non tornano, lascio stare"));
    } else {
        updateLog(QStringLiteral("già all'ultima (noi %1, manifest %2, canale %3)").arg(build).arg(manifest->build).arg(channel));
        if (manual)
            tell(QStringLiteral("sono già all'ultima versione (") + currentShortVersion().value_or(QStringLiteral("?")) +
                 QLatin1Char(')'));
    }
}

void UpdateController::checkForUpdatesNow() {
    if (pending) confirmAndInstall();
    else check(true);
}

void UpdateController::confirmAndInstall() {
    if (!pending || installing) return;
    QString informative;
    if (pending->notes_it && !pending->notes_it->isEmpty()) informative = *pending->notes_it + QStringLiteral("\n\n");
    informative += QStringLiteral("Tarbik si chiude e si riapre da solo; i suoi ricordi e le tue impostazioni restano come sono.");
    const QString message = QStringLiteral("Aggiorno Tarbik alla versione ") + pending->version + QLatin1Char('?');
    // A missing confirm hook counts as a no, so nothing is installed unless someone has agreed to
    // it.
    if (!hooks.confirm || !hooks.confirm(message, informative)) return;
    install(*pending);
}

void UpdateController::install(const UpdateManifest& m) {
    const QUrl url(m.url);
    if (!url.isValid()) return;
    // Set after the URL test, whose return would otherwise leave it on for good. It stays true
    // through download, verification and swap.
    installing = true;
    tell(QStringLiteral("scarico il Tarbik nuovo…"));
    // A local file skips the download and takes no archive lock, but it goes through the same
    // verification as a downloaded one.
    if (url.isLocalFile()) {
        downloaded(url.toLocalFile(), m);
        return;
    }
    // The name carries the prefix that ReplacementCleanup looks for and the form that
    // removeLeftovers accepts; a change to one must be made in all three.
    const QString archive = QDir::tempPath() + QLatin1Char('/') + UpdateDownload::archiveName();
    UpdateDownload::Options options;
    options.url = url;
    options.destination = archive;
    // Never more than the manifest announced, and never more than any release can weigh.
    options.expectedSize = std::min(m.size, AppUpdater::kMaxReleaseBytes);
    options.userAgent = userAgent(currentShortVersion());
    options.stallMs = downloadStallMs;
    download_ = new UpdateDownload(options, this);
    // The manifest and path are captured by value: `m` refers into `pending`, which may change
    // before the download ends, and the archive must be held to the release the user confirmed.
    connect(download_, &UpdateDownload::finished, this,
            [this, archive, m](const UpdateDownload::Result& result) { downloadEnded(result, archive, m); });
    download_->start();
}

void UpdateController::downloadEnded(const UpdateDownload::Result& r, const QString& archive, const UpdateManifest& m) {
    // Deleted later, not now, because this runs inside a signal of that very object. Once it is
    // gone `download_` reads null, and stopDownload leaves the verification alone.
    if (download_) download_->deleteLater();
    // Held past the life of the result, so that another copy starting up meanwhile finds the
    // archive locked and does not remove it as a leftover.
    archiveLock_ = r.lock;
    using Kind = UpdateDownload::Result::Kind;
    // Download failures end in finishInstall too, so the flag, the alert and the signal are
    // handled in one place.
    const auto failed = [this](const QString& reason) {
        finishInstall(UpdateInstallError{QStringLiteral("download non riuscito (") + reason + QLatin1Char(')')});
    };
    switch (r.kind) {
    case Kind::done: downloaded(archive, m); return;
    case Kind::httpStatus: failed(QStringLiteral("HTTP %1").arg(r.status)); return;
    case Kind::transport: failed(r.detail.isEmpty() ? QStringLiteral("?") : r.detail); return;
    case Kind::tooLong:
        failed(QStringLiteral("il file era più lungo dei %1 byte annunciati: l'ho fermato e cancellato")
                   .arg(std::min(m.size, AppUpdater::kMaxReleaseBytes)));
        return;
    case Kind::stalled:
        failed(QStringLiteral("il download si era quasi fermato: l'ho interrotto e cancellato"));
        return;
    case Kind::cannotWrite: failed(QStringLiteral("impossibile scrivere nella cartella temporanea")); return;
    }
}

void UpdateController::downloaded(const QString& archive, const UpdateManifest& m) {
    // Other copies running from this installation (on other data folders) quit before it is replaced.
    const InstallContext ctx = installContext();
    if (!ctx.installRoot.isEmpty()) AppMover::terminateOtherInstances(ctx.installRoot);
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishInstall(watcher->result());
    });
    // The future is set after the connection, so a replacement that ends at once cannot finish
    // unnoticed. QtConcurrent copies the arguments, which therefore outlive this call.
    watcher->setFuture(QtConcurrent::run(&UpdateController::prepareAndReplace, archive, m, ctx));
}

void UpdateController::stopDownload() {
    if (!download_) return;
    // Its destructor stops the transfer and deletes the part already written.
    delete download_.data();
    // The deleted download delivers no result, so finishInstall will not run for it and the flag
    // has to be cleared here.
    installing = false;
    updateLog(QStringLiteral("download interrotto all'uscita, file parziale cancellato"));
}

void UpdateController::finishInstall(const Outcome& outcome) {
    // The worker has returned by now and its cleanup has dealt with the archive, so the lock has
    // nothing left to protect.
    archiveLock_.reset();
    if (const auto* e = std::get_if<UpdateInstallError>(&outcome)) {
        // Cleared before the alert, so the user can try again from there. On success it stays set,
        // which keeps checks and installs out while the program quits.
        installing = false;
        updateLog(QStringLiteral("FALLITO — ") + e->message);
        if (hooks.alert)
            hooks.alert(QStringLiteral("Non sono riuscito ad aggiornare Tarbik"),
                        e->message + QStringLiteral("\n\nNon ho cambiato niente: continui con la versione che hai. ") +
                            QStringLiteral("Puoi sempre scaricare quella nuova da ") + AppUpdater::baseURL(defaults_) +
                            QLatin1Char('.'));
        emit installFinished(false);
        return;
    }
    const QString root = std::get<QString>(outcome);
    updateLog(QStringLiteral("installato in ") + root + QStringLiteral(", riavvio"));
    // Emitted before the relaunch hook, whose default asks the application to quit.
    emit installFinished(true);
    if (hooks.relaunch) hooks.relaunch(root);
}

UpdateController::Outcome UpdateController::prepareAndReplace(const QString& archive, const UpdateManifest& m,
                                                              const InstallContext& ctx) {
    // Declared before the first return, so each refusal below removes the archive and, once named,
    // the work folder.
    ReplacementCleanup cleanup{archive, {}};
    using E = UpdateInstallError;
    if (ctx.installRoot.isEmpty()) return E{QStringLiteral("questa è una build di sviluppo: non la sostituisco")};
    const QFileInfo info(archive);
    // -1 sets a missing file apart from an empty one, so it fails even against an announced size
    // of 0.
    const qint64 found = info.exists() ? info.size() : -1;
    if (found != m.size)
        return E{QStringLiteral("il file scaricato non è completo (%1 byte invece di %2)").arg(found).arg(m.size)};
    const auto digest = AppUpdater::sha256Hex(archive);
    // Only the manifest's digest is lowered, so this relies on sha256Hex giving lower-case digits.
    // A file that cannot be hashed is refused as a mismatch.
    if (!digest || *digest != m.sha256.toLower()) return E{QStringLiteral("il file scaricato non corrisponde (sha256 diverso)")};
    // The signature is checked before a single entry is unpacked.
    if (!AppUpdater::signatureCheckAvailable())
        return E{QStringLiteral("manca la libreria che controlla la firma (libcrypto): senza firma non installo niente")};
    // The digest comes from the manifest itself and proves only that the two agree; the signature
    // ties the archive to the key in the context. A manifest without a signature is refused.
    if (!m.signature || !AppUpdater::verifySignature(archive, *m.signature, ctx.publicKey))
        return E{QStringLiteral("la firma dell'aggiornamento non è valida o non è quella di Tarbik")};

    // Cleaning drops a trailing slash, which would spoil the next line: for /home/u/tarbik/ the
    // parent would come out as /home/u/tarbik instead of /home/u.
    const QString root = QDir::cleanPath(ctx.installRoot);
    const QString parent = QFileInfo(root).absolutePath();
    const QString uuid = updateUuid();
    // Beside the install folder, so the swap is a rename on one filesystem.
    cleanup.work = parent + QStringLiteral("/.tarbik-update-") + uuid;
    if (!QDir().mkpath(cleanup.work)) return E{QStringLiteral("non riesco a scompattare l'aggiornamento")};
    SafeArchive::Limits limits;
    limits.maxTotalBytes = ctx.maxExpandedBytes;
    limits.allowInternalSymlinks = true;
    const auto unpacked = SafeArchive::extract(archive, cleanup.work, SafeArchive::Format::tarball, limits);
    switch (unpacked.refusal) {
    case SafeArchive::Refusal::none: break;
    case SafeArchive::Refusal::tooLarge:
    case SafeArchive::Refusal::tooManyEntries:
        return E{QStringLiteral("l'aggiornamento si espande oltre il limite: non lo installo")};
    case SafeArchive::Refusal::unsafePath:
    case SafeArchive::Refusal::link:
        return E{QStringLiteral("l'aggiornamento contiene percorsi non sicuri (") + unpacked.detail +
                 QStringLiteral("): non lo installo")};
    case SafeArchive::Refusal::libraryMissing:
        return E{QStringLiteral("manca la libreria che apre gli archivi (libarchive): non installo niente")};
    default: return E{QStringLiteral("non riesco a scompattare l'aggiornamento")};
    }
    const QString fresh = cleanup.work + QStringLiteral("/tarbik");
    const QFileInfo program(AppMover::programOf(fresh));
    // isFile follows links, so a program that is a link to a file would pass it; the separate link
    // test refuses that.
    if (!QFileInfo(fresh + QStringLiteral("/version.json")).isFile() || !program.isFile() || program.isSymLink() ||
        !program.isExecutable())
        return E{QStringLiteral("nell'archivio non c'è la cartella tarbik")};
    qint64 build = 0;
    const QString identifier = readIdentifierAndBuild(fresh, &build);
    if (identifier != ctx.identifier) return E{QStringLiteral("l'archivio contiene un'altra app")};
    // version.json lies inside the signed archive, so its build can be held against the
    // announcement. If the manifest promises build 120 and a validly signed archive holds 95, the
    // older release is not installed.
    if (build != m.build)
        return E{QStringLiteral("la versione nell'archivio (%1) non è quella annunciata (%2)").arg(build).arg(m.build)};

    // The swap: two renames, and the old copy goes back on any failure.
    const QString old = parent + QStringLiteral("/.tarbik-old-") + uuid;
    // From here until the next rename succeeds nothing exists at `root`. The running program keeps
    // its open files, since a rename does not touch them.
    if (!QDir().rename(root, old)) return E{QStringLiteral("non riesco a spostare la versione vecchia")};
    if (!QDir().rename(fresh, root)) {
        QDir().rename(old, root);
        return E{QStringLiteral("la copia della versione nuova non è riuscita")};
    }
    if (!QFileInfo(AppMover::programOf(root)).isExecutable()) {
        // The rejected copy must leave first, as a folder cannot be renamed onto one that has
        // contents. Inside the work folder it is deleted by the cleanup.
        QDir().rename(root, cleanup.work + QStringLiteral("/refused"));
        QDir().rename(old, root);
        return E{QStringLiteral("la copia della versione nuova non è riuscita")};
    }
    // Done last, because until the new program has passed its check the old folder is the only way
    // back.
    AppMover::trashReplacedInstallation(old);
    return root;
}
