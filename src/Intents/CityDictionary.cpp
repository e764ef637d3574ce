/*
 * Finds a known city name in a message by plain text search over a fixed list. firstMatch()
 * searches a copy of cities() sorted by length, built on first use and then shared by later calls.
 */
#include "Intents/CityDictionary.h"

#include <algorithm>

namespace CityDictionary {

// Entries must be lower case, since firstMatch() compares them case-sensitively with lower-cased
// text.
const QStringList& cities() {
    static const QStringList list = {
        "roma", "milano", "napoli", "torino", "palermo", "genova", "bologna", "firenze", "bari",
        "catania", "venezia", "verona", "messina", "padova", "trieste", "brescia", "parma", "taranto",
        "prato", "modena", "reggio emilia", "reggio calabria", "perugia", "livorno", "ravenna",
        "cagliari", "foggia", "rimini", "salerno", "ferrara", "sassari", "monza", "siracusa",
        "pescara", "bergamo", "forlì", "trento", "vicenza", "terni", "novara", "piacenza", "ancona",
        "andria", "udine", "arezzo", "lecce", "pesaro", "tokyo", "kyoto", "osaka", "pechino",
        "shanghai", "hong kong", "seoul", "singapore", "bangkok", "dubai", "delhi", "mumbai", "mosca",
        "istanbul", "atene", "parigi", "londra", "madrid", "barcellona", "berlino", "amsterdam",
        "vienna", "praga", "lisbona", "stoccolma", "dublino", "new york", "washington", "boston",
        "miami", "chicago", "los angeles", "san francisco", "seattle", "vancouver", "toronto",
        "montreal", "mexico city", "buenos aires", "san paolo", "rio", "rio de janeiro", "sydney",
        "melbourne", "auckland", "cairo", "johannesburg", "nairobi", "tel aviv", "gerusalemme",
    };
    return list;
}

std::optional<QString> firstMatch(const QString& lowerText) {
    static const QStringList byLength = [] {
        QStringList l = cities();
        // Puts "rio de janeiro" ahead of "rio". Length also beats position in the text: "da roma a
        // milano" gives "milano".
        std::stable_sort(l.begin(), l.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return l;
    }();
    // The added spaces let a name at either end of the text meet the same tests as one in the
    // middle.
    const QString padded = QLatin1Char(' ') + lowerText + QLatin1Char(' ');
    static const QString enders = QStringLiteral(" ?.!,");
    for (const QString& city : byLength) {
        const QString needle = QLatin1Char(' ') + city;
        qsizetype from = 0;
        // A rejected hit moves the search on by one character. In "romanzo a roma" the first "
        // roma" is followed by "n", so the search continues and accepts the second.
        while ((from = padded.indexOf(needle, from)) >= 0) {
            const qsizetype after = from + needle.size();
            if (after < padded.size() && enders.contains(padded.at(after))) return city;
            ++from;
        }
    }
    return std::nullopt;
}

}  // namespace CityDictionary
