/*
 * Answers recognised requests in Italian: a handler takes the match (message as typed, lower-cased
 * text, slot values) and the context, asks the context for readings or actions, and shapes the
 * result into a sentence with a tag. Most composed answers leave at once through reply(); the
 * volume answers go through replyWhenReady instead, with work that may run on another thread.
 * Other handlers only pass the message on to the context. Readings that can be missing get a
 * sentence of their own rather than a made-up number. The only data kept between calls are
 * constant patterns and word lists, built on first use.
 */
#include "Intents/IntentHandlers.h"

#include <cmath>
#include <limits>

#include <QLocale>
#include <QRegularExpression>

#include "Intents/CityDictionary.h"
#include "Intents/MachineInfoAnswers.h"

namespace IntentHandlers {
namespace {

// Takes the whole match rather than just the message, so that a reply composed here cannot lose
// the words it answers. Text and tag are passed on unchanged.
void reply(IntentContext& w, const IntentMatch& m, const QString& text, const QString& tag) {
    w.popInterceptReplyPublic(text, tag, m.userMessage, true);
}

// Narrower than QString::trimmed(): a line break or no-break space at either end stays. "  roma"
// plus a tab gives b = 2 and e = 6, so mid(2, 4) is "roma". When the string is all blanks, b runs
// up to e, the second loop never starts and the result is empty.
QString trimSpacesAndTabs(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t')) ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t')) --e;
    return s.mid(b, e - b);
}

// The whole part of a monitor percentage; a value that is not a number reads as 0 (unreadable).
int wholePercent(double v) { return std::isfinite(v) ? int(std::trunc(v)) : 0; }

// The phrase is a pointer to a context method, called here and now on the calling thread, so this
// path suits readings that come back quickly. Volume readings must not use it.
void readyPhrase(const IntentMatch& m, IntentContext& w, QString (IntentContext::*phrase)()) {
    reply(w, m, (w.*phrase)(), QStringLiteral("mac-live"));
}

// The kind picks the text and the context composes it; the tag stays the same for the four evo
// handlers.
void telemetry(const IntentMatch& m, IntentContext& w, IntentContext::EvolutionTelemetryKind kind) {
    reply(w, m, w.evolutionTelemetryReply(kind), QStringLiteral("evo-telemetry"));
}

// The mixer programs can hang: every volume answer is worked out by functions that may run off
// the main thread, and the reply comes when they are done.
void stepVolume(const IntentMatch& m, IntentContext& w, int delta, const QString& prefix, const QString& suffix,
                const QString& tag) {
    // The job captures copies of the access object and the strings, never w or m: it may run after
    // this function has returned, when references to its arguments could be dead.
    const IntentContext::VolumeAccess volume = w.volumeAccess();
    w.replyWhenReady(
        [volume, delta, prefix, suffix] {
            // The level is set as an absolute figure, so it has to be read first; if the read
            // fails nothing is set. With 35 read and a delta of +10, set(45) is asked for, and the
            // reply quotes what set() hands back, not the 45 worked out here.
            const auto current = volume.read();
            const auto readBack = current ? volume.set(*current + delta) : std::nullopt;
            // Tests whether there is a value, not what it is: stepping down to 0 is a success and
            // says "0%". A failed read and a failed set share this one sentence.
            if (!readBack) return QStringLiteral("non sono riuscito a cambiare il volume");
            return prefix + QString::number(*readBack) + suffix;
        },
        tag, m.userMessage);
}

}  // namespace

const QStringList& cityTimePatterns() {
    // The first pattern that hits wins, in this order. Each is tied to the end of the message, so
    // the capture runs to the last word and leaves out one closing mark: "che ore sono a tokyo?"
    // gives "tokyo". The capture takes letters, blanks, dots, apostrophes and hyphens only, so a
    // comma or digit after the preposition makes the pattern fail.
    static const QStringList patterns = {
        R"re(\bche\s+or[ae]\s+(?:è|sono|fa|fanno)?\s*(?:a|in|di)\s+([\p{L}\s\.'-]+?)\s*[\?\.\!]?$)re",
        R"re(^\s*ora\s+(?:a|in|di)\s+([\p{L}\s\.'-]+?)\s*[\?\.\!]?$)re",
        R"re(\bwhat\s+time\s+(?:is\s+it\s+)?(?:in|at)\s+([\p{L}\s\.'-]+?)\s*[\?\.\!]?$)re",
        R"re(^\s*time\s+(?:in|at)\s+([\p{L}\s\.'-]+?)\s*[\?\.\!]?$)re",
    };
    // The list lives until the program ends, so callers may hold on to the reference.
    return patterns;
}

// macStatus shows this phrase alone, which is why the default case spells out "stato termico". A
// new case here also needs the range test in thermalStateLine widened, or that line would go on
// calling the state unknown.
QString thermalPhrase(int state) {
    switch (state) {
    case 0: return QStringLiteral("tutto tranquillo");
    case 1: return QStringLiteral("leggermente caldo");
    case 2: return QStringLiteral("caldino");
    case 3: return QStringLiteral("rovente, calma!");
    default: return QStringLiteral("stato termico sconosciuto");
    }
}

QString thermalStateLine(int state) {
    // An unknown state is said once: "stato termico: stato termico sconosciuto" repeats itself.
    if (state < 0 || state > 3) return QStringLiteral("stato termico sconosciuto");
    // Only 0 to 3 get here, so the default phrase never follows the prefix.
    return QStringLiteral("stato termico: ") + thermalPhrase(state);
}

// No reply is composed and the message is not passed on: the picker is the answer, and the event
// records that it was opened.
void systemHelp(const IntentMatch&, IntentContext& w) {
    w.openHelpPicker();
    w.event(QStringLiteral("help"), QStringLiteral("opened scrollable picker"));
}

void systemLetGo(const IntentMatch&, IntentContext& w) { w.popLetGoConfirmation(); }
// From here to laserOn the message goes on as typed, not as m.lower, and the context does both the
// work and the answering.
void locationShareOff(const IntentMatch& m, IntentContext& w) { w.disableLocationSharingFromIntent(m.userMessage); }
void locationShareOn(const IntentMatch& m, IntentContext& w) { w.enableLocationSharingFromIntent(m.userMessage); }
void locationWhatIKnow(const IntentMatch& m, IntentContext& w) { w.tellLocationKnowledgeFromIntent(m.userMessage); }
void spacePinOff(const IntentMatch& m, IntentContext& w) { w.unpinFromIntent(m.userMessage); }
void spaceZone(const IntentMatch& m, IntentContext& w) { w.setZoneFromIntent(m.userMessage); }
void spacePinOn(const IntentMatch& m, IntentContext& w) { w.pinFromIntent(m.userMessage); }
void chaseOff(const IntentMatch& m, IntentContext& w) { w.mouseChaseOffFromIntent(m.userMessage); }
void chaseOn(const IntentMatch& m, IntentContext& w) { w.mouseChaseOnFromIntent(m.userMessage); }
void laserOff(const IntentMatch& m, IntentContext& w) { w.laserOffFromIntent(m.userMessage); }
void laserOn(const IntentMatch& m, IntentContext& w) { w.laserOnFromIntent(m.userMessage); }

// The rewrite call takes no message, so the user's turn is put into the chat here, before the
// rewrite is asked for.
void systemRewriteStyle(const IntentMatch& m, IntentContext& w) {
    w.addUserChatTurn(m.userMessage);
    w.rewriteDiaryStyleFromPersonality(true);
}

void systemShowAvoidList(const IntentMatch&, IntentContext& w) { w.popAvoidListFromIntent(); }

// "in questo momento", "in quest'istante", "di preciso": the tail of a plain time question, never a
// city's name, whatever its case ("springfield" is a city the pet does not know, and says so).
static bool namesNoPlace(const QString& key) {
    // Only the start of the key counts, and the closing word boundary keeps longer names out:
    // "ora" is caught, "orano" is not. "quest'istante" passes as "quest'" followed by a boundary.
    // The pattern is case-sensitive, so the key must come in lower-cased.
    static const QRegularExpression notAPlace(
        QStringLiteral("^(quest[oa']|quel(l[oa']|l)?|codesto|momento|adesso|ora|orario|preciso|punto|tempo)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return notAPlace.match(key).hasMatch();
}

// Finds the city in up to three places (the patterns, the "city" slot, the dictionary), looks up
// its time zone, then picks one of four replies: the time there, city not understood, the local
// time, or city unknown. The local time is tried only after the lookups have failed, so a real
// city whose name starts like one of the time words still wins.
void systemCityTime(const IntentMatch& m, IntentContext& w) {
    QString city;
    bool found = false;
    for (const QString& p : cityTimePatterns()) {
        // Compiled on each call and matched without regard to case, since the message is read as
        // typed rather than from m.lower.
        const QRegularExpression re(p, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid()) continue;
        const auto hit = re.match(m.userMessage);
        if (!hit.hasMatch()) continue;
        // A match whose first group took no part has a start of -1; it is passed over and the next
        // pattern is tried.
        if (hit.lastCapturedIndex() >= 1 && hit.capturedStart(1) >= 0) {
            city = trimSpacesAndTabs(hit.captured(1));
            // Kept apart from city on purpose of the flow below: a capture made only of blanks
            // trims to nothing but still counts as found, so slot and dictionary are not asked and
            // the reply is "non ho capito…".
            found = true;
            break;
        }
    }
    if (!found) {
        // A slot that is present wins over the dictionary, even when its value is empty. The
        // dictionary searches the lower-cased message and may find nothing, which leaves city
        // empty.
        if (m.slotValues.contains(QStringLiteral("city"))) city = m.slotValues.value(QStringLiteral("city"));
        else city = CityDictionary::firstMatch(m.lower).value_or(QString());
    }
    // The lookup works on a lower-cased key, while city keeps its own spelling for the reply.
    QString key = trimSpacesAndTabs(city.toLower());
    auto zone = key.isEmpty() ? std::nullopt : w.cityTimezoneLookup(key);
    if (!zone && !key.isEmpty()) {
        // "che ore sono a tokyo per favore": the pattern takes the whole tail; a known city inside
        // it is the one meant.
        if (const auto known = CityDictionary::firstMatch(key); known && *known != key) {
            // A dictionary name without a zone changes nothing: key and city keep the whole tail
            // and one of the replies further down is used.
            if (auto inner = w.cityTimezoneLookup(*known)) {
                zone = inner;
                key = *known;
                // Replaced as well so that the reply names the city alone: "a Tokyo sono le…", not
                // "a Tokyo Per Favore sono le…".
                city = *known;
            }
        }
    }
    QString text;
    if (zone) {
        QStringList pieces;
        // "NEW  york" becomes "New York": empty parts from double blanks are dropped and each word
        // gets one capital. Only blanks divide words, so a letter after a hyphen stays small.
        for (const QString& piece : city.split(u' ', Qt::SkipEmptyParts))
            pieces << piece.left(1).toUpper() + piece.mid(1).toLower();
        const QString time = w.now().toTimeZone(*zone).toString(QStringLiteral("HH:mm"));
        text = QStringLiteral("a ") + pieces.join(u' ') + QStringLiteral(" sono le ") + time;
    } else if (city.isEmpty()) {
        // Tested before namesNoPlace and the unknown-city reply, which would otherwise quote an
        // empty name.
        text = QStringLiteral("non ho capito di che città parli");
    } else if (namesNoPlace(key)) {
        // "che ora è in questo momento?": words that name no place, so the question is the time here.
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        // Same sentence and tag as systemTime. The early return keeps the "city-time" reply at the
        // end from following it as a second answer.
        reply(w, m, QStringLiteral("sono le ") + italian.toString(w.now().toLocalTime(), QStringLiteral("HH:mm")),
              QStringLiteral("system-time"));
        return;
    } else {
        text = QStringLiteral("non conosco \"") + city +
               QStringLiteral("\" — provo Tokyo, Londra, Parigi, NY, Roma, Bruxelles, Jakarta…");
    }
    reply(w, m, text, QStringLiteral("city-time"));
}

void petWhatDoing(const IntentMatch& m, IntentContext& w) { w.tellCurrentActivityFromIntent(m.userMessage); }

void worldSunTimes(const IntentMatch& m, IntentContext& w) {
    // Word stems matched anywhere in the text: "sorg" covers both "sorge" and "sorgere". The
    // patterns are case-sensitive and therefore run on m.lower.
    static const QRegularExpression riseRe(QStringLiteral("sorg|alba|levata|sunrise|sun\\s+rise"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression setRe(QStringLiteral("tramont|sunset|sun\\s+set"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const bool rise = riseRe.match(m.lower).hasMatch();
    const bool set = setRe.match(m.lower).hasMatch();
    std::optional<bool> wish;
    // True asks for sunrise, false for sunset. "a che ora sorge il sole" gives rise = true and set
    // = false, so wish is true. When both or neither are named, wish stays empty and the choice is
    // left to the context.
    if (rise != set) wish = rise;
    w.tellSunTimesFromIntent(m.userMessage, wish);
}

void systemTime(const IntentMatch& m, IntentContext& w) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    reply(w, m, QStringLiteral("sono le ") + italian.toString(w.now().toLocalTime(), QStringLiteral("HH:mm")),
          QStringLiteral("system-time"));
}

// The fixed Italian locale gives Italian day and month names whatever language the system uses.
// The day number has no leading zero.
void systemDate(const IntentMatch& m, IntentContext& w) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    reply(w, m, QStringLiteral("oggi è ") + italian.toString(w.now().toLocalTime(), QStringLiteral("dddd d MMMM yyyy")),
          QStringLiteral("system-time"));
}

void petLogCount(const IntentMatch& m, IntentContext& w) {
    const int n = w.logFileCount();
    const QString text = n == 0   ? QStringLiteral("non ho ancora log in cartella")
                         : n == 1 ? QStringLiteral("ho 1 log in cartella")
                                  : QStringLiteral("ho %1 log in cartella").arg(n);
    reply(w, m, text, QStringLiteral("log-count"));
}

// Reads its own counter of eaten logs; petLogCount above reports the files in the folder, so the
// two figures need not agree.
void petLogsEaten(const IntentMatch& m, IntentContext& w) {
    const qint64 n = w.logsEaten();
    const QString text = n == 0   ? QStringLiteral("non ho ancora mangiato nessun log")
                         : n == 1 ? QStringLiteral("ho mangiato 1 log finora")
                                  : QStringLiteral("ho mangiato %1 log finora 🍴").arg(n);
    reply(w, m, text, QStringLiteral("logs-eaten"));
}

void petFilesEaten(const IntentMatch& m, IntentContext& w) {
    const qint64 n = w.filesEaten();
    const QString text = n == 0   ? QStringLiteral("non ho ancora mangiato file")
                         : n == 1 ? QStringLiteral("ho mangiato 1 file")
                                  : QStringLiteral("ho mangiato %1 file in totale 🍴").arg(n);
    reply(w, m, text, QStringLiteral("files-eaten"));
}

void petCarrots(const IntentMatch& m, IntentContext& w) {
    const qint64 n = w.carrots();
    const QString text = n == 0 ? QStringLiteral("non ho ancora carote 🥕") : QStringLiteral("🥕 %1 carote raccolte").arg(n);
    reply(w, m, text, QStringLiteral("carrots"));
}

void systemShowStory(const IntentMatch&, IntentContext& w) { w.openTarbikWrapped(); }

// The four evo handlers differ only in the kind they ask for.
void evoFull(const IntentMatch& m, IntentContext& w) { telemetry(m, w, IntentContext::EvolutionTelemetryKind::full); }
void evoEvolutionsCount(const IntentMatch& m, IntentContext& w) {
    telemetry(m, w, IntentContext::EvolutionTelemetryKind::evolutionsCount);
}
void evoDiaryUpdates(const IntentMatch& m, IntentContext& w) {
    telemetry(m, w, IntentContext::EvolutionTelemetryKind::diaryUpdates);
}
void evoPersonalitySyncs(const IntentMatch& m, IntentContext& w) {
    telemetry(m, w, IntentContext::EvolutionTelemetryKind::personalitySyncs);
}

void petPersonalityTell(const IntentMatch& m, IntentContext& w) { w.tellPersonalityFromIntent(m.userMessage); }
void petDiaryTell(const IntentMatch& m, IntentContext& w) { w.tellDiaryFromIntent(m.userMessage); }
void quickIpInfo(const IntentMatch& m, IntentContext& w) { w.handleIPInfo(m.userMessage); }
void quickPing(const IntentMatch& m, IntentContext& w) { w.handlePingInternet(m.userMessage); }
void quickTopProcesses(const IntentMatch& m, IntentContext& w) { w.handleTopProcesses(m.userMessage); }
void quickNowPlaying(const IntentMatch& m, IntentContext& w) { w.handleNowPlaying(m.userMessage); }
void quickTrashSize(const IntentMatch& m, IntentContext& w) { w.handleTrashSize(m.userMessage); }
void quickDownloadsToday(const IntentMatch& m, IntentContext& w) { w.handleDownloadsCountFromIntent(m.userMessage); }

// The checks run from the cheapest refusal to the real launch: no name, a game of chance, a file,
// then the application. Nothing is started before the first three have let the name through.
void quickAppLaunch(const IntentMatch& m, IntentContext& w) {
    const QString app = m.slotValues.value(QStringLiteral("app"));
    const QString tag = QStringLiteral("app-launch");
    if (app.isEmpty()) {
        reply(w, m, QStringLiteral("dimmi quale app aprire"), tag);
        return;
    }
    // Lower-cased for the checks only; launchApp and the replies get the name as it stands in the
    // slot.
    const QString name = app.toLower();
    // "lancia un d20", "lancia una moneta": a game of chance, not an application.
    static const QRegularExpression dice(QStringLiteral("^(?:un\\s+|uno\\s+)?\\d{0,2}d\\d{1,3}$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // Looked for as fragments anywhere in the name, so "dad" covers "dado" and "dadi". The dice
    // pattern, by contrast, must fit the whole name: "d20", "2d6" or "un d20".
    static const QStringList notApps = {"dad", "moneta", "monete", "numero", "pensier", "carota"};
    bool chance = dice.match(name).hasMatch();
    for (const QString& word : notApps) chance = chance || name.contains(word);
    if (chance) {
        // The whole message goes on, not just the slot, since the quick actions read the request
        // for themselves. No launch is tried afterwards.
        w.tryQuickAction(m.userMessage, m.userMessage.toLower());
        return;
    }
    // Also matched anywhere in the name. The blanks around " file " and " cartella " ask for a
    // word on both sides: "il file note" is caught, "profile" is not.
    static const QStringList fileHints = {".md", ".txt", ".json", ".pdf", ".csv", ".swift",
                                          ".py", ".js",  ".log",  " file ", " cartella "};
    for (const QString& hint : fileHints) {
        if (name.contains(hint)) {
            reply(w, m, QStringLiteral("se è un file, ti serve un altro comando"), tag);
            return;
        }
    }
    // The launch happens inside the condition, and its result chooses the sentence.
    if (w.launchApp(app)) reply(w, m, QStringLiteral("apro ") + app + QStringLiteral(" 🚀"), tag);
    else reply(w, m, QStringLiteral("non trovo un'app che si chiama \"") + app + QStringLiteral("\""), tag);
}

void macModel(const IntentMatch& m, IntentContext& w) {
    reply(w, m, MachineInfoAnswers::modelAnswer(w), QStringLiteral("mac-info"));
}

void macRam(const IntentMatch& m, IntentContext& w) {
    const auto bytes = w.sysctlUInt64(QStringLiteral("hw.memsize"));
    // Nought is treated like a missing value, so the reply never claims 0 GB.
    if (!bytes || *bytes == 0) {
        reply(w, m, QStringLiteral("non riesco a leggere quanta RAM ha il computer"), QStringLiteral("mac-info"));
        return;
    }
    // Counted in units of 1024: 17179869184 bytes come out as 16.
    const double gb = double(*bytes) / 1024.0 / 1024.0 / 1024.0;
    reply(w, m, QString::asprintf("il computer ha %.0f GB di RAM totale", gb), QStringLiteral("mac-info"));
}

void macCpu(const IntentMatch& m, IntentContext& w) {
    reply(w, m, QStringLiteral("il processore è: ") + w.cpuBrand(), QStringLiteral("mac-info"));
}

void macOs(const IntentMatch& m, IntentContext& w) {
    reply(w, m, QStringLiteral("stiamo girando su ") + w.macOSVersion(), QStringLiteral("mac-info"));
}

void macUptime(const IntentMatch& m, IntentContext& w) {
    reply(w, m, QStringLiteral("il computer è acceso da ") + w.uptimeFormattedIT(), QStringLiteral("mac-info"));
}

void macStorage(const IntentMatch& m, IntentContext& w) {
    const auto bytes = w.storageBytes();
    if (!bytes) {
        reply(w, m, QStringLiteral("non riesco a leggere il disco"), QStringLiteral("mac-info"));
        return;
    }
    // Binary units, though the reply says GB: a disk of 500107862016 bytes shows as 466. The three
    // figures are rounded one by one, so used and free may miss the total by 1.
    const double gib = 1024.0 * 1024.0 * 1024.0;
    const double t = double(bytes->total) / gib;
    const double f = double(bytes->free) / gib;
    const double u = double(bytes->usedBytes()) / gib;
    reply(w, m, QString::asprintf("disco: %.0f GB usati su %.0f GB totali (%.0f GB liberi)", u, t, f),
          QStringLiteral("mac-info"));
}

void macBatteryStatus(const IntentMatch& m, IntentContext& w) {
    // "salute della batteria", "cicli della batteria" sound like the level to the table, but ask
    // how worn the battery is.
    if (const auto wear = MachineInfoAnswers::batteryWearAnswer(m.lower, w)) {
        reply(w, m, *wear, QStringLiteral("mac-info"));
        return;
    }
    // No wear answer means the question was about the charge, so the plain battery phrase follows.
    readyPhrase(m, w, &IntentContext::batteryStatusPhraseIT);
}
void macBatteryTime(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::batteryTimeRemainingIT); }
void macWifi(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::wifiPhraseIT); }
void macConnection(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::connectionTypeIT); }
void macVolumeRead(const IntentMatch& m, IntentContext& w) {
    // Same tag as the readyPhrase answers, but phrase() runs inside the job, on a copy of the
    // access object, because reading the volume may hang.
    const IntentContext::VolumeAccess volume = w.volumeAccess();
    w.replyWhenReady([volume] { return volume.phrase(); }, QStringLiteral("mac-live"), m.userMessage);
}
void macLanguages(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::installedLanguagesPhraseIT); }
void macMonitors(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::screenInfoPhraseIT); }
void macRunningApps(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::runningAppsPhraseIT); }
void macTimezone(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::timezoneInfoPhraseIT); }
void macAge(const IntentMatch& m, IntentContext& w) { readyPhrase(m, w, &IntentContext::macAgePhraseIT); }

// Steps are 10 points of the scale, not 10 % of the present level: 40 goes to 50.
void macVolumeUp(const IntentMatch& m, IntentContext& w) {
    stepVolume(m, w, +10, QStringLiteral("volume alzato a "), QStringLiteral("% 🔊"), QStringLiteral("volume-up"));
}

void macVolumeDown(const IntentMatch& m, IntentContext& w) {
    stepVolume(m, w, -10, QStringLiteral("volume abbassato a "), QStringLiteral("% 🔉"), QStringLiteral("volume-down"));
}

// "togli il muto" names the mute only to lift it: muting again would be the opposite of the request.
static bool intentAsksToUnmute(const QString& text) {
    // Run on the message as typed, hence case-insensitive. Either a verb of removing stands right
    // before "muto" or "mute", or the wish is in one word; "smuta" has no closing boundary, so
    // "smutare" counts too.
    static const QRegularExpression unmute(
        QStringLiteral(R"(\b(?:togli|toglimi|togliere|leva|levare|rimuovi|disattiva|esci\s+da)\s+(?:il\s+|dal\s+|la\s+modalità\s+)?mut[oe]\b|\bsmuta|\bunmute\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return unmute.match(text).hasMatch();
}

void macVolumeMute(const IntentMatch& m, IntentContext& w) {
    if (intentAsksToUnmute(m.userMessage)) {
        // No level from before the mute is remembered, so lifting it is an ordinary step up: from
        // 0 the request is for 10. The reply then carries the "volume-up" tag.
        macVolumeUp(m, w);
        return;
    }
    const IntentContext::VolumeAccess volume = w.volumeAccess();
    w.replyWhenReady(
        [volume] {
            // Muting means level 0. What is tested is whether set() gave a value back, so a
            // returned 0 is a success.
            return volume.set(0) ? QStringLiteral("muto 🔇") : QStringLiteral("non sono riuscito a mutare");
        },
        QStringLiteral("volume-mute"), m.userMessage);
}

void macVolumeMax(const IntentMatch& m, IntentContext& w) {
    const IntentContext::VolumeAccess volume = w.volumeAccess();
    w.replyWhenReady(
        [volume] {
            // Says "al massimo" as soon as set() returns a value, without quoting the level.
            return volume.set(100) ? QStringLiteral("volume al massimo 🔊")
                                   : QStringLiteral("non sono riuscito a cambiare il volume");
        },
        QStringLiteral("volume-max"), m.userMessage);
}

void macVolumeSet(const IntentMatch& m, IntentContext& w) {
    bool ok = false;
    // The parse fails on a missing slot, on text such as "30%" and on a number beyond 64 bits; all
    // of these fall back to 50. "5000000000" does parse and is then narrowed to the largest int.
    qint64 target = m.slotValues.value(QStringLiteral("target")).toLongLong(&ok);
    if (!ok) target = 50;
    // The service clamps to 0…100; narrowing first keeps a huge number from wrapping around.
    const int request = int(std::clamp<qint64>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const IntentContext::VolumeAccess volume = w.volumeAccess();
    w.replyWhenReady(
        [volume, request] {
            // The reply quotes the level read back, so a request outside the scale is answered
            // with what was really set.
            const auto readBack = volume.set(request);
            return readBack ? QStringLiteral("volume impostato a %1% 🔊").arg(*readBack)
                            : QStringLiteral("non sono riuscito a cambiare il volume");
        },
        QStringLiteral("volume-set"), m.userMessage);
}

void macCurrentLanguage(const IntentMatch& m, IntentContext& w) {
    reply(w, m, QStringLiteral("la lingua attuale di sistema è ") + w.currentLanguageIT(), QStringLiteral("mac-live"));
}

void macSerial(const IntentMatch& m, IntentContext& w) {
    const auto serial = w.serialNumber();
    reply(w, m,
          serial ? QStringLiteral("il numero di serie del computer è ") + *serial + QStringLiteral(" (tienilo per te 🤫)")
                 : QStringLiteral("non riesco a leggere il serial"),
          QStringLiteral("mac-live"));
}

// Builds one line such as "📊 CPU 12% · RAM 63% · batteria 80% · tutto tranquillo". The battery
// part is left out when there is no reading, while a CPU or RAM value that is not a number shows
// as 0%.
void macStatus(const IntentMatch& m, IntentContext& w) {
    QStringList parts;
    parts << QStringLiteral("CPU %1%").arg(wholePercent(w.cpuPercent()));
    parts << QStringLiteral("RAM %1%").arg(wholePercent(w.ramPercent()));
    if (const auto battery = w.batteryPercent()) parts << QStringLiteral("batteria %1%").arg(wholePercent(*battery));
    parts << thermalPhrase(w.thermalState());
    reply(w, m, QStringLiteral("📊 ") + parts.join(QStringLiteral(" · ")), QStringLiteral("mac-status"));
}

void macRamUsage(const IntentMatch& m, IntentContext& w) {
    // Here 0 stands for no reading, since wholePercent gives 0 for a value that is not a number.
    // The bands work on the truncated figure: 79.9 counts as 79 and still has "ancora spazio", 80
    // to 94 is at the limit, 95 and up is full.
    const int n = wholePercent(w.ramPercent());
    QString text;
    if (n == 0) text = QStringLiteral("non riesco a leggere la RAM in tempo reale");
    else if (n < 50) text = QStringLiteral("RAM al %1% — tutto sotto controllo").arg(n);
    else if (n < 80) text = QStringLiteral("RAM al %1% — c'è ancora spazio").arg(n);
    else if (n <= 94) text = QStringLiteral("RAM al %1% — siamo al limite ⚠️").arg(n);
    else text = QStringLiteral("RAM al %1% — saturazione totale, chiudi qualcosa 🆘").arg(n);
    reply(w, m, text, QStringLiteral("ram-usage"));
}

void macCpuUsage(const IntentMatch& m, IntentContext& w) {
    // The raw value is kept beside the whole one because truncation hides the difference that
    // matters: 0.4 and NaN both become 0, yet the first is a quiet machine and the second no
    // reading. A negative value also counts as missing.
    const double v = w.cpuPercent();
    const int n = wholePercent(v);
    QString text;
    // An idle machine below 1 % is a low reading; only a missing one is unreadable.
    if (!std::isfinite(v) || v < 0) text = QStringLiteral("non riesco a leggere la CPU in tempo reale");
    else if (n <= 29) text = QStringLiteral("CPU al %1% — tutto tranquillo").arg(n);
    else if (n <= 69) text = QStringLiteral("CPU al %1% — qualche app la sta usando").arg(n);
    else if (n <= 89) text = QStringLiteral("CPU al %1% — sotto sforzo 💦").arg(n);
    else text = QStringLiteral("CPU al %1% — bollente, qualcosa sta arando 🔥").arg(n);
    reply(w, m, text, QStringLiteral("cpu-usage"));
}

void macThermal(const IntentMatch& m, IntentContext& w) {
    QString text = QStringLiteral("🌡️ ") + thermalStateLine(w.thermalState());
    // The battery temperature is an extra: without it the thermal line stands alone. One decimal
    // is shown, so 31.26 reads 31.3.
    if (const auto temp = w.batteryTemperatureCelsius()) text += QString::asprintf(" (batteria a %.1f°C)", *temp);
    reply(w, m, text, QStringLiteral("thermal"));
}

}  // namespace IntentHandlers
