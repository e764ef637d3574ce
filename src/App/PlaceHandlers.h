#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include "Model/PetPlace.h"
#include "Services/RealWorld/OpenMeteo.h"
#include "Services/RealWorld/Desktop/LocationRequester.h"

class HandlerPrompts;
class World;

// The privacy commands of the settings and the status panel: the user's place (typed city, forget,
// share with the model), the calendar and the desktop-icon permission.
class PlaceHandlers {
public:
    // `reloadSettings` rebuilds the open settings window's tabs (nothing when it is closed).
    PlaceHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, std::function<void()> refreshPanel,
                  std::function<void()> reloadSettings = {});

    // By the calendar's state; the returned task ends when the outcome was shown.
    QCoro::Task<void> requestCalendarAccess();
    void useMyLocationForWeather();
    // Asks for the city and looks it up; the returned task ends when the outcome was shown.
    QCoro::Task<void> searchCityForWeather();
    void forgetWeatherLocation();
    void toggleShareLocationWithBrain();
    void promptAccessibility();

    // Shows a folder in the file manager; false when nothing could open it.
    std::function<bool(const QString&)> openFolder;

    // How long the one-shot position may take.
    static constexpr int kLocationTimeoutMs = 60'000;

    // The weather service's web domain, as named in the city dialog.
    static QString weatherServiceDomain();
    // What the pet says when a city search found nothing: no such city, no network, or a service
    // that answered wrongly.
    static QString citySearchFailureLine(const QString& query, const std::optional<OpenMeteoError>& error);

private:
    static QCoro::Task<void> askCalendarAccess(QPointer<World> world, std::function<void()> refreshPanel);
    static QCoro::Task<void> lookUpCity(QPointer<World> world, QString query, std::function<void()> reloadSettings);
    static void onLocationFailed(World& world, const LocationRequestError& error,
                                 const std::function<void()>& reloadSettings);
    static void applyWeatherLocation(World& world, const PetPlace& place, const QString& confirmation,
                                     const std::function<void()>& reloadSettings);
    void say(const QString& text, double seconds) const;
    // Says at once a line that only holds the place of an outcome still to come.
    void sayWaiting(const QString& text) const;
    void reload() const;

    World& world_;
    std::shared_ptr<HandlerPrompts> prompts_;
    std::function<void()> refreshPanel_;
    std::function<void()> reloadSettings_;
};
