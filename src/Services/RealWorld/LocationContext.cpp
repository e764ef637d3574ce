#include "Services/RealWorld/LocationContext.h"

#include <cmath>

#include <QStringList>

#include "Platform/Defaults.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/RealWorldContext.h"

namespace LocationContext {

namespace {

QString locationRound(double v) { return QString::number(std::lround(v)); }

QString locationWeatherPhrase(const WeatherSnapshot& w) {
    return RealWorldContext::weatherDescriptionIT(w.weatherCode) + QStringLiteral(", ") + locationRound(w.temperatureC) +
           QStringLiteral("°C, vento ") + locationRound(w.windSpeedKmh) + QStringLiteral(" km/h");
}

QString locationSunPhrase(const PetPlace& place, const QDateTime& now, const QTimeZone& calendar) {
    const auto sun = RealWorldContext::solarTimes(place.latitude, place.longitude, now, calendar);
    if (!sun.sunrise || !sun.sunset)
        return QStringLiteral("oggi il sole non sorge e non tramonta (siete a latitudine polare)");
    QString phase;
    if (now < *sun.sunrise) phase = QStringLiteral("il sole non è ancora sorto");
    else if (now > *sun.sunset) phase = QStringLiteral("il sole è già tramontato");
    else phase = QStringLiteral("adesso è giorno");
    return QStringLiteral("alba ") + hhmm(*sun.sunrise, calendar) + QStringLiteral(", tramonto ") +
           hhmm(*sun.sunset, calendar) + QStringLiteral(" — ") + phase;
}

QString locationCoordinatesPhrase(const PetPlace& place) {
    QString s = QStringLiteral("coordinate approssimate ") + roundedCoordinates(place) +
                QStringLiteral(" (arrotondate al centesimo di grado, ~1 km)");
    if (place.hasRealName()) s += QStringLiteral(", città: ") + place.name;
    return s;
}

QString locationAge(const WeatherSnapshot& w, const QDateTime& now) {
    const qint64 minutes = w.fetchedAt.secsTo(now) / 60;  // truncated toward zero
    if (minutes < 1) return QStringLiteral("letto adesso");
    return QStringLiteral("letto ") + QString::number(minutes) + QStringLiteral(" minut") +
           (minutes == 1 ? QStringLiteral("o") : QStringLiteral("i")) + QStringLiteral(" fa");
}

}  // namespace

QString roundedCoordinates(const PetPlace& place) {
    return QString::asprintf("%.2f, %.2f", place.latitude, place.longitude);
}

QString hhmm(const QDateTime& date, const QTimeZone& calendar) {
    return date.toTimeZone(calendar).toString(QStringLiteral("HH:mm"));
}

std::optional<QString> staleNote(const PetPlace& place, const QDateTime& now, const QTimeZone& calendar) {
    const QString tail = QStringLiteral(": l'utente potrebbe essere altrove — se ti dice dove si trova, vale quello");
    if (!place.savedAt) return QStringLiteral("la posizione è stata impostata tempo fa (non so quando)") + tail;
    const QDate saved = place.savedAt->toTimeZone(calendar).date();
    const QDate today = now.toTimeZone(calendar).date();
    qint64 days = (saved.isValid() && today.isValid()) ? saved.daysTo(today) : 0;
    if (days < 8) return std::nullopt;
    return QStringLiteral("la posizione è stata impostata il ") +
           place.savedAt->toTimeZone(calendar).toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" (") +
           QString::number(days) + QStringLiteral(" giorni fa)") + tail;
}

QString promptBlock(const std::optional<PetPlace>& place, const std::optional<WeatherSnapshot>& weather,
                    bool share, const QDateTime& now, const QTimeZone& calendar, Style style) {
    if (!place) return {};
    const QString season =
        RealWorldContext::seasonWordIT(RealWorldContext::season(now, calendar, place->latitude));
    const QString sun = locationSunPhrase(*place, now, calendar);
    const std::optional<QString> weatherPhrase =
        weather ? std::optional<QString>(locationWeatherPhrase(*weather)) : std::nullopt;
    const auto stale = staleNote(*place, now, calendar);

    if (style == Style::compact) {
        QStringList parts;
        if (weatherPhrase) parts << *weatherPhrase;
        parts << sun << season;
        if (stale) parts << *stale;
        if (share) parts << locationCoordinatesPhrase(*place);
        const QString ending =
            share ? QStringLiteral(". Se ti chiede dove si trova, rispondi.")
                  : QStringLiteral(". La città non ti viene data (puoi ipotizzarla dagli indizi, dicendo che è un'ipotesi; "
                                   "se lui te l'ha detta in chat, vale quella). Queste cose però le sai: non negarle.");
        return QStringLiteral("\n🌍 Fuori da lui, adesso: ") + parts.join(QStringLiteral("; ")) + ending;
    }

    QStringList facts;
    if (weatherPhrase)
        facts << QStringLiteral("- Che tempo fa dov'è l'utente: ") + *weatherPhrase + QStringLiteral(" (") +
                     locationAge(*weather, now) + QStringLiteral(").");
    facts << QStringLiteral("- Sole di oggi da lui: ") + sun + QStringLiteral(".");
    facts << QStringLiteral("- Stagione dalle sue parti: ") + season + QStringLiteral(".");
    if (stale) facts << QStringLiteral("- Attenzione: ") + *stale + QStringLiteral(".");

    QString closing;
    if (!share) {
        closing = QStringList{
            QStringLiteral("🔒 COSA SAI DELLA POSIZIONE (regola fattuale, non negoziabile nei FATTI):"),
            QStringLiteral("l'utente ti ha dato la sua posizione SOLO per due cose, il meteo e gli orari del sole. Le "
                           "coordinate e il nome della città restano sul suo computer e il SISTEMA a te non li passa — infatti "
                           "qui sopra non ci sono. Quindi:"),
            QStringLiteral("- NON dire che non hai accesso al mondo reale né che non sai niente del tempo: è falso, i dati "
                           "qui sopra sono i suoi e sono di adesso."),
            QStringLiteral("- La città il sistema non te la dice. Se ti va di tirare a indovinare dagli indizi (meteo, ora "
                           "del tramonto, stagione), fallo pure — è nel tuo carattere — ma presentala sempre come "
                           "un'ipotesi tua, mai come un dato."),
            QStringLiteral("- Tutto ciò che l'utente ti ha DETTO in chat (una città, un quartiere, qualsiasi cosa) è roba "
                           "sua che ha scelto di dirti: usala normalmente, come ogni altro ricordo di conversazione. "
                           "Fidati di quello che dice lui, non dei tuoi indizi."),
            QStringLiteral("- Se ti chiede cosa sai, dillo con orgoglio invece di negare: sai che tempo fa da lui e a che "
                           "ora tramonta il sole; la posizione il sistema non te la passa. E aggiungi che, se vuole, può "
                           "dirti \"condividi la posizione col cervello\" e da quel momento la saprai davvero.")}
                      .join(QLatin1Char('\n'));
    } else {
        closing = QStringLiteral("📍 DOVE SI TROVA L'UTENTE (te l'ha condivisa ESPLICITAMENTE: puoi usarla e puoi dirla): ") +
                  locationCoordinatesPhrase(*place) + QStringLiteral(".");
        if (!place->hasRealName())
            closing += QStringLiteral(" Il nome della città non ce l'hai (la posizione arriva dal computer, non da un elenco): "
                                      "se ti serve, ricavalo tu dalle coordinate.");
        closing += QStringLiteral("\nParla di città o di zona, MAI di indirizzi o di punti precisi: quelle cifre sono "
                                  "volutamente grossolane. Se ti chiede dove si trova, rispondi. L'utente può revocare "
                                  "quando vuole dicendoti \"smetti di condividere la posizione\".");
    }
    return QStringLiteral("\n\n🌍 IL MONDO FUORI DALLA FINESTRA DELL'UTENTE (dati REALI di adesso — non inventarli, non "
                          "arrotondarli a caso, e citali solo se c'entrano con quello che ti ha chiesto):\n") +
           facts.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + closing;
}

QString currentPromptBlock(const QDateTime& now, const QTimeZone& calendar, Style style, const Defaults& defaults,
                           const AmbientWeatherService& weather) {
    const auto place = PetLocation::current(defaults);
    if (!place) return {};
    return promptBlock(place, weather.usableSnapshot(*place, now), PetLocation::shareWithBrain(defaults), now,
                       calendar, style);
}

QString cannedKnowledgeAnswer(const std::optional<PetPlace>& place, const std::optional<WeatherSnapshot>& weather,
                              bool share, const QDateTime&, const QTimeZone&) {
    if (!place)
        return QStringLiteral("📍 niente, e non per modestia: una posizione non me l'hai mai data e io non me la vado a "
                              "cercare. Se ti va: Impostazioni → Comportamento → 🌍 Meteo e posizione. Serve solo per il "
                              "meteo e per gli orari del sole.");
    if (!share)
        return QStringLiteral("📍 so che tempo fa fuori da te e quando tramonta il sole; le coordinate restano sul tuo "
                              "computer — la privacy è l'unica cosa su cui non faccio battute. Se vuoi però posso passarla al "
                              "cervello: dimmi \"condividi la posizione col cervello\" e lo faccio.");
    const QString weatherSentence =
        weather ? QStringLiteral(" Al momento lì: ") + RealWorldContext::weatherDescriptionIT(weather->weatherCode) +
                      QStringLiteral(", ") + locationRound(weather->temperatureC) + QStringLiteral("°C.")
                : QString();
    const QString closing = QStringLiteral(" Se cambi idea: \"smetti di condividere la posizione\".");
    if (place->hasRealName())
        return QStringLiteral("📍 sei a ") + place->name + QStringLiteral(" — me l'hai data tu (") +
               roundedCoordinates(*place) + QStringLiteral(", arrotondate: so la zona, non il divano).") +
               weatherSentence + closing;
    return QStringLiteral("📍 me l'hai data tu: ") + roundedCoordinates(*place) +
           QStringLiteral(". Coordinate arrotondate, la città indovinala pure, io ho solo i numeri.") + weatherSentence +
           closing;
}

}  // namespace LocationContext
