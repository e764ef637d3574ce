#include "Services/RealWorld/PlaceCommands.h"

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/PetLocation.h"

namespace PlaceCommands {

void savePlace(const PetPlace& place, Defaults& defaults) {
    PetLocation::save(place, defaults, Clock::system().wallNow());
    AmbientWeatherService::shared().reset();
}

void forgetPlace(Defaults& defaults) {
    PetLocation::clear(defaults);
    AmbientWeatherService::shared().reset();
}

bool setShareWithBrain(Defaults& defaults, bool on) { return PetLocation::setShareWithBrain(defaults, on); }

}  // namespace PlaceCommands
