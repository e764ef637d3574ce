#include "App/UserInstallOffer.h"

#include <cstdio>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "App/HandlerPrompts.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/SingleInstance.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppVersion.h"

TARBIK_DEFINE_LOG(lcUserInstall, "UserInstallOffer")

namespace UserInstallOffer {
namespace {

// The stored "don't ask" flag, read straight from the settings file: a start beside a running pet
// may not load (and so perhaps set aside or rewrite) the settings that pet owns.
bool dontAskStored() {
    // Through the door, and never more than a megabyte of it: a pipe or a device in its place (whose
    // size reads 0) would keep this start from ever asking or quitting.
    const auto read = FileUtil::readAtMost(Paths::configDir() + QStringLiteral("/defaults.json"), 1024 * 1024);
    if (!read.bytes) return false;
    return QJsonDocument::fromJson(*read.bytes).object().value(QStringLiteral("appMover.dontAsk")).toBool(false);
}

bool newerInstalled() { return AppMover::shouldOpenInstalled(AppMover::installedBuild(), AppVersion::build()); }

// The install question; true for "Installa".
bool installAccepted(HandlerPrompts& prompts, const std::function<void()>& dontAskAgain) {
    HandlerAlert alert;
    alert.message = QStringLiteral("Installo Tarbik per te?");
    alert.informative = QStringLiteral(
        "Questo Tarbik è aperto da una cartella scaricata. Se lo installo in ~/.local/opt/tarbik, lo trovi tra le "
        "applicazioni e gli aggiornamenti funzionano. Il tuo Tarbik, i suoi ricordi e le impostazioni restano come sono.");
    alert.buttons = {QStringLiteral("Installa"), QStringLiteral("Non ora"), QStringLiteral("Non chiedermelo più")};
    const int answer = prompts.run(alert).button;
    if (answer == 2 && dontAskAgain) dontAskAgain();
    if (answer != 0) qCInfo(lcUserInstall).noquote() << "📦 AppMover: l'utente ha scelto di non installare";
    return answer == 0;
}

}  // namespace

Result offer(HandlerPrompts& prompts, bool dontAsk, const std::function<void()>& dontAskAgain) {
    if (!AppMover::shouldOfferUserInstall(AppVersion::installRoot(), dontAsk)) return Result::notOffered;
    // A newer copy is already installed for the user: offer that one instead of installing this.
    if (newerInstalled()) {
        qCInfo(lcUserInstall).noquote() << QStringLiteral("📦 AppMover: in %1 c'è un Tarbik più nuovo (build %2 > %3)")
                                               .arg(AppMover::userInstallRoot())
                                               .arg(*AppMover::installedBuild())
                                               .arg(AppVersion::build());
        HandlerAlert open;
        open.message = QStringLiteral("Per te è già installato un Tarbik più nuovo: apro quello?");
        open.informative = QStringLiteral("Questo che hai aperto è una versione più vecchia (") +
                           AppVersion::shortVersion().value_or(QStringLiteral("?")) +
                           QStringLiteral("), quindi non lo installo: lascio com'è il Tarbik in ~/.local/opt/tarbik.");
        open.buttons = {QStringLiteral("Apri quello"), QStringLiteral("Non ora")};
        if (!prompts.confirm(open)) return Result::declined;
        AppMover::relaunchAfterQuit(AppMover::userInstallRoot());
        return Result::relaunch;
    }
    if (!installAccepted(prompts, dontAskAgain)) return Result::declined;
    return install(prompts, [] { return QStringLiteral("Intanto continuo da qui."); });
}

Result install(HandlerPrompts& prompts, const std::function<QString()>& afterFailure) {
    const auto root = AppVersion::installRoot();
    if (!root) return Result::notOffered;
    const auto outcome = AppMover::installForUser(*root);
    if (!outcome.root) {
        HandlerAlert alert;
        alert.message = QStringLiteral("Non sono riuscito a installare Tarbik");
        alert.informative = outcome.error + QStringLiteral("\n\n") + afterFailure();
        alert.buttons = {QStringLiteral("OK")};
        prompts.run(alert);
        return Result::failed;
    }
    // The unpacked download has done its job: it goes to the Trash, the installed copy starts.
    AppMover::trashOriginalDownload(*root, *outcome.root);
    AppMover::relaunchAfterQuit(*outcome.root);
    return Result::relaunch;
}

std::optional<int> besideRunningPet(const QString& dataFolder) {
    // A copy started by a relaunch waits for the one it replaces; it is never a user's second start.
    if (qEnvironmentVariableIsSet(SingleInstance::relaunchVariable)) return std::nullopt;
    if (!AppMover::shouldOfferUserInstall(AppVersion::installRoot(), dontAskStored())) return std::nullopt;
    // With a newer installation the pet that runs is the one to open: the plain hand-over does it.
    if (newerInstalled() || !SingleInstance::heldElsewhere(dataFolder)) return std::nullopt;
    const auto prompts = HandlerPrompts::desktop();
    const auto dontAskAgain = [dataFolder] {
        if (!SingleInstance::send(SingleInstance::socketPath(dataFolder), "dont-ask-install"))
            std::fputs("Tarbik: non sono riuscito a dirlo al Tarbik aperto: la prossima volta te lo richiedo.\n", stderr);
    };
    const auto afterFailure = [dataFolder] {
        return SingleInstance::heldElsewhere(dataFolder) ? QStringLiteral("Resta aperto il Tarbik che avevi già.")
                                                         : QStringLiteral("Intanto continuo da qui.");
    };
    if (!installAccepted(*prompts, dontAskAgain)) return std::nullopt;
    // Nothing else runs in this process yet: the closed question leaves the screen before the copy
    // (some seconds) starts, instead of standing there unanswerable.
    QCoreApplication::processEvents();
    if (install(*prompts, afterFailure) != Result::relaunch) return std::nullopt;
    const QString installed = *AppMover::pendingRelaunch();
    if (!AppMover::launchPending()) {
        std::fprintf(stderr, "Tarbik: installato in %s, ma non sono riuscito ad avviarlo: aprilo dalle applicazioni.\n",
                     qPrintable(installed));
        return 1;
    }
    std::fprintf(stderr, "Tarbik: installato in %s, riparte da lì.\n", qPrintable(installed));
    return 0;
}

}  // namespace UserInstallOffer
