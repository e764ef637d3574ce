#pragma once

#include <QString>

#include "Core/World/World.h"
#include "Intents/IntentContext.h"

// The intent handlers' view of the world: replies and logs go through the world; an operation whose
// behaviour the pet does not have yet says so in one line rather than pretending; facts of the
// computer come from what Linux exposes, and a fact it cannot read is said to be unreadable.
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

    void openHelpPicker() override;
    void openTarbikWrapped() override;

    void popLetGoConfirmation() override;
    void popAvoidListFromIntent() override;
    void enableLocationSharingFromIntent(const QString& userMessage) override;
    void disableLocationSharingFromIntent(const QString& userMessage) override;
    void tellLocationKnowledgeFromIntent(const QString& userMessage) override;
    void pinFromIntent(const QString& userMessage) override;
    void unpinFromIntent(const QString& userMessage) override;
    void setZoneFromIntent(const QString& userMessage) override;
    void mouseChaseOnFromIntent(const QString& userMessage) override;
    void mouseChaseOffFromIntent(const QString& userMessage) override;
    void laserOnFromIntent(const QString& userMessage) override;
    void laserOffFromIntent(const QString& userMessage) override;
    void rewriteDiaryStyleFromPersonality(bool countAsUpdate) override {
        world_.rewriteDiaryStyleFromPersonality(countAsUpdate);
    }
    void tellCurrentActivityFromIntent(const QString& userMessage) override;
    void tellSunTimesFromIntent(const QString& userMessage, std::optional<bool> wantsSunrise) override;
    void tellPersonalityFromIntent(const QString& userMessage) override;
    void tellDiaryFromIntent(const QString& userMessage) override;
    void handleIPInfo(const QString& userMessage) override;
    void handlePingInternet(const QString& userMessage) override;
    void handleTopProcesses(const QString& userMessage) override;
    void handleNowPlaying(const QString& userMessage) override;
    void handleTrashSize(const QString& userMessage) override;
    void handleDownloadsCountFromIntent(const QString& userMessage) override;
    bool tryQuickAction(const QString& message, const QString& lower) override;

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
    std::optional<QString> serialNumber() override;
    std::optional<double> batteryTemperatureCelsius() override;
    int thermalState() override;
    QString computerName() override;
    std::optional<BatteryDetails> batteryDetails() override;

    QString batteryStatusPhraseIT() override;
    QString batteryTimeRemainingIT() override;
    QString wifiPhraseIT() override;
    QString connectionTypeIT() override;
    QString volumePhraseIT() override;
    QString installedLanguagesPhraseIT() override;
    QString screenInfoPhraseIT() override;
    QString runningAppsPhraseIT() override;
    QString timezoneInfoPhraseIT() override;
    QString macAgePhraseIT() override;

    double cpuPercent() const override;
    double ramPercent() const override;
    std::optional<double> batteryPercent() const override;

    std::optional<int> systemVolumePercent() override;
    std::optional<int> setSystemVolumePercent(int percent) override;
    VolumeAccess volumeAccess() override;
    void replyWhenReady(std::function<QString()> work, const QString& category, const QString& userMessage) override;
    bool launchApp(const QString& name) override;

private:
    // Sends the message on past the intent table.
    void passOn(const QString& userMessage);
    // Tells the user this ability is not there yet, instead of pretending or staying silent.
    void notYet();

    World& world_;
    QString userMessage_;
    bool passedOn_ = false;
};
