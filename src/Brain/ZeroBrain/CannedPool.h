#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>


// Relationship bucket of a return greeting after an absence.
enum class AbsenceRelationshipBucket { freddo, medio, caldo };

// Every fixed list of Italian lines the pet can say without a model, and the small functions that
// choose among them. Placeholders in braces ("{n}", "{title}", …) are filled by the pool's user.
namespace CannedPool {

struct PoolInfo {
    QString id;
    QString label;
    QString group;
    QStringList lines;
};

// The catalogue shown and embedded by the brain explorer: 84 pools in a fixed order.
QList<PoolInfo> allPools();

// 🥕 Carote
extern const QStringList carrotSpawnLines, carrotPickupLines, carrotWiltLines, carrotGiveUpLines,
    fallComplainLines;
// 🍽️ Fame & cibo
extern const QStringList hungerLines, tiredLines, selfSnackAskLines, selfSnackEatLines,
    selfSnackDeclinedLines;
// 👋 Saluti
extern const QStringList greetingLines, tinyBrainFarewellLines;
// 🚪 Loop di ritorno
extern const QStringList absenceShortFreddoLines, absenceShortMedioLines, absenceShortCaldoLines,
    absenceMediumFreddoLines, absenceMediumMedioLines, absenceMediumCaldoLines,
    absenceLongFreddoOpeners, absenceLongFreddoClosers, absenceLongMedioOpeners,
    absenceLongMedioClosers, absenceLongCaldoOpeners, absenceLongCaldoClosers;
// 🌙 Rito del sogno
extern const QStringList dreamRitualOpenerLines, dreamRitualNoDreamLines;
// 🔥 Hardware
extern const QStringList cpuHotLines, cpuOverheatLines, collapsedLines, ramHighLines,
    batteryLowLines, batteryChargingLines, batteryHappyLines, drinkingLines;
// 🧙 Saggezza
extern const QStringList sageWisdomLines;
// 🎵 Musica
extern const QStringList musicAmbientLines, musicTitleLines, musicArtistLines, musicTrackChangeLines;
// 📋 Clipboard
extern const QStringList clipboardPeekLines, clipboardURLLines, clipboardEmailLines,
    clipboardCodeLines, clipboardSwiftLines, clipboardPythonLines, clipboardJSLines,
    clipboardTSLines, clipboardGoLines, clipboardRustLines, clipboardSQLLines, clipboardHTMLLines,
    clipboardCSSLines, clipboardJSONLines, clipboardShellLines, clipboardPathLines,
    clipboardHexColorLines, clipboardIPLines, clipboardUUIDLines, clipboardDateLines,
    clipboardPhoneLines, clipboardNumberLines, clipboardMarkdownLines, clipboardBase64Lines,
    clipboardLongLines;
// 🌍 Mondo reale
extern const QStringList realWorldMondayMorningLines, realWorldFridayEveningLines,
    realWorldWeekendLines, realWorldDeepNightLines, realWorldSeasonChangeWinter,
    realWorldSeasonChangeSpring, realWorldSeasonChangeSummer, realWorldSeasonChangeAutumn,
    realWorldBatteryLowLines, realWorldBatteryChargedLines, realWorldDarkModeEveningLines,
    realWorldBirthdayLines, realWorldHolidayGenericLines, realWorldHolidayChristmasLines,
    realWorldHolidayNewYearLines, realWorldHolidayValentineLines, realWorldHolidayHalloweenLines,
    realWorldHolidayFerragostoLines, realWorldSunsetLines, realWorldSunriseLines,
    realWorldWeatherThunderstormLines, realWorldWeatherSnowLines, realWorldWeatherRainLines,
    realWorldWeatherHotLines, realWorldWeatherColdLines;
// 🎲 Giochetti
extern const QStringList toySpontaneousDiceLines, toySpontaneousCoinLines;

// Outside the catalogue.
extern const QStringList desires, observations, reflections, genericFallback;
extern const QStringList eatGeneric;
extern const QList<std::pair<QString, QStringList>> eatByExt;  // in table order
extern const QList<std::pair<QString, QStringList>> activeWindowZeroLines;  // by bucket
extern const QStringList relaxOpeners, relaxSighs, relaxClosers;
extern const QStringList kaomojiBubbles, kaomojiBubblesHappy, kaomojiBubblesTired, kaomojiBubblesHot;
extern const QStringList tinyBrainBubblesEN, tinyBrainWelcomeEN;

// The four season pools joined: winter, spring, summer, autumn.
QStringList realWorldSeasonChangeLines();
// The five named-holiday pools joined: Christmas, New Year, Valentine, Halloween, Ferragosto.
QStringList realWorldHolidayFlavoredLinesAll();
// The lines for a calendar holiday: a named pool by its title, else the generic ones with
// "{festa}" filled by the title as given.
QStringList realWorldHolidayLines(const QString& title);
// One diary line about the user coming back after `days` days.
QString absenceReturnDiaryNote(AbsenceRelationshipBucket bucket, int days);

// An Italian noun phrase for a file, by its extension (the zero brain's file description).
QString describeFile(const QString& filename, const QString& ext);

// Phrase pickers: one line each, uniformly at random, placeholders filled.
QString eatPhrase(const QString& filename);
QString activeWindowBucket(const QString& appName, const std::optional<QString>& bundleID);
QString activeWindowPhrase(const QString& appName, const std::optional<QString>& bundleID);
QString clipboardPhrase(const QString& text);

enum class CodeLanguage { swift, python, javascript, typescript, go, rust };
std::optional<CodeLanguage> detectCodeLanguage(const QString& text, const QString& lower);
int countMarkers(const QStringList& markers, const QString& text);
// The pool a copied text is commented from (the classifier behind clipboardPhrase).
const QStringList& clipboardPool(const QString& text);

}  // namespace CannedPool
