#include "Brain/ZeroBrain/CannedPool.h"

namespace CannedPool {

QStringList realWorldSeasonChangeLines() {
    return realWorldSeasonChangeWinter + realWorldSeasonChangeSpring + realWorldSeasonChangeSummer +
           realWorldSeasonChangeAutumn;
}

QStringList realWorldHolidayFlavoredLinesAll() {
    return realWorldHolidayChristmasLines + realWorldHolidayNewYearLines + realWorldHolidayValentineLines +
           realWorldHolidayHalloweenLines + realWorldHolidayFerragostoLines;
}

QList<PoolInfo> allPools() {
    const QString carote = "🥕 Carote", fame = "🍽️ Fame & cibo", saluti = "👋 Saluti",
                  ritorno = "🚪 Loop di ritorno", sogno = "🌙 Rito del sogno", hw = "🔥 Hardware",
                  saggezza = "🧙 Saggezza", musica = "🎵 Musica", clip = "📋 Clipboard",
                  mondo = "🌍 Mondo reale", giochi = "🎲 Giochetti";
    return {
        {"carrotSpawnLines", "Spawn carota", carote, carrotSpawnLines},
        {"carrotPickupLines", "Pickup carota", carote, carrotPickupLines},
        {"carrotWiltLines", "Carote marcite (stoccata)", carote, carrotWiltLines},
        {"carrotGiveUpLines", "Rinuncia (carota impossibile)", carote, carrotGiveUpLines},
        {"fallComplainLines", "Caduta per fame (P4)", carote, fallComplainLines},
        {"hungerLines", "Ho fame", fame, hungerLines},
        {"tiredLines", "Stanchezza", fame, tiredLines},
        {"selfSnackAskLines", "Self-snack chiede", fame, selfSnackAskLines},
        {"selfSnackEatLines", "Self-snack mangia", fame, selfSnackEatLines},
        {"selfSnackDeclinedLines", "Self-snack rifiutato", fame, selfSnackDeclinedLines},
        {"greetingLines", "Saluti", saluti, greetingLines},
        {"absenceShortFreddoLines", "Rientro breve · freddo", ritorno, absenceShortFreddoLines},
        {"absenceShortMedioLines", "Rientro breve · medio", ritorno, absenceShortMedioLines},
        {"absenceShortCaldoLines", "Rientro breve · caldo", ritorno, absenceShortCaldoLines},
        {"absenceMediumFreddoLines", "Rientro medio · freddo", ritorno, absenceMediumFreddoLines},
        {"absenceMediumMedioLines", "Rientro medio · medio", ritorno, absenceMediumMedioLines},
        {"absenceMediumCaldoLines", "Rientro medio · caldo", ritorno, absenceMediumCaldoLines},
        {"absenceLongFreddoOpeners", "Rientro lungo · apertura freddo", ritorno, absenceLongFreddoOpeners},
        {"absenceLongFreddoClosers", "Rientro lungo · reazione freddo", ritorno, absenceLongFreddoClosers},
        {"absenceLongMedioOpeners", "Rientro lungo · apertura medio", ritorno, absenceLongMedioOpeners},
        {"absenceLongMedioClosers", "Rientro lungo · reazione medio", ritorno, absenceLongMedioClosers},
        {"absenceLongCaldoOpeners", "Rientro lungo · apertura caldo", ritorno, absenceLongCaldoOpeners},
        {"absenceLongCaldoClosers", "Rientro lungo · reazione caldo", ritorno, absenceLongCaldoClosers},
        {"dreamRitualOpenerLines", "Rito del sogno · apertura", sogno, dreamRitualOpenerLines},
        {"dreamRitualNoDreamLines", "Rito del sogno · niente da raccontare", sogno, dreamRitualNoDreamLines},
        {"tinyBrainFarewellLines", "Tiny brain farewell", saluti, tinyBrainFarewellLines},
        {"cpuHotLines", "CPU calda", hw, cpuHotLines},
        {"cpuOverheatLines", "CPU surriscaldata", hw, cpuOverheatLines},
        {"collapsedLines", "Collassato (panting)", hw, collapsedLines},
        {"ramHighLines", "RAM alta", hw, ramHighLines},
        {"batteryLowLines", "Batteria scarica", hw, batteryLowLines},
        {"batteryChargingLines", "In carica", hw, batteryChargingLines},
        {"batteryHappyLines", "Batteria piena", hw, batteryHappyLines},
        {"drinkingLines", "Bevendo", hw, drinkingLines},
        {"sageWisdomLines", "Saggezza filosofica", saggezza, sageWisdomLines},
        {"musicAmbientLines", "Musica ambient", musica, musicAmbientLines},
        {"musicTitleLines", "Commento titolo", musica, musicTitleLines},
        {"musicArtistLines", "Commento artista", musica, musicArtistLines},
        {"musicTrackChangeLines", "Cambio brano", musica, musicTrackChangeLines},
        {"clipboardPeekLines", "Peek generico", clip, clipboardPeekLines},
        {"clipboardURLLines", "URL copiato", clip, clipboardURLLines},
        {"clipboardEmailLines", "Email copiata", clip, clipboardEmailLines},
        {"clipboardCodeLines", "Codice generico", clip, clipboardCodeLines},
        {"clipboardSwiftLines", "Swift snippet", clip, clipboardSwiftLines},
        {"clipboardPythonLines", "Python snippet", clip, clipboardPythonLines},
        {"clipboardJSLines", "JavaScript snippet", clip, clipboardJSLines},
        {"clipboardTSLines", "TypeScript snippet", clip, clipboardTSLines},
        {"clipboardGoLines", "Go snippet", clip, clipboardGoLines},
        {"clipboardRustLines", "Rust snippet", clip, clipboardRustLines},
        {"clipboardSQLLines", "SQL query", clip, clipboardSQLLines},
        {"clipboardHTMLLines", "HTML markup", clip, clipboardHTMLLines},
        {"clipboardCSSLines", "CSS", clip, clipboardCSSLines},
        {"clipboardJSONLines", "JSON", clip, clipboardJSONLines},
        {"clipboardShellLines", "Comando shell", clip, clipboardShellLines},
        {"clipboardPathLines", "Path file", clip, clipboardPathLines},
        {"clipboardHexColorLines", "Colore hex", clip, clipboardHexColorLines},
        {"clipboardIPLines", "Indirizzo IP", clip, clipboardIPLines},
        {"clipboardUUIDLines", "UUID", clip, clipboardUUIDLines},
        {"clipboardDateLines", "Data", clip, clipboardDateLines},
        {"clipboardPhoneLines", "Telefono", clip, clipboardPhoneLines},
        {"clipboardNumberLines", "Numeri/calcolo", clip, clipboardNumberLines},
        {"clipboardMarkdownLines", "Markdown", clip, clipboardMarkdownLines},
        {"clipboardBase64Lines", "Base64", clip, clipboardBase64Lines},
        {"clipboardLongLines", "Testo lungo", clip, clipboardLongLines},
        {"realWorldMondayMorningLines", "Lunedì mattina", mondo, realWorldMondayMorningLines},
        {"realWorldFridayEveningLines", "Venerdì sera", mondo, realWorldFridayEveningLines},
        {"realWorldWeekendLines", "Weekend", mondo, realWorldWeekendLines},
        {"realWorldDeepNightLines", "Notte fonda (utente attivo)", mondo, realWorldDeepNightLines},
        {"realWorldSeasonChangeLines", "Cambio stagione", mondo, realWorldSeasonChangeLines()},
        {"realWorldBatteryLowLines", "Batteria <10% (mondo reale)", mondo, realWorldBatteryLowLines},
        {"realWorldBatteryChargedLines", "Batteria ricollegata dopo avviso", mondo, realWorldBatteryChargedLines},
        {"realWorldDarkModeEveningLines", "Dark mode di sera", mondo, realWorldDarkModeEveningLines},
        {"realWorldBirthdayLines", "Compleanno del pet", mondo, realWorldBirthdayLines},
        {"realWorldHolidayGenericLines", "Festa da calendario (generico)", mondo, realWorldHolidayGenericLines},
        {"realWorldHolidayFlavoredLines", "Festa da calendario (dedicate)", mondo, realWorldHolidayFlavoredLinesAll()},
        {"realWorldSunsetLines", "Tramonto", mondo, realWorldSunsetLines},
        {"realWorldSunriseLines", "Alba (utente attivo)", mondo, realWorldSunriseLines},
        {"realWorldWeatherThunderstormLines", "Meteo · temporale", mondo, realWorldWeatherThunderstormLines},
        {"realWorldWeatherSnowLines", "Meteo · neve", mondo, realWorldWeatherSnowLines},
        {"realWorldWeatherRainLines", "Meteo · pioggia", mondo, realWorldWeatherRainLines},
        {"realWorldWeatherHotLines", "Meteo · caldo forte", mondo, realWorldWeatherHotLines},
        {"realWorldWeatherColdLines", "Meteo · freddo pungente", mondo, realWorldWeatherColdLines},
        {"toySpontaneousDiceLines", "Giochetto · dadi", giochi, toySpontaneousDiceLines},
        {"toySpontaneousCoinLines", "Giochetto · moneta", giochi, toySpontaneousCoinLines},
    };
}

QStringList realWorldHolidayLines(const QString& title) {
    const QString t = title.toLower();
    if (t.contains(u"natale")) return realWorldHolidayChristmasLines;
    if (t.contains(u"capodanno") || t.contains(u"silvestro")) return realWorldHolidayNewYearLines;
    if (t.contains(u"valentino") || t.contains(u"valentine")) return realWorldHolidayValentineLines;
    if (t.contains(u"halloween")) return realWorldHolidayHalloweenLines;
    if (t.contains(u"ferragosto")) return realWorldHolidayFerragostoLines;
    QStringList lines;
    for (QString line : realWorldHolidayGenericLines) lines << line.replace(QStringLiteral("{festa}"), title);
    return lines;
}

QString absenceReturnDiaryNote(AbsenceRelationshipBucket bucket, int days) {
    QString tail;
    switch (bucket) {
    case AbsenceRelationshipBucket::freddo:
        tail = " giorni di silenzio. Registrato, nessun dramma: la routine riprende da dove si era interrotta.";
        break;
    case AbsenceRelationshipBucket::medio:
        tail = " giorni. Non lo ammetterò a voce, ma la sua assenza si era fatta notare — ora è solo rumore di "
               "fondo che riprende.";
        break;
    case AbsenceRelationshipBucket::caldo:
        tail = " giorni di silenzio. Non è mancanza, è solo che i log erano troppo puliti senza di lui. "
               "Archiviato, senza drammi.";
        break;
    }
    return QStringLiteral("È tornato dopo ") + QString::number(days) + tail;
}

QString describeFile(const QString& filename, const QString& extension) {
    const QString ext = extension.toLower();
    auto in = [&ext](std::initializer_list<const char*> list) {
        for (const char* e : list)
            if (ext == QLatin1String(e)) return true;
        return false;
    };
    if (ext == u"pdf") return "un documento PDF chiamato \"" + filename + "\"";
    if (in({"doc", "docx"})) return "un documento Word";
    if (ext == u"md") return "una nota Markdown";
    if (ext == u"txt") return "un file di testo";
    if (in({"swift", "py", "js", "ts", "rb", "go", "c", "cpp", "h", "rs", "java"})) return "un file di codice in " + ext;
    if (in({"json", "yaml", "yml", "toml", "xml"})) return "un file di configurazione " + ext;
    if (in({"jpg", "jpeg", "png", "gif", "heic", "bmp", "webp", "tiff"})) return "un'immagine " + ext;
    if (in({"mp3", "wav", "m4a", "aac", "flac"})) return "un file audio " + ext;
    if (in({"mp4", "mov", "avi", "mkv"})) return "un video " + ext;
    if (in({"zip", "tar", "gz", "rar", "7z"})) return "un archivio compresso";
    if (ext.isEmpty()) return "un file senza estensione";
    return "un file di tipo ." + ext;
}

}  // namespace CannedPool
