/*
 * Finds an installed application by the name someone typed and starts it. launch() strips a
 * leading verb, reads the desktop entries anew, picks one with find() and passes it to gio or,
 * failing that, to gtk-launch. Nothing is cached between calls. Folder order matters: the first
 * file with a given id hides later ones, and among equally good matches the first entry wins.
 * Comparisons are made in lower case, so match() and forProgram() need a word that is already
 * lowered.
 */
#include "Services/Utilities/AppLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include "Platform/System/ProcessRunner.h"
#include "Services/Utilities/RegularFile.h"

namespace {

QString appLauncherDataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : env;
}

// The words of an Exec line; quoted words keep their spaces.
QStringList appLauncherExecWords(const QString& exec) {
    // `any` records that a word has begun, even an empty one: "" in quotes gives an empty word,
    // while a run of spaces gives none. The line "/opt/My App/run" %U, with its quotes, becomes
    // the two words /opt/My App/run and %U.
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (const QChar c : exec) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any) words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words << word;
    return words;
}

// The program named by an Exec line, without folders: "firefox" of "/usr/lib/firefox/firefox %u".
QString appLauncherExecProgram(const QStringList& words) {
    // With env in front, the first word is not the application, so the program stays empty.
    // match() refuses an empty word, so such an entry can be found by its names only.
    if (words.isEmpty() || words.first() == QLatin1String("env")) return {};
    return QFileInfo(words.first()).fileName().toLower();
}

// Anything after the program but the field codes that stand for the files it is given (%U, %f …).
bool appLauncherExecHasOptions(const QStringList& words) {
    // Starts after the program itself. "firefox %u" has no options, "firefox --private-window %u"
    // has one.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        if (!(w.size() == 2 && w[0] == QLatin1Char('%'))) return true;
    }
    return false;
}

std::optional<AppLauncher::DesktopEntry> appLauncherParse(const QString& path, const QString& id) {
    QFile f;
    // Like a folder of that name, a pipe or a device put in an entry's place is no entry, and is
    // never waited on.
    if (RegularFile::open(f, path) != FileUtil::Kind::regular) return std::nullopt;
    QTextStream in(&f);
    // Other groups, such as the desktop actions, have Name and Exec keys of their own, which would
    // overwrite those of the application.
    bool inMain = false;
    QString type, name, nameIt, generic, exec;
    bool hidden = false, noDisplay = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign and lines with nothing before it. Splitting at the
        // first sign leaves later ones in the value, as in an Exec with --opt=1.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type")) type = value;
        else if (key == QLatin1String("Name")) name = value;
        else if (key == QLatin1String("Name[it]")) nameIt = value;
        else if (key == QLatin1String("GenericName[it]") || (key == QLatin1String("GenericName") && generic.isEmpty()))
            generic = value;
        else if (key == QLatin1String("Exec")) exec = value;
        else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
        else if (key == QLatin1String("NoDisplay")) noDisplay = value == QLatin1String("true");
    }
    // An entry marked NoDisplay is kept and flagged, whereas Hidden drops it.
    if (type != QLatin1String("Application") || hidden || name.isEmpty()) return std::nullopt;
    AppLauncher::DesktopEntry e;
    e.id = id;
    e.path = path;
    e.name = nameIt.isEmpty() ? name : nameIt;
    QSet<QString> aliases;
    // The last part of a dotted id counts as a name too: org.gnome.Nautilus can be found as
    // "nautilus". The set absorbs duplicates when the id has no dots.
    aliases << name.toLower() << id.toLower() << id.section(QLatin1Char('.'), -1).toLower();
    if (!nameIt.isEmpty()) aliases << nameIt.toLower();
    const QStringList words = appLauncherExecWords(exec);
    e.program = appLauncherExecProgram(words);
    e.withOptions = appLauncherExecHasOptions(words);
    e.noDisplay = noDisplay;
    // An id that ends in a dot would leave an empty name here.
    aliases.remove(QString());
    e.aliases = QStringList(aliases.begin(), aliases.end());
    return e;
}

// The best match of all (or of the entries that run the word as their program), the first among equals.
std::optional<AppLauncher::DesktopEntry> appLauncherBest(const QString& lowerWord,
                                                         const std::vector<AppLauncher::DesktopEntry>& entries,
                                                         bool onlyRunningIt) {
    // Points into `entries`, which outlives the loop; the caller gets a copy.
    const AppLauncher::DesktopEntry* best = nullptr;
    AppLauncher::Match top = AppLauncher::Match::none;
    for (const auto& e : entries) {
        if (onlyRunningIt && e.program != lowerWord) continue;
        const AppLauncher::Match m = AppLauncher::match(e, lowerWord);
        // Relies on the order of the Match values, with none as the lowest. The strict comparison
        // keeps the earlier entry when two are equally good.
        if (m > top) best = &e, top = m;
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace

namespace AppLauncher {

QStringList applicationDirs() {
    // The user's own folder comes first, so that an entry there takes the place of a system one
    // with the same id.
    QStringList dirs{appLauncherDataHome() + QStringLiteral("/applications")};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // Without skipping empty parts, a doubled colon would add the folder /applications at the
    // root.
    for (const QString& d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d + QStringLiteral("/applications");
    return dirs;
}

std::vector<DesktopEntry> installedEntries(const QStringList& dirs) {
    std::vector<DesktopEntry> out;
    QSet<QString> seen;
    for (const QString& dir : dirs) {
        QDir d(dir);
        if (!d.exists()) continue;
        // Sorting by name keeps the choice among equal matches the same from run to run.
        const QStringList files = d.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            // Cuts the 8 characters of ".desktop": firefox.desktop gives the id "firefox".
            const QString id = file.chopped(8);
            if (seen.contains(id)) continue;
            seen.insert(id);  // an earlier folder's entry hides a later one, hidden or not
            if (auto e = appLauncherParse(d.filePath(file), id)) out.push_back(std::move(*e));
        }
    }
    return out;
}

// Names are tried before the program, so a word that is both counts as a name. A program started
// with extra options is told apart from a plain one, so that the two can rank differently.
Match match(const DesktopEntry& entry, const QString& lowerWord) {
    if (lowerWord.isEmpty()) return Match::none;
    if (entry.aliases.contains(lowerWord)) return Match::name;
    if (entry.program != lowerWord) return Match::none;
    return entry.withOptions ? Match::programWithOptions : Match::program;
}

std::optional<DesktopEntry> find(const QString& name, const std::vector<DesktopEntry>& entries) {
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty()) return std::nullopt;
    // An exact name or program settles it; the search by first letters below runs only when there
    // is none.
    if (auto e = appLauncherBest(wanted, entries, false)) return e;
    std::optional<DesktopEntry> only;
    for (const auto& e : entries) {
        if (!e.name.toLower().startsWith(wanted)) continue;
        if (only) return std::nullopt;  // "libre" fits several: better ask than guess
        only = e;
    }
    return only;
}

// `program` is compared as it stands with the stored one, so it must be in lower case and without
// folders.
std::optional<DesktopEntry> forProgram(const QString& program, const std::vector<DesktopEntry>& entries) {
    if (program.isEmpty()) return std::nullopt;
    return appLauncherBest(program, entries, true);
}

QString stripVerb(const QString& input) {
    const QString name = input.trimmed();
    const QString lower = name.toLower();
    // The space at the end of each verb keeps "openoffice" whole. "Apri Firefox" gives "Firefox"
    // with its capital, since the cut is made in the original text, and only one verb is removed.
    for (const char* verb : {"apri ", "lancia ", "open ", "avvia ", "lanciami ", "aprimi "}) {
        const QLatin1String v(verb);
        if (lower.startsWith(v)) return name.mid(v.size()).trimmed();
    }
    return name;
}

Outcome launch(const QString& rawName) {
    const QString name = stripVerb(rawName);
    if (name.isEmpty()) return Outcome::notFound;
    const auto entry = find(name, installedEntries());
    if (!entry) return Outcome::notFound;
    // gio is given the path of the entry's file, gtk-launch its id.
    if (const auto gio = ProcessRunner::findProgram(QStringLiteral("gio"))) {
        const auto r = ProcessRunner::run(*gio, {QStringLiteral("launch"), entry->path}, 10.0);
        if (r.ok()) return Outcome::launched;
    }
    // Also reached when gio is present but did not succeed.
    if (const auto gtk = ProcessRunner::findProgram(QStringLiteral("gtk-launch"))) {
        const auto r = ProcessRunner::run(*gtk, {entry->id}, 10.0);
        if (r.ok()) return Outcome::launched;
    }
    // An entry was found but neither tool started it, which the caller can tell from notFound.
    return Outcome::failed;
}

}  // namespace AppLauncher
