#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "Services/System/MachineFacts.h"
#include "Services/Utilities/AppLauncher.h"
#include "support/FakePrograms.h"
#include "support/TempHome.h"

namespace {

void writeEntry(const QString& dir, const QString& file, const QByteArray& body) {
    QFile f(dir + "/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\n" + body);
}

QString chosen(const std::optional<AppLauncher::DesktopEntry>& e) { return e ? e->id : QStringLiteral("(nessuna)"); }

// Debian's packages as they install their entries: each ships its program's entry and, sorting
// before it, one for its settings that runs the same program with options.
const QString realDir = QStringLiteral("/usr/share/applications");
const std::vector<std::pair<QString, QStringList>> realPackages = {
    {"mousepad", {"org.xfce.mousepad", "org.xfce.mousepad-settings"}},
    {"pcmanfm", {"pcmanfm", "pcmanfm-desktop-pref"}},
};

// The packages whose entries are all there, and the entries of those packages alone (in the
// folder's own order), so other software on the machine cannot change the answers.
struct RealEntries {
    QSet<QString> packages;
    QStringList missing;
    std::vector<AppLauncher::DesktopEntry> entries;
    RealEntries() {
        QSet<QString> ids;
        for (const auto& [package, files] : realPackages) {
            bool all = true;
            for (const QString& id : files) all = all && QFile::exists(realDir + "/" + id + ".desktop");
            if (all) packages << package, ids.unite(QSet<QString>(files.begin(), files.end()));
            else missing << package;
        }
        for (auto& e : AppLauncher::installedEntries({realDir}))
            if (ids.contains(e.id)) entries.push_back(e);
    }
};

}  // namespace

TEST(AppLauncher, RealEntriesOpenTheApplicationNotItsSettings) {
    const RealEntries real;
    if (real.packages.isEmpty()) GTEST_SKIP() << "none of the packages is installed (scripts/setup installs them)";
    if (!real.missing.isEmpty()) std::cout << "skipped the rows of missing packages: " << real.missing.join(", ").toStdString() << "\n";
    struct Case {
        const char* said;
        const char* package;
        const char* entry;
    };
    const std::vector<Case> cases = {
        {"apri mousepad", "mousepad", "org.xfce.mousepad"},
        {"apri Mousepad", "mousepad", "org.xfce.mousepad"},
        {"lancia mousepad ", "mousepad", "org.xfce.mousepad"},
        // The settings stay reachable by their own names.
        {"apri Impostazioni dell'editor di testo", "mousepad", "org.xfce.mousepad-settings"},
        {"open text editor settings", "mousepad", "org.xfce.mousepad-settings"},
        {"apri pcmanfm", "pcmanfm", "pcmanfm"},
        {"avvia PCManFM", "pcmanfm", "pcmanfm"},
        {"apri gestore file", "pcmanfm", "pcmanfm"},
        {"apri Preferenze della scrivania", "pcmanfm", "pcmanfm-desktop-pref"},
    };
    for (const Case& c : cases) {
        if (!real.packages.contains(c.package)) continue;
        EXPECT_EQ(chosen(AppLauncher::find(AppLauncher::stripVerb(c.said), real.entries)), c.entry) << c.said;
    }

    // The same rule names what runs: the editor and the desktop of pcmanfm, not their settings.
    QTemporaryDir proc;
    auto process = [&](int pid, const QByteArray& argv) {
        QDir().mkpath(proc.path() + "/" + QString::number(pid));
        QFile f(proc.path() + "/" + QString::number(pid) + "/cmdline");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(argv);
    };
    process(300, QByteArray("/usr/bin/mousepad\0/tmp/note.txt\0", 32));
    process(301, QByteArray("pcmanfm\0--desktop\0", 18));
    QStringList expected;
    if (real.packages.contains("mousepad")) expected << "Mousepad";
    if (real.packages.contains("pcmanfm")) expected << "Gestore file PCManFM";
    EXPECT_EQ(MachineFacts::runningApplicationNames(real.entries, proc.path()), expected);
}

TEST(AppLauncher, ARealEntryIsLaunchedThroughGio) {
    if (!QFile::exists(realDir + "/org.xfce.mousepad.desktop")) GTEST_SKIP() << "mousepad is not installed";
    TempHome home;
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", "/usr/share");
    FakePrograms programs;
    const QByteArray calls = programs.file("gio-calls").toLocal8Bit();
    programs.add("gio", "echo \"$@\" >> '" + calls + "'\n");
    EXPECT_EQ(AppLauncher::launch("apri mousepad"), AppLauncher::Outcome::launched);
    qputenv("XDG_DATA_DIRS", dataDirs);
    QFile log(programs.file("gio-calls"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "launch /usr/share/applications/org.xfce.mousepad.desktop\n");
}

// The same shapes in a fixture, so the rule holds where the packages are missing.
TEST(AppLauncher, NameBeatsProgramAndOptionsComeLast) {
    QTemporaryDir dir;
    writeEntry(dir.path(), "a-ed-settings.desktop", "Name=Ed Settings\nExec=ed --preferences\n");
    writeEntry(dir.path(), "b-ed.desktop", "Name=Editor B\nExec=/usr/bin/ed %F\n");
    writeEntry(dir.path(), "c-ed.desktop", "Name=Ed\nExec=ed-gtk %U\n");
    writeEntry(dir.path(), "d-tool.desktop", "Name=Tool Prefs\nExec=\"/opt/My Tool/tool\" --prefs %f\n");
    const auto all = AppLauncher::installedEntries({dir.path()});
    auto without = [&](const QStringList& ids) {
        std::vector<AppLauncher::DesktopEntry> out;
        for (const auto& e : all)
            if (!ids.contains(e.id)) out.push_back(e);
        return out;
    };
    struct Case {
        const char* word;
        QStringList left;
        const char* byName;
        const char* byProgram;
    };
    const std::vector<Case> cases = {
        {"ed", {}, "c-ed", "b-ed"},                           // named after the word; runs it as it is
        {"ed", {"c-ed"}, "b-ed", "b-ed"},                     // runs it as it is, before its settings
        {"ed", {"b-ed", "c-ed"}, "a-ed-settings", "a-ed-settings"},  // only the settings: still opened
        {"ed-gtk", {}, "c-ed", "c-ed"},
        {"tool", {}, "d-tool", "d-tool"},                     // a quoted program path with a space
        {"editor", {}, "b-ed", "(nessuna)"},                  // the only name that starts with it
        {"e", {}, "(nessuna)", "(nessuna)"},                  // several names start with it
    };
    for (const Case& c : cases) {
        const auto entries = without(c.left);
        EXPECT_EQ(chosen(AppLauncher::find(c.word, entries)), c.byName) << c.word << " without " << c.left.join(',').toStdString();
        EXPECT_EQ(chosen(AppLauncher::forProgram(c.word, entries)), c.byProgram) << c.word;
    }
}

// An entry the menus do not show (NoDisplay=true, as openbox.desktop says) can still be opened by
// name, but names no open application: a window manager is not among the user's applications, and a
// file manager is named by the entry its menus show, not by a hidden one that runs the same program.
TEST(AppLauncher, AnEntryNotShownNamesNoOpenApplication) {
    QTemporaryDir dir;
    writeEntry(dir.path(), "openbox.desktop", "Name=Openbox\nExec=openbox\nNoDisplay=true\n");
    writeEntry(dir.path(), "caja.desktop", "Name=Caja\nExec=/usr/bin/caja\nNoDisplay=true\n");
    writeEntry(dir.path(), "caja-browser.desktop", "Name=Navigatore file\nExec=/usr/bin/caja --no-desktop --browser %U\n");
    writeEntry(dir.path(), "mousepad.desktop", "Name=Mousepad\nExec=mousepad %U\nNoDisplay=false\n");
    writeEntry(dir.path(), "gone.desktop", "Name=Gone\nExec=gone\nHidden=true\n");
    const auto entries = AppLauncher::installedEntries({dir.path()});
    EXPECT_EQ(chosen(AppLauncher::find("openbox", entries)), "openbox");
    EXPECT_EQ(chosen(AppLauncher::find("gone", entries)), "(nessuna)");

    QTemporaryDir proc;
    auto process = [&](int pid, const QByteArray& argv) {
        QDir().mkpath(proc.path() + "/" + QString::number(pid));
        QFile f(proc.path() + "/" + QString::number(pid) + "/cmdline");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(argv);
    };
    process(10, QByteArray("openbox\0--startup\0", 18));
    process(11, QByteArray("/usr/bin/caja\0", 14));
    process(12, QByteArray("mousepad\0", 9));
    process(13, QByteArray("gone\0", 5));
    const QStringList names = MachineFacts::runningApplicationNames(entries, proc.path());
    EXPECT_EQ(names, (QStringList{"Navigatore file", "Mousepad"}));
    EXPECT_EQ(MachineFacts::runningAppsPhraseIT(names), QStringLiteral("hai 2 app aperte: Navigatore file, Mousepad"));

    // Debian's own entry, as the desktop tests' window manager installs it.
    if (!QFile::exists(realDir + "/openbox.desktop")) GTEST_SKIP() << "openbox is not installed";
    QTemporaryDir onlyOpenbox;
    QDir().mkpath(onlyOpenbox.path() + "/10");
    QFile cmd(onlyOpenbox.path() + "/10/cmdline");
    ASSERT_TRUE(cmd.open(QIODevice::WriteOnly));
    cmd.write(QByteArray("/usr/bin/openbox\0--startup\0", 27));
    cmd.close();
    EXPECT_EQ(MachineFacts::runningApplicationNames(AppLauncher::installedEntries({realDir}), onlyOpenbox.path()),
              QStringList{});
}
