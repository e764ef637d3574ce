// The copilot gives work on another window's text to the coding-agent worker. The text travels as a
// file in a private folder that is removed when the job ends, and the job runs restricted: what was
// read on screen may ask for anything, so the agent may only read and write files in its job folder.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/World/World.h"
#include "Services/Copilot/AmbientAction.h"
#include "Services/Worker/CLIWorkerSetup.h"

namespace {

QCoro::Task<> ambientHandOffTask(QPointer<World> world, QString action, QString prompt, QString capturedText,
                                 QString userEcho) {
    // Looking for the program can read the login shell's PATH: never on the main thread.
    auto finding = QtConcurrent::run([] { return CLIWorkerSetup::findBinary(QStringLiteral("claude")); });
    const std::optional<QString> claude = co_await finding;
    if (!world) co_return;
    if (!claude) {
        const QString line = QStringLiteral(
            "per le azioni sul contenuto delle finestre mi serve Claude Code (è l'unico motore con permessi "
            "granulari — gli altri sarebbero un rischio su testo preso dal web). Installalo e riprova 🔒");
        world->pet.showBubble(line, 9, false);
        world->recordAmbient(line, false);
        co_return;
    }
    QTemporaryDir dir;  // created 0700
    dir.setAutoRemove(false);
    bool written = dir.isValid();
    if (written) {
        QSaveFile file(dir.filePath(AmbientAction::contentFileName(action)));
        written = file.open(QIODevice::WriteOnly) && file.write(capturedText.toUtf8()) >= 0 && file.commit();
    }
    if (!written) {
        if (dir.isValid()) dir.remove();
        world->pet.showBubble(QStringLiteral("non riesco a preparare il contenuto per il worker 😕"), 5, false);
        co_return;
    }
    world->launchWorker(WorkerCLI::claude, world->workerModel(WorkerCLI::claude), prompt, std::nullopt,
                        {dir.filePath(AmbientAction::contentFileName(action))}, userEcho, std::nullopt, std::nullopt,
                        /*restricted=*/true, dir.path());
}

}  // namespace

void World::handAmbientTaskToWorker(const QString& action, const QString& prompt, const QString& capturedText,
                                    const QString& userEcho) {
    ambientHandOffTask(QPointer<World>(this), action, prompt, capturedText, userEcho);
}
