#include "Services/Worker/AgyInstaller.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Platform/Paths.h"
#include "Services/Worker/CLIWorkerSetup.h"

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
    if (url.scheme() != u"https" && !HttpClient::isLoopback(url)) {
        d.error = QStringLiteral("l'indirizzo dello script non è sicuro (serve https)");
        co_return d;
    }
    const HttpResponse r = co_await HttpClient::get(url, 30);
    if (!r.ok() || r.body.trimmed().isEmpty()) {
        d.error = r.transportFailed() ? QStringLiteral("non riesco a scaricare lo script: ") + r.error
                                      : QStringLiteral("lo script non è arrivato (HTTP %1)").arg(r.status);
        co_return d;
    }
    // Beside the pet's own support files, private to the user.
    const QString dir = Paths::tarbikSupportDir();
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/agy-install.sh");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(r.body) != r.body.size() || !out.commit()) {
        d.error = QStringLiteral("non riesco a salvare lo script in ") + path;
        co_return d;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    d.path = path;
    d.script = QString::fromUtf8(r.body);
    co_return d;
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
    QFuture<std::optional<QString>> again = QtConcurrent::run(agyInstallerFind);
    result.binary = co_await again;
    result.installed = result.binary.has_value();
    result.log = script.second + QLatin1Char('\n') + agyOutput;
    co_return result;
}

}  // namespace AgyInstaller
