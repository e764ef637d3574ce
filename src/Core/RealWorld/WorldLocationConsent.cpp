#include "Core/RealWorld/WorldRealWorld.h"

#include "Brain/LLMBackend.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/LocationContext.h"
#include "Services/RealWorld/PetLocation.h"

namespace {

const char* const locationConsentTag = "location-consent";

}  // namespace

namespace WorldRealWorld {

void tellLocationKnowledgeFromIntent(World& world, const QString& userMessage) {
    const auto place = PetLocation::current(world.defaults());
    const bool consent = PetLocation::shareWithBrain(world.defaults());
    const auto backend = world.services().router->backend(LLMTask::chat);
    if (consent && place && backend && backend->isReady() && !backend->isLocal()) {
        // The model answers with the place in its prompt; the registry must not send it back here.
        world.askLLMChat(userMessage, true, false, std::nullopt);
        return;
    }
    const QDateTime now = world.clock().wallNow();
    const auto weather = place ? AmbientWeatherService::shared().usableSnapshot(*place, now) : std::nullopt;
    const QString reply =
        LocationContext::cannedKnowledgeAnswer(place, weather, consent, now, QTimeZone::systemTimeZone());
    world.popInterceptReply(reply, QString::fromLatin1(locationConsentTag), userMessage, 9.0, true);
}

void enableLocationSharingFromIntent(World& world, const QString& userMessage) {
    if (!PetLocation::current(world.defaults())) {
        world.popInterceptReply(QStringLiteral("📍 condividere cosa? Una posizione non ce l'ho proprio. Dammene una da "
                                         "Impostazioni → Comportamento → 🌍 Meteo e posizione, poi ne riparliamo."),
                          QString::fromLatin1(locationConsentTag), userMessage, 8.0, true);
        return;
    }
    PetLocation::setShareWithBrain(world.defaults(), true);
    world.services().eventLog->event(QString::fromLatin1(locationConsentTag), QStringLiteral("livello 2 ATTIVATO da chat"));
    world.popInterceptReply(QStringLiteral("📍 ok, d'ora in poi la posizione la passo anche al cervello — arrotondata al "
                                     "centesimo di grado, che è circa un chilometro: sa la zona, non il divano. Quando "
                                     "ti stufi: \"smetti di condividere la posizione\"."),
                      QString::fromLatin1(locationConsentTag), userMessage, 8.0, true);
}

void disableLocationSharingFromIntent(World& world, const QString& userMessage) {
    const bool wasOn = world.defaults().boolValue(QString::fromLatin1(PetLocation::shareWithBrainKey), false);
    PetLocation::setShareWithBrain(world.defaults(), false);
    QString reply;
    if (wasOn) {
        world.services().eventLog->event(QString::fromLatin1(locationConsentTag), QStringLiteral("livello 2 REVOCATO da chat"));
        reply = QStringLiteral("📍 fatto, rubinetto chiuso: il cervello torna a sapere solo che tempo fa e a che ora "
                               "tramonta il sole. Le coordinate restano qui sul computer, dove stavano bene.");
    } else {
        reply = QStringLiteral("📍 tranquillo, non la stavo condividendo: il cervello sa solo che tempo fa da te e "
                               "quando tramonta il sole.");
    }
    world.popInterceptReply(reply, QString::fromLatin1(locationConsentTag), userMessage, 7.0, true);
}

}  // namespace WorldRealWorld
