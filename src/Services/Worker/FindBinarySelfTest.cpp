/*
 * Checks program discovery from the cheapest case to the dearest: version parsing and comparison,
 * folder order, the choice among copies on a table of versions, and last real lookups in a
 * temporary home holding small shell scripts. A failed check only raises a counter, so one run
 * reports every broken case and the counter decides the returned status. The disk part changes
 * HOME for the whole process, so the lookups must sit between setting it and putting it back.
 */
#include "Services/Worker/FindBinarySelfTest.h"

#include <cstdio>
#include <functional>
#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include "Services/Worker/CLIWorkerSetup.h"

namespace {

int findBinaryFails = 0;

// Flushing each line keeps the results so far visible if a later lookup hangs or crashes.
void findBinaryCheck(bool ok, const char* label) {
    std::printf("%s%s\n", ok ? "  OK   " : "  FAIL ", label);
    std::fflush(stdout);
    if (!ok) ++findBinaryFails;
}

using findBinaryVersion = std::optional<std::vector<qint64>>;

// The choice among copies, on paper: the highest version wins, the first on ties, a copy that gives
// no version never wins, and with no versions at all the first copy.
std::optional<QString> findBinaryChoose(const QStringList& copies, const std::map<QString, findBinaryVersion>& versions) {
    if (copies.isEmpty()) return std::nullopt;
    QString best;
    findBinaryVersion bestVersion;
    for (const QString& c : copies) {
        const auto it = versions.find(c);
        // A copy missing from the table and a copy mapped to nothing are treated alike: neither
        // gave a version.
        const findBinaryVersion v = it == versions.end() ? std::nullopt : it->second;
        if (!v) continue;
        // Strictly greater, so an equal version leaves the earlier copy in place: 2.1 against 2.1
        // compares as 0 and the first stays.
        if (!bestVersion || CLIWorkerSetup::compareVersions(*v, *bestVersion) == 1) {
            best = c;
            bestVersion = v;
        }
    }
    return best.isEmpty() ? copies.first() : best;
}

bool findBinaryWriteFake(const QString& path, const QString& version) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QByteArray("#!/bin/sh\necho \"") + version.toUtf8() + " (Claude Code)\"\n");
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther);
}

}  // namespace

namespace FindBinarySelfTest {

int run() {
    // Zeroed here so a second run in the same process does not inherit earlier failures.
    findBinaryFails = 0;
    std::printf("--- findBinary self-test ---\n");
    using V = std::vector<qint64>;
    // An empty optional never equals a vector, so a failed parse fails the check instead of being
    // dereferenced.
    findBinaryCheck(CLIWorkerSetup::parseVersion(QStringLiteral("2.1.295 (Claude Code)")) == V{2, 1, 295},
                    "versione di claude");
    findBinaryCheck(CLIWorkerSetup::parseVersion(QStringLiteral("v1.2.3\n")) == V{1, 2, 3}, "versione con v davanti");
    findBinaryCheck(!CLIWorkerSetup::parseVersion(QStringLiteral("Claude Code")), "niente versione");
    findBinaryCheck(!CLIWorkerSetup::parseVersion(QStringLiteral("42")), "una cifra sola non basta");

    findBinaryCheck(CLIWorkerSetup::compareVersions({2, 1}, {2, 1, 0}) == 0, "2.1 == 2.1.0");
    // The first positions are equal and 2 beats 1 in the second, so the 999 has no say.
    findBinaryCheck(CLIWorkerSetup::compareVersions({2, 2}, {2, 1, 999}) == 1, "2.2 > 2.1.999");
    findBinaryCheck(CLIWorkerSetup::compareVersions({2, 1, 295}, {2, 1, 170}) == 1, "2.1.295 > 2.1.170");

    const QString home = qEnvironmentVariable("HOME");
    const QStringList claudeDirs = CLIWorkerSetup::candidateDirs(QStringLiteral("claude"));
    const QStringList agyDirs = CLIWorkerSetup::candidateDirs(QStringLiteral("agy"));
    const qsizetype local = claudeDirs.indexOf(home + QStringLiteral("/.local/bin"));
    const qsizetype npm = claudeDirs.indexOf(home + QStringLiteral("/.npm-global/bin"));
    // indexOf gives -1 for a missing folder, which would pass as "before" the other; hence both
    // must be found first.
    findBinaryCheck(local >= 0 && npm >= 0 && local < npm, "claude: ~/.local/bin viene prima di npm-global");
    findBinaryCheck(local == 0, "claude: ~/.local/bin è la prima");
    findBinaryCheck(!agyDirs.isEmpty() && agyDirs.first() == QLatin1String("/usr/local/bin"),
                    "agy: ordine di prima (/usr/local/bin per primo)");
    // Compared as sets because only the order may differ between the two programs.
    findBinaryCheck(QSet<QString>(agyDirs.begin(), agyDirs.end()) == QSet<QString>(claudeDirs.begin(), claudeDirs.end()),
                    "agy: stesse cartelle di claude");

    const QStringList abc = {QStringLiteral("/a/claude"), QStringLiteral("/b/claude"), QStringLiteral("/c/claude")};
    // The middle copy replaces 2.1 with 2.3, and the later 2.2 does not displace it.
    findBinaryCheck(findBinaryChoose(abc, {{abc[0], V{2, 1}}, {abc[1], V{2, 3}}, {abc[2], V{2, 2}}}) == abc[1],
                    "vince la versione più alta anche se viene dopo");
    findBinaryCheck(findBinaryChoose(abc, {{abc[0], V{2, 1}}, {abc[1], V{2, 1}}}) == abc[0], "a parità vince il primo");
    findBinaryCheck(findBinaryChoose(abc, {{abc[0], std::nullopt}, {abc[1], V{1, 0}}}) == abc[1], "chi non risponde perde");
    findBinaryCheck(findBinaryChoose(abc, {}) == abc[0], "se nessuno risponde, il primo");
    findBinaryCheck(!findBinaryChoose({}, {}), "lista vuota → nil");

    // The process id keeps two runs at the same time out of each other's folder.
    const QString root = QDir::tempPath() + QStringLiteral("/tarbik-findbinary-") +
                         QString::number(QCoreApplication::applicationPid());
    // An unset HOME and an empty one both read back as empty bytes, so whether it was set is
    // remembered apart.
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray oldHome = qgetenv("HOME");
    QDir().mkpath(root + QStringLiteral("/.local/bin"));
    QDir().mkpath(root + QStringLiteral("/.npm-global/bin"));
    qputenv("HOME", root.toLocal8Bit());
    const QString localCopy = root + QStringLiteral("/.local/bin/claude");
    const QString npmCopy = root + QStringLiteral("/.npm-global/bin/claude");
    bool made = findBinaryWriteFake(localCopy, QStringLiteral("2.1.295")) && findBinaryWriteFake(npmCopy, QStringLiteral("2.1.170"));
    findBinaryCheck(made && CLIWorkerSetup::findBinary(QStringLiteral("claude")) == localCopy,
                    "disco: ~/.local/bin 2.1.295 batte npm-global 2.1.170");
    QThread::msleep(20);  // a new modification time, so the remembered version is not reused
    made = findBinaryWriteFake(npmCopy, QStringLiteral("2.2.0"));
    // The second position decides, 2 over 1, even though the losing copy sits in the folder
    // searched first.
    findBinaryCheck(made && CLIWorkerSetup::findBinary(QStringLiteral("claude")) == npmCopy,
                    "disco: npm-global 2.2.0 batte ~/.local/bin 2.1.295");
    // QFile::link does not replace an existing name, so the old script has to go first.
    QFile::remove(localCopy);
    made = QFile::link(npmCopy, localCopy);
    const auto linked = CLIWorkerSetup::findBinary(QStringLiteral("claude"));
    // Either name is a right answer here, so the files behind the two paths are compared, not the
    // paths.
    findBinaryCheck(made && linked && QFileInfo(*linked).canonicalFilePath() == QFileInfo(npmCopy).canonicalFilePath(),
                    "disco: symlink allo stesso file non conta come seconda copia");
    const auto agy = CLIWorkerSetup::findBinary(QStringLiteral("agy"));
    // No agy was written in the temporary home, but the machine may have a real one: nothing or a
    // path outside the root both pass.
    findBinaryCheck(!agy || !agy->startsWith(root), "disco: agy assente in HOME finto → nil o PATH");
    if (hadHome) qputenv("HOME", oldHome);
    else qunsetenv("HOME");
    QDir(root).removeRecursively();

    if (findBinaryFails == 0) std::printf("findBinary self-test: OK\n");
    else std::printf("findBinary self-test: %d FAIL\n", findBinaryFails);
    std::fflush(stdout);
    return findBinaryFails == 0 ? 0 : 1;
}

}  // namespace FindBinarySelfTest
