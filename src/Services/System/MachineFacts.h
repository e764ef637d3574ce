#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Facts about this computer read from Linux itself (/proc, /sys, /etc/os-release, statvfs,
// NetworkManager), each with a plain Italian answer when it cannot be read. `root` points the
// file readers at a fixture tree in tests.
namespace MachineFacts {

// "LENOVO ThinkPad X1 Carbon" from the firmware tables; "computer" when they say nothing useful.
QString modelName(const QString& root = QStringLiteral("/"));
std::optional<quint64> memoryBytes(const QString& root = QStringLiteral("/"));
QString cpuBrand(const QString& root = QStringLiteral("/"));
// PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)").
QString systemName(const QString& root = QStringLiteral("/"));
QString uptimeFormattedIT(const QString& root = QStringLiteral("/"));
QString uptimeFormattedIT(qint64 seconds);
std::optional<QString> serialNumber(const QString& root = QStringLiteral("/"));
// The highest thermal-zone temperature, °C.
std::optional<double> hottestZoneCelsius(const QString& root = QStringLiteral("/"));
// 0 nominal, 1 fair, 2 serious, 3 critical, from the hottest zone; 0 when none reads.
int thermalState(const QString& root = QStringLiteral("/"));
std::optional<double> batteryTemperatureCelsius(const QString& root = QStringLiteral("/"));

QString batteryStatusPhraseIT(const QString& root = QStringLiteral("/"));
QString batteryTimeRemainingIT(const QString& root = QStringLiteral("/"));
// Minutes to empty (charging false) or to full (charging true).
struct BatteryTime {
    int minutes = 0;
    bool charging = false;
};
std::optional<BatteryTime> batteryMinutesRemaining(const QString& root = QStringLiteral("/"));

QString installedLanguagesPhraseIT();
QString currentLanguageIT();
QString timezoneInfoPhraseIT();

// The active network connection as NetworkManager reports it.
struct Connection {
    QString name;  // the connection's name (for Wi-Fi, normally the network's)
    bool wifi = false;
};
std::optional<Connection> primaryConnection();
QString wifiPhraseIT();
QString connectionTypeIT();

}  // namespace MachineFacts
