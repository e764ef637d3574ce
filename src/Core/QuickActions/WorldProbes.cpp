// Quick answers that need a moment: the addresses, the network, the busiest programs, the music
// and the Trash. The pet shows a waiting line at once; the work runs off the main thread and its
// answer lands only if the world is still there.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/System/ProcessRunner.h"
#include "Services/System/NetInfo.h"
#include "Services/System/NowPlaying.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

// Each handler calls beginDeferredLocalAnswer, which records the question, puts up the waiting
// line and returns a token; a coroutine then awaits the result and hands it to
// finishDeferredLocalAnswer with that same token. The probe functions run on QtConcurrent workers
// and return a ProbeAnswer by value without touching any World object, and that must stay so. Only
// the code after co_await uses the World, through a QPointer checked first. The IP answer follows
// the same path but awaits NetInfo directly.
struct ProbeAnswer {
    QString bubble;
    // Given to the voice instead of the bubble, so that a table such as the process list is not
    // read aloud.
    QString spoken;
};

ProbeAnswer probePing() {
    const QString failed = QStringLiteral("offline ❌ (non risponde 1.1.1.1)");
    // Without a working ping the pet does not know: it must not claim the machine is offline.
    const QString unknown = QStringLiteral("non riesco a verificarlo");
    const auto ping = ProcessRunner::findProgram(QStringLiteral("ping"));
    if (!ping) return {unknown, unknown};
    // ping sends two requests and stops by itself after 2 seconds at the latest. The runner's
    // larger limit is a backstop, so there is normally an exit code to read.
    const auto run = ProcessRunner::run(*ping, {QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-w"),
                                                QStringLiteral("2"), QStringLiteral("1.1.1.1")},
                                        4.0);
    const QString& out = run.out;
    // The output is checked before the exit code because a single reply proves the connection. If
    // only one of the two replies arrives before the deadline, ping exits with 1 although the
    // network works.
    if (!out.contains(QLatin1String("bytes from"))) {
        // 1: no reply came; 2 with an unreachable network: no route out. Anything else (no
        // permission for raw sockets, a crash) says nothing about the network.
        const bool unreachable = run.err.contains(QLatin1String("nreachable")) || out.contains(QLatin1String("nreachable"));
        if (run.started && !run.timedOut && (run.exitCode == 1 || unreachable)) return {failed, failed};
        return {unknown, unknown};
    }
    // Takes the second figure of ping's summary: "min/avg/max/mdev = 9.8/10.4/11.0/0.5 ms" gives
    // 10.4, shown as 10ms. If the line is missing, the answer is still online, just without a
    // time.
    static const QRegularExpression avg(QStringLiteral(R"(min/avg/max[^=]*=\s*[\d\.]+/([\d\.]+)/)"));
    const auto m = avg.match(out);
    bool ok = false;
    const double ms = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
    const QString text = ok ? QString::asprintf("online ✅ (%.0fms verso 1.1.1.1)", ms) : QStringLiteral("online ✅");
    return {text, text};
}

ProbeAnswer probeTopProcesses() {
    const QString failed = QStringLiteral("non riesco a leggere i processi");
    const auto ps = ProcessRunner::findProgram(QStringLiteral("ps"));
    if (!ps) return {failed, failed};
    // Program names only (comm): full command lines can carry passwords and tokens.
    const QString out = ProcessRunner::run(*ps, {QStringLiteral("-eo"), QStringLiteral("comm,%mem,%cpu"),
                                                 QStringLiteral("--sort=-%cpu")},
                                           3.0)
                            .out;
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header is itself a line, so fewer than two lines means no process was listed. This also
    // covers a ps that failed or printed nothing.
    if (lines.size() < 2) return {failed, failed};
    const QString header = lines.takeFirst();
    // ps has already sorted by CPU, so the first five rows are the heaviest by CPU; memory is
    // shown but does not affect the order.
    const QStringList rows = lines.mid(0, 5);
    return {QStringLiteral("top processi:\n") + header + QLatin1Char('\n') + rows.join(QLatin1Char('\n')),
            QStringLiteral("ecco i processi che pesano di più")};
}

// The bubble is phrased from all the statuses, while the voice names only the first one that is
// playing and keeps the default sentence if there is none.
ProbeAnswer probeNowPlaying() {
    const auto statuses = NowPlaying::statusDetailed();
    ProbeAnswer a{NowPlaying::phraseIT(statuses), QStringLiteral("non sento musica in riproduzione")};
    for (const auto& s : statuses)
        if (s.kind == NowPlayingStatus::Kind::playing) {
            a.spoken = QStringLiteral("stai ascoltando ") + s.title +
                       (s.artist.isEmpty() ? QString() : QStringLiteral(" di ") + s.artist);
            break;
        }
    return a;
}

ProbeAnswer probeTrash() {
    // No value means the Trash could not be read, which is told apart from a count of zero, an
    // empty Trash.
    const auto stats = World::computeTrashStats();
    QString text;
    if (!stats) text = QStringLiteral("non riesco a sbirciare nel cestino! 🔒 controlla i permessi di ~/.local/share/Trash 🗑️");
    else if (stats->count == 0) text = QStringLiteral("il cestino è vuoto 🗑️");
    else
        text = QStringLiteral("nel cestino ci sono ") + QString::number(stats->count) + QStringLiteral(" elementi per ") +
               World::trashSizeText(stats->bytes) + QStringLiteral(" 🗑️");
    return {text, text};
}

// The parameters are taken by value because the handler returns while this coroutine is suspended;
// references to its locals would dangle.
QCoro::Task<> probeAnswerLater(QPointer<World> world, QFuture<ProbeAnswer> work, double seconds, QString tag,
                               bool logShownOnly, QString token) {
    const ProbeAnswer a = co_await work;
    // The check has to come after the wait, since the World may be destroyed during it. In that
    // case nothing is shown or saved.
    if (!world) co_return;
    // With logShownOnly the event log gets just the word "shown", which keeps the process list out
    // of it.
    world->finishDeferredLocalAnswer(a.bubble, a.spoken, seconds, tag, logShownOnly ? QStringLiteral("shown") : a.bubble,
                                     token);
}

// The local address is the one already shown in the waiting line, so the two bubbles agree. A
// failed public lookup still gives a full answer, with that half marked as unreachable.
QCoro::Task<> probeIPLater(QPointer<World> world, QString local, QString token) {
    const std::optional<QString> pub = co_await NetInfo::publicIPv4();
    if (!world) co_return;
    const QString bubble = QStringLiteral("IP locale: ") + local + QStringLiteral("\nIP pubblico: ") +
                           pub.value_or(QStringLiteral("non raggiungibile (offline?)"));
    world->finishDeferredLocalAnswer(bubble, QStringLiteral("il tuo IP locale è ") + local, 8.0,
                                     QStringLiteral("ip-info"), bubble, token);
}

}  // namespace

// The question is stored and saved before any work starts, so it stays in the chat even if the
// answer never lands. The returned token must reach finishDeferredLocalAnswer, which uses it to
// find the turn being answered.
QString World::beginDeferredLocalAnswer(const QString& userMessage, const QString& waiting, double waitingSeconds,
                                        const QString& traceStep) {
    memory.addChat(ChatMessage{clock().wallNow(), true, userMessage, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    OwedAnswers::showWaitingNow(pet, waiting, waitingSeconds);
    services_.chat->traceAwaitAsync(traceStep);
    return noteDeferredAnswer(traceStep);
}

void World::finishDeferredLocalAnswer(const QString& bubble, const QString& spoken, double seconds, const QString& tag,
                                      const QString& logLine, const QString& token) {
    // Declared at function level so that the scope is still open when addChat stores the answer
    // below; inside the if it would end too early. If the token yields no turn, the answer is
    // shown and stored without a scope.
    std::optional<PetMemory::TurnScope> answering;
    if (const auto id = takeDeferredAnswer(token)) answering.emplace(memory, *id);
    OwedAnswers::showNow(pet, bubble, seconds);
    if (services_.voice->enabled()) services_.voice->speakInternal(spoken);
    // The chat keeps the bubble's text, not the spoken version; false marks the line as the pet's,
    // where the question was added with true.
    memory.addChat(ChatMessage{clock().wallNow(), false, bubble, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    services_.eventLog->event(tag, logLine);
}

void World::handleIPInfo(const QString& userMessage) {
    // The local address is read before the waiting line goes up, so half of the answer is visible
    // at once.
    const QString local = NetInfo::localIPv4().value_or(QStringLiteral("non disponibile"));
    const QString token = beginDeferredLocalAnswer(
        userMessage, QStringLiteral("IP locale: ") + local + QStringLiteral("\nIP pubblico: cerco…"), 10.0,
        QStringLiteral("ip-info"));
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    probeIPLater(QPointer<World>(this), local, token);
}

void World::handlePingInternet(const QString& userMessage) {
    const QString token = beginDeferredLocalAnswer(userMessage, QStringLiteral("ping in corso…"), 6.0, QStringLiteral("ping"));
    // The work starts only after the token exists and the waiting line is up, so the answer cannot
    // come before either. The other handlers keep the same order.
    probeAnswerLater(QPointer<World>(this), QtConcurrent::run(probePing), 6.0, QStringLiteral("ping"), false, token);
}

void World::handleTopProcesses(const QString& userMessage) {
    const QString token =
        beginDeferredLocalAnswer(userMessage, QStringLiteral("guardo i top processi…"), 6.0, QStringLiteral("top-processes"));
    probeAnswerLater(QPointer<World>(this), QtConcurrent::run(probeTopProcesses), 10.0, QStringLiteral("top-processes"),
                     true, token);
}

void World::handleNowPlaying(const QString& userMessage) {
    const QString token = beginDeferredLocalAnswer(userMessage, QStringLiteral("ascolto…"), 6.0, QStringLiteral("now-playing"));
    probeAnswerLater(QPointer<World>(this), QtConcurrent::run(probeNowPlaying), 8.0, QStringLiteral("now-playing"), false,
                     token);
}

void World::handleTrashSize(const QString& userMessage) {
    const QString token =
        beginDeferredLocalAnswer(userMessage, QStringLiteral("controllo il cestino…"), 6.0, QStringLiteral("trash-size"));
    probeAnswerLater(QPointer<World>(this), QtConcurrent::run(probeTrash), 6.0, QStringLiteral("trash-size"), false, token);
}

// Static and free of World state because probeTrash calls it on a worker thread. count covers
// top-level entries only, while bytes covers everything beneath them: a folder with 100 files adds
// 1 to the count and the size of all 100 to the bytes.
std::optional<World::TrashStats> World::computeTrashStats() {
    // The freedesktop Trash: $XDG_DATA_HOME/Trash/files (what was thrown away) beside its info.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return std::nullopt;
        dataHome = home + QStringLiteral("/.local/share");
    }
    QDir files(dataHome + QStringLiteral("/Trash/files"));
    TrashStats stats;
    if (!files.exists()) return stats;  // never used: empty
    if (!files.isReadable()) return std::nullopt;
    // The Hidden flag brings in dotfiles, and System brings in broken links and special files,
    // which would otherwise be missing from the count.
    const QFileInfoList entries = files.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        ++stats.count;
        // isDir follows links, so a link to a folder must be caught here or its target outside the
        // Trash would be walked. Links add no bytes because size would report the target's.
        if (!fi.isDir() || fi.isSymLink()) {
            stats.bytes += fi.isSymLink() ? 0 : fi.size();
            continue;
        }
        // Without the FollowSymlinks flag the iterator does not enter linked folders, so it cannot
        // leave the tree or loop.
        QDirIterator it(fi.filePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo inner = it.fileInfo();
            if (inner.isFile() && !inner.isSymLink()) stats.bytes += inner.size();
        }
    }
    return stats;
}

QString World::trashSizeText(qint64 bytes) {
    const double m = double(bytes) / 1024.0 / 1024.0;
    if (m >= 1024) return QString::asprintf("%.1f GB", m / 1024.0);
    if (m >= 1) return QString::asprintf("%.1f MB", m);
    return QString::asprintf("%.0f KB", m * 1024.0);
}
