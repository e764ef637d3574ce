#pragma once

#include <memory>
#include <optional>

#include <QDateTime>

#include "Model/PetPlace.h"
#include "Services/RealWorld/OpenMeteo.h"

class Defaults;

// The weather at the saved place for everything the pet says on its own: asked at most once an
// hour for the same place, at once when the place moves, never twice at a time; handed out only
// while at most two hours old and for the place asked about. Failures leave the pet without weather.
class AmbientWeatherService {
public:
    static constexpr double minInterval = 3600;
    static constexpr double maxUsableAge = 7200;

    // The process-wide instance, created empty on first use.
    static AmbientWeatherService& shared();

    // `defaults` holds the saved place (the shared store when null).
    explicit AmbientWeatherService(std::shared_ptr<WeatherFetching> client = nullptr, Defaults* defaults = nullptr);
    ~AmbientWeatherService();

    void refreshIfNeeded(const QDateTime& now);
    std::optional<WeatherSnapshot> usableSnapshot(const PetPlace& place, const QDateTime& now) const;
    // Forgets the snapshot and the last attempt; a running request still lands.
    void reset();

    static bool isUsable(const std::optional<WeatherSnapshot>& snapshot, std::optional<double> snapLat,
                         std::optional<double> snapLon, const PetPlace& place, const QDateTime& now, double maxAge);
    // Both coordinates present and each within less than 0.01° of the place's.
    static bool samePlace(std::optional<double> lat, std::optional<double> lon, const PetPlace& place);

    // Tests and self-tests swap the source.
    void setClient(std::shared_ptr<WeatherFetching> client);
    void setDefaults(Defaults* defaults) { defaults_ = defaults; }
    bool inFlight() const { return state_->inFlight; }

    struct State {
        std::optional<WeatherSnapshot> snapshot;
        std::optional<double> snapshotLat, snapshotLon;
        std::optional<QDateTime> lastAttemptAt;
        std::optional<double> lastAttemptLat, lastAttemptLon;
        bool inFlight = false;
    };

private:
    std::shared_ptr<WeatherFetching> client_;
    Defaults* defaults_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
