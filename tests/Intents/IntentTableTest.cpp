/*
 * Checks the built-in intent table by asking which intent, if any, a sentence is recognised as; no
 * handler runs here. Most tests are lists of sentences with the id they must reach or must not
 * reach, matched by the shared registry at its default threshold or at a raised one. The first
 * test guards the shape of the table itself, and the last one bypasses the registry to compare the
 * table's patterns with the literals used to skip them. A change to a seed or pattern can move
 * sentences between intents, so the lists work as one net.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QRegularExpression>
#include <QSet>

#include "BuiltInTable.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentSeeds.h"

namespace {

// Recognition with the built-in table.
class IntentTable : public ::testing::Test {
protected:
    // Turns "no intent" into an empty string, which is why rows further down use "" for a sentence
    // that must match nothing. Leaving the threshold out keeps the registry's default; a value
    // plays the part of a chat that asks for more certainty.
    static std::string recognise(const QString& message, std::optional<double> threshold = std::nullopt) {
        const auto r = builtInTable().match(message, threshold);
        return r ? r->intent.id.toStdString() : std::string();
    }
};

TEST_F(IntentTable, HoldsSixtyFourIntentsInPriorityOrder) {
    // This is the order in which the seeds are written, not the order by priority that the
    // registry gives them below.
    const QList<Intent> table = IntentSeeds::allIntents();
    // Has to be an ASSERT: first() and last() may not be called on an empty list.
    ASSERT_EQ(table.size(), 64);
    EXPECT_EQ(table.first().id, "system.help");
    EXPECT_EQ(table.last().id, "mac.thermal");
    // A repeated id would collapse in the set, so comparing its size with 64 proves the ids
    // unique.
    QSet<QString> ids;
    int requireRegex = 0;
    for (const Intent& i : table) {
        ids.insert(i.id);
        requireRegex += i.requireRegex ? 1 : 0;
        // Tokens are worked out ahead of time, one entry for each example, and belong to it by
        // position. A row whose examples changed without its tokens would be scored on the wrong
        // words.
        EXPECT_EQ(i.exampleTokens.size(), i.examples.size()) << qPrintable(i.id);
    }
    EXPECT_EQ(ids.size(), 64);
    // These intents answer to their patterns alone and ignore how close their examples are, so
    // switching the flag on a row changes what it reacts to. Adding such an intent means raising
    // this number and both 64s.
    EXPECT_EQ(requireRegex, 14);

    // Registering twice replaces the table; equal priorities keep table order.
    builtInTable().registerIntents(IntentSeeds::allIntents());
    // A reference into the registry shared by the tests. Registering again put the same seeds
    // back, so the other tests find the table they expect.
    const auto& registered = builtInTable().intents();
    ASSERT_EQ(registered.size(), 64);
    EXPECT_EQ(registered.first().id, "system.help");
    // The seeds end with "mac.thermal", but after sorting by falling priority these two come last,
    // and so are tried last by pattern.
    EXPECT_EQ(registered[registered.size() - 2].id, "pet.personality-tell");
    EXPECT_EQ(registered.last().id, "pet.diary-tell");
    // Starts at 1 because each step looks at the entry before it. Equal neighbours are allowed.
    for (qsizetype i = 1; i < registered.size(); ++i)
        EXPECT_GE(registered[i - 1].priority, registered[i].priority);

    // Rows without English seeds hold only the expanded Italian ones; the others put Italian first.
    const Intent cityTime = builtInTable().byId().value("system.city-time");
    // byId().value() gives an empty Intent for an unknown id, so a renamed row would show up here
    // as a missing example.
    EXPECT_TRUE(cityTime.examples.contains("fuso orario di una città?"));
    EXPECT_FALSE(cityTime.examples.contains("what time is it"));
    const Intent time = builtInTable().byId().value("system.time");
    EXPECT_EQ(time.examples.first(), "che ore sono");
    EXPECT_LT(time.examples.indexOf("che ora"), time.examples.indexOf("what time is it"));
}

TEST_F(IntentTable, EverySeedAndParaphraseReachesItsIntent) {
    // Two ways into the same intent: wording taken from the table, and a free one that shows it
    // reaches beyond its own seeds.
    struct Row {
        const char* id;
        const char* fromSeed;    // a seed as a user would type it
        const char* paraphrase;  // other words for the same request
    };
    // Many neighbours differ by one word, such as logs in the folder and logs eaten, or the volume
    // read, raised and set. A pattern made wider for one row can take the sentence of another,
    // which then fails under that other id.
    const Row rows[] = {
        {"system.help", "Aiuto?", "che cosa sai fare tu?"},
        {"system.let-go", "lascia andare tarbik", "per favore dimentica tutto quanto"},
        {"location.share-off", "smetti di condividere la posizione", "non voglio che usi la mia posizione"},
        {"location.share-on", "condividi la mia posizione", "attiva la condivisione della posizione per il meteo"},
        {"location.what-i-know", "sai dove sono?", "in che città vivo secondo te"},
        {"space.pin-off", "liberati", "puoi camminare di nuovo"},
        {"space.zone", "resta in basso a destra", "tieniti nella fascia bassa dello schermo"},
        {"space.pin-on", "non ti muovere", "resta qui per favore"},
        {"chase.off", "basta caccia", "lascia in pace il cursore"},
        {"chase.on", "insegui il mouse", "dai, vai dietro al cursore"},
        {"laser.off", "spegni il laser", "ok basta col puntino rosso"},
        {"laser.on", "accendi il laser", "giochiamo un po' col laser"},
        {"system.rewrite-style", "riscrivi il tuo stile", "il tuo diario è incoerente con la personalità"},
        {"system.show-avoid-list", "lista parole vietate", "quali parole non devi dire?"},
        {"system.city-time", "che ore sono a new york?", "dimmi che ora fa a tokyo"},
        {"pet.what-doing", "che stai facendo?", "e adesso cosa combini?"},
        {"world.sun-times", "a che ora tramonta il sole", "quando sorge il sole domani?"},
        {"system.time", "che ore sono", "mi dici l'ora attuale?"},
        {"system.date", "che giorno è oggi?", "dimmi la data di oggi per favore"},
        {"pet.log-count", "quanti log hai", "quanti file di log ci sono in cartella?"},
        {"pet.logs-eaten", "quanti log hai mangiato", "quanti log ti sei mangiato finora?"},
        {"pet.files-eaten", "quanti file hai mangiato?", "dimmi quanti file ti sei mangiato"},
        {"pet.carrots", "quante carote hai", "quante carote hai raccolto?"},
        {"system.show-story", "racconta la tua storia", "fammi vedere il tuo percorso di crescita"},
        {"evo.full", "stato dell'evoluzione", "fammi il report sull'evoluzione"},
        {"evo.evolutions-count", "quante volte ti sei evoluto", "quante evoluzioni hai fatto finora?"},
        {"evo.diary-updates", "quante volte hai aggiornato il diario", "quante modifiche al diario hai fatto?"},
        {"evo.personality-syncs", "sync di personalità", "quanti sync della personalità hai fatto?"},
        {"pet.personality-tell", "chi sei?", "che carattere hai tu?"},
        {"pet.diary-tell", "leggimi il diario", "cosa dice il tuo diario?"},
        {"quick.ip-info", "qual è il mio ip", "dimmi il mio indirizzo ip pubblico"},
        {"quick.ping", "internet funziona?", "la connessione internet funziona?"},
        {"quick.top-processes", "processi pesanti", "quali processi consumano più cpu?"},
        {"quick.app-launch", "apri Safari", "lancia Visual Studio Code"},
        {"quick.now-playing", "che canzone è?", "che canzone è questa?"},
        {"quick.trash-size", "quanto pesa il cestino", "quanta roba c'è nel cestino?"},
        {"quick.downloads-today", "quanti download oggi?", "quanti file ho scaricato oggi"},
        {"mac.model", "che mac è", "che modello di mac ho?"},
        {"mac.ram", "quanta ram", "quanti gb di ram ha il computer"},
        {"mac.cpu", "che processore", "che cpu monta?"},
        {"mac.os", "versione di macos", "che versione del sistema operativo ho?"},
        {"mac.uptime", "da quanto è acceso", "da quanto tempo è acceso il computer?"},
        {"mac.storage", "quanto spazio libero?", "quanto spazio libero c'è sul disco?"},
        {"mac.battery-status", "quanta batteria mi resta", "a che livello è la batteria?"},
        {"mac.battery-time", "quanto dura la batteria", "quanto tempo manca alla carica completa?"},
        {"mac.wifi", "che wifi", "come va il segnale wifi?"},
        {"mac.connection", "wifi o cavo", "sono collegato via cavo o wifi?"},
        {"mac.volume-read", "livello volume", "a che livello è il volume?"},
        {"mac.volume-up", "alza il volume", "alza un pochino il volume per favore"},
        {"mac.volume-down", "abbassa il volume", "abbassa un pochino il volume"},
        {"mac.volume-mute", "muto", "silenzia tutto per favore"},
        {"mac.volume-max", "volume al massimo", "metti il volume al massimo"},
        {"mac.volume-set", "volume al 50", "metti il volume a 30"},
        {"mac.languages", "quante lingue", "che lingue sono installate?"},
        {"mac.current-language", "lingua di sistema", "in che lingua è il sistema?"},
        {"mac.monitors", "quanti monitor", "quanti monitor sono collegati?"},
        {"mac.running-apps", "app aperte", "quali app sono aperte adesso?"},
        {"mac.timezone", "che fuso orario", "in che fuso orario sono?"},
        {"mac.age", "quanti anni ha il mac", "quanto è vecchio questo computer?"},
        {"mac.serial", "numero di serie", "dimmi il serial number"},
        {"mac.status", "come sta il mac", "come sta il mio computer oggi?"},
        {"mac.ram-usage", "utilizzo ram", "la ram è piena?"},
        {"mac.cpu-usage", "carico cpu", "quanto sta lavorando il processore?"},
        {"mac.thermal", "stato termico", "il mac è caldo?"},
    };
    // Collects the ids tried, for the check in the other direction after the loop.
    QSet<QString> covered;
    for (const Row& r : rows) {
        EXPECT_EQ(recognise(r.fromSeed), r.id) << r.fromSeed;
        EXPECT_EQ(recognise(r.paraphrase), r.id) << r.paraphrase;
        covered.insert(r.id);
    }
    // Goes from the table back to the rows: an intent added to the table without a row here fails,
    // even though the loop above passes.
    for (const Intent& i : builtInTable().intents()) EXPECT_TRUE(covered.contains(i.id)) << qPrintable(i.id);
}

// The computer comes up in all kinds of talk: only a question about it is a question about it. A
// request the table has no answer for (the pet going to bed) is no intent either.
TEST_F(IntentTable, SentencesNamingTheComputerAreTakenForWhatTheyAsk) {
    // An empty id means the sentence must match nothing. Several of these share "computer", "anni"
    // or "sistema" with real questions, so the shared noun must not be enough: "ho passato anni al
    // computer" is no question about its age.
    const std::pair<const char*, const char*> rows[] = {
        // Not about this computer's facts: no intent.
        {"vai a dormire", ""},
        {"il computer è lento", ""},
        {"il computer non si accende più", ""},
        {"spegni il computer", ""},
        {"che computer mi consigli di comprare?", ""},
        {"quale pc compro per giocare?", ""},
        {"ho passato anni al computer", ""},
        {"quanti anni hai passato al computer?", ""},
        {"il computer che ho da anni è lento", ""},
        {"installo linux?", ""},
        {"che sistema di backup mi consigli?", ""},
        // Keeping the computer awake belongs to the quick actions, after the table.
        {"tieni sveglio il computer", ""},
        {"non dormire", ""},
        {"puoi dormire", ""},
        // The questions themselves.
        {"che computer sei?", "mac.model"},
        {"che computer è?", "mac.model"},
        {"quale computer è questo?", "mac.model"},
        {"su che computer giri?", "mac.model"},
        {"what computer are you?", "mac.model"},
        {"che sistema è?", "mac.os"},
        {"che linux hai?", "mac.os"},
        {"che distribuzione uso?", "mac.os"},
        {"quanti anni ha il computer?", "mac.age"},
        {"il computer quanti anni ha?", "mac.age"},
        {"età del computer", "mac.age"},
        {"quanto è vecchio questo pc?", "mac.age"},
        {"come sta il computer?", "mac.status"},
    };
    for (const auto& [message, id] : rows) {
        // For the rows with an empty id the same sentence is tried again below at 0.7; *id reads
        // the first character, which is the terminator when the id is empty.
        EXPECT_EQ(recognise(message), id) << message;
        // A model-backed chat raises the threshold; a sentence that is no intent stays none.
        if (!*id) EXPECT_EQ(recognise(message, 0.7), "") << message;
    }
}

TEST_F(IntentTable, TyposStillReachTheIntent) {
    // In the typo pass a near word counts 0.7 of an exact one. "ventole accesse" set against
    // "ventole accese" has one exact and one near word of two on each side: 2·(1 + 0.7)/4 = 0.85.
    const std::pair<const char*, const char*> rows[] = {
        {"quanta baterria mi resta", "mac.battery-status"},
        {"ventole accesse", "mac.thermal"},
        {"mostrami i comandi", "system.help"},
    };
    for (const auto& [message, id] : rows) EXPECT_EQ(recognise(message), id) << message;
}

TEST_F(IntentTable, StateQuestionsAndNegationsFireNothingThatActs) {
    // Empty and null mean different things here. An empty mustNotBe switches that check off, an
    // empty expected demands that no intent is found, and a null expected leaves the result open
    // apart from mustNotBe.
    struct Row {
        const char* message;
        const char* mustNotBe;
        const char* expected;  // nullptr: anything but mustNotBe
    };
    // The dangerous mistake is doing the opposite of what was said, so many rows just exclude the
    // acting intent and accept whatever else comes out. Where a twin exists, as with the laser or
    // the pin, a negated "on" is expected to land on "off"; a negated "off" must not.
    const Row rows[] = {
        // Negated commands: the switching-off twin, or nothing that acts.
        {"non accendere il laser", "laser.on", "laser.off"},
        {"non inseguire il mouse", "chase.on", "chase.off"},
        {"non condividere più la mia posizione", "location.share-on", "location.share-off"},
        {"non stare più fermo", "space.pin-on", "space.pin-off"},
        {"non mettere il volume al massimo", "mac.volume-max", ""},
        {"non mettere il volume a 40", "mac.volume-set", ""},
        {"non alzare il volume", "mac.volume-up", nullptr},
        {"non abbassare il volume", "mac.volume-down", nullptr},
        {"don't turn it up", "mac.volume-up", ""},
        {"non aprire spotify", "quick.app-launch", nullptr},
        {"non riscrivere il tuo stile", "system.rewrite-style", nullptr},
        // A negated stop never stops.
        {"no, non spegnere il laser!", "laser.off", nullptr},
        {"non smettere di inseguire il mouse", "chase.off", nullptr},
        {"non revocare la condivisione della posizione", "location.share-off", nullptr},
        {"non sganciarti, resta lì", "space.pin-off", nullptr},
        {"non accendere il laser, grazie", "laser.on", nullptr},
        // Questions about the state.
        {"il volume è al massimo?", "mac.volume-max", ""},
        {"il volume è al 50?", "mac.volume-set", nullptr},
        {"is the volume at max?", "mac.volume-max", nullptr},
        {"il laser è acceso?", "laser.on", nullptr},
        {"perché insegui il mouse?", "chase.on", ""},
        {"stai fermo?", "space.pin-on", ""},
        {"condividi la mia posizione?", "location.share-on", "location.what-i-know"},
        {"quando insegui il cursore", "chase.on", ""},
        // Free disk space is asked about, the pet is not set free.
        {"quanto spazio libero ho", "space.pin-off", "mac.storage"},
        {"quanto disco libero mi resta", "space.pin-off", "mac.storage"},
        {"ti libero, vai pure", "", "space.pin-off"},
        // Talking about oneself being free sets nothing free.
        {"domani sono libero tutto il giorno", "space.pin-off", nullptr},
        // Chat that is no intent at all.
        {"ciao come stai", "", ""},
        {"come va?", "", ""},
        {"come ti va?", "", ""},
        {"internet va?", "", "quick.ping"},
        {"mi piace la pizza", "", ""},
    };
    for (const Row& r : rows) {
        // Recognised once and kept, so both checks look at the same result.
        const std::string got = recognise(r.message);
        // Tests the first character, so a row with an empty id skips this check; comparing with ""
        // would instead demand that some intent be found.
        if (*r.mustNotBe) EXPECT_NE(got, r.mustNotBe) << r.message;
        // Tests the pointer, not the text: "" is a real expectation and has to be compared.
        if (r.expected) EXPECT_EQ(got, r.expected) << r.message;
    }
    // The negation reaches only its own clause: a command beside it still works.
    EXPECT_EQ(recognise("alza il volume, non sento niente"), "mac.volume-up");
    // The same rule with the clauses swapped: the "non" comes first and ends at the comma, so the
    // number after it is still obeyed.
    EXPECT_EQ(recognise("non sento niente, metti il volume a 80"), "mac.volume-set");
}

// A line that shares with a phrasing only the words every question has, or that names something
// the intent never talks about, is not that intent; the lines the intents are for still are.
TEST_F(IntentTable, WordsEveryQuestionHasMakeNoMatch) {
    // Right is the intent the sentence must not reach; another intent or none at all would pass.
    // Overlap alone is not enough to keep these out: "quanto spazio ha la luna" against a phrasing
    // "quanto spazio" shares two words, 2·2/5 = 0.8, which is above even the raised threshold.
    const std::pair<const char*, const char*> rows[] = {
        // Only "qual è il mio" in common with "qual è il mio ip".
        {"qual è il mio nome?", "quick.ip-info"},
        {"qual è il mio umore?", "quick.ip-info"},
        {"qual è il mio prossimo appuntamento?", "quick.ip-info"},
        {"qual è il mio prossimo impegno?", "quick.ip-info"},
        // "quanto", "grande", "spazio" beside a subject the disk never is.
        {"quanto è grande il sole?", "mac.storage"},
        {"quanto spazio ha la luna?", "mac.storage"},
        {"raccontami una barzelletta", "pet.personality-tell"},
        {"che musica ti piace?", "quick.now-playing"},
    };
    for (const auto& [message, wrong] : rows) {
        EXPECT_NE(recognise(message), wrong) << message;
        // A raised threshold must not bring the wrong intent back, so the sentence is tried the
        // way a model-backed chat would ask too.
        EXPECT_NE(recognise(message, 0.7), wrong) << message;
    }
    // The counterweight to the rows above: excluding common words too strictly would silence
    // these, which differ from the rejected ones by little more than their subject, "il disco" for
    // "il sole" or "ip" for "nome".
    const std::pair<const char*, const char*> still[] = {
        {"quanto spazio ho sul disco?", "mac.storage"},
        {"quanto spazio sul disco", "mac.storage"},
        {"quanto è grande il disco?", "mac.storage"},
        {"qual è il mio indirizzo ip?", "quick.ip-info"},
        {"qual è il mio ip?", "quick.ip-info"},
        {"what's my ip?", "quick.ip-info"},
        {"che musica c'è?", "quick.now-playing"},
        {"che carattere hai?", "pet.personality-tell"},
        {"come sta il mio computer?", "mac.status"},
    };
    for (const auto& [message, id] : still) EXPECT_EQ(recognise(message), id) << message;
}

TEST_F(IntentTable, FillsTheSlotsOfItsThreeSlotIntents) {
    // Slot is the name under which the handler looks the value up, and value is the text expected
    // there.
    struct Row {
        const char* message;
        const char* id;
        const char* slot;
        const char* value;  // nullptr: the slot must be absent
    };
    // The slots treat the text differently. A city comes out in lower case, "rio de janeiro" for
    // "Rio de Janeiro", while an application keeps the user's capitals and all that follows the
    // verb, "per favore" included. A target is the digits as text, not a number. Recognition does
    // not depend on the slot: "launch xcode" and "imposta volume" still reach their intents with
    // nothing filled in.
    const Row rows[] = {
        {"che ore sono a new york?", "system.city-time", "city", "new york"},
        {"che ora è a Rio de Janeiro", "system.city-time", "city", "rio de janeiro"},
        {"ora in un'altra città", "system.city-time", "city", nullptr},
        {"apri Safari per favore", "quick.app-launch", "app", "Safari per favore"},
        {"avvia Visual Studio Code", "quick.app-launch", "app", "Visual Studio Code"},
        {"launch xcode", "quick.app-launch", "app", nullptr},
        {"aprimi notes", "quick.app-launch", "app", "notes"},
        {"lanciami terminale", "quick.app-launch", "app", "terminale"},
        {"metti il volume a 30", "mac.volume-set", "target", "30"},
        {"volume al 75 per favore", "mac.volume-set", "target", "75"},
        {"imposta volume", "mac.volume-set", "target", nullptr},
    };
    for (const Row& r : rows) {
        const auto m = builtInTable().match(r.message);
        // Ends the test at the first sentence without a match, since the checks below read through
        // the optional.
        ASSERT_TRUE(m.has_value()) << r.message;
        EXPECT_EQ(m->intent.id, r.id) << r.message;
        // An absent slot has no key at all. value() would return an empty string for it, so
        // absence is checked with contains().
        if (r.value) EXPECT_EQ(m->match.slotValues.value(r.slot), r.value) << r.message;
        else EXPECT_FALSE(m->match.slotValues.contains(r.slot)) << r.message;
    }
}

TEST_F(IntentTable, RaisedThresholdsAreCappedForLocalAnswers) {
    // "quanta ram libera" scores under 1 against every seed: enough for a local answer at 0.85.
    const auto m = builtInTable().match("ram libera adesso", 0.85);
    // Reads through the optional follow, so a missing match has to stop the test.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->intent.id, "mac.ram-usage");
    // Proves that the cap was at work: the score lies under the 0.85 that was asked for, yet the
    // intent was returned. It also rules out a pattern hit, which scores 1.0.
    EXPECT_LT(m->match.score, 0.85);
    // A chitchat intent gets no cap.
    EXPECT_EQ(recognise("che tipo sei tu", 0.85), "");
    // The same sentence passes at the default threshold, so the empty result above comes from the
    // raised one and not from an unknown phrase.
    EXPECT_EQ(recognise("che tipo sei tu"), "pet.personality-tell");
}

}  // namespace

// Patterns are skipped for sentences lacking all their required words: over the whole table, no
// sentence a pattern matches lacks them (the intent's own examples, and everyone else's).
TEST(IntentTablePatterns, RequiredWordsAreInEverySentenceThePatternMatches) {
    // Taken straight from the seeds, because the patterns are compiled and run here by the test
    // itself, without the skipping that is being checked.
    const QList<Intent> table = IntentSeeds::allIntents();
    // A sample shared by the patterns of all intents: examples 0, 7, 14 and so on of each. It lets
    // a pattern meet sentences written for other intents while the number of pairs stays moderate.
    QStringList everyone;
    for (const Intent& i : table)
        for (qsizetype k = 0; k < i.examples.size(); k += 7) everyone << i.examples[k].toLower();
    // Patterns seen, patterns whose literals could be worked out, and sentences matched. The last
    // two keep the loop from passing without having checked much.
    int patterns = 0, read = 0, matched = 0;
    for (const Intent& intent : table) {
        // A fresh copy for each intent, so its own examples are added in full without piling up
        // for the next one.
        QStringList sentences = everyone;
        // Tried bare and again inside a longer sentence, where a pattern may match in another
        // place. Lower case is needed because the literals are lower case and contains() below
        // tells capitals apart.
        for (const QString& e : intent.examples) sentences << e.toLower() << QStringLiteral("senti, ") + e.toLower() + "!";
        for (const QString& pattern : intent.regex) {
            // No value means nothing can be required of a sentence, so there is no claim to test
            // for that pattern.
            const auto required = IntentMatcher::requiredLiterals(pattern);
            ++patterns;
            if (!required) continue;
            ++read;
            // The Unicode option makes \b and \w treat accented letters as letters. Without it a
            // word such as "città" would end before its last letter and the set of matches would
            // differ.
            const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::UseUnicodePropertiesOption);
            for (const QString& s : sentences) {
                // The promise runs one way: a match must contain a literal, but a sentence may
                // contain one and still not match.
                if (!re.match(s).hasMatch()) continue;
                ++matched;
                // One literal is enough, because the list holds alternatives: for "Volume ALTO|più
                // piano" a match has either "volume alto" or "più piano". A failure here means the
                // skipping would lose a sentence the pattern accepts.
                EXPECT_TRUE(std::any_of(required->begin(), required->end(), [&](const QString& w) { return s.contains(w); }))
                    << qPrintable(pattern) << " on " << qPrintable(s);
            }
        }
    }
    // Leaves room for one pattern without literals. A second one, for instance with an empty
    // alternative, fails here.
    EXPECT_GE(read, patterns - 1);  // all but "?" alone for help
    // Guards against an empty success: if the patterns stopped matching the sentences, the check
    // inside the loop would hardly run.
    EXPECT_GT(matched, 500);
}
