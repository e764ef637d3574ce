#include "Core/Chat/WorkerChatStages.h"

#include "Core/Chat/ChatTracer.h"
#include "Core/World/World.h"

namespace {

constexpr double workerStageReplySeconds = 6.0;

void workerStageReply(World& w, const QString& reply, const QString& text) {
    w.popInterceptReply(reply, QStringLiteral("worker"), text, workerStageReplySeconds, true);
}

// Every hand-off from the chat is one the user typed: it may run unrestricted.
void workerStageLaunch(World& w, ChatTracer& tracer, WorkerCLI cli, const QString& prompt, const QString& echo,
                       const std::optional<WorkerSession>& resume) {
    tracer.finish(std::nullopt, QStringLiteral("→ worker (risposta asincrona, fuori traccia)"));
    std::optional<QString> sessionId;
    std::optional<QUrl> jobDir;
    if (resume) {
        sessionId = resume->sessionId;
        jobDir = resume->jobDir;
    }
    w.launchWorker(cli, w.workerModel(cli), prompt, std::nullopt, {}, echo, sessionId, jobDir, false);
}

QString workerStageTrimSpaces(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == u' ') ++start;
    while (end > start && text.at(end - 1) == u' ') --end;
    return text.mid(start, end - start);
}

}  // namespace

namespace WorkerChatStages {

bool tryRoute(World& w, const QString& text, ChatTracer& tracer) {
    // Only a line the user typed hands work to the worker: never text a model, a file or another
    // window put into the chat.
    if (text != w.lastTypedChat) return false;
    // Stage 5: an explicit command.
    if (const auto command = World::parseWorkerCommand(text)) {
        if (!w.workerEnabled()) {
            workerStageReply(w, QStringLiteral("🛠️ il worker è disattivato — attivalo in Impostazioni → Worker"), text);
            return true;
        }
        const WorkerCLI cli = command->cli.value_or(w.workerDefaultCLI());
        if (command->task.trimmed().isEmpty()) {
            workerStageReply(w, QStringLiteral("🛠️ scrivi cosa devo fare dopo 'lavora:'"), text);
            return true;
        }
        workerStageLaunch(w, tracer, cli, command->task, text, std::nullopt);
        return true;
    }
    if (!w.workerEnabled()) return false;

    // Stage 6: the work-mode switches, the whole message.
    const QString phrase = workerStageTrimSpaces(text.toLower());
    static const QStringList on = {QStringLiteral("lavoro on"), QStringLiteral("modalità lavoro on"),
                                   QStringLiteral("modalita lavoro on"), QStringLiteral("attiva modalità lavoro"),
                                   QStringLiteral("attiva modalita lavoro"), QStringLiteral("entra in modalità lavoro"),
                                   QStringLiteral("modalità lavoro"), QStringLiteral("modalita lavoro")};
    static const QStringList off = {QStringLiteral("lavoro off"), QStringLiteral("modalità lavoro off"),
                                    QStringLiteral("modalita lavoro off"), QStringLiteral("disattiva modalità lavoro"),
                                    QStringLiteral("disattiva modalita lavoro")};
    if (on.contains(phrase)) {
        w.worker.workMode = true;
        workerStageReply(w,
                         QStringLiteral("🛠️ modalità lavoro ON — ti rispondo come worker (") +
                             WorkerCLIs::displayName(w.workerDefaultCLI()) +
                             QStringLiteral("). Dì \"lavoro off\" o \"basta lavoro\" per tornare normale."),
                         text);
        return true;
    }
    if (off.contains(phrase)) {
        w.worker.workMode = false;
        w.worker.workerSession.reset();
        workerStageReply(w, QStringLiteral("ok, modalità lavoro OFF — torno io 🙂"), text);
        return true;
    }

    // Stage 7: the open session and the follow-ups.
    if (w.worker.workerSession || w.worker.workMode) {
        if (World::looksLikeWorkExit(text)) {
            w.worker.workerSession.reset();
            w.worker.workMode = false;
            w.worker.lastWorkerJobDir.reset();
            workerStageReply(w, QStringLiteral("ok, chiudo il lavoro e torno io 🙂"), text);
            return true;
        }
        if (w.worker.workMode) {
            const WorkerCLI cli = w.workerDefaultCLI();
            const auto live = w.workerSessionLive();
            workerStageLaunch(w, tracer, cli, text, text,
                              live && live->cli == cli ? live : std::optional<WorkerSession>());
            return true;
        }
    }
    const auto live = w.workerSessionLive();
    const bool rework = w.hasRecentWorkerDeliverable() && World::looksLikeWorkerFollowup(text);
    if (!live) {
        if (rework) {
            workerStageLaunch(w, tracer, w.workerDefaultCLI(), text, text, std::nullopt);
            return true;
        }
        return false;
    }
    if (live->awaitingReply || rework) {
        workerStageLaunch(w, tracer, live->cli, text, text, live);
        return true;
    }
    return false;
}

}  // namespace WorkerChatStages
