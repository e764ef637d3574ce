#pragma once

#include <optional>
#include <vector>

#include <QDateTime>

#include <QString>
#include <QStringList>

#include "Services/Utilities/AppLauncher.h"

// Facts about this computer read from Linux itself (/proc, /sys, /etc/os-release, statvfs,
// NetworkManager), each with a plain Italian answer when it cannot be read. `root` points the
// file readers at a fixture tree in tests.
namespace MachineFacts {

// "LENOVO ThinkPad X1 Carbon" from the firmware tables; "computer" when they say nothing useful.
QString modelName(const QString& root = QStringLiteral("/"));
// The firmware's short model code (Lenovo's machine type, else the SKU), when it gives one.
std::optional<QString> modelCode(const QString& root = QStringLiteral("/"));
// The host name this computer goes by; empty when it has none.
QString computerName();
std::optional<quint64> memoryBytes(const QString& root = QStringLiteral("/"));
QString cpuBrand(const QString& root = QStringLiteral("/"));
// PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)").
QString systemName(const QString& root = QStringLiteral("/"));
QString uptimeFormattedIT(const QString& root = QStringLiteral("/"));
QString uptimeFormattedIT(qint64 seconds);
std::optional<QString> serialNumber(const QString& root = QStringLiteral("/"));
// The highest thermal-zone temperature, °C.
std::optional<double> hottestZoneCelsius(const QString& root = QStringLiteral("/"));
// 0 nominal, 1 fair, 2 serious, 3 critical, from the hottest zone; -1 when none reads.
int thermalState(const QString& root = QStringLiteral("/"));
std::optional<double> batteryTemperatureCelsius(const QString& root = QStringLiteral("/"));
// The wear of the first internal battery; each value is absent when the kernel does not report it.
struct BatteryDetails {
    std::optional<int> cycleCount;
    std::optional<int> designCapacityMAh;
    std::optional<int> maxCapacityMAh;
    std::optional<double> healthPercent;  // full over design × 100
    std::optional<double> temperatureCelsius;
};
// Nothing when there is no internal battery.
std::optional<BatteryDetails> batteryDetails(const QString& root = QStringLiteral("/"));

QString batteryStatusPhraseIT(const QString& root = QStringLiteral("/"));
QString batteryTimeRemainingIT(const QString& root = QStringLiteral("/"));
// Minutes to empty (charging false) or to full (charging true).
struct BatteryTime {
    int minutes = 0;
    bool charging = false;
};
std::optional<BatteryTime> batteryMinutesRemaining(const QString& root = QStringLiteral("/"));

// A language identifier ("en_US", "de-DE") by its Italian name ("inglese"); the identifier itself when
// it names no language.
QString languageNameIT(const QString& id);
// The user's languages (identifiers in order of preference), each named once.
QString installedLanguagesPhraseIT(const QStringList& ids);
QString installedLanguagesPhraseIT();
QString currentLanguageIT(const QStringList& ids);
QString currentLanguageIT();
QString timezoneInfoPhraseIT();

// The file system holding `path`, counted as df counts it: blocks reserved for the system are
// neither used nor free, so used + free can be less than the total.
struct DiskSpace {
    quint64 total = 0;
    quint64 used = 0;
    quint64 free = 0;  // what an ordinary user can still write
};
std::optional<DiskSpace> diskSpace(const QString& path = QStringLiteral("/"));

// The active network connection as NetworkManager reports it.
struct Connection {
    QString name;  // the connection's name (for Wi-Fi, normally the network's)
    bool wifi = false;
};
std::optional<Connection> primaryConnection();

// The kernel's own view of the network, for machines without NetworkManager: the interface of the
// default route (IPv4 or IPv6), whether it is wireless, and the wireless interfaces that are up.
struct KernelNetwork {
    std::optional<QString> defaultRouteInterface;
    bool defaultRouteWireless = false;
    QStringList wirelessUp;
};
KernelNetwork kernelNetwork(const QString& root = QStringLiteral("/"));
// The signal level (dBm) /proc/net/wireless reports for `interface`; nothing when it reports none.
std::optional<int> wirelessSignalDbm(const QString& interface, const QString& root = QStringLiteral("/"));

// The Wi-Fi network this machine is on and its signal, in dBm (a signal of exactly 0 is none).
struct WifiInfo {
    QString ssid;
    std::optional<int> signal;
};
std::optional<WifiInfo> wifiInfo();
// The phrases from readings already taken, so they can be tested on any machine.
QString wifiPhraseIT(const std::optional<WifiInfo>& info, bool wirelessUp);
QString connectionTypeIT(bool reachable, const std::optional<QString>& wifiName, bool wireless);
QString wifiPhraseIT();
QString connectionTypeIT();

// The attached screens, each as its width and height in points, the primary first.
QString screenInfoPhraseIT(const std::vector<std::pair<int, int>>& sizes);

// The installed applications (desktop entries) that have a process of this user under `procRoot`,
// in the order they were started, each named once, this program left out. Only the program of each
// process is compared, never its arguments; a program with several entries (its settings dialog
// beside it) is named by the entry the launcher would open for it among those the menus show; an
// entry marked NoDisplay names nothing. With `windowOwners`, only those processes count: the user's
// programs on other displays or sessions are not open on this desktop.
QStringList runningApplicationNames(const std::vector<AppLauncher::DesktopEntry>& installed,
                                    const QString& procRoot = QStringLiteral("/proc"), int selfPid = -1,
                                    const std::optional<std::vector<int>>& windowOwners = std::nullopt);
QString runningAppsPhraseIT(const QStringList& names);
// The applications with a window among `windowOwners`; every process of the user when the desktop's
// window list cannot be read.
QString runningAppsPhraseIT(const std::optional<std::vector<int>>& windowOwners);

// When this system was set up: the creation time of the first of the installer's traces that has
// one in the past. The defaults are the Debian/Ubuntu installer logs, the machine id and the root.
QStringList setupDateCandidates(const QString& root = QStringLiteral("/"));
std::optional<QDateTime> setupDate(const QStringList& candidates, const QDateTime& now);
QString computerAgePhraseIT(const std::optional<QDateTime>& setup, const QDateTime& now);
QString computerAgePhraseIT();

}  // namespace MachineFacts
