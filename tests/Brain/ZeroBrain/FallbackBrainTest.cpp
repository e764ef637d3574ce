/*
 * Checks FallbackBrain from its day variables up to whole prompts. A chat message goes first to
 * the triggers of RiveBrain::shared(), then to the chat rules, then to a deflecting line from
 * CannedPool; other prompts are told apart by marker phrases and get a fixed text or a pool line.
 * The shared engine keeps its topic from one test to the next, so tests that talk through it
 * create ShippedScripts first. TempHome stands before the brain because settings such as the
 * active skin come from its defaults.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDateTime>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/ZeroBrain/RiveBrain.h"
#include "support/TempHome.h"

namespace {

// The shipped scripts, with the topic back at the default before and after each use.
struct ShippedScripts {
    // While another topic is current the ordinary triggers are out of reach, so a topic left over
    // from an earlier test would change the replies.
    ShippedScripts() { RiveBrain::shared().setCurrentTopic("random"); }
    ~ShippedScripts() { RiveBrain::shared().setCurrentTopic("random"); }
    QString say(const QString& message, const RiveVars& vars) {
        // A missing reply becomes a visible marker text, so a test can check with EXPECT_NE that
        // something was said and a failure message has something to print.
        return RiveBrain::shared().reply(message, vars).value_or("<nil>");
    }
};

QDateTime at(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace

TEST(FallbackBrain, ShippedScriptsLoad) {
    ASSERT_TRUE(RiveBrain::shared().ensureLoaded());
    // A lower bound, so new triggers keep this passing. The two topics below must exist because
    // StatefulFlows walks through them.
    EXPECT_GT(RiveBrain::shared().script().triggerCount(), 80);
    EXPECT_TRUE(RiveBrain::shared().script().topics.contains("fragole_duel"));
    EXPECT_TRUE(RiveBrain::shared().script().topics.contains("proposta"));
}

TEST(FallbackBrain, VariablesFollowTheDay) {
    TempHome home;
    FallbackBrain zero;
    zero.carrotCount = 1;
    // 14 December 2026 is a Monday. It counts as winter a week before the solstice because seasons
    // follow whole months, as 1 March and 30 November below also show.
    const RiveVars monday = zero.riveVariables(at(2026, 12, 14, 9));
    EXPECT_EQ(monday.value("weekday"), "lunedì");
    EXPECT_EQ(monday.value("is_weekend"), "no");
    EXPECT_EQ(monday.value("daypart"), "mattina");
    EXPECT_EQ(monday.value("season"), "inverno");
    EXPECT_EQ(monday.value("carrots_word"), "carota");
    EXPECT_EQ(monday.value("skin"), "nessuna");
    // The exact size makes this fail when a variable is added or dropped, even one whose value is
    // not checked here.
    EXPECT_EQ(monday.size(), 11);
    EXPECT_EQ(zero.riveVariables(at(2026, 12, 13, 15)).value("is_weekend"), "si");
    // A negative latitude flips the seasons, so July gives winter; without a latitude the northern
    // calendar holds.
    EXPECT_EQ(FallbackBrain::season(QDate(2026, 7, 1), -33.9), "inverno");
    EXPECT_EQ(FallbackBrain::season(QDate(2026, 3, 1), std::nullopt), "primavera");
    EXPECT_EQ(FallbackBrain::season(QDate(2026, 11, 30), std::nullopt), "autunno");

    // The stored name is trimmed, lowercased and its underscore turned into a space before it
    // appears in a sentence. With nothing stored the text was "nessuna" above.
    home.defaults().setString("skin.active", "  mio_Gatto \n");
    EXPECT_EQ(FallbackBrain::skinText(), "mio gatto");
    zero.carrotCount = 2;
    EXPECT_EQ(zero.substituteMarkers("{carrots} {carrots_word}, {logCount} {logs_word}, {skin}, {name}"),
              "2 carote, 0 log, mio gatto, Tarbo");

    // Each part of the day starts exactly on the hour: 05:59 is still night and 06:00 is morning,
    // 12:59 is morning and 13:00 afternoon, 22:59 is evening and 23:00 night again.
    const std::vector<std::pair<QTime, QString>> hours = {
        {QTime(5, 59), "notte"},     {QTime(6, 0), "mattina"}, {QTime(12, 59), "mattina"},
        {QTime(13, 0), "pomeriggio"}, {QTime(22, 59), "sera"},  {QTime(23, 0), "notte"},
    };
    for (const auto& [time, part] : hours)
        EXPECT_EQ(FallbackBrain::daypart(QDateTime(QDate(2026, 1, 1), time)), part) << time.toString().toStdString();
}

TEST(FallbackBrain, GreetsByTheDay) {
    TempHome home;
    ShippedScripts rive;
    FallbackBrain zero;
    // The reply may open with the weekday or hold it mid-sentence, so both spellings are accepted.
    const QString monday = rive.say("ciao", zero.riveVariables(at(2026, 12, 14, 10)));
    EXPECT_TRUE(monday.contains("lunedì") || monday.contains("Lunedì")) << monday.toStdString();
    const QString friday = rive.say("ciao", zero.riveVariables(at(2026, 12, 18, 16)));
    EXPECT_TRUE(friday.contains("venerdì")) << friday.toStdString();
    const QString saturday = rive.say("ciao", zero.riveVariables(at(2026, 12, 19, 11)));
    EXPECT_TRUE(saturday.startsWith("🛋️")) << saturday.toStdString();
    // This is a Monday too, but at 02:00 the night greeting wins over the weekday one.
    const QString night = rive.say("ciao", zero.riveVariables(at(2026, 12, 14, 2)));
    EXPECT_TRUE(night.startsWith("🌙")) << night.toStdString();
    const QString tuesday = rive.say("ciao", zero.riveVariables(at(2026, 12, 15, 10)));
    EXPECT_TRUE(tuesday.startsWith("👋")) << tuesday.toStdString();
    // At 20:00 the part of the day is "sera", so a morning greeting is answered with the real time
    // of day.
    const QString lateMorning = rive.say("buongiorno", zero.riveVariables(at(2026, 12, 15, 20)));
    EXPECT_TRUE(lateMorning.contains("È sera")) << lateMorning.toStdString();
}

TEST(FallbackBrain, StatefulFlows) {
    TempHome home;
    ShippedScripts rive;
    const RiveVars vars = FallbackBrain().riveVariables(at(2026, 12, 15, 15));
    auto& engine = RiveBrain::shared();

    // From here the order of the messages matters: each one is read in the topic that the reply
    // before it left behind.
    rive.say("ti piacciono le fragole?", vars);
    EXPECT_EQ(engine.currentTopic(), "fragole_duel");
    EXPECT_TRUE(rive.say("io adoro le carote", vars).startsWith("🥕"));
    EXPECT_EQ(engine.currentTopic(), "fragole_duel");
    EXPECT_TRUE(rive.say("sì, ammetto", vars).startsWith("🏆"));
    EXPECT_EQ(engine.currentTopic(), "random");

    rive.say("le fragole ti piacciono?", vars);  // through a redirect
    EXPECT_EQ(engine.currentTopic(), "fragole_duel");
    EXPECT_TRUE(rive.say("che ore sono", vars).contains("divagazione"));  // anything else ends the duel
    EXPECT_EQ(engine.currentTopic(), "random");

    rive.say("che facciamo?", vars);
    EXPECT_EQ(engine.currentTopic(), "proposta");
    EXPECT_NE(rive.say("no grazie", vars), "<nil>");
    EXPECT_EQ(engine.currentTopic(), "random");
    rive.say("mi annoio", vars);
    EXPECT_TRUE(rive.say("sì dai", vars).contains("🎲") || engine.currentTopic() == "random");
    EXPECT_EQ(engine.currentTopic(), "random");
}

TEST(FallbackBrain, GreetingGuardLetsRealQuestionsThrough) {
    TempHome home;
    ShippedScripts rive;
    FallbackBrain zero;
    // The message opens with a greeting word but carries a real question, so the simple chat match
    // must give it up for a later stage to answer.
    EXPECT_EQ(zero.tryMatchSimpleChat("ehi siri, quanti abitanti ci sono a roma?"), std::nullopt);
    EXPECT_TRUE(zero.tryMatchSimpleChat("ehi").has_value());
    const std::optional<QString> greeting = QString("[*] @saluti [*]");
    EXPECT_FALSE(FallbackBrain::isGreetingHijack(greeting, "ehi"));
    EXPECT_FALSE(FallbackBrain::isGreetingHijack(greeting, "ciao tarbik come va"));
    // A greeting trigger with wildcards on both sides would swallow whole sentences. Four words
    // still count as a greeting, while these seven do not; in the next check a question mark is
    // enough, even after a single word.
    EXPECT_TRUE(FallbackBrain::isGreetingHijack(greeting, "ehi tarbik oggi ho una giornata pesante"));
    EXPECT_TRUE(FallbackBrain::isGreetingHijack(greeting, "ciao?"));
    // The guard looks at the trigger first: a long question matched by anything but the greeting
    // trigger is left alone.
    EXPECT_FALSE(FallbackBrain::isGreetingHijack(QString("come stai [oggi]"), "ehi tarbik oggi ho una giornata pesante?"));
    EXPECT_FALSE(FallbackBrain::isGreetingHijack(std::nullopt, "ciao?"));
}

TEST(FallbackBrain, ChatRulesAnswerWhatTheScriptsLeave) {
    TempHome home;
    FallbackBrain zero;
    zero.carrotCount = 1;
    // The rule captures what follows the verb, drops the closing "!" and puts "la pizza" into one
    // of three templates. The pick is random, so the test accepts any of them; no match gives an
    // empty text, which fails.
    const QStringList pizza = {"wow, anche io adoro la pizza!", "ah, la pizza… che bella cosa", "la pizza è speciale, eh?"};
    EXPECT_TRUE(pizza.contains(zero.matchChatRules("mi piace la pizza!").value_or("")));
    const QStringList tanto = {"wow, anche io adoro tanto!", "ah, tanto… che bella cosa", "tanto è speciale, eh?"};
    EXPECT_TRUE(tanto.contains(zero.matchChatRules("ti amo tanto").value_or("")));
    const QStringList greeting = {"ciao!", "ehi, come va?", "oh, eccoti", "ohlà :)"};
    EXPECT_TRUE(greeting.contains(zero.matchChatRules("Ciao Ciao").value_or("")));
    const QStringList hunger = {"sempre!", "un pochino…", "dipende dalla tua CPU", "tu dimmi, hai un file?"};
    EXPECT_TRUE(hunger.contains(zero.matchChatRules("hai fame?").value_or("")));
    // The hunger rule takes one question mark at the end, not two. The result may be another
    // rule's answer or none, and both pass.
    EXPECT_FALSE(hunger.contains(zero.matchChatRules("hai fame??").value_or("")));
    EXPECT_EQ(zero.matchChatRules("xyzzy"), std::nullopt);
    // The singular line is one of several possible answers, so the question is repeated up to 40
    // times until it comes up. With a carrot count of 1 the noun must be "carota".
    bool oneCarrot = false;
    for (int i = 0; i < 40 && !oneCarrot; ++i) oneCarrot = zero.matchChatRules("quante carote hai?") == "ho raccolto 1 carota";
    EXPECT_TRUE(oneCarrot);
}

TEST(FallbackBrain, TracesWhoAnswered) {
    TempHome home;
    ShippedScripts rive;
    QStringList steps;
    // The hook is static and holds a reference to the local list, so it has to be cleared before
    // the list goes out of scope; otherwise a chat reply in a later test would write to a dead
    // object.
    FallbackBrain::setTraceStep([&steps](const QString& s) { steps << s; });
    FallbackBrain zero;
    zero.chatReply("come stai?");
    zero.chatReply("mi piace la pizza");
    const QString deflected = zero.chatReply("xyzzy plugh");
    FallbackBrain::setTraceStep(nullptr);
    // One step per message, in the order the stages are tried. The rive step names the raw
    // trigger, not the message: "come stai?" matched "come stai [oggi]".
    EXPECT_EQ(steps, QStringList({"rive «come stai [oggi]»", "regola ELIZA", "DEVIATORE"}));
    EXPECT_TRUE(CannedPool::genericFallback.contains(deflected));
}

TEST(FallbackBrain, AnswersPromptsByTheirMarkers) {
    TempHome home;
    ShippedScripts rive;
    FallbackBrain zero;
    // This prompt holds both the diary marker and the chat marker. The diary one decides, so the
    // quoted greeting gets no chat reply.
    EXPECT_EQ(zero.answer("===INIZIO_DIARIO===\nL'utente ti ha appena scritto: \"ciao\""), "");
    EXPECT_TRUE(zero.answer("Contesto…\nL'utente ti ha appena scritto: \"come stai?\"\nRispondi.").startsWith("😌"));
    // generate() is a coroutine; waitFor runs the event loop until it finishes, and the result
    // follows the same file name rules as answer().
    EXPECT_EQ(QCoro::waitFor(zero.generate("Nome file: \"x.zip\"")), QString("un archivio compresso"));
    // The extension is compared and shown in lower case, so "Foto.JPG" becomes a jpg image.
    EXPECT_EQ(zero.answer("Descrivi.\nNome file: \"Foto.JPG\"\nTipo: immagine"), "un'immagine jpg");
    EXPECT_EQ(zero.answer("Nome file: \"tesi.pdf\""), "un documento PDF chiamato \"tesi.pdf\"");
    // Without quotes the name runs to the end of the line. "relazione" has no dot, and an empty
    // name is treated the same way.
    EXPECT_EQ(zero.answer("Nome file: relazione\nContenuto: …"), "un file senza estensione");
    EXPECT_EQ(zero.answer("Nome file:"), "un file senza estensione");
    // No closing quote after the chat marker: not a chat prompt.
    EXPECT_TRUE(CannedPool::genericFallback.contains(zero.answer("L'utente ti ha appena scritto: \"senza fine")));
    // Hunger is looked for before tiredness, so a prompt that mentions both gets a hunger line.
    EXPECT_TRUE(CannedPool::hungerLines.contains(zero.answer("Esprimi che sei stanco, anzi che hai fame")));
    EXPECT_TRUE(CannedPool::tiredLines.contains(zero.answer("Esprimi che sei stanco.")));
    EXPECT_TRUE(CannedPool::desires.contains(zero.answer("Inventa adesso un desiderio breve.")));
    EXPECT_TRUE(CannedPool::greetingLines.contains(zero.answer("Saluta l'utente con calore.")));
    EXPECT_TRUE(CannedPool::sageWisdomLines.contains(zero.answer("Emetti una breve riflessione di ampio respiro.")));
    EXPECT_TRUE(CannedPool::genericFallback.contains(zero.answer("Proponi un gioco.")));

    // Quoted text ends at the closing quote and ignores what follows, unquoted text ends at the
    // line break and is trimmed, and a text without the marker gives nullopt.
    const std::vector<std::pair<QString, std::optional<QString>>> quoted = {
        {"Nome file: \"a b.txt\" e poi", QString("a b.txt")},
        {"Nome file:   nota.md  \naltro", QString("nota.md")},
        {"niente", std::nullopt},
    };
    for (const auto& [text, expected] : quoted)
        EXPECT_EQ(FallbackBrain::extractQuoted("Nome file:", text), expected) << text.toStdString();
    EXPECT_TRUE(zero.isReady());
    EXPECT_TRUE(zero.isLocal());
    EXPECT_FALSE(zero.supportsTools());
}
