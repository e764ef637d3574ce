#include "Services/System/MachineFacts.h"

#include <algorithm>
#include <cmath>

#include <sys/statvfs.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QLocale>
#include <QTimeZone>
#include <unicode/uloc.h>

#include "Platform/System/SystemReadings.h"
#include "Services/Utilities/AppLauncher.h"

namespace {

QString machineFactsPath(const QString& root, const QString& rel) {
    QString r = root;
    if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
    return r + rel;
}

QString machineFactsLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool machineFactsPlaceholder(const QString& s) {
    const QString l = s.toLower();
    return l.isEmpty() || l.contains(QLatin1String("to be filled")) || l.contains(QLatin1String("system product")) ||
           l.contains(QLatin1String("default string")) || l == QLatin1String("none") || l.contains(QLatin1String("o.e.m"));
}

QString machineFactsMinutesShort(int m) {
    const int h = m / 60, r = m - h * 60;
    if (m < 60) return QString::number(m) + QStringLiteral(" min");
    if (r == 0) return QString::number(h) + QStringLiteral("h");
    return QStringLiteral("%1h e %2min").arg(h).arg(r);
}

QString machineFactsMinutesLong(int m) {
    const int h = m / 60, r = m - h * 60;
    if (m < 60) return QString::number(m) + QStringLiteral(" minuti");
    if (r == 0) return QString::number(h) + QStringLiteral(" ore");
    return QStringLiteral("%1h e %2 minuti").arg(h).arg(r);
}

std::optional<QVariant> machineFactsNM(const QString& path, const QString& iface, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.NetworkManager"), path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << iface << name;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 1500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// The first internal battery's folder, or empty.
QString machineFactsBatteryDir(const QString& root) {
    QDir dir(machineFactsPath(root, QStringLiteral("sys/class/power_supply")));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString base = dir.filePath(name) + QLatin1Char('/');
        if (machineFactsLine(base + QStringLiteral("type")) == QLatin1String("Battery") &&
            machineFactsLine(base + QStringLiteral("scope")) != QLatin1String("Device"))
            return base;
    }
    return {};
}

}  // namespace

namespace MachineFacts {

QString modelName(const QString& root) {
    const QString dmi = machineFactsPath(root, QStringLiteral("sys/class/dmi/id/"));
    QString vendor = machineFactsLine(dmi + QStringLiteral("sys_vendor"));
    QString product = machineFactsLine(dmi + QStringLiteral("product_name"));
    const QString version = machineFactsLine(dmi + QStringLiteral("product_version"));
    // Lenovo puts the marketing name in the version ("ThinkPad X1 Carbon Gen 9") and a part code in the name.
    if (vendor.compare(QLatin1String("LENOVO"), Qt::CaseInsensitive) == 0 && !machineFactsPlaceholder(version))
        product = version;
    if (machineFactsPlaceholder(product)) return QStringLiteral("computer");
    if (machineFactsPlaceholder(vendor) || product.startsWith(vendor, Qt::CaseInsensitive)) return product;
    return vendor + QLatin1Char(' ') + product;
}

std::optional<QString> modelCode(const QString& root) {
    const QString dmi = machineFactsPath(root, QStringLiteral("sys/class/dmi/id/"));
    const QString vendor = machineFactsLine(dmi + QStringLiteral("sys_vendor"));
    const QString version = machineFactsLine(dmi + QStringLiteral("product_version"));
    // Where the version holds the marketing name, the product name is the machine type.
    QString code = vendor.compare(QLatin1String("LENOVO"), Qt::CaseInsensitive) == 0 && !machineFactsPlaceholder(version)
                       ? machineFactsLine(dmi + QStringLiteral("product_name"))
                       : machineFactsLine(dmi + QStringLiteral("product_sku"));
    if (machineFactsPlaceholder(code) || code.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0 ||
        code.compare(QLatin1String("sku"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return code;
}

QString computerName() { return QSysInfo::machineHostName().trimmed(); }

std::optional<quint64> memoryBytes(const QString& root) {
    const auto m = SystemReadings::memory(root);
    if (!m) return std::nullopt;
    return m->totalBytes;
}

QString cpuBrand(const QString& root) {
    QFile f(machineFactsPath(root, QStringLiteral("proc/cpuinfo")));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("model name") || line.startsWith("Model") || line.startsWith("Hardware")) {
                const QString v = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                if (!v.isEmpty()) return v;
            }
        }
    }
    return QStringLiteral("processore sconosciuto");
}

QString systemName(const QString& root) {
    for (const char* rel : {"etc/os-release", "usr/lib/os-release"}) {
        QFile f(machineFactsPath(root, QString::fromLatin1(rel)));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.startsWith("PRETTY_NAME=")) continue;
            QString v = QString::fromUtf8(line.mid(12)).trimmed();
            if (v.size() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\''))) v = v.mid(1, v.size() - 2);
            if (!v.isEmpty()) return v;
        }
    }
    return QStringLiteral("Linux");
}

QString uptimeFormattedIT(qint64 n) {
    if (n <= 59) return QString::number(n) + QStringLiteral(" secondi");
    if (n <= 3599) return QString::number(n / 60) + QStringLiteral(" minuti");
    if (n < 86400) {
        const qint64 h = n / 3600, m = n / 60 - h * 60;
        return m > 0 ? QStringLiteral("%1 ore e %2 minuti").arg(h).arg(m) : QStringLiteral("%1 ore").arg(h);
    }
    const qint64 d = n / 86400, r = n / 3600 - (n / 3600 / 24) * 24;
    return r > 0 ? QStringLiteral("%1 giorni e %2 ore").arg(d).arg(r) : QStringLiteral("%1 giorni").arg(d);
}

QString uptimeFormattedIT(const QString& root) {
    const auto up = SystemReadings::uptimeSeconds(root);
    return uptimeFormattedIT(up ? qint64(*up) : 0);
}

std::optional<QString> serialNumber(const QString& root) {
    const QString s = machineFactsLine(machineFactsPath(root, QStringLiteral("sys/class/dmi/id/product_serial")));
    if (machineFactsPlaceholder(s)) return std::nullopt;
    return s;
}

std::optional<double> hottestZoneCelsius(const QString& root) {
    QDir dir(machineFactsPath(root, QStringLiteral("sys/class/thermal")));
    std::optional<double> hottest;
    for (const QString& zone : dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::System)) {
        bool ok = false;
        const double milli = machineFactsLine(dir.filePath(zone) + QStringLiteral("/temp")).toDouble(&ok);
        if (!ok || milli <= 0) continue;
        hottest = std::max(hottest.value_or(-1000.0), milli / 1000.0);
    }
    return hottest;
}

int thermalState(const QString& root) {
    const auto t = hottestZoneCelsius(root);
    if (!t) return -1;
    if (*t >= 95) return 3;
    if (*t >= 85) return 2;
    if (*t >= 75) return 1;
    return 0;
}

std::optional<double> batteryTemperatureCelsius(const QString& root) {
    const QString bat = machineFactsBatteryDir(root);
    if (bat.isEmpty()) return std::nullopt;
    bool ok = false;
    const double tenths = machineFactsLine(bat + QStringLiteral("temp")).toDouble(&ok);
    if (!ok) return std::nullopt;
    return tenths / 10.0;
}

std::optional<BatteryDetails> batteryDetails(const QString& root) {
    const QString bat = machineFactsBatteryDir(root);
    if (bat.isEmpty()) return std::nullopt;
    auto num = [&](const char* name) -> std::optional<double> {
        bool ok = false;
        const double v = machineFactsLine(bat + QString::fromLatin1(name)).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
        return v;
    };
    BatteryDetails d;
    // Many batteries report 0 cycles when they do not count them at all.
    if (const auto cycles = num("cycle_count"); cycles && *cycles > 0) d.cycleCount = int(*cycles);
    // Capacities come as charge (µAh) or as energy (µWh, turned into mAh at the design voltage).
    std::optional<double> full = num("charge_full"), design = num("charge_full_design");
    double toMAh = 1.0 / 1000.0;
    if (!full || !design) {
        full = num("energy_full");
        design = num("energy_full_design");
        const auto volts = num("voltage_min_design");
        toMAh = volts && *volts > 0 ? 1000.0 / *volts : 0.0;
    }
    if (full && design && *design > 0) {
        d.healthPercent = *full / *design * 100.0;
        if (toMAh > 0 && *full > 0) {
            d.maxCapacityMAh = int(std::lround(*full * toMAh));
            d.designCapacityMAh = int(std::lround(*design * toMAh));
        }
    }
    d.temperatureCelsius = batteryTemperatureCelsius(root);
    return d;
}

std::optional<BatteryTime> batteryMinutesRemaining(const QString& root) {
    const QString bat = machineFactsBatteryDir(root);
    if (bat.isEmpty()) return std::nullopt;
    auto num = [&](const char* name) -> std::optional<double> {
        bool ok = false;
        const double v = machineFactsLine(bat + QString::fromLatin1(name)).toDouble(&ok);
        if (!ok) return std::nullopt;
        return v;
    };
    const QString status = machineFactsLine(bat + QStringLiteral("status"));
    auto now = num("energy_now"), full = num("energy_full"), rate = num("power_now");
    if (!now || !full || !rate) {
        now = num("charge_now");
        full = num("charge_full");
        rate = num("current_now");
    }
    if (!now || !full || !rate || *rate <= 0) return std::nullopt;  // still estimating
    if (status == QLatin1String("Charging")) {
        const int m = int((*full - *now) / *rate * 60.0);
        if (m >= 1) return BatteryTime{m, true};
        return std::nullopt;
    }
    if (status == QLatin1String("Discharging")) {
        const int m = int(*now / *rate * 60.0);
        if (m >= 1) return BatteryTime{m, false};
    }
    return std::nullopt;
}

QString batteryStatusPhraseIT(const QString& root) {
    const auto sources = SystemReadings::powerSources(root);
    const SystemReadings::PowerSource* battery = nullptr;
    if (sources)
        for (const auto& s : *sources)
            if (s.type == QLatin1String("InternalBattery")) {
                battery = &s;
                break;
            }
    if (!battery) return QStringLiteral("non vedo nessuna batteria, sei su un desktop?");
    const int current = battery->currentCapacity.value_or(0);
    const int maximum = battery->maxCapacity.value_or(100);
    const int percent = maximum < 1 ? 0 : int(qint64(current) * 100 / maximum);
    const bool charging = battery->isCharging.value_or(false);
    const bool plugged = charging || battery->powerSourceState == QLatin1String("AC Power");
    const QString head = QStringLiteral("sei al %1%").arg(percent);
    if (const auto t = batteryMinutesRemaining(root)) {
        return t->charging ? head + QStringLiteral(" e in carica (al 100% fra ") + machineFactsMinutesShort(t->minutes) +
                                 QStringLiteral(") 🔌")
                           : head + QStringLiteral(", ti restano circa ") + machineFactsMinutesShort(t->minutes) +
                                 QStringLiteral(" 🔋");
    }
    if (charging) return head + QStringLiteral(" e in carica 🔌");
    if (plugged) return head + QStringLiteral(", spina attaccata");
    return head + QStringLiteral(" di batteria 🔋");
}

QString batteryTimeRemainingIT(const QString& root) {
    if (const auto t = batteryMinutesRemaining(root))
        return t->charging ? QStringLiteral("carica al 100% fra ") + machineFactsMinutesLong(t->minutes)
                           : QStringLiteral("ho ancora ") + machineFactsMinutesLong(t->minutes) + QStringLiteral(" di batteria");
    if (!machineFactsBatteryDir(root).isEmpty()) return QStringLiteral("il sistema sta ancora calcolando il tempo residuo");
    return QStringLiteral("non vedo nessuna batteria, sei su un desktop?");
}

QString languageNameIT(const QString& id) {
    // ICU reads "en_US" and "en-US" alike and names the language alone ("inglese"); an identifier
    // it does not know comes back as it is, with a warning.
    const QByteArray code = id.toUtf8();
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(code.constData(), "it", buffer, 128, &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length > 128) return id;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

QString installedLanguagesPhraseIT(const QStringList& ids) {
    QStringList names;
    for (const QString& id : ids) {
        const QString name = languageNameIT(id);
        if (!names.contains(name)) names << name;
    }
    const int n = int(names.size());
    if (n == 0) return QStringLiteral("non riesco a leggere le lingue");
    if (n == 1) return QStringLiteral("hai una lingua: ") + names.first();
    return QStringLiteral("hai %1 lingue: ").arg(n) + names.mid(0, 4).join(QStringLiteral(", ")) +
           (n >= 5 ? QStringLiteral("…") : QString());
}

QString installedLanguagesPhraseIT() { return installedLanguagesPhraseIT(QLocale::system().uiLanguages()); }

QString currentLanguageIT(const QStringList& ids) {
    return ids.isEmpty() ? QStringLiteral("sconosciuta") : languageNameIT(ids.first());
}

QString currentLanguageIT() { return currentLanguageIT(QLocale::system().uiLanguages()); }

QString timezoneInfoPhraseIT() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime();
    const double offset = zone.offsetFromUtc(now) / 3600.0;
    QString abbreviation = zone.abbreviation(now);
    if (abbreviation.isEmpty()) abbreviation = QStringLiteral("?");
    return QStringLiteral("il tuo fuso è ") + QString::fromLatin1(zone.id()) + QStringLiteral(" (") + abbreviation +
           QStringLiteral(", UTC") + (offset >= 0 ? QStringLiteral("+") : QString()) + QString::asprintf("%g", offset) +
           QLatin1Char(')');
}

std::optional<DiskSpace> diskSpace(const QString& path) {
    struct statvfs v {};
    if (::statvfs(QFile::encodeName(path).constData(), &v) != 0 || v.f_blocks == 0) return std::nullopt;
    const quint64 unit = v.f_frsize ? v.f_frsize : v.f_bsize;
    DiskSpace d;
    d.total = quint64(v.f_blocks) * unit;
    d.used = quint64(v.f_blocks - std::min(v.f_bfree, v.f_blocks)) * unit;
    d.free = quint64(std::min(v.f_bavail, v.f_blocks)) * unit;
    return d;
}

std::optional<Connection> primaryConnection() {
    if (!QDBusConnection::systemBus().isConnected()) return std::nullopt;
    const auto primary = machineFactsNM(QStringLiteral("/org/freedesktop/NetworkManager"),
                                        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("PrimaryConnection"));
    if (!primary) return std::nullopt;
    const QString path = primary->value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == QLatin1String("/")) return std::nullopt;
    const QString active = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    const auto id = machineFactsNM(path, active, QStringLiteral("Id"));
    const auto type = machineFactsNM(path, active, QStringLiteral("Type"));
    if (!id) return std::nullopt;
    return Connection{id->toString(), type && type->toString() == QLatin1String("802-11-wireless")};
}

KernelNetwork kernelNetwork(const QString& root) {
    KernelNetwork k;
    const auto wireless = [&](const QString& name) {
        return QFileInfo::exists(machineFactsPath(root, QStringLiteral("sys/class/net/") + name + QStringLiteral("/wireless")));
    };
    // Iface Destination Gateway Flags …: the default route has destination 0 and is up (flag 1).
    QFile route(machineFactsPath(root, QStringLiteral("proc/net/route")));
    if (route.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(route.read(256 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size() && !k.defaultRouteInterface; ++i) {
            const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
            if (f.size() < 8) continue;
            bool ok = false;
            const uint flags = f[3].toUInt(&ok, 16);
            if (ok && f[1] == QLatin1String("00000000") && f[7] == QLatin1String("00000000") && (flags & 1u))
                k.defaultRouteInterface = f[0];
        }
    }
    // dest prefix-len source prefix-len next-hop metric refcnt use flags iface: ::/0 is the default.
    QFile route6(machineFactsPath(root, QStringLiteral("proc/net/ipv6_route")));
    if (!k.defaultRouteInterface && route6.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(route6.read(256 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() < 10 || f[9] == QLatin1String("lo")) continue;
            bool ok = false;
            const uint flags = f[8].toUInt(&ok, 16);
            // Up (1) and not a reject route (0x200), which the kernel keeps for unreachable nets.
            if (ok && f[0] == QString(32, QLatin1Char('0')) && f[1] == QLatin1String("00") && (flags & 1u) &&
                !(flags & 0x200u)) {
                k.defaultRouteInterface = f[9];
                break;
            }
        }
    }
    if (k.defaultRouteInterface) k.defaultRouteWireless = wireless(*k.defaultRouteInterface);
    QDir net(machineFactsPath(root, QStringLiteral("sys/class/net")));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (!wireless(name)) continue;
        const QString state = machineFactsLine(net.filePath(name) + QStringLiteral("/operstate"));
        if (state == QLatin1String("up") || state == QLatin1String("dormant")) k.wirelessUp << name;
    }
    return k;
}

std::optional<int> wirelessSignalDbm(const QString& interface, const QString& root) {
    // Inter-| sta-|   Quality        |   Discarded packets …
    //  face | tus | link level noise |  nwid  crypt …
    // wlan0: 0000   54.  -56.  -256        0      0 …
    QFile f(machineFactsPath(root, QStringLiteral("proc/net/wireless")));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QString& line : QString::fromLatin1(f.read(64 * 1024)).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || line.left(colon).trimmed() != interface) continue;
        const QStringList cols = line.mid(colon + 1).simplified().split(QLatin1Char(' '));
        if (cols.size() < 3) return std::nullopt;
        QString level = cols[2];
        if (level.endsWith(QLatin1Char('.'))) level.chop(1);
        bool ok = false;
        const double dbm = level.toDouble(&ok);
        // Drivers that report a relative level give a positive number: not dBm.
        if (!ok || dbm >= 0 || dbm < -200) return std::nullopt;
        return int(std::lround(dbm));
    }
    return std::nullopt;
}

std::optional<WifiInfo> wifiInfo() {
    const auto c = primaryConnection();
    if (!c || !c->wifi || c->name.isEmpty()) return std::nullopt;
    WifiInfo info{c->name, std::nullopt};
    const KernelNetwork k = kernelNetwork();
    if (k.defaultRouteInterface && k.defaultRouteWireless) info.signal = wirelessSignalDbm(*k.defaultRouteInterface);
    else if (!k.wirelessUp.isEmpty()) info.signal = wirelessSignalDbm(k.wirelessUp.first());
    if (info.signal && *info.signal == 0) info.signal.reset();
    return info;
}

QString wifiPhraseIT(const std::optional<WifiInfo>& info, bool wirelessUp) {
    if (info && !info->ssid.isEmpty())
        return QStringLiteral("sei su wifi \"") + info->ssid + QLatin1Char('"') +
               (info->signal && *info->signal != 0 ? QStringLiteral(" (segnale %1 dBm) 📶").arg(*info->signal)
                                                   : QStringLiteral(" 📶"));
    if (wirelessUp) return QStringLiteral("il wifi è attivo ma non vedo il nome della rete");
    return QStringLiteral("il wifi sembra spento, non vedo nessuna rete");
}

QString connectionTypeIT(bool reachable, const std::optional<QString>& wifiName, bool wireless) {
    if (!reachable) return QStringLiteral("sei offline 📡");
    if (wifiName && !wifiName->isEmpty()) return QStringLiteral("sei online via wifi (") + *wifiName + QLatin1Char(')');
    if (wireless) return QStringLiteral("sei online via wifi");
    return QStringLiteral("sei online via cavo ethernet");
}

QString wifiPhraseIT() {
    const auto info = wifiInfo();
    if (info) return wifiPhraseIT(info, true);
    // Without NetworkManager the network's name is not known, but a wireless link that is up is.
    const KernelNetwork k = kernelNetwork();
    if (const auto c = primaryConnection(); c && !c->wifi && k.wirelessUp.isEmpty())
        return QStringLiteral("non sei su wifi: la connessione è \"") + c->name + QStringLiteral("\"");
    return wifiPhraseIT(std::nullopt, !k.wirelessUp.isEmpty());
}

QString connectionTypeIT() {
    const auto c = primaryConnection();
    const KernelNetwork k = kernelNetwork();
    const bool reachable = c.has_value() || k.defaultRouteInterface.has_value();
    const std::optional<QString> wifiName = c && c->wifi ? std::optional<QString>(c->name) : std::nullopt;
    const bool wireless = c ? c->wifi : k.defaultRouteWireless;
    return connectionTypeIT(reachable, wifiName, wireless);
}

}  // namespace MachineFacts

namespace {

// The program a process runs, without folders: argv[0] first (names the program as launched, also
// for scripts run through an interpreter's launcher), then the executable, then the short name.
QString machineFactsProcessProgram(const QString& dir) {
    QFile cmdline(dir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray raw = cmdline.read(4096);
        const QByteArray argv0 = raw.left(raw.indexOf('\0') < 0 ? raw.size() : raw.indexOf('\0'));
        // Only the first word: a process may rewrite its argv into one line with its arguments.
        const QString first = QString::fromLocal8Bit(argv0).section(QLatin1Char(' '), 0, 0);
        const QString base = first.section(QLatin1Char('/'), -1);
        if (!base.isEmpty()) return base.toLower();
    }
    const QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty()) return exe.section(QLatin1Char('/'), -1).toLower();
    return machineFactsLine(dir + QStringLiteral("/comm")).toLower();
}

}  // namespace

namespace MachineFacts {

QString screenInfoPhraseIT(const std::vector<std::pair<int, int>>& sizes) {
    if (sizes.empty()) return QStringLiteral("non vedo schermi attaccati");
    if (sizes.size() == 1)
        return QStringLiteral("hai 1 schermo (%1×%2)").arg(sizes.front().first).arg(sizes.front().second);
    QStringList items;
    for (size_t i = 0; i < sizes.size(); ++i)
        items << QStringLiteral("#%1: %2×%3").arg(i + 1).arg(sizes[i].first).arg(sizes[i].second);
    return QStringLiteral("hai %1 schermi → ").arg(sizes.size()) + items.join(QStringLiteral(", "));
}

QStringList runningApplicationNames(const std::vector<AppLauncher::DesktopEntry>& installed, const QString& procRoot,
                                    int selfPid, const std::optional<std::vector<int>>& windowOwners) {
    const QString selfProgram =
        selfPid > 0 ? machineFactsProcessProgram(procRoot + QStringLiteral("/") + QString::number(selfPid)) : QString();

    std::vector<int> pids;
    const QDir proc(procRoot);
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok || pid <= 0) continue;
        if (windowOwners && std::find(windowOwners->begin(), windowOwners->end(), pid) == windowOwners->end())
            continue;
        pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());  // pids grow with start order until they wrap: close enough

    // Only the entries the user's menus show stand for applications; a program whose only entry is
    // hidden from them (the window manager) is no open application.
    std::vector<AppLauncher::DesktopEntry> shown;
    for (const auto& e : installed)
        if (!e.noDisplay) shown.push_back(e);

    const uint uid = uint(::getuid());
    QStringList names;
    QHash<QString, std::optional<AppLauncher::DesktopEntry>> entryOf;  // by program
    QSet<QString> seen;                                                // entry ids
    for (int pid : pids) {
        const QString dir = procRoot + QLatin1Char('/') + QString::number(pid);
        if (QFileInfo(dir).ownerId() != uid) continue;
        const QString program = machineFactsProcessProgram(dir);
        if (program.isEmpty() || program == selfProgram) continue;
        auto it = entryOf.constFind(program);
        if (it == entryOf.cend()) it = entryOf.insert(program, AppLauncher::forProgram(program, shown));
        if (!*it || seen.contains((*it)->id)) continue;
        seen.insert((*it)->id);
        names << (*it)->name;
    }
    return names;
}

QString runningAppsPhraseIT(const QStringList& names) {
    const int n = int(names.size());
    if (n == 0) return QStringLiteral("non vedo app aperte");
    QStringList shown;
    for (const QString& name : names.mid(0, 8))
        if (!name.isEmpty()) shown << name;
    QString out = (n == 1 ? QStringLiteral("hai 1 app aperta: ") : QStringLiteral("hai %1 app aperte: ").arg(n)) +
                  shown.join(QStringLiteral(", "));
    if (n >= 9) out += QStringLiteral(" (+ altre %1)").arg(n - 8);
    return out;
}

QString runningAppsPhraseIT(const std::optional<std::vector<int>>& windowOwners) {
    return runningAppsPhraseIT(runningApplicationNames(AppLauncher::installedEntries(), QStringLiteral("/proc"),
                                                       int(::getpid()), windowOwners));
}

QStringList setupDateCandidates(const QString& root) {
    return {machineFactsPath(root, QStringLiteral("var/log/installer/syslog")),
            machineFactsPath(root, QStringLiteral("var/log/installer")),
            machineFactsPath(root, QStringLiteral("etc/machine-id")),
            machineFactsPath(root, QStringLiteral("lost+found"))};
}

std::optional<QDateTime> setupDate(const QStringList& candidates, const QDateTime& now) {
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (!info.exists()) continue;
        const QDateTime born = info.birthTime();
        if (!born.isValid() || born >= now) continue;
        return born;
    }
    return std::nullopt;
}

QString computerAgePhraseIT(const std::optional<QDateTime>& setup, const QDateTime& now) {
    if (!setup) return QStringLiteral("non riesco a stimare l'età del computer");
    const qint64 days = setup->secsTo(now) / 86400;
    if (days < 30) return QStringLiteral("questo computer è stato configurato %1 giorni fa").arg(days);
    if (days < 360) return QStringLiteral("questo computer ha circa %1 mesi").arg(days / 30);
    if (days < 720) {
        const qint64 months = days / 30;
        if (months == 12) return QStringLiteral("questo computer ha circa 1 anno");
        return QStringLiteral("questo computer ha circa 1 anno e %1 mesi").arg(months - 12);
    }
    return QStringLiteral("questo computer ha circa %1 anni").arg(days / 365);
}

QString computerAgePhraseIT() {
    const QDateTime now = QDateTime::currentDateTime();
    return computerAgePhraseIT(setupDate(setupDateCandidates(), now), now);
}

}  // namespace MachineFacts
