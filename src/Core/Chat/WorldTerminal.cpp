// The chat terminal: "$ ls", "term: git status". Off until the user switches it on; only lines the
// user typed reach it; dangerous commands are refused; the shell runs off the main thread with a
// time-out that ends its whole process group.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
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
#include "Platform/Defaults.h"
#include "Services/System/ShellRunner.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

// Keep this below the 17.0 given to the waiting line in handleTerminalCommand, or that line could
// end before a slow command does.
constexpr double kTerminalTimeout = 15.0;

// The arguments are taken by value because the coroutine outlives the call that starts it. The
// token travels along so that finishTerminalRun can find the message this output answers.
QCoro::Task<> terminalRunLater(QPointer<World> world, QString command, QString token) {
    // The future is named: GCC 12 destroys a temporary built inside an awaited expression twice.
    auto running = QtConcurrent::run([command] { return ShellRunner::run(command, kTerminalTimeout); });
    const ShellRunner::Outcome out = co_await running;
    // The world may have been destroyed while the command ran; its output is then dropped.
    if (!world) co_return;
    world->finishTerminalRun(command, out.status, out.output, token);
}

}  // namespace

bool World::terminalEnabled() const { return defaults().boolValue(QStringLiteral("Terminal.enabled"), false); }

// No value means that the text is not a terminal line. "$ ls" gives "ls" and "TERM: git status"
// gives "git status", but "$5" is not a command, since the dollar form needs white space after the
// sign.
std::optional<QString> World::parseTerminalCommand(const QString& text) {
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(^\s*(?:terminal|term|shell)\s*[:>]\s*(.+)$)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^\s*\$\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^\s*>\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
    };
    for (const auto& re : patterns) {
        const auto m = re.match(text);
        if (!m.hasMatch()) continue;
        const QString command = m.captured(1).trimmed();
        if (!command.isEmpty()) return command;
    }
    return std::nullopt;
}

// Adds only the pet's side to the chat, because handleTerminalCommand has already stored the
// user's line. It reads that line from pendingTerminalMessage_, which must therefore be set before
// any call.
void World::terminalReply(const QString& reply, const QString& tag, bool speak) {
    services_.eventLog->event(tag, QStringLiteral("q: \"") + pendingTerminalMessage_ + QStringLiteral("\" → ") + reply);
    OwedAnswers::showNow(pet, reply, 6.0);
    if (speak && services_.voice->enabled()) services_.voice->speakInternal(reply);
    const QDateTime at = clock().wallNow();
    memory.addChat(ChatMessage{at, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    indexMemoryEntry(pendingTerminalMessage_, QStringLiteral("user_chat"), at, QStringLiteral("user"));
    indexMemoryEntry(reply, QStringLiteral("pet_chat"), at, QStringLiteral("zero"));
    ChatUpdates::shared().post();
    services_.chat->traceFinish(reply, tag);
}

// The user's line is saved before anything is decided, so it stays in the chat even when the
// command is refused. Each path then either replies at once through terminalReply or starts a run
// that finishTerminalRun completes.
void World::handleTerminalCommand(const QString& cmd, const QString& userMessage) {
    pendingTerminalMessage_ = userMessage;
    memory.addChat(ChatMessage{clock().wallNow(), true, userMessage, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();

    const QString terminal = QStringLiteral("terminal");
    if (!terminalEnabled()) {
        terminalReply(QStringLiteral("🛡️ i comandi terminale sono SPENTI per sicurezza. Attivali dal menu di stato → "
                                     "\"🐚 Comandi terminale: SPENTI\"."),
                      QStringLiteral("terminal-blocked"), false);
        return;
    }
    // History shortcuts are expanded first, so a recalled command passes through the same
    // built-ins and the same danger check as a typed one.
    QString command = cmd;
    const QStringList history = ShellRunner::history();
    if (command == QLatin1String("!!")) {
        if (history.isEmpty()) {
            terminalReply(QStringLiteral("nessun comando precedente in storia"), terminal, false);
            return;
        }
        command = history.last();
    } else if (const auto m = QRegularExpression(QStringLiteral(R"(^!(\d+)$)")).match(command); m.hasMatch()) {
        bool ok = false;
        // A number too large for 64 bits leaves ok false, and the text then goes on as an ordinary
        // command.
        const qint64 n = m.captured(1).toLongLong(&ok);
        if (ok) {
            // The user counts from 1 and the list from 0: with 5 entries "!3" takes index 2, while
            // "!0" and "!6" are refused.
            if (n - 1 < 0 || n - 1 >= history.size()) {
                terminalReply(QStringLiteral("non ho il comando #%1 (ne ho %2 in storia)").arg(n).arg(history.size()),
                              terminal, false);
                return;
            }
            command = history.at(qsizetype(n - 1));
        }
    }

    // pwd, cd and history are answered here without a shell. A cd in a child process could not
    // change the folder kept in "Shell.cwd". These commands return before addToHistory, so they
    // take no history number.
    if (command == QLatin1String("pwd")) {
        terminalReply(QStringLiteral("📍 ") + ShellRunner::cwdDisplay(), QStringLiteral("terminal-pwd"), false);
        return;
    }
    if (command == QLatin1String("cd") || command == QLatin1String("cd ~")) {
        defaults().setString(QStringLiteral("Shell.cwd"), QStringLiteral("~"));
        terminalReply(QStringLiteral("📂 ora sono in ~"), QStringLiteral("terminal-cd"), false);
        return;
    }
    if (const auto m = QRegularExpression(QStringLiteral(R"(^cd\s+(.+)$)")).match(command); m.hasMatch()) {
        QString target = m.captured(1).trimmed();
        while (!target.isEmpty() && (target.startsWith(u'"') || target.startsWith(u'\''))) target.remove(0, 1);
        while (!target.isEmpty() && (target.endsWith(u'"') || target.endsWith(u'\''))) target.chop(1);
        handleCdCommand(target);
        return;
    }
    if (command == QLatin1String("history")) {
        if (history.isEmpty()) {
            terminalReply(QStringLiteral("storia vuota"), terminal, false);
            return;
        }
        QStringList lines;
        // Numbered from 1 to match what "!n" expects.
        for (qsizetype i = 0; i < history.size(); ++i) lines << QStringLiteral("  %1  %2").arg(i + 1).arg(history.at(i));
        terminalReply(QStringLiteral("📜 storia comandi:\n") + lines.join(QLatin1Char('\n')), terminal, false);
        return;
    }
    // An empty reason means the command may run. The check must stay after the history expansion
    // and before addToHistory, so that a refused command is neither run nor remembered.
    if (const QString reason = ShellRunner::blockReason(command); !reason.isEmpty()) {
        terminalReply(QStringLiteral("🛑 nope, troppo pericoloso (") + reason + QStringLiteral("). lo blocco."),
                      QStringLiteral("terminal-blocked"), true);
        return;
    }

    // Stored before the run, so a command that fails or times out can still be repeated with "!!".
    ShellRunner::addToHistory(command);
    OwedAnswers::showWaitingNow(pet, QStringLiteral("🐚 eseguo: ") + truncateForBubble(command, 60) + QStringLiteral("…"), 17.0);
    // Leaves the trace open; finishTerminalRun closes it with traceFinish when the output is
    // there.
    services_.chat->traceAwaitAsync(terminal);
    // A quick command typed after a slow one ends first: each output goes under its own line.
    terminalRunLater(QPointer<World>(this), command, noteDeferredAnswer(terminal));
}

// Turns the target into an absolute path, checks that it is a folder and only then stores it, so a
// refused target leaves the current folder as it was.
void World::handleCdCommand(const QString& target) {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = QStringLiteral("/home");
    QString path;
    // For "~/src" only the tilde is dropped, and the slash that remains joins the rest to the home
    // path.
    if (target == QLatin1String("~")) path = home;
    else if (target.startsWith(QLatin1String("~/"))) path = home + target.mid(1);
    else if (target.startsWith(QLatin1Char('/'))) path = target;
    else if (target == QLatin1String("..")) path = QFileInfo(ShellRunner::cwdExpanded()).path();
    else if (target == QLatin1String("-")) {
        terminalReply(QStringLiteral("'-' non lo gestisco, dimmi un path"), QStringLiteral("terminal-cd"), false);
        return;
    } else path = ShellRunner::cwdExpanded() + QLatin1Char('/') + target;
    // Folds "." and ".." parts as text, without following symbolic links, so the check and the
    // stored value use the same tidy path.
    path = QDir::cleanPath(path);
    if (!QFileInfo(path).isDir()) {
        terminalReply(QStringLiteral("🚫 \"") + target + QStringLiteral("\" non esiste o non è una cartella"),
                      QStringLiteral("terminal-cd"), false);
        return;
    }
    // Only a real folder boundary counts as "inside the home": /home/anna2 is not ~2.
    const bool inHome = path == home || path.startsWith(home + QLatin1Char('/'));
    // With the home at /home/anna, /home/anna/src is stored as "~/src" and the home itself as "~".
    // Anything outside stays absolute.
    defaults().setString(QStringLiteral("Shell.cwd"), inHome ? QLatin1Char('~') + path.mid(home.size()) : path);
    terminalReply(QStringLiteral("📂 ora sono in ") + ShellRunner::cwdDisplay(), QStringLiteral("terminal-cd"), false);
}

void World::finishTerminalRun(const QString& command, int status, const QString& output, const QString& token) {
    // Declared outside the if so that it lives until the function ends: the output must be added
    // to the chat while the scope is still open. If the token yields no id, the output is added
    // without one.
    std::optional<PetMemory::TurnScope> answering;
    if (const auto id = takeDeferredAnswer(token)) answering.emplace(memory, *id);
    // The chat and the bubble get at most 700 visible characters plus the note about the cut.
    const QString cut = truncateForBubble(output, 700);
    QString reply = QStringLiteral("$ ") + command + QLatin1Char('\n') + (cut.isEmpty() ? QStringLiteral("(nessun output)") : cut);
    if (status != 0) reply += QStringLiteral("\n[exit code %1]").arg(status);
    OwedAnswers::showNow(pet, reply, 30.0);
    // Only the outcome is spoken, never the output itself. Status 0 is success and -2 is the
    // time-out; any other value is read out as an error code.
    if (services_.voice->enabled())
        services_.voice->speakInternal(status == 0    ? QStringLiteral("fatto")
                                       : status == -2 ? QStringLiteral("timeout")
                                                      : QStringLiteral("errore, codice %1").arg(status));
    // Unlike terminalReply, this does not pass the output to indexMemoryEntry, so it is kept in
    // the chat but not added to the semantic memory here.
    memory.addChat(ChatMessage{clock().wallNow(), false, reply, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    // The log takes just the first 120 units, with line breaks replaced so that the output stays
    // on one line of the event.
    QString logged = cut.left(120);
    logged.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    services_.eventLog->event(QStringLiteral("terminal"), QStringLiteral("cwd=") + ShellRunner::cwdDisplay() +
                                                              QStringLiteral(" cmd=") + command +
                                                              QStringLiteral(" exit=%1 out=").arg(status) + logged);
    services_.chat->traceFinish(reply, QStringLiteral("terminal"));
}
