#include "Services/System/ShellRunner.h"

#include <QRegularExpression>

#include "Platform/Defaults.h"
#include "Platform/System/ProcessRunner.h"

namespace {

QString shellRunnerHome() {
    const QString home = qEnvironmentVariable("HOME");
    return home;
}

struct ShellBlockRow {
    const char* pattern;
    const char* label;
};

// Refused outright, whoever asks: what wipes disks or the home folder, stops the machine or hands
// it to a fork bomb. Patterns are searched anywhere in the command, case-insensitive.
const ShellBlockRow kShellBlockList[] = {
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+/\s*$)", "rm -rf / cancella tutto"},
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+/[^\s/])", "rm -rf su root"},
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+/\*)", "rm -rf /* cancella tutto"},
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+~/?\s*$)", "rm -rf sulla home cancella tutto"},
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+~/\*)", "rm -rf ~/* cancella tutto"},
    {R"(\brm\s+.*-[a-zA-Z]*[rf][a-zA-Z]*\s+["']?\$\{?HOME\}?["']?/?\s*(\*\s*)?$)", "rm -rf su $HOME cancella la home"},
    {R"(\bsudo\s+rm\s+.*-[a-zA-Z]*[rf])", "sudo rm -rf con privilegi root"},
    {R"(\bdd\s+.*of=/dev/(disk|sd|hd|nvme|vd|xvd|mmcblk|mapper|md))", "dd su disco fisico distrugge i dati"},
    {R"(\bmkfs(\.\w+)?\s+.*/dev/)", "mkfs formatta il filesystem"},
    {R"(:\s*\(\)\s*\{\s*:\s*\|\s*:\s*&\s*\}\s*;?\s*:)", "fork bomb"},
    {R"(>\s*/dev/(disk|sd|hd|nvme|vd|xvd|mmcblk))", "scrittura su raw disk"},
    {R"((?<![\w.-])shutdown(?![\w.-]))", "spegnimento del computer"},
    {R"((?<![\w.-])halt(?![\w.-]))", "halt del computer"},
    {R"((?<![\w.-])reboot(?![\w.-]))", "reboot del computer"},
    {R"((?<![\w.-])poweroff(?![\w.-]))", "spegnimento del computer"},
    {R"(\b(?:tel)?init\s+[06]\b)", "spegnimento del computer"},
    {R"(\bsystemctl\b.*\b(poweroff|reboot|halt|kexec|suspend|hibernate|hybrid-sleep|rescue|emergency|isolate|stop|kill|disable|mask)\b)",
     "systemctl cambia lo stato del sistema"},
    {R"(\brm\b(?=.*\s(-[a-zA-Z]*[rR]|--recursive)\b)(?=.*\s(/|/\*|~|~/|~/\*|"?\$\{?HOME\}?"?/?)(\s|$)))", "rm ricorsivo su root o home"},
    {R"(\brm\b.*--no-preserve-root)", "rm senza protezione di root"},
    {R"(\b(wipefs|mkswap|fdisk|sfdisk|parted|shred)\b.*/dev/)", "scrittura su raw disk"},
    {R"(\bdiskutil\s+(?:erase|reformat|destroy))", "diskutil distruttivo"},
    {R"(\bchmod\s+.*-R\s+777\s+/)", "chmod 777 su root: insicuro"},
    {R"(\bchown\s+.*-R\s+.*\s+/)", "chown ricorsivo su root"},
    {R"(\bcsrutil\s+disable)", "disabilitazione SIP"},
};

}  // namespace

namespace ShellRunner {

QString cwd() {
    const QString saved = Defaults::shared().stringValue(QStringLiteral("Shell.cwd"));
    if (!saved.isEmpty()) return saved;
    const QString home = shellRunnerHome();
    return home.isEmpty() ? QStringLiteral("~") : home;
}

QString cwdExpanded() {
    const QString c = cwd();
    if (!c.startsWith(QLatin1Char('~'))) return c;
    const QString home = shellRunnerHome();
    return (home.isEmpty() ? QStringLiteral("/home") : home) + c.mid(1);
}

QString cwdDisplay() {
    const QString e = cwdExpanded();
    const QString home = shellRunnerHome();
    if (!home.isEmpty() && e.startsWith(home)) return QLatin1Char('~') + e.mid(home.size());
    return e;
}

QStringList history() {
    return Defaults::shared().stringList(QStringLiteral("Shell.history"));
}

void setHistory(const QStringList& commands) {
    Defaults::shared().setStringList(QStringLiteral("Shell.history"), commands.mid(std::max<qsizetype>(0, commands.size() - 10)));
}

void addToHistory(const QString& command) {
    QStringList list = history();
    if (list.isEmpty() || list.last() != command) list << command;
    setHistory(list);
}

QString blockReason(const QString& command) {
    for (const auto& row : kShellBlockList) {
        const QRegularExpression re(QString::fromUtf8(row.pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.isValid() && re.match(command).hasMatch()) return QString::fromUtf8(row.label);
    }
    return {};
}

Outcome run(const QString& command, double timeoutSeconds) {
    auto shell = ProcessRunner::findProgram(QStringLiteral("bash"));
    if (!shell) shell = QStringLiteral("/bin/sh");
    QString dir = cwdExpanded();
    dir.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    const QString script = QStringLiteral("cd '") + dir + QStringLiteral("' && ") + command + QStringLiteral(" 2>&1");
    const auto r = ProcessRunner::run(*shell, {QStringLiteral("-c"), script}, timeoutSeconds, 64 * 1024, QString(), true);
    if (!r.started) return {-1, QStringLiteral("errore avvio: la shell non parte")};
    if (r.timedOut) return {-2, QStringLiteral("(timeout dopo %1s)").arg(qint64(timeoutSeconds))};
    return {r.exitCode, r.out + r.err};
}

}  // namespace ShellRunner
