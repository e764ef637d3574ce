#pragma once

#include <QString>

#include "Intents/IntentContext.h"

class World;

// The intent handlers' view of the world: replies and logs go through the world; an operation whose
// behaviour the pet does not have yet sends the message on to the later stages of the chat router
// (the no-model brain or a model), so the user still gets an answer; facts of the computer come from
// what Linux exposes, and a fact it cannot read is said to be unreadable.
class WorldIntentContext final : public IntentContext {
public:
    // `userMessage` is the message being answered, passed on by the operations that do not get it.
    WorldIntentContext(World& world, QString userMessage) : world_(world), userMessage_(std::move(userMessage)) {}

    QDateTime now() const override;
    std::optional<QTimeZone> cityTimezoneLookup(const QString& city) const override;

    void popInterceptReplyPublic(const QString& reply, const QString& category, const QString& user,
                                 bool speak) override;
    void event(const QString& tag, const QString& text) override;
    void addUserChatTurn(const QString& text) override;

    void openHelpPicker() override { passOn(userMessage_); }
    void openTarbikWrapped() override { passOn(userMessage_); }

    void popLetGoConfirmation() override { passOn(userMessage_); }
    void popAvoidListFromIntent() override { passOn(userMessage_); }
    void enableLocationSharingFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void disableLocationSharingFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void tellLocationKnowledgeFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void pinFromIntent(const QString& userMessage) override;
    void unpinFromIntent(const QString& userMessage) override;
    void setZoneFromIntent(const QString& userMessage) override;
    void mouseChaseOnFromIntent(const QString& userMessage) override;
    void mouseChaseOffFromIntent(const QString& userMessage) override;
    void laserOnFromIntent(const QString& userMessage) override;
    void laserOffFromIntent(const QString& userMessage) override;
    void rewriteDiaryStyleFromPersonality(bool) override { passOn(userMessage_); }
    void tellCurrentActivityFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void tellSunTimesFromIntent(const QString& userMessage, std::optional<bool>) override { passOn(userMessage); }
    void tellPersonalityFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void tellDiaryFromIntent(const QString& userMessage) override { passOn(userMessage); }
    void handleIPInfo(const QString& userMessage) override { passOn(userMessage); }
    void handlePingInternet(const QString& userMessage) override { passOn(userMessage); }
    void handleTopProcesses(const QString& userMessage) override { passOn(userMessage); }
    void handleNowPlaying(const QString& userMessage) override { passOn(userMessage); }
    void handleTrashSize(const QString& userMessage) override { passOn(userMessage); }
    void handleDownloadsCountFromIntent(const QString& userMessage) override { passOn(userMessage); }
    bool tryQuickAction(const QString&, const QString&) override { return false; }

    QString evolutionTelemetryReply(EvolutionTelemetryKind kind) override;
    int logFileCount() override;
    qint64 logsEaten() const override;
    qint64 filesEaten() const override;
    qint64 carrots() const override;

    QString friendlyModelName() override;
    std::optional<QString> sysctlString(const QString& name) override;
    std::optional<quint64> sysctlUInt64(const QString& name) override;
    QString cpuBrand() override;
    QString macOSVersion() override;
    QString uptimeFormattedIT() override;
    std::optional<StorageBytes> storageBytes() override;
    QString currentLanguageIT() override;
    std::optional<QString> serialNumber() override { return std::nullopt; }
    std::optional<double> batteryTemperatureCelsius() override { return std::nullopt; }
    int thermalState() override { return 0; }

    QString batteryStatusPhraseIT() override { return unreadable(); }
    QString batteryTimeRemainingIT() override { return unreadable(); }
    QString wifiPhraseIT() override { return unreadable(); }
    QString connectionTypeIT() override { return unreadable(); }
    QString volumePhraseIT() override { return unreadable(); }
    QString installedLanguagesPhraseIT() override { return unreadable(); }
    QString screenInfoPhraseIT() override { return unreadable(); }
    QString runningAppsPhraseIT() override { return unreadable(); }
    QString timezoneInfoPhraseIT() override { return unreadable(); }
    QString macAgePhraseIT() override { return unreadable(); }

    double cpuPercent() const override;
    double ramPercent() const override;
    std::optional<double> batteryPercent() const override;

    std::optional<int> systemVolumePercent() override { return std::nullopt; }
    std::optional<int> setSystemVolumePercent(int) override { return std::nullopt; }
    bool launchApp(const QString&) override { return false; }

private:
    // Sends the message on past the intent table.
    void passOn(const QString& userMessage);
    static QString unreadable();

    World& world_;
    QString userMessage_;
    bool passedOn_ = false;
};
