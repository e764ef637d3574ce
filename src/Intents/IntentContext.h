#pragma once

#include <algorithm>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Everything the intent handlers ask of the world around them: the pet, its stores and windows, and
// the facts and controls of the computer. The world implements it; recognition itself needs none of
// it, and tests hand the handlers a recording fake.
class IntentContext {
public:
    virtual ~IntentContext() = default;

    // --- time -------------------------------------------------------------------------------
    virtual QDateTime now() const = 0;
    // A city name (lower-cased and trimmed by the callee) to its time zone, or nothing.
    virtual std::optional<QTimeZone> cityTimezoneLookup(const QString& city) const = 0;

    // --- replies and logs -------------------------------------------------------------------
    // Shows the reply for 6 s, speaks it when asked and the voice is on, records both turns and logs
    // them under the tag.
    virtual void popInterceptReplyPublic(const QString& reply, const QString& category,
                                         const QString& user, bool speak) = 0;
    virtual void event(const QString& tag, const QString& text) = 0;
    // Appends the user's turn (now, no source) to the chat memory, keeping at most 300 lines.
    virtual void addUserChatTurn(const QString& text) = 0;

    // --- application windows (no-ops when no application is running) ------------------------
    virtual void openHelpPicker() = 0;
    virtual void openTarbikWrapped() = 0;

    // --- world operations that answer by themselves ------------------------------------------
    virtual void popLetGoConfirmation() = 0;
    virtual void popAvoidListFromIntent() = 0;
    virtual void enableLocationSharingFromIntent(const QString& userMessage) = 0;
    virtual void disableLocationSharingFromIntent(const QString& userMessage) = 0;
    virtual void tellLocationKnowledgeFromIntent(const QString& userMessage) = 0;
    virtual void pinFromIntent(const QString& userMessage) = 0;
    virtual void unpinFromIntent(const QString& userMessage) = 0;
    virtual void setZoneFromIntent(const QString& userMessage) = 0;
    virtual void mouseChaseOnFromIntent(const QString& userMessage) = 0;
    virtual void mouseChaseOffFromIntent(const QString& userMessage) = 0;
    virtual void laserOnFromIntent(const QString& userMessage) = 0;
    virtual void laserOffFromIntent(const QString& userMessage) = 0;
    virtual void rewriteDiaryStyleFromPersonality(bool countAsUpdate) = 0;
    virtual void tellCurrentActivityFromIntent(const QString& userMessage) = 0;
    // wantsSunrise: true sunrise, false sunset, nothing both.
    virtual void tellSunTimesFromIntent(const QString& userMessage, std::optional<bool> wantsSunrise) = 0;
    virtual void tellPersonalityFromIntent(const QString& userMessage) = 0;
    virtual void tellDiaryFromIntent(const QString& userMessage) = 0;
    virtual void handleIPInfo(const QString& userMessage) = 0;
    virtual void handlePingInternet(const QString& userMessage) = 0;
    virtual void handleTopProcesses(const QString& userMessage) = 0;
    virtual void handleNowPlaying(const QString& userMessage) = 0;
    virtual void handleTrashSize(const QString& userMessage) = 0;
    virtual void handleDownloadsCountFromIntent(const QString& userMessage) = 0;
    // Runs the rule-based quick actions; true when one of them answered.
    virtual bool tryQuickAction(const QString& message, const QString& lower) = 0;

    // --- the pet's counters and telemetry ----------------------------------------------------
    enum class EvolutionTelemetryKind { full, evolutionsCount, diaryUpdates, personalitySyncs };
    virtual QString evolutionTelemetryReply(EvolutionTelemetryKind kind) = 0;
    // Number of log files the pet could eat.
    virtual int logFileCount() = 0;
    virtual qint64 logsEaten() const = 0;
    virtual qint64 filesEaten() const = 0;
    virtual qint64 carrots() const = 0;

    // --- the computer: facts ------------------------------------------------------------------
    virtual QString friendlyModelName() = 0;
    // A named hardware value ("hw.model"), or nothing.
    virtual std::optional<QString> sysctlString(const QString& name) = 0;
    // A named unsigned hardware value ("hw.memsize", bytes), or nothing.
    virtual std::optional<quint64> sysctlUInt64(const QString& name) = 0;
    virtual QString cpuBrand() = 0;
    virtual QString macOSVersion() = 0;
    virtual QString uptimeFormattedIT() = 0;
    struct StorageBytes {
        quint64 total = 0;
        quint64 free = 0;
        // As df counts it (reserved blocks are neither used nor free); total − free when absent.
        std::optional<quint64> used;
        quint64 usedBytes() const { return used ? std::min(*used, total) : total - std::min(free, total); }
    };
    virtual std::optional<StorageBytes> storageBytes() = 0;
    virtual QString currentLanguageIT() = 0;
    virtual std::optional<QString> serialNumber() = 0;
    // The battery temperature in degrees Celsius when there is a battery that reports it.
    virtual std::optional<double> batteryTemperatureCelsius() = 0;
    // 0 nominal, 1 fair, 2 serious, 3 critical; any other value when it cannot be read.
    virtual int thermalState() = 0;
    // The host name; empty when it has none.
    virtual QString computerName() = 0;
    // The battery's wear; each value is absent when it cannot be read.
    struct BatteryDetails {
        std::optional<int> cycleCount;
        std::optional<int> designCapacity;  // mAh
        std::optional<int> maxCapacity;     // mAh
        std::optional<double> health;       // percent
        std::optional<double> temperature;  // °C
    };
    // Nothing when the computer has no battery.
    virtual std::optional<BatteryDetails> batteryDetails() = 0;

    // Ready Italian phrases; each answers something in every case.
    virtual QString batteryStatusPhraseIT() = 0;
    virtual QString batteryTimeRemainingIT() = 0;
    virtual QString wifiPhraseIT() = 0;
    virtual QString connectionTypeIT() = 0;
    virtual QString volumePhraseIT() = 0;
    virtual QString installedLanguagesPhraseIT() = 0;
    virtual QString screenInfoPhraseIT() = 0;
    virtual QString runningAppsPhraseIT() = 0;
    virtual QString timezoneInfoPhraseIT() = 0;
    virtual QString macAgePhraseIT() = 0;

    // The system monitor's latest sample.
    virtual double cpuPercent() const = 0;
    virtual double ramPercent() const = 0;
    virtual std::optional<double> batteryPercent() const = 0;

    // --- the computer: controls ---------------------------------------------------------------
    virtual std::optional<int> systemVolumePercent() = 0;
    // Clamps to 0…100, sets the output volume and returns it as read back, or nothing.
    virtual std::optional<int> setSystemVolumePercent(int percent) = 0;
    // Opens an application by name; true when it opened.
    virtual bool launchApp(const QString& name) = 0;

    // --- answers that wait on the system -------------------------------------------------------
    // The volume as functions that may run on any thread (they never touch this context).
    struct VolumeAccess {
        std::function<std::optional<int>()> read;
        std::function<std::optional<int>(int)> set;
        std::function<QString()> phrase;
    };
    // By default the context's own operations, for contexts that answer on the spot.
    virtual VolumeAccess volumeAccess() {
        return {[this] { return systemVolumePercent(); }, [this](int p) { return setSystemVolumePercent(p); },
                [this] { return volumePhraseIT(); }};
    }
    // Runs `work` (which may wait on a program) and replies with its text under `category`. The
    // default runs it here and now; the pet's own context runs it off the main thread and says a
    // waiting line meanwhile.
    virtual void replyWhenReady(std::function<QString()> work, const QString& category, const QString& userMessage) {
        popInterceptReplyPublic(work(), category, userMessage, true);
    }
};
