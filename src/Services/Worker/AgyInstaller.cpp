/*
 * Fetches an install script, saves it for the user to read and, in a separate call, runs it.
 * download() leaves the script in a fresh folder and hands its path to the caller, who passes that
 * path to installFrom() or, when it is not to be run, to discard(). installFrom() runs the script,
 * then the program's own install step, and discards the script at the end. The lookups and the
 * install step run on pool threads, so awaiting them leaves the caller's thread free.
 */
#include "Services/Worker/AgyInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Worker/CLIWorkerSetup.h"

TARBIK_DEFINE_LOG(lcAgyInstaller, "AgyInstaller")

namespace {

std::optional<QString> agyInstallerFind() { return CLIWorkerSetup::findBinary(QStringLiteral("agy")); }

QString agyInstallerInstall(QString agy) { return CLIWorkerSetup::runSync(agy, {QStringLiteral("install")}, 60).second; }

}  // namespace

namespace AgyInstaller {

QString scriptURL() {
    const QString set = Defaults::shared().stringValue(QStringLiteral("worker.agyInstallURL")).trimmed();
    return set.isEmpty() ? QStringLiteral("https://antigravity.google/cli/install.sh") : set;
}

QString officialCommand() { return QStringLiteral("curl -fsSL ") + scriptURL() + QStringLiteral(" | bash"); }

QCoro::Task<Download> download() {
    Download d;
    const QUrl url(scriptURL());
    // Plain http is accepted from a loopback address alone, where nothing travels over a network.
    if (url.scheme() != u"https" && !HttpClient::isLoopback(url)) {
        d.error = QStringLiteral("l'indirizzo dello script non è sicuro (serve https)");
        co_return d;
    }
    const HttpResponse r = co_await HttpClient::get(url, 30);
    // An empty body fails too, even with a good status; the message then shows that status.
    if (!r.ok() || r.body.trimmed().isEmpty()) {
        if (r.transportFailed()) qCWarning(lcAgyInstaller).noquote() << "AgyInstaller: download failed:" << r.error;
        d.error = r.transportFailed() ? QStringLiteral("non riesco a scaricare lo script: controlla la connessione")
                                      : QStringLiteral("lo script non è arrivato (HTTP %1)").arg(r.status);
        co_return d;
    }
    // A folder of its own, readable by the user alone (0700), so nobody can change the script
    // between the moment the user reads it and the moment it runs.
    QDir().mkpath(Paths::tarbikSupportDir());
    QTemporaryDir folder(Paths::tarbikSupportDir() + QStringLiteral("/agy-install-XXXXXX"));
    if (!folder.isValid()) {
        d.error = QStringLiteral("non riesco a preparare una cartella per lo script");
        co_return d;
    }
    const QString path = folder.filePath(QStringLiteral("install.sh"));
    QFile out(path);
    // NewOnly refuses a file that already exists, and the flush brings a late write error, such as
    // a full disk, to light before the script counts as saved.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(r.body) != r.body.size() || !out.flush()) {
        d.error = QStringLiteral("non riesco a salvare lo script");
        co_return d;  // the folder goes with `folder`
    }
    out.close();
    // From here on the folder outlives this call and belongs to the caller; on the earlier returns
    // it deletes itself.
    folder.setAutoRemove(false);
    d.path = path;
    d.script = QString::fromUtf8(r.body);
    d.source = url.toString();
    co_return d;
}

void discard(const QString& scriptPath) {
    const QFileInfo script(scriptPath);
    // Only a folder this installer made.
    if (!script.dir().dirName().startsWith(QLatin1String("agy-install-"))) return;
    QFile::remove(scriptPath);
    // rmdir takes an empty folder only, so anything else put beside the script stays, and the
    // folder with it.
    QDir().rmdir(script.absolutePath());
}

QCoro::Task<Result> installFrom(QString scriptPath, std::function<void(QString)> onLine) {
    Result result;
    // Named first: this compiler mishandles temporaries inside an awaited call.
    const QString bash = QStringLiteral("/bin/bash");
    const QStringList args{scriptPath};
    QCoro::Task<std::pair<int, QString>> running = CLIWorkerSetup::runStreaming(bash, args, 900, onLine);
    const std::pair<int, QString> script = co_await std::move(running);
    QFuture<std::optional<QString>> lookUp = QtConcurrent::run(agyInstallerFind);
    const std::optional<QString> agy = co_await lookUp;
    QString agyOutput;
    if (agy) {
        QFuture<QString> install = QtConcurrent::run(agyInstallerInstall, *agy);
        agyOutput = co_await install;
    }
    // Looked up again because the install step may change where the program is found. This second
    // answer alone decides `installed`; the script's exit code is not consulted.
    QFuture<std::optional<QString>> again = QtConcurrent::run(agyInstallerFind);
    result.binary = co_await again;
    result.installed = result.binary.has_value();
    result.log = script.second + QLatin1Char('\n') + agyOutput;
    discard(scriptPath);
    co_return result;
}

}  // namespace AgyInstaller
