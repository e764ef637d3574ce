#include "Services/RealWorld/ZoneGuess.h"

#include <cmath>

#include <QFile>
#include <QList>
#include <QTimeZone>

namespace {

// "+4154" (±DDMM) or "+415400" (±DDMMSS) for a latitude, one more degree digit for a longitude.
std::optional<double> zoneGuessAngle(const QString& text, int degreeDigits) {
    if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) return std::nullopt;
    const QChar sign = text.at(0);
    if (sign != u'+' && sign != u'-') return std::nullopt;
    bool okD = false, okM = false, okS = true;
    const int d = text.mid(1, degreeDigits).toInt(&okD);
    const int m = text.mid(1 + degreeDigits, 2).toInt(&okM);
    const int s = text.size() > 1 + degreeDigits + 2 ? text.mid(1 + degreeDigits + 2, 2).toInt(&okS) : 0;
    if (!okD || !okM || !okS || m >= 60 || s >= 60) return std::nullopt;
    const double value = d + m / 60.0 + s / 3600.0;
    return sign == u'-' ? -value : value;
}

// The Italian names of the zones' main cities where Italian has one of its own; the others keep
// the table's name.
QString zoneGuessItalianName(const QString& city) {
    static const std::pair<const char*, const char*> names[] = {
        {"Rome", "Roma"}, {"Paris", "Parigi"}, {"London", "Londra"}, {"Berlin", "Berlino"},
        {"Lisbon", "Lisbona"}, {"Brussels", "Bruxelles"}, {"Athens", "Atene"}, {"Moscow", "Mosca"},
        {"Warsaw", "Varsavia"}, {"Prague", "Praga"}, {"Copenhagen", "Copenaghen"}, {"Stockholm", "Stoccolma"},
        {"Zurich", "Zurigo"}, {"Bucharest", "Bucarest"}, {"Belgrade", "Belgrado"}, {"Kyiv", "Kiev"},
        {"Kiev", "Kiev"}, {"Dublin", "Dublino"}, {"Luxembourg", "Lussemburgo"}, {"Zagreb", "Zagabria"},
        {"Ljubljana", "Lubiana"}, {"Vilnius", "Vilnius"}, {"Tirane", "Tirana"}, {"Chisinau", "Chișinău"},
        {"Minsk", "Minsk"}, {"Istanbul", "Istanbul"}, {"Cairo", "Il Cairo"}, {"Algiers", "Algeri"},
        {"Tunis", "Tunisi"}, {"Tripoli", "Tripoli"}, {"Jerusalem", "Gerusalemme"}, {"Beirut", "Beirut"},
        {"Mexico City", "Città del Messico"}, {"Havana", "L'Avana"}, {"Sao Paulo", "San Paolo"},
        {"Jakarta", "Giacarta"}, {"Singapore", "Singapore"}, {"Tokyo", "Tokyo"}, {"Seoul", "Seul"},
        {"Shanghai", "Shanghai"}, {"Riyadh", "Riad"}, {"Tehran", "Teheran"}, {"Kabul", "Kabul"},
        {"Karachi", "Karachi"}, {"Dhaka", "Dacca"}, {"Bangkok", "Bangkok"}, {"Manila", "Manila"},
        {"New York", "New York"}, {"Lima", "Lima"}, {"Bogota", "Bogotà"}, {"Montevideo", "Montevideo"},
        {"Canary", "Canarie"}, {"Azores", "Azzorre"}, {"Madeira", "Madera"}, {"Malta", "Malta"},
    };
    for (const auto& [english, italian] : names)
        if (city == QLatin1String(english)) return QString::fromUtf8(italian);
    return city;
}

}  // namespace

namespace ZoneGuess {

QString guessSuffix() { return QStringLiteral(" (stima dal fuso orario)"); }

std::optional<PetPlace> placeFor(const QByteArray& zoneTable, const QString& zoneId) {
    if (zoneId.isEmpty()) return std::nullopt;
    for (const QByteArray& raw : zoneTable.split('\n')) {
        if (raw.startsWith('#')) continue;
        const QList<QByteArray> cols = raw.split('\t');
        if (cols.size() < 3 || QString::fromUtf8(cols[2]).trimmed() != zoneId) continue;
        const QString coords = QString::fromLatin1(cols[1]).trimmed();
        // The latitude's sign starts the text; the longitude starts at the second sign.
        qsizetype split = -1;
        for (qsizetype i = 1; i < coords.size(); ++i)
            if (coords.at(i) == u'+' || coords.at(i) == u'-') {
                split = i;
                break;
            }
        if (split < 0) return std::nullopt;
        const auto lat = zoneGuessAngle(coords.left(split), 2);
        const auto lon = zoneGuessAngle(coords.mid(split), 3);
        if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
        PetPlace place;
        place.latitude = *lat;
        place.longitude = *lon;
        place.name = zoneGuessItalianName(zoneId.section(u'/', -1).replace(u'_', u' ')) + guessSuffix();
        return place;
    }
    return std::nullopt;
}

std::optional<PetPlace> systemGuess(const QString& tablePath) {
    QFile f(tablePath);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return placeFor(f.read(1024 * 1024), QString::fromLatin1(QTimeZone::systemTimeZoneId()));
}

}  // namespace ZoneGuess
