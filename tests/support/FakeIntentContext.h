#pragma once

#include <QHash>
#include <QStringList>

#include "Intents/IntentContext.h"

// An IntentContext that records what the handlers ask of it ("laserOnFromIntent: accendi il laser")
// and answers from fields a test sets.
class FakeIntentContext : public IntentContext {
public:
    struct Reply {
        QString text, tag, user;
        bool speak = false;
    };
    QStringList calls;
    QList<Reply> replies;

    QDateTime nowValue = QDateTime(QDate(2026, 12, 12), QTime(9, 5), Qt::UTC);
    QHash<QString, QByteArray> cityZones = {{"new york", "America/New_York"}, {"roma", "Europe/Rome"},
                                            {"tokyo", "Asia/Tokyo"}};
    int logs = 0;
    qint64 logsEatenValue = 0, filesEatenValue = 0, carrotsValue = 0;
    std::optional<QString> modelCode = QStringLiteral("Mac14,2");
    std::optional<quint64> memSize = quint64(16) * 1024 * 1024 * 1024;
    std::optional<StorageBytes> storage = StorageBytes{quint64(500) << 30, quint64(120) << 30};
    std::optional<QString> serial;
    std::optional<double> batteryTemp;
    int thermal = 0;
    QString hostName = QStringLiteral("scrivania");
    std::optional<BatteryDetails> batteryWear;
    double cpu = 12.7, ram = 64.2;
    std::optional<double> battery = 80.9;
    std::optional<int> volume = 50;
    bool volumeReadable = true;  // false: the read-back after a set gives nothing
    bool launchSucceeds = true;
    bool quickActionAnswers = true;

    QString lastReply() const { return replies.isEmpty() ? QString() : replies.last().text; }
    QString lastTag() const { return replies.isEmpty() ? QString() : replies.last().tag; }

    QDateTime now() const override { return nowValue; }
    std::optional<QTimeZone> cityTimezoneLookup(const QString& city) const override {
        const QString key = city.trimmed().toLower();
        if (!cityZones.contains(key)) return std::nullopt;
        return QTimeZone(cityZones.value(key));
    }
    void popInterceptReplyPublic(const QString& reply, const QString& category, const QString& user,
                                 bool speak) override {
        replies.append({reply, category, user, speak});
    }
    void event(const QString& tag, const QString& text) override { calls << "event: " + tag + " " + text; }
    void addUserChatTurn(const QString& text) override { calls << "addUserChatTurn: " + text; }
    void openHelpPicker() override { calls << "openHelpPicker"; }
    void openTarbikWrapped() override { calls << "openTarbikWrapped"; }
    void popLetGoConfirmation() override { calls << "popLetGoConfirmation"; }
    void popAvoidListFromIntent() override { calls << "popAvoidListFromIntent"; }
    void enableLocationSharingFromIntent(const QString& m) override { record("enableLocationSharingFromIntent", m); }
    void disableLocationSharingFromIntent(const QString& m) override { record("disableLocationSharingFromIntent", m); }
    void tellLocationKnowledgeFromIntent(const QString& m) override { record("tellLocationKnowledgeFromIntent", m); }
    void pinFromIntent(const QString& m) override { record("pinFromIntent", m); }
    void unpinFromIntent(const QString& m) override { record("unpinFromIntent", m); }
    void setZoneFromIntent(const QString& m) override { record("setZoneFromIntent", m); }
    void mouseChaseOnFromIntent(const QString& m) override { record("mouseChaseOnFromIntent", m); }
    void mouseChaseOffFromIntent(const QString& m) override { record("mouseChaseOffFromIntent", m); }
    void laserOnFromIntent(const QString& m) override { record("laserOnFromIntent", m); }
    void laserOffFromIntent(const QString& m) override { record("laserOffFromIntent", m); }
    void rewriteDiaryStyleFromPersonality(bool count) override {
        calls << QStringLiteral("rewriteDiaryStyleFromPersonality: %1").arg(count ? "true" : "false");
    }
    void tellCurrentActivityFromIntent(const QString& m) override { record("tellCurrentActivityFromIntent", m); }
    void tellSunTimesFromIntent(const QString& m, std::optional<bool> wish) override {
        record("tellSunTimesFromIntent", m + (wish ? (*wish ? " [sunrise]" : " [sunset]") : " [both]"));
    }
    void tellPersonalityFromIntent(const QString& m) override { record("tellPersonalityFromIntent", m); }
    void tellDiaryFromIntent(const QString& m) override { record("tellDiaryFromIntent", m); }
    void handleIPInfo(const QString& m) override { record("handleIPInfo", m); }
    void handlePingInternet(const QString& m) override { record("handlePingInternet", m); }
    void handleTopProcesses(const QString& m) override { record("handleTopProcesses", m); }
    void handleNowPlaying(const QString& m) override { record("handleNowPlaying", m); }
    void handleTrashSize(const QString& m) override { record("handleTrashSize", m); }
    void handleDownloadsCountFromIntent(const QString& m) override { record("handleDownloadsCountFromIntent", m); }
    bool tryQuickAction(const QString& m, const QString& lower) override {
        record("tryQuickAction", m + " | " + lower);
        return quickActionAnswers;
    }
    QString evolutionTelemetryReply(EvolutionTelemetryKind kind) override {
        return QStringLiteral("telemetry %1").arg(int(kind));
    }
    int logFileCount() override { return logs; }
    qint64 logsEaten() const override { return logsEatenValue; }
    qint64 filesEaten() const override { return filesEatenValue; }
    qint64 carrots() const override { return carrotsValue; }
    QString friendlyModelName() override { return QStringLiteral("MacBook Air"); }
    std::optional<QString> sysctlString(const QString& name) override {
        return name == "hw.model" ? modelCode : std::nullopt;
    }
    std::optional<quint64> sysctlUInt64(const QString& name) override {
        return name == "hw.memsize" ? memSize : std::nullopt;
    }
    QString cpuBrand() override { return QStringLiteral("Apple M2"); }
    QString macOSVersion() override { return QStringLiteral("macOS 14.2.1"); }
    QString uptimeFormattedIT() override { return QStringLiteral("2 giorni e 3 ore"); }
    std::optional<StorageBytes> storageBytes() override { return storage; }
    QString currentLanguageIT() override { return QStringLiteral("italiano"); }
    std::optional<QString> serialNumber() override { return serial; }
    std::optional<double> batteryTemperatureCelsius() override { return batteryTemp; }
    int thermalState() override { return thermal; }
    QString computerName() override { return hostName; }
    std::optional<BatteryDetails> batteryDetails() override { return batteryWear; }
    QString batteryStatusPhraseIT() override { return "phrase:battery-status"; }
    QString batteryTimeRemainingIT() override { return "phrase:battery-time"; }
    QString wifiPhraseIT() override { return "phrase:wifi"; }
    QString connectionTypeIT() override { return "phrase:connection"; }
    QString volumePhraseIT() override { return "phrase:volume"; }
    QString installedLanguagesPhraseIT() override { return "phrase:languages"; }
    QString screenInfoPhraseIT() override { return "phrase:screens"; }
    QString runningAppsPhraseIT() override { return "phrase:running-apps"; }
    QString timezoneInfoPhraseIT() override { return "phrase:timezone"; }
    QString macAgePhraseIT() override { return "phrase:mac-age"; }
    double cpuPercent() const override { return cpu; }
    double ramPercent() const override { return ram; }
    std::optional<double> batteryPercent() const override { return battery; }
    std::optional<int> systemVolumePercent() override { return volumeReadable ? volume : std::nullopt; }
    std::optional<int> setSystemVolumePercent(int percent) override {
        calls << QStringLiteral("setSystemVolumePercent: %1").arg(percent);
        volume = std::clamp(percent, 0, 100);
        return systemVolumePercent();
    }
    bool launchApp(const QString& name) override {
        record("launchApp", name);
        return launchSucceeds;
    }

private:
    void record(const char* op, const QString& message) { calls << QString::fromLatin1(op) + ": " + message; }
};
