/*
 * Checks what the built-in intents do once a message has been recognised. A sentence goes through
 * the real table, the handler of the matched intent runs against a fake world, and the test reads
 * what that world recorded: the calls made on it, in order, and the replies with their text and
 * tag. Tests steer the handlers by changing fields of the fake between two sentences. Those
 * changes and records last until the end of the test, so the order of steps inside a test matters;
 * GoogleTest builds a new fixture for the next test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "BuiltInTable.h"
#include "Intents/IntentSeeds.h"
#include "support/FakeIntentContext.h"

namespace {

// Recognises a message with the built-in table and runs its handler on a fake world.
class IntentHandlers : public ::testing::Test {
protected:
    // Most values start out readable, so a test for missing data resets the field first. The
    // serial number is the other way round: it is absent until a test sets it.
    FakeIntentContext w;
    // The ASSERT leaves this helper, not the test that called it. After an unrecognised message no
    // handler runs, the test carries on, and a following reply() still shows the answer to an
    // earlier sentence.
    void say(const QString& message) {
        const auto r = builtInTable().match(message);
        ASSERT_TRUE(r.has_value()) << qPrintable(message);
        r->intent.handler(r->match, w);
    }
    // Reads the latest reply alone, so a handler that stays silent leaves the previous text in
    // place; tests that expect silence look at w.replies or w.calls instead. As UTF-8 the text
    // compares directly with the literals, accents and emoji included.
    std::string reply() const { return w.lastReply().toStdString(); }
    std::string tag() const { return w.lastTag().toStdString(); }
};

TEST_F(IntentHandlers, WorldOperationsGetTheTrimmedMessage) {
    // Left is what the user types, right the one record expected: the operation's name and the
    // message it received. The first row has blanks and a newline around it and must be recorded
    // without them. The last three operations are recorded by their bare name.
    const std::pair<const char*, const char*> rows[] = {
        {"  accendi il laser \n", "laserOnFromIntent: accendi il laser"},
        {"spegni il laser", "laserOffFromIntent: spegni il laser"},
        {"insegui il mouse", "mouseChaseOnFromIntent: insegui il mouse"},
        {"basta caccia", "mouseChaseOffFromIntent: basta caccia"},
        {"non ti muovere", "pinFromIntent: non ti muovere"},
        {"liberati", "unpinFromIntent: liberati"},
        {"resta in basso a destra", "setZoneFromIntent: resta in basso a destra"},
        {"condividi la mia posizione", "enableLocationSharingFromIntent: condividi la mia posizione"},
        {"revoca la posizione", "disableLocationSharingFromIntent: revoca la posizione"},
        {"sai dove sono?", "tellLocationKnowledgeFromIntent: sai dove sono?"},
        {"che stai facendo?", "tellCurrentActivityFromIntent: che stai facendo?"},
        {"chi sei?", "tellPersonalityFromIntent: chi sei?"},
        {"leggimi il diario", "tellDiaryFromIntent: leggimi il diario"},
        {"che ip ho", "handleIPInfo: che ip ho"},
        {"ping", "handlePingInternet: ping"},
        {"top processi", "handleTopProcesses: top processi"},
        {"che canzone è", "handleNowPlaying: che canzone è"},
        {"cestino", "handleTrashSize: cestino"},
        {"download di oggi", "handleDownloadsCountFromIntent: download di oggi"},
        {"ricomincia da capo", "popLetGoConfirmation"},
        {"lista nera", "popAvoidListFromIntent"},
        {"racconta la tua storia", "openTarbikWrapped"},
    };
    for (const auto& [message, call] : rows) {
        // Without this the list would grow with each row and the comparison with a single record
        // would fail from the second row on.
        w.calls.clear();
        say(message);
        // Comparing whole lists also proves that the handler made no second call.
        EXPECT_EQ(w.calls, QStringList{call}) << message;
    }
    // Replies are not cleared in the loop, so one look here covers all the rows: the handlers
    // leave the answering to the world.
    EXPECT_TRUE(w.replies.isEmpty());
}

TEST_F(IntentHandlers, HelpRewriteStyleAndSunTimes) {
    say("/help");
    // List equality checks the order too: the picker opens first, then the event is noted.
    EXPECT_EQ(w.calls, QStringList({"openHelpPicker", "event: help opened scrollable picker"}));

    w.calls.clear();
    say("riscrivi il tuo stile");
    // The user's words enter the chat before the rewrite starts, so the turn stands ahead of
    // whatever the rewrite adds.
    EXPECT_EQ(w.calls, QStringList({"addUserChatTurn: riscrivi il tuo stile", "rewriteDiaryStyleFromPersonality: true"}));

    // One operation serves the three questions; the bracketed suffix of its record tells which
    // time was asked for.
    const std::pair<const char*, const char*> sun[] = {
        {"a che ora sorge il sole", "[sunrise]"},
        {"quando tramonta il sole", "[sunset]"},
        {"orari di alba e tramonto", "[both]"},
    };
    for (const auto& [message, wish] : sun) {
        w.calls.clear();
        say(message);
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(w.calls.size(), 1) << message;
        EXPECT_TRUE(w.calls[0].endsWith(wish)) << qPrintable(w.calls[0]);
    }
}

TEST_F(IntentHandlers, CityTime) {
    say("che ore sono a new york?");
    EXPECT_EQ(reply(), "a New York sono le 04:05");  // 09:05 UTC in December
    EXPECT_EQ(tag(), "city-time");
    // The name in the answer is the known city's own spelling, not the one typed, so capitals in
    // the question change nothing. An unknown place is instead quoted back as the user wrote it.
    say("che ore sono a NEW YORK");
    EXPECT_EQ(reply(), "a New York sono le 04:05");
    say("che ore sono a Springfield?");
    EXPECT_EQ(reply(), "non conosco \"Springfield\" — provo Tokyo, Londra, Parigi, NY, Roma, Bruxelles, Jakarta…");
    // An unknown city is said whatever its case; a known one inside a longer tail is the one meant.
    const std::pair<const char*, const char*> cities[] = {
        {"che ore sono a springfield", "non conosco \"springfield\" — provo Tokyo, Londra, Parigi, NY, Roma, Bruxelles, Jakarta…"},
        {"che ore sono a tokyo per favore", "a Tokyo sono le 18:05"},
        {"che ore sono a Tokyo per favore?", "a Tokyo sono le 18:05"},
    };
    for (const auto& [message, expected] : cities) {
        say(message);
        EXPECT_EQ(reply(), std::string(expected)) << message;
        EXPECT_EQ(tag(), "city-time") << message;
    }
    // No place at all: the time here.
    for (const char* message : {"che ora è in questo momento?", "che ore sono in quest'istante", "che ore sono di preciso"}) {
        say(message);
        EXPECT_EQ(reply(), "sono le 09:05") << message;
        EXPECT_EQ(tag(), "system-time") << message;
    }
    // The sentence reaches the city intent without naming a city or a moment, so the handler asks
    // back instead of giving the local time. The reply also carries the user's sentence and is
    // marked to be spoken.
    say("fuso orario di una città");
    EXPECT_EQ(reply(), "non ho capito di che città parli");
    EXPECT_EQ(w.replies.last().user, "fuso orario di una città");
    EXPECT_TRUE(w.replies.last().speak);
}

TEST_F(IntentHandlers, TimeDateAndCounters) {
    say("che ore sono");
    EXPECT_EQ(reply(), "sono le 09:05");
    EXPECT_EQ(tag(), "system-time");
    say("che giorno è oggi");
    EXPECT_EQ(reply(), "oggi è sabato 12 dicembre 2026");
    EXPECT_EQ(tag(), "system-time");

    // One count and the sentences expected for it, so a row checks four counters at the same
    // number.
    struct Row {
        int n;
        const char* logs;
        const char* eaten;
        const char* files;
        const char* carrots;
    };
    // Zero, one and two are the values where the wording changes: zero has a sentence of its own,
    // one is plain, and from two on the eaten logs and files gain the 🍴.
    const Row rows[] = {
        {0, "non ho ancora log in cartella", "non ho ancora mangiato nessun log", "non ho ancora mangiato file",
         "non ho ancora carote 🥕"},
        {1, "ho 1 log in cartella", "ho mangiato 1 log finora", "ho mangiato 1 file", "🥕 1 carote raccolte"},
        {2, "ho 2 log in cartella", "ho mangiato 2 log finora 🍴", "ho mangiato 2 file in totale 🍴",
         "🥕 2 carote raccolte"},
    };
    for (const Row& r : rows) {
        // Logs in the folder and logs eaten come from separate fields. Both get the same number
        // here, so it is the wording that shows which question was answered.
        w.logs = r.n;
        w.logsEatenValue = w.filesEatenValue = w.carrotsValue = r.n;
        say("quanti log hai");
        EXPECT_EQ(reply(), r.logs);
        EXPECT_EQ(tag(), "log-count");
        say("log mangiati");
        EXPECT_EQ(reply(), r.eaten);
        say("file mangiati");
        EXPECT_EQ(reply(), r.files);
        say("quante carote hai");
        EXPECT_EQ(reply(), r.carrots);
    }
    // The number in the reply is what the handler asked the world for: 0 for the full report, 3
    // for the personality syncs.
    say("stato dell'evoluzione");
    EXPECT_EQ(reply(), "telemetry 0");
    EXPECT_EQ(tag(), "evo-telemetry");
    say("sync di personalità");
    EXPECT_EQ(reply(), "telemetry 3");
}

TEST_F(IntentHandlers, AppLaunch) {
    say("apri Safari");
    EXPECT_EQ(reply(), "apro Safari 🚀");
    EXPECT_EQ(tag(), "app-launch");
    // Stays false for the next two sentences as well. The file name below therefore shows that its
    // own answer wins over the "not found" one.
    w.launchSucceeds = false;
    say("apri Photoshop");
    EXPECT_EQ(reply(), "non trovo un'app che si chiama \"Photoshop\"");
    say("apri appunti.txt");
    EXPECT_EQ(reply(), "se è un file, ti serve un altro comando");
    say("launch xcode");  // no opening verb the slot knows
    EXPECT_EQ(reply(), "dimmi quale app aprire");

    // Every opening verb of the intent's own phrasings names the application that follows it.
    w.launchSucceeds = true;
    // Right is the name that must reach the launch, in the user's own capitals. The forms ending
    // in -mi have to be cut off whole, or "aprimi notes" would not leave just "notes".
    const std::pair<const char*, const char*> verbs[] = {
        {"aprimi notes", "notes"},         {"lanciami terminale", "terminale"}, {"aprimi firefox", "firefox"},
        {"Lanciami Visual Studio Code", "Visual Studio Code"}, {"lancia xcode", "xcode"}, {"avvia chrome", "chrome"},
    };
    for (const auto& [message, app] : verbs) {
        w.calls.clear();
        say(message);
        EXPECT_EQ(reply(), std::string("apro ") + app + " 🚀") << message;
        // The filter keeps the launch records and drops any other call the handler makes on the
        // way, so this checks one launch with exactly this name.
        EXPECT_EQ(w.calls.filter(QStringLiteral("launchApp")), QStringList{QStringLiteral("launchApp: ") + app}) << message;
    }

    // Games of chance go to the quick actions, and the intent itself says nothing.
    for (const char* message : {"lancia un d20", "lancia una moneta"}) {
        // Both lists still hold the launches from above, and the checks below need to see this
        // sentence alone.
        w.replies.clear();
        w.calls.clear();
        say(message);
        EXPECT_TRUE(w.replies.isEmpty()) << message;
        // QString::arg fills both %1 places with the message, so the expected record names it
        // twice: "tryQuickAction: lancia una moneta | lancia una moneta".
        EXPECT_EQ(w.calls, QStringList{QString("tryQuickAction: %1 | %1").arg(message)});
    }
}

TEST_F(IntentHandlers, Volume) {
    // Close enough to the top that one step up would pass 100, so the answer shows the clamp. The
    // 5 further down does the same at the bottom.
    w.volume = 95;
    say("alza il volume");
    EXPECT_EQ(reply(), "volume alzato a 100% 🔊");
    EXPECT_EQ(tag(), "volume-up");
    w.volume = 5;
    say("abbassa il volume");
    EXPECT_EQ(reply(), "volume abbassato a 0% 🔉");
    EXPECT_EQ(tag(), "volume-down");
    // A number above the range is cut to 100 and the reply names the level really set, not the one
    // asked for. With no number in the sentence, as in the next case, the level becomes 50.
    say("metti il volume a 150");
    EXPECT_EQ(reply(), "volume impostato a 100% 🔊");
    say("imposta volume");
    EXPECT_EQ(reply(), "volume impostato a 50% 🔊");
    say("muto");
    EXPECT_EQ(reply(), "muto 🔇");
    EXPECT_EQ(w.volume, 0);
    say("volume al massimo");
    EXPECT_EQ(reply(), "volume al massimo 🔊");
    EXPECT_EQ(w.volume, 100);

    // A change that cannot be confirmed is reported as failed, never as done.
    w.volumeReadable = false;
    say("metti il volume a 30");
    EXPECT_EQ(reply(), "non sono riuscito a cambiare il volume");
    say("muto");
    EXPECT_EQ(reply(), "non sono riuscito a mutare");
    // With no current level there is nothing to add a step to. The reply is the same as for a
    // failed change, so the empty call list is what shows that no change was even tried.
    w.volume.reset();
    w.calls.clear();
    say("alza il volume");
    EXPECT_EQ(reply(), "non sono riuscito a cambiare il volume");
    EXPECT_TRUE(w.calls.isEmpty());
}

TEST_F(IntentHandlers, MacFacts) {
    say("che mac è");
    EXPECT_EQ(reply(), "questo è un MacBook Air (Mac14,2)");
    EXPECT_EQ(tag(), "mac-info");
    // Not restored later: the question about the computer near the end of this test still expects
    // the unknown model.
    w.modelCode.reset();
    say("che mac è");
    EXPECT_EQ(reply(), "questo è un MacBook Air (modello sconosciuto)");
    say("quanta ram");
    EXPECT_EQ(reply(), "il computer ha 16 GB di RAM totale");
    w.memSize.reset();
    say("quanta ram");
    EXPECT_EQ(reply(), "non riesco a leggere quanta RAM ha il computer");
    say("quanto spazio libero?");
    // The used part is the difference between total and free: 500 - 120 = 380.
    EXPECT_EQ(reply(), "disco: 380 GB usati su 500 GB totali (120 GB liberi)");
    w.storage.reset();
    say("quanto spazio libero?");
    EXPECT_EQ(reply(), "non riesco a leggere il disco");
    say("che processore");
    EXPECT_EQ(reply(), "il processore è: Apple M2");
    say("versione di macos");
    EXPECT_EQ(reply(), "stiamo girando su macOS 14.2.1");
    say("uptime");
    EXPECT_EQ(reply(), "il computer è acceso da 2 giorni e 3 ore");
    say("lingua corrente");
    EXPECT_EQ(reply(), "la lingua attuale di sistema è italiano");
    EXPECT_EQ(tag(), "mac-live");
    say("numero di serie");
    EXPECT_EQ(reply(), "non riesco a leggere il serial");
    w.serial = "C02XYZ";
    say("numero di serie");
    EXPECT_EQ(reply(), "il numero di serie del computer è C02XYZ (tienilo per te 🤫)");

    // These answers are worded by the world. The fake returns a key in place of a sentence, and
    // the handler must pass it on unchanged under the "mac-live" tag.
    const std::pair<const char*, const char*> phrases[] = {
        {"livello batteria", "phrase:battery-status"}, {"autonomia batteria", "phrase:battery-time"},
        {"che wifi", "phrase:wifi"},                    {"wifi o cavo", "phrase:connection"},
        {"livello volume", "phrase:volume"},            {"lingue installate", "phrase:languages"},
        {"quanti monitor", "phrase:screens"},           {"app aperte", "phrase:running-apps"},
        {"fuso orario", "phrase:timezone"},             {"età del mac", "phrase:mac-age"},
    };
    for (const auto& [message, phrase] : phrases) {
        say(message);
        EXPECT_EQ(reply(), phrase) << message;
        EXPECT_EQ(tag(), "mac-live") << message;
    }

    // The help card's questions in this computer's words.
    say("che computer sei");
    EXPECT_EQ(reply(), "questo è un MacBook Air (modello sconosciuto)");
    say("che sistema è");
    EXPECT_EQ(reply(), "stiamo girando su macOS 14.2.1");
    say("quanti anni ha il computer");
    EXPECT_EQ(reply(), "phrase:mac-age");
    // Taken for the level by the table, a question about the battery's wear gets the wear.
    w.batteryWear = IntentContext::BatteryDetails{812, 4000, 3400, 85.0, std::nullopt};
    // The reply puts the smaller capacity first, 3400/4000, which is the 85% given as health.
    for (const char* wear : {"salute della batteria", "cicli della batteria"}) {
        say(wear);
        EXPECT_EQ(reply(), "batteria: 812 cicli, salute 85%, 3400/4000 mAh") << wear;
        EXPECT_EQ(tag(), "mac-info") << wear;
    }
    // The wear data is still set here, so it is the wording of the question that selects the wear
    // answer, not the presence of the data.
    say("livello batteria");
    EXPECT_EQ(reply(), "phrase:battery-status");
}

TEST_F(IntentHandlers, LoadStatusAndThermal) {
    say("come sta il mac");
    EXPECT_EQ(reply(), "📊 CPU 12% · RAM 64% · batteria 80% · tutto tranquillo");
    EXPECT_EQ(tag(), "mac-status");
    // A missing battery drops its part from the line rather than showing as unknown.
    w.battery.reset();
    w.thermal = 2;
    say("come sta il mac");
    EXPECT_EQ(reply(), "📊 CPU 12% · RAM 64% · caldino");

    // The percentage is cut, not rounded: 49.9 reads 49% and stays in the lower band, and 94.9
    // stays below the 95 that means saturation. A reading of 0.4 counts as unreadable for RAM,
    // which is never that empty on a running system.
    const std::pair<double, const char*> ram[] = {
        {0.4, "non riesco a leggere la RAM in tempo reale"}, {49.9, "RAM al 49% — tutto sotto controllo"},
        {50, "RAM al 50% — c'è ancora spazio"},              {94.9, "RAM al 94% — siamo al limite ⚠️"},
        {95.0, "RAM al 95% — saturazione totale, chiudi qualcosa 🆘"},
    };
    for (const auto& [value, text] : ram) {
        w.ram = value;
        say("utilizzo ram");
        EXPECT_EQ(reply(), text);
        EXPECT_EQ(tag(), "ram-usage");
    }
    // Unlike RAM, a CPU at 0.4 is a real, idle reading and shows as 0%; what stands for unreadable
    // here is NaN. The pairs 29.9 and 30, 89 and 90 sit on either side of a change of band.
    const std::pair<double, const char*> cpu[] = {
        {std::numeric_limits<double>::quiet_NaN(), "non riesco a leggere la CPU in tempo reale"},
        {0.4, "CPU al 0% — tutto tranquillo"}, {29.9, "CPU al 29% — tutto tranquillo"},
        {30, "CPU al 30% — qualche app la sta usando"},      {89, "CPU al 89% — sotto sforzo 💦"},
        {90, "CPU al 90% — bollente, qualcosa sta arando 🔥"},
    };
    for (const auto& [value, text] : cpu) {
        w.cpu = value;
        say("carico cpu");
        EXPECT_EQ(reply(), text);
        EXPECT_EQ(tag(), "cpu-usage");
    }

    w.thermal = 1;
    say("stato termico");
    EXPECT_EQ(reply(), "🌡️ stato termico: leggermente caldo");
    EXPECT_EQ(tag(), "thermal");
    w.batteryTemp = 31.44;
    // A level outside the known ones gives the "sconosciuto" wording instead of failing. The
    // battery temperature is added when there is one, with one decimal: 31.44 becomes 31.4.
    w.thermal = 7;
    say("stato termico");
    EXPECT_EQ(reply(), "🌡️ stato termico sconosciuto (batteria a 31.4°C)");
}

}  // namespace
