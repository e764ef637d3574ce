// Quick actions that act on the computer: the volume, keeping it awake, a password into the
// clipboard and opening an application. The slow parts (mixers, launchers) run off the main
// thread and answer when they are done; an answer never claims what did not happen.

#include <csignal>
#include <unistd.h>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Pasteboard.h"
#include "Core/World/World.h"
#include "Platform/System/ProcessRunner.h"
#include "Services/System/VolumeControl.h"
#include "Services/Utilities/AppLauncher.h"
#include "Services/Utilities/PasswordGenerator.h"

namespace {

// Carries out volume, launch, keep-awake and password requests and answers each through
// popInterceptReply, shown for this many seconds. Volume and launch run a plain function on a
// worker thread that returns the finished reply text; controlAnswerLater waits for it and posts
// it. Keep-awake and password work on the calling thread and answer before they return. The one
// thing kept here between calls is quick.caffeinateProcess, the owner of the inhibitor child
// process.
constexpr double kControlReplySeconds = 6.0;

// Runs on a worker thread, so it takes its intent by value and does not touch World. The
// percentage in a reply is the one the setter returned, not the one requested.
QString controlVolumeReply(VolumeIntent intent) {
    const QString failed = QStringLiteral("non sono riuscito a cambiare il volume");
    switch (intent.kind) {
    case VolumeIntent::Kind::set: {
        const auto r = VolumeControl::setSystemVolumePercent(intent.value);
        return r ? QStringLiteral("volume impostato a %1% 🔊").arg(*r) : failed;
    }
    case VolumeIntent::Kind::change: {
        // A step needs the present level: at 40, a step of -10 asks for 30. If the level cannot be
        // read, nothing is set. The sum is not limited here, so 95 plus 10 asks for 105.
        const auto current = VolumeControl::systemVolumePercent();
        if (!current) return failed;
        const auto r = VolumeControl::setSystemVolumePercent(*current + intent.value);
        if (!r) return failed;
        return intent.value < 0 ? QStringLiteral("volume abbassato a %1% 🔉").arg(*r)
                                : QStringLiteral("volume alzato a %1% 🔊").arg(*r);
    }
    // Muting sets the level to 0 and does not remember the earlier one. A later "togli il muto" is
    // parsed as a step of +10, so from 0 it asks for 10.
    case VolumeIntent::Kind::mute: {
        const auto r = VolumeControl::setSystemVolumePercent(0);
        return r ? QStringLiteral("muto 🔇 (volume %1%)").arg(*r) : QStringLiteral("non sono riuscito a mutare");
    }
    }
    return failed;
}

// Also runs on a worker thread and only builds text. An unknown name and an application that was
// found but would not start get different answers.
QString controlLaunchReply(QString appName) {
    switch (AppLauncher::launch(appName)) {
    case AppLauncher::Outcome::launched: return QStringLiteral("apro ") + appName + QStringLiteral(" 🚀");
    case AppLauncher::Outcome::notFound:
        return QStringLiteral("non trovo un'app che si chiama \"") + appName + QLatin1Char('"');
    case AppLauncher::Outcome::failed:
        return QStringLiteral("ho trovato ") + appName + QStringLiteral(" ma non sono riuscito ad aprirla");
    }
    return {};
}

// The mixer or launcher off the main thread, the answer back on it.
QCoro::Task<> controlAnswerLater(QPointer<World> world, QFuture<QString> work, QString category, QString userMessage,
                                 QString tag) {
    // The coroutine outlives the call that started it, which is why its parameters are values and
    // not references.
    const QString reply = co_await work;
    // World may have been destroyed during the wait; the QPointer is then null and the reply is
    // dropped. The test has to come after the co_await.
    if (!world) co_return;
    // Under the line it answers, which is written once: a line that waited its turn is there already.
    std::optional<PetMemory::TurnScope> answering;
    // The optional is declared outside the if so that the turn scope is still open when the reply
    // is posted below. Without an id, the reply is posted with no such scope.
    if (const auto id = world->takeDeferredAnswer(tag)) answering.emplace(world->memory, *id);
    world->popInterceptReply(reply, category, userMessage, kControlReplySeconds, true);
}

}  // namespace

KeepAwakeProcess::KeepAwakeProcess(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}

// Dropping the handle ends the child, whose sleep would otherwise never finish by itself.
KeepAwakeProcess::~KeepAwakeProcess() { terminate(); }

// A process still starting counts as running; a null pointer does not.
bool KeepAwakeProcess::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

// Asks politely first, then forces, and blocks for up to about a second in all. Calling it again
// after the child has ended does nothing.
void KeepAwakeProcess::terminate() {
    if (!isRunning()) return;
    // Read before any signal is sent, because QProcess reports 0 once the process has ended.
    const qint64 pid = process_->processId();
    // A negative pid addresses the whole process group, so the sleep started by the inhibitor gets
    // the signal too. This relies on the setsid() call made at start. The guard matters: with a
    // pid of 0, kill() would signal this program's own group.
    if (pid > 0) ::kill(-pid_t(pid), SIGTERM);
    process_->terminate();
    process_->waitForFinished(500);
    if (process_->state() != QProcess::NotRunning) {
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
        process_->kill();
        process_->waitForFinished(500);
    }
}

// keepLineForLaterAnswer sets the user's line aside, and its result travels with the coroutine as
// the tag that takeDeferredAnswer later redeems.
void World::handleVolumeControl(const VolumeIntent& intent, const QString& userMessage) {
    services_.chat->traceAwaitAsync(QStringLiteral("volume"));
    controlAnswerLater(QPointer<World>(this), QtConcurrent::run(controlVolumeReply, intent), QStringLiteral("volume"),
                       userMessage, keepLineForLaterAnswer(QStringLiteral("volume"), userMessage));
}

// Follows the same path as the volume; QtConcurrent::run stores its own copy of the name, so the
// reference need not outlive this call.
void World::handleAppLaunch(const QString& appName, const QString& userMessage) {
    services_.chat->traceAwaitAsync(QStringLiteral("app-launch"));
    controlAnswerLater(QPointer<World>(this), QtConcurrent::run(controlLaunchReply, appName),
                       QStringLiteral("app-launch"), userMessage, keepLineForLaterAnswer(QStringLiteral("app-launch"), userMessage));
}

void World::handleCaffeinateToggle(bool on, const QString& userMessage) {
    const QString category = QStringLiteral("caffeinate");
    auto& keeper = quick.caffeinateProcess;
    if (on) {
        // A handle whose process has died does not count: the code goes on and starts a new
        // inhibitor.
        if (keeper && keeper->isRunning()) {
            popInterceptReply(QStringLiteral("sto già tenendo sveglio il computer ☕️"), category, userMessage,
                              kControlReplySeconds, true);
            return;
        }
        const auto inhibit = ProcessRunner::findProgram(QStringLiteral("systemd-inhibit"));
        const auto sleepProgram = ProcessRunner::findProgram(QStringLiteral("sleep"));
        bool started = false;
        // Both programs are needed: systemd-inhibit holds its lock only while the command it wraps
        // is running, and "sleep infinity" is a command that does not end.
        if (inhibit && sleepProgram) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(*inhibit);
            process->setArguments({QStringLiteral("--what=idle:sleep"), QStringLiteral("--who=Tarbik"),
                                   QStringLiteral("--why=Tenuto sveglio dalla chat"), QStringLiteral("--mode=block"),
                                   *sleepProgram, QStringLiteral("infinity")});
            process->setStandardInputFile(QProcess::nullDevice());
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
            // Runs in the child between fork and exec, so it must be set before start() and stay
            // with calls allowed there. It makes the child leader of its own group, which lets
            // terminate() signal the group by the child's pid.
            process->setChildProcessModifier([] { ::setsid(); });
            process->start();
            // A lock refused (no logind) ends the inhibitor at once: that is no keep-awake.
            started = process->waitForStarted(2000) && !process->waitForFinished(300);
            // Ownership moves to World only after a successful start; otherwise the local QProcess
            // is destroyed on leaving the block.
            if (started) keeper = std::make_unique<KeepAwakeProcess>(std::move(process));
        }
        popInterceptReply(started ? QStringLiteral("ok, tengo il computer sveglio ☕️ (dimmi \"puoi dormire\" per smettere)")
                                  : QStringLiteral("non sono riuscito a tenere sveglio il computer"),
                          category, userMessage, kControlReplySeconds, true);
        return;
    }
    if (keeper && keeper->isRunning()) {
        // The child is stopped before the reply says so; the destructor run by reset() then finds
        // nothing left to end.
        keeper->terminate();
        keeper.reset();
        popInterceptReply(QStringLiteral("ok, il computer può tornare a dormire 😴"), category, userMessage,
                          kControlReplySeconds, true);
        return;
    }
    popInterceptReply(QStringLiteral("non stavo tenendo sveglio nessuno"), category, userMessage, kControlReplySeconds, true);
}

void World::handlePasswordGen(int length, bool symbols, const QString& userMessage) {
    const QString password = PasswordGenerator::generate(length, symbols);
    // Marked secret, so clipboard histories (ours included) leave it out.
    const bool copied = services_.pasteboard->setSecretText(password);
    // Counted on the generated text, not taken from the requested length. The reply shows this
    // number and never the password itself.
    const int n = int(password.size());
    popInterceptReply(copied ? QStringLiteral("fatto: password di %1 caratteri copiata negli appunti 🔐").arg(n)
                             : QStringLiteral("non sono riuscito a copiare la password negli appunti"),
                      QStringLiteral("password-gen"), userMessage, kControlReplySeconds, true);
}
