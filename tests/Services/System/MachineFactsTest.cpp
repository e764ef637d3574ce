/*
 * Checks the facts and Italian phrases reported about a machine: model, battery, heat, volume,
 * disk, running applications, languages, age and network. Many tests write small copies of /sys or
 * /proc files into a temporary folder with writeFactFile and pass that folder as the root, so the
 * result does not depend on the host. Others feed text or values straight to a parser or phrase
 * builder. A few read the real machine and compare it with df, free or ip through runTool,
 * allowing for values that move between two readings.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <algorithm>

#include <tuple>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "Services/System/MachineFacts.h"
#include "Services/System/NetInfo.h"
#include "Services/System/VolumeControl.h"

namespace {

// Creates the parent folders first, because QFile::open does not make them. WriteOnly truncates,
// so a second call for the same path replaces the value, as the battery test does. The file closes
// on return, before anything reads it. A failed ASSERT leaves only this helper: the calling test
// is marked as failed but keeps running.
void writeFactFile(const QString& root, const QString& rel, const QByteArray& text) {
    const QString path = root + "/" + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Waits up to five seconds and returns standard output only. A program that is missing or fails to
// start gives an empty string, which callers use to try several paths or to leave out a check.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

TEST(MachineFacts, ModelNameFromFirmwareTables) {
    struct Case {
        const char* vendor;
        const char* product;
        const char* version;
        const char* name;
    };
    // The version is used as the name when it holds the readable one, as in the LENOVO row; "1.0"
    // and "pc-q35-7.2" are passed over for the product. Placeholder text left in the firmware
    // counts as no name and falls back to "computer".
    const Case cases[] = {
        {"LENOVO", "20XW0055IX", "ThinkPad X1 Carbon Gen 9", "LENOVO ThinkPad X1 Carbon Gen 9"},
        {"Dell Inc.", "XPS 13 9310", "1.0", "Dell Inc. XPS 13 9310"},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "pc-q35-7.2", "QEMU Standard PC (Q35 + ICH9, 2009)"},
        {"To Be Filled By O.E.M.", "To Be Filled By O.E.M.", "", "computer"},
    };
    for (const auto& c : cases) {
        // A fresh root for each row keeps files of the previous row from leaking in.
        QTemporaryDir root;
        writeFactFile(root.path(), "sys/class/dmi/id/sys_vendor", c.vendor);
        writeFactFile(root.path(), "sys/class/dmi/id/product_name", c.product);
        writeFactFile(root.path(), "sys/class/dmi/id/product_version", c.version);
        EXPECT_EQ(MachineFacts::modelName(root.path()), c.name) << c.product;
    }
    QTemporaryDir empty;
    // With no firmware files the model still has a printable fallback, while serial number and
    // memory report no value.
    EXPECT_EQ(MachineFacts::modelName(empty.path()), "computer");
    EXPECT_FALSE(MachineFacts::serialNumber(empty.path()));
    EXPECT_FALSE(MachineFacts::memoryBytes(empty.path()));
}

TEST(MachineFacts, UptimeInItalian) {
    // The rows sit on the unit boundaries. Values round down, so 3599 seconds is 59 minutes, and a
    // second part that is zero is left out: 3600 is "1 ore", while 90000 is 86400 + 3600, one day
    // and one hour. The unit keeps its plural form after 1.
    const std::pair<qint64, const char*> cases[] = {
        {59, "59 secondi"}, {60, "1 minuti"}, {3599, "59 minuti"}, {3600, "1 ore"}, {3660, "1 ore e 1 minuti"},
        {86400, "1 giorni"}, {90000, "1 giorni e 1 ore"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MachineFacts::uptimeFormattedIT(seconds), text) << seconds;
}

TEST(MachineFacts, BatteryPhrases) {
    QTemporaryDir desk;
    // A root without a power supply folder is a desktop, and both phrases say the same.
    EXPECT_EQ(MachineFacts::batteryStatusPhraseIT(desk.path()), "non vedo nessuna batteria, sei su un desktop?");
    EXPECT_EQ(MachineFacts::batteryTimeRemainingIT(desk.path()), "non vedo nessuna batteria, sei su un desktop?");

    QTemporaryDir root;
    const QString bat = "sys/class/power_supply/BAT0/";
    writeFactFile(root.path(), bat + "type", "Battery");
    writeFactFile(root.path(), bat + "status", "Discharging");
    // 30000000 of 50000000 is 60%. At a draw of 12000000 the charge lasts 30 / 12 = 2.5 hours, so
    // 2h and 30min.
    writeFactFile(root.path(), bat + "energy_now", "30000000");
    writeFactFile(root.path(), bat + "energy_full", "50000000");
    writeFactFile(root.path(), bat + "power_now", "12000000");
    EXPECT_EQ(MachineFacts::batteryStatusPhraseIT(root.path()), "sei al 60%, ti restano circa 2h e 30min 🔋");
    EXPECT_EQ(MachineFacts::batteryTimeRemainingIT(root.path()), "ho ancora 2h e 30 minuti di batteria");
    // While charging, the time is for what is still missing: 50000000 - 30000000 = 20000000, at
    // 40000000 half an hour.
    writeFactFile(root.path(), bat + "status", "Charging");
    writeFactFile(root.path(), bat + "power_now", "40000000");
    EXPECT_EQ(MachineFacts::batteryStatusPhraseIT(root.path()), "sei al 60% e in carica (al 100% fra 30 min) 🔌");
    // A power of zero gives no rate to divide by. The status phrase then drops its estimate, and
    // the time phrase says the system is still calculating.
    writeFactFile(root.path(), bat + "power_now", "0");
    EXPECT_EQ(MachineFacts::batteryStatusPhraseIT(root.path()), "sei al 60% e in carica 🔌");
    EXPECT_EQ(MachineFacts::batteryTimeRemainingIT(root.path()), "il sistema sta ancora calcolando il tempo residuo");
}

TEST(MachineFacts, ModelCodeFromFirmwareTables) {
    // Where the version carries the readable name, the product field is the code, even though a
    // SKU exists. Otherwise the SKU is the code, as in the Dell row. An empty or placeholder SKU
    // gives no code; the product name is not used in its place.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
        // vendor, product, version, sku, code ("" = none)
        {"LENOVO", "20XW0055IX", "ThinkPad X1 Carbon Gen 9", "LENOVO_MT_20XW", "20XW0055IX"},
        {"Dell Inc.", "XPS 13 9310", "1.0", "0A5A", "0A5A"},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "pc-q35-7.2", "", ""},
        {"System manufacturer", "System Product Name", "System Version", "SKU", ""},
        {"ASUS", "PN50", "1.0", "To Be Filled By O.E.M.", ""},
    };
    for (const auto& [vendor, product, version, sku, code] : cases) {
        QTemporaryDir root;
        writeFactFile(root.path(), "sys/class/dmi/id/sys_vendor", vendor);
        writeFactFile(root.path(), "sys/class/dmi/id/product_name", product);
        writeFactFile(root.path(), "sys/class/dmi/id/product_version", version);
        writeFactFile(root.path(), "sys/class/dmi/id/product_sku", sku);
        // A missing code is compared as an empty string, which is what "" in the last column
        // stands for.
        EXPECT_EQ(MachineFacts::modelCode(root.path()).value_or(QString()), code) << product;
    }
}

TEST(MachineFacts, BatteryWearFromChargeOrEnergy) {
    QTemporaryDir desk;
    EXPECT_FALSE(MachineFacts::batteryDetails(desk.path()));

    QTemporaryDir charge;
    const QString bat = "sys/class/power_supply/BAT0/";
    writeFactFile(charge.path(), bat + "type", "Battery");
    writeFactFile(charge.path(), bat + "cycle_count", "212");
    // Charge files are in µAh, so 4500000 is 4500 mAh, and health is 4500 / 5000 = 90%.
    writeFactFile(charge.path(), bat + "charge_full", "4500000");
    writeFactFile(charge.path(), bat + "charge_full_design", "5000000");
    // The kernel gives battery temperature in tenths of a degree: 314 is 31.4 °C.
    writeFactFile(charge.path(), bat + "temp", "314");
    auto d = MachineFacts::batteryDetails(charge.path());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cycleCount, 212);
    EXPECT_EQ(d->maxCapacityMAh, 4500);
    EXPECT_EQ(d->designCapacityMAh, 5000);
    EXPECT_DOUBLE_EQ(d->healthPercent.value_or(0), 90.0);
    EXPECT_DOUBLE_EQ(d->temperatureCelsius.value_or(0), 31.4);

    // Energy in µWh becomes mAh at the design voltage; a battery that does not count cycles says 0.
    QTemporaryDir energy;
    writeFactFile(energy.path(), bat + "type", "Battery");
    writeFactFile(energy.path(), bat + "cycle_count", "0");
    // 45600000 µWh divided by 11400000 µV is 4 Ah, so 4000 mAh. The design value is 57 / 11.4 = 5
    // Ah.
    writeFactFile(energy.path(), bat + "energy_full", "45600000");
    writeFactFile(energy.path(), bat + "energy_full_design", "57000000");
    writeFactFile(energy.path(), bat + "voltage_min_design", "11400000");
    d = MachineFacts::batteryDetails(energy.path());
    ASSERT_TRUE(d);
    // A count of zero is reported as no value, not as a battery with no cycles behind it. The
    // missing temp file likewise gives no temperature.
    EXPECT_FALSE(d->cycleCount);
    EXPECT_EQ(d->maxCapacityMAh, 4000);
    EXPECT_EQ(d->designCapacityMAh, 5000);
    EXPECT_DOUBLE_EQ(d->healthPercent.value_or(0), 80.0);
    EXPECT_FALSE(d->temperatureCelsius);

    // Without the voltage the health still reads, the capacities do not.
    QFile::remove(energy.path() + "/" + bat + "voltage_min_design");
    d = MachineFacts::batteryDetails(energy.path());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->maxCapacityMAh);
    // Health is the ratio of the two energies, 45.6 / 57, in which the voltage cancels out.
    EXPECT_DOUBLE_EQ(d->healthPercent.value_or(0), 80.0);
}

TEST(MachineFacts, ThermalStateFromTheHottestZone) {
    QTemporaryDir root;
    // Zone temperatures are in thousandths of a degree, so 87000 is 87.0. The cooler zone must not
    // lower the result.
    writeFactFile(root.path(), "sys/class/thermal/thermal_zone0/temp", "45000");
    writeFactFile(root.path(), "sys/class/thermal/thermal_zone1/temp", "87000");
    EXPECT_EQ(MachineFacts::hottestZoneCelsius(root.path()), 87.0);
    EXPECT_EQ(MachineFacts::thermalState(root.path()), 2);
    QTemporaryDir none;
    EXPECT_EQ(MachineFacts::thermalState(none.path()), -1);  // unknown, never "all calm"
}

TEST(MachineFacts, VolumeAnswersOfBothMixers) {
    // wpctl prints a fraction and the parser returns a percentage. A muted output reads as 0
    // whatever level is stored, and text without a volume gives no value instead of 0.
    EXPECT_EQ(VolumeControl::parseWpctl("Volume: 0.40\n"), 40);
    EXPECT_EQ(VolumeControl::parseWpctl("Volume: 0.55 [MUTED]\n"), 0);
    EXPECT_FALSE(VolumeControl::parseWpctl("Errore\n"));
    // pactl already prints a percentage for each channel. Its mute state arrives as a separate
    // answer, hence the separate parser.
    EXPECT_EQ(VolumeControl::parsePactlVolume("Volume: front-left: 26214 /  40% / -23.88 dB,   front-right: 26214 /  40%"), 40);
    EXPECT_EQ(VolumeControl::parsePactlMute("Mute: yes\n"), true);
    EXPECT_FALSE(VolumeControl::parsePactlVolume("Connection failure"));
}

// This machine, read for real and compared with its own tools.
TEST(MachineFacts, RealFactsAgreeWithSystemTools) {
    // os-release
    const QString pretty = MachineFacts::systemName();
    QFile osr("/etc/os-release");
    // The name must appear in the file exactly as reported. Without the file there is nothing to
    // compare.
    if (osr.open(QIODevice::ReadOnly)) EXPECT_TRUE(QString::fromUtf8(osr.readAll()).contains(pretty)) << pretty.toStdString();

    // uptime: "up 2 days, 3:04" is too coarse to parse; /proc/uptime's own reading is what it prints from.
    const QString uptime = MachineFacts::uptimeFormattedIT();
    EXPECT_TRUE(QRegularExpression("^\\d+ (secondi|minuti|ore|giorni)").match(uptime).hasMatch()) << uptime.toStdString();
    EXPECT_FALSE(runTool("/usr/bin/uptime", {}).isEmpty());

    // df: the same file system, sizes within a few megabytes.
    // Free space moves while other programs write (a linker can take hundreds of megabytes for a
    // moment), so df's reading must agree with one of ours taken around it, in one of a few tries.
    bool availAgrees = false;
    QString lastTry;
    for (int attempt = 0; attempt < 5 && !availAgrees; ++attempt) {
        const QStorageInfo rootFs = QStorageInfo::root();
        // With -B1 the sizes are in bytes. Row 0 is the header and row 1 holds the values, in the
        // order given to --output.
        const QStringList df = runTool("/bin/df", {"-B1", "--output=size,avail", "/"}).split('\n', Qt::SkipEmptyParts);
        const double availAfter = double(QStorageInfo::root().bytesAvailable());
        ASSERT_GE(df.size(), 2);
        const QStringList cols = df[1].simplified().split(' ');
        // The total hardly moves, so it is checked on each attempt, unlike the free space, which
        // needs to agree only once.
        EXPECT_NEAR(double(rootFs.bytesTotal()), cols[0].toDouble(), 64.0 * 1024 * 1024);
        // Half a gigabyte: the answers round to whole gigabytes.
        const double slack = 512.0 * 1024 * 1024;
        // The window spans both of our readings plus the slack: with 100 GiB before and 99 GiB
        // after, df may say anything from 98.5 to 100.5 GiB.
        const double low = std::min(double(rootFs.bytesAvailable()), availAfter) - slack;
        const double high = std::max(double(rootFs.bytesAvailable()), availAfter) + slack;
        availAgrees = cols[1].toDouble() >= low && cols[1].toDouble() <= high;
        // Adding and removing the slack again makes the failure message show our two actual
        // readings.
        lastTry = QStringLiteral("df %1, ours %2…%3").arg(cols[1]).arg(low + slack, 0, 'f', 0).arg(high - slack, 0, 'f', 0);
    }
    EXPECT_TRUE(availAgrees) << lastTry.toStdString();

    // free: total memory exactly.
    const QStringList free = runTool("/usr/bin/free", {"-b"}).split('\n');
    ASSERT_GE(free.size(), 2);
    // Row 1 is the "Mem:" line, and its field 1 is the total in bytes.
    EXPECT_EQ(MachineFacts::memoryBytes(), free[1].simplified().split(' ').value(1).toULongLong());

    // ip: the local address is one the system lists.
    if (const auto local = NetInfo::localIPv4()) {
        EXPECT_TRUE(NetInfo::isIPv4(*local));
        // The ip program lives in different folders on different systems, and a missing one adds
        // nothing to the text.
        const QString ip = runTool("/usr/sbin/ip", {"-4", "-o", "addr"}) + runTool("/sbin/ip", {"-4", "-o", "addr"});
        // ip prints an address followed by its prefix length. Including the slash keeps an address
        // ending in .1 from matching one that ends in .12.
        if (!ip.isEmpty()) EXPECT_TRUE(ip.contains(*local + "/")) << local->toStdString();
    }
}

TEST(MachineFacts, ScreenPhrases) {
    // A single screen is given without a number. Several are numbered from 1 in the order of the
    // list.
    EXPECT_EQ(MachineFacts::screenInfoPhraseIT({}), QStringLiteral("non vedo schermi attaccati"));
    EXPECT_EQ(MachineFacts::screenInfoPhraseIT({{1920, 1080}}), QStringLiteral("hai 1 schermo (1920×1080)"));
    EXPECT_EQ(MachineFacts::screenInfoPhraseIT({{2560, 1440}, {1280, 1024}}),
              QStringLiteral("hai 2 schermi → #1: 2560×1440, #2: 1280×1024"));
}

TEST(MachineFacts, RunningApplicationsFromTheProcessTable) {
    QTemporaryDir proc;
    const QString root = proc.path();
    // pid → argv (NUL-separated), with a process that holds a secret in its arguments.
    const std::vector<std::pair<int, QByteArray>> processes = {
        {1, QByteArray("/sbin/init\0", 11)},
        {40, QByteArray("/usr/lib/firefox-esr/firefox-esr\0--token=SEGRETO\0", 49)},
        {41, QByteArray("/usr/lib/firefox-esr/firefox-esr\0-contentproc\0", 46)},
        {77, QByteArray("gedit\0/home/me/password.txt\0", 28)},
        {90, QByteArray("/usr/bin/tarbik\0", 16)},
        {95, QByteArray("/usr/bin/python3\0", 17)},
    };
    // Lays the processes out as /proc does, one <pid>/cmdline each. The byte arrays above state
    // their lengths because a plain C string would stop at the first NUL, and the arguments after
    // it would be lost. Changing an argument means changing its length too.
    for (const auto& [pid, argv] : processes) writeFactFile(root, QString::number(pid) + "/cmdline", argv);
    writeFactFile(root, "self-less/cmdline", "x");  // not a pid
    // Builds an installed application whose aliases are its lower-case id and name. withOptions
    // marks an entry that starts its program with extra options, like gedit's settings below.
    auto app = [](const char* id, const char* name, const char* program, bool withOptions = false) {
        AppLauncher::DesktopEntry e;
        e.id = id, e.name = name, e.program = program, e.withOptions = withOptions;
        e.aliases = QStringList{QString(id).toLower(), QString(name).toLower()};
        return e;
    };
    // gedit's settings entry comes first and runs the same program: the editor is still named by its own.
    const std::vector<AppLauncher::DesktopEntry> installed = {
        app("gedit-prefs", "Preferenze di gedit", "gedit", true), app("org.gnome.gedit", "Editor di testo", "gedit"),
        app("firefox-esr", "Firefox ESR", "firefox-esr"), app("tarbik", "Tarbik", "tarbik"),
        app("nameless", "Senza nome", "nameless")};
    // 90 is passed as our own pid, which drops Tarbik. Pids 1 and 95 match no installed entry and
    // stay out, and the two firefox processes give one name.
    const QStringList names = MachineFacts::runningApplicationNames(installed, root, 90);
    EXPECT_EQ(names, (QStringList{"Firefox ESR", "Editor di testo"}));  // start order, once each, not itself
    EXPECT_EQ(MachineFacts::runningAppsPhraseIT(names), QStringLiteral("hai 2 app aperte: Firefox ESR, Editor di testo"));
    // The phrase is built from the names of installed entries, so nothing from a command line,
    // such as the token of pid 40, may reach it.
    EXPECT_FALSE(MachineFacts::runningAppsPhraseIT(names).contains("SEGRETO"));
    // Only the programs with a window on this display count: firefox runs on another one here.
    EXPECT_EQ(MachineFacts::runningApplicationNames(installed, root, 90, std::vector<int>{77, 90}),
              QStringList{"Editor di testo"});
    // An empty window list means that nothing has a window, so no application counts. This differs
    // from leaving the argument out, as in the first call, where every matching process counts.
    EXPECT_EQ(MachineFacts::runningApplicationNames(installed, root, 90, std::vector<int>{}), QStringList{});

    EXPECT_EQ(MachineFacts::runningAppsPhraseIT(QStringList{}), QStringLiteral("non vedo app aperte"));
    EXPECT_EQ(MachineFacts::runningAppsPhraseIT(QStringList{"Firefox ESR"}), QStringLiteral("hai 1 app aperta: Firefox ESR"));
    QStringList nine;
    for (int i = 1; i <= 9; ++i) nine << QString("App%1").arg(i);
    // The total stays 9 although App3 has lost its name. Seven names are printed, and the "altre
    // 1" is App9.
    nine[2] = QString();  // an application without a name is counted but not named
    EXPECT_EQ(MachineFacts::runningAppsPhraseIT(nine),
              QStringLiteral("hai 9 app aperte: App1, App2, App4, App5, App6, App7, App8 (+ altre 1)"));
}

TEST(MachineFacts, LanguagesAreNamedInItalian) {
    struct Case {
        QStringList ids;
        const char* phrase;
    };
    // Identifiers are reduced to their language, so en-US, en-Latn-US and en count once. At most
    // four names are printed: the five-language row still says 5, but ends in an ellipsis after
    // cinese.
    const std::vector<Case> cases = {
        {{"en_US", "de_DE"}, "hai 2 lingue: inglese, tedesco"},
        {{"en-US", "en-Latn-US", "en", "de-DE", "de-Latn-DE", "de"}, "hai 2 lingue: inglese, tedesco"},  // as Qt lists them
        {{"it_IT"}, "hai una lingua: italiano"},
        {{"fr", "es", "pt_BR", "zh-Hans-CN", "ja"}, "hai 5 lingue: francese, spagnolo, portoghese, cinese…"},
        {{"xx"}, "hai una lingua: xx"},  // no language by that code: the identifier as it is
        {{}, "non riesco a leggere le lingue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineFacts::installedLanguagesPhraseIT(c.ids), QString::fromUtf8(c.phrase)) << c.ids.join(':').toStdString();
    // The first identifier in the list is the current language.
    EXPECT_EQ(MachineFacts::currentLanguageIT({"de_DE", "en_US"}), "tedesco");
    EXPECT_EQ(MachineFacts::currentLanguageIT({}), "sconosciuta");
}

TEST(MachineFacts, ComputerAgeFromTheSetupDate) {
    // A fixed "now" in UTC keeps the ages independent of the clock and of daylight saving.
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    // The unit grows with the age: days, then months, then years. 400 days is a year and 35 days,
    // so "1 anno e 1 mesi". From the two-year row on, months are not mentioned, although 800 days
    // is 70 more than two years.
    const std::vector<std::pair<int, const char*>> cases = {
        {10, "questo computer è stato configurato 10 giorni fa"},
        {95, "questo computer ha circa 3 mesi"},
        {365, "questo computer ha circa 1 anno"},
        {400, "questo computer ha circa 1 anno e 1 mesi"},
        {800, "questo computer ha circa 2 anni"},
    };
    for (const auto& [days, text] : cases)
        EXPECT_EQ(MachineFacts::computerAgePhraseIT(now.addDays(-days), now), QString::fromUtf8(text)) << days;
    EXPECT_EQ(MachineFacts::computerAgePhraseIT(std::nullopt, now), QStringLiteral("non riesco a stimare l'età del computer"));

    // Missing traces and traces born after "now" are skipped; the first one born before it wins.
    QTemporaryDir dir;
    writeFactFile(dir.path(), "machine-id", "abc\n");
    const QString id = dir.path() + "/machine-id";
    // The missing path comes first, so the answer shows that the search goes on to the next
    // candidate.
    const QStringList candidates{dir.path() + "/missing", id};
    const auto born = QFileInfo(id).birthTime();
    if (!born.isValid()) GTEST_SKIP() << "this file system keeps no creation times";
    // Seen from a minute after its creation the file is a valid trace. Seen from a minute before,
    // it was born in the future, and with no candidate left there is no date.
    EXPECT_EQ(MachineFacts::setupDate(candidates, born.addSecs(60)), born);
    EXPECT_EQ(MachineFacts::setupDate(candidates, born.addSecs(-60)), std::nullopt);
    // On this machine the answer is a sentence about its age either way, never a wrong "Mac".
    EXPECT_FALSE(MachineFacts::computerAgePhraseIT().contains("Mac"));
}

TEST(MachineFacts, DiskSpaceAsDfCountsIt) {
    // Used, free and total as df prints them: reserved blocks count as neither used nor free.
    bool agrees = false;
    QString lastTry;
    for (int attempt = 0; attempt < 5 && !agrees; ++attempt) {
        // One reading before df and one after, since other programs may write in between. Up to
        // five attempts are made before the test fails.
        const auto before = MachineFacts::diskSpace("/");
        const QStringList df =
            runTool("/bin/df", {"-B1", "--output=size,used,avail", "/"}).split('\n', Qt::SkipEmptyParts);
        const auto after = MachineFacts::diskSpace("/");
        // Both readings must exist before they are dereferenced below.
        ASSERT_TRUE(before && after);
        ASSERT_GE(df.size(), 2);
        const QStringList cols = df[1].simplified().split(' ');
        ASSERT_EQ(cols.size(), 3);
        const double slack = 64.0 * 1024 * 1024;
        // Takes the smaller and larger of the two readings because space can shrink or grow
        // between them, then allows 64 MiB on either side.
        const auto within = [&](double theirs, quint64 a, quint64 b) {
            return theirs >= double(std::min(a, b)) - slack && theirs <= double(std::max(a, b)) + slack;
        };
        // Total, used and free must all agree in the same attempt; a match for one column does not
        // carry over to the next try.
        agrees = within(cols[0].toDouble(), before->total, after->total) &&
                 within(cols[1].toDouble(), before->used, after->used) &&
                 within(cols[2].toDouble(), before->free, after->free);
        lastTry = "df " + cols.join(' ') + QStringLiteral(", ours %1 %2 %3").arg(after->total).arg(after->used).arg(after->free);
    }
    EXPECT_TRUE(agrees) << lastTry.toStdString();
    // A path that does not exist gives no value, not a disk of size zero.
    EXPECT_FALSE(MachineFacts::diskSpace("/no/such/folder/anywhere"));
}

TEST(MachineFacts, NetworkFromTheKernelsView) {
    // Fixture trees: the default route's interface, whether it is wireless, and the Wi-Fi signal.
    const QByteArray routeHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // The signal is the "level" column, here -56, which the kernel prints with a trailing dot. The
    // two lines above the interface are headers.
    const QByteArray wirelessTable =
        "Inter-| sta-|   Quality        |   Discarded packets               | Missed | WE\n"
        " face | tus | link level noise |  nwid  crypt   frag  retry   misc | beacon | 22\n"
        "wlp2s0: 0000   54.  -56.  -256        0      0      0      0     12        0\n";
    // route and route6 are the contents of the two kernel tables, and an empty one means the file
    // is not written. Despite its name, wireless lists each interface to create under
    // sys/class/net, wired ones included. up has two uses: it sets which of them are up, and it is
    // the expected wirelessUp.
    struct Case {
        const char* name;
        QByteArray route, route6;
        QStringList wireless, up;
        std::optional<QString> iface;
        bool routeWireless;
    };
    // A destination of zeros with prefix length 00 is the IPv6 default route. The flags field,
    // just before the interface name, has its up bit set here.
    const QByteArray v6default = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                 "fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n";
    // This has the same destination as the default route above, but it belongs to lo and its flags
    // lack the up bit. It must not pass for a connection.
    const QByteArray v6reject = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    // In the IPv4 rows a destination of 00000000 marks the default route, and the fourth column
    // holds the flags: 0003 is up with a gateway, 0001 is up only, 0002 is a gateway that is not
    // up. Only the first of these, on a default destination, yields an interface.
    const Case cases[] = {
        {"wired default route", routeHeader + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                              "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         {}, {"eth0"}, {}, QString("eth0"), false},
        {"wireless default route", routeHeader + "wlp2s0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n", {},
         {"wlp2s0"}, {"wlp2s0"}, QString("wlp2s0"), true},
        {"only a local network", routeHeader + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", {},
         {"eth0"}, {}, std::nullopt, false},
        {"a default route that is down", routeHeader + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         {}, {"eth0"}, {}, std::nullopt, false},
        {"IPv6 only", routeHeader, v6default, {"eth0"}, {}, QString("eth0"), false},
        {"IPv6 reject route only", routeHeader, v6reject, {"eth0"}, {}, std::nullopt, false},
        {"no proc at all", {}, {}, {}, {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        if (!c.route.isEmpty()) writeFactFile(root.path(), "proc/net/route", c.route);
        if (!c.route6.isEmpty()) writeFactFile(root.path(), "proc/net/ipv6_route", c.route6);
        for (const QString& w : c.wireless) {
            // The wired rows write "down" for eth0 and still expect it as the default interface,
            // so the choice rests on the routing table and not on operstate.
            writeFactFile(root.path(), "sys/class/net/" + w + "/operstate", c.up.contains(w) ? "up\n" : "down\n");
            // The wireless folder is what marks an interface as Wi-Fi in sysfs; operstate alone
            // would not tell it from a cable.
            if (w.startsWith("wl")) QDir().mkpath(root.path() + "/sys/class/net/" + w + "/wireless");
        }
        const auto k = MachineFacts::kernelNetwork(root.path());
        EXPECT_EQ(k.defaultRouteInterface, c.iface);
        EXPECT_EQ(k.defaultRouteWireless, c.routeWireless);
        EXPECT_EQ(k.wirelessUp, c.up);
    }

    QTemporaryDir root;
    writeFactFile(root.path(), "proc/net/wireless", wirelessTable);
    EXPECT_EQ(MachineFacts::wirelessSignalDbm("wlp2s0", root.path()), -56);
    // An interface without a row and a root without the file both give no signal, so neither can
    // be mistaken for a reading of 0.
    EXPECT_FALSE(MachineFacts::wirelessSignalDbm("wlan9", root.path()));
    EXPECT_FALSE(MachineFacts::wirelessSignalDbm("wlp2s0", root.path() + "/none"));

    // The phrases from those readings.
    using MachineFacts::WifiInfo;
    EXPECT_EQ(MachineFacts::wifiPhraseIT(WifiInfo{"Casa", -56}, true), QStringLiteral("sei su wifi \"Casa\" (segnale -56 dBm) 📶"));
    // A signal of 0 stands for unknown and is left out of the phrase.
    EXPECT_EQ(MachineFacts::wifiPhraseIT(WifiInfo{"Casa", 0}, true), QStringLiteral("sei su wifi \"Casa\" 📶"));
    // Without a network name, the second argument decides between "active but unnamed" and "seems
    // off".
    EXPECT_EQ(MachineFacts::wifiPhraseIT(std::nullopt, true), QStringLiteral("il wifi è attivo ma non vedo il nome della rete"));
    EXPECT_EQ(MachineFacts::wifiPhraseIT(std::nullopt, false), QStringLiteral("il wifi sembra spento, non vedo nessuna rete"));
    // The first argument is whether there is a connection at all, and the offline phrase needs
    // nothing else. The last one chooses between Wi-Fi and cable, and a network name is added only
    // when there is one.
    EXPECT_EQ(MachineFacts::connectionTypeIT(false, std::nullopt, false), QStringLiteral("sei offline 📡"));
    EXPECT_EQ(MachineFacts::connectionTypeIT(true, QString("Casa"), true), QStringLiteral("sei online via wifi (Casa)"));
    EXPECT_EQ(MachineFacts::connectionTypeIT(true, std::nullopt, true), QStringLiteral("sei online via wifi"));
    EXPECT_EQ(MachineFacts::connectionTypeIT(true, std::nullopt, false), QStringLiteral("sei online via cavo ethernet"));
}

TEST(MachineFacts, ConnectionAgreesWithTheRoutingTable) {
    // This machine, whatever runs it: with a default route in `ip route` the pet is never "offline".
    const QString ip = runTool("/usr/sbin/ip", {"route", "show", "default"}) + runTool("/sbin/ip", {"route", "show", "default"});
    const QString phrase = MachineFacts::connectionTypeIT();
    // The check goes one way: without a default route in the output, the phrase is not tested. `ip
    // route` lists IPv4 routes unless told otherwise, so a machine with only IPv6 is not checked
    // here either.
    if (ip.contains("default")) EXPECT_NE(phrase, QStringLiteral("sei offline 📡"));
    else if (!QFile::exists("/usr/sbin/ip") && !QFile::exists("/sbin/ip")) GTEST_SKIP() << "no ip program";
}
