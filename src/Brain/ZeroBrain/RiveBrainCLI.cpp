/*
 * Drives the rule scripts from a terminal, either with typed lines or with a fixed list of
 * questions. Both ways pass text to RiveBrain::reply with the same sample variables, then fill the
 * markers left in the reply before printing it. The engine keeps its topic from one call to the
 * next, so the order of questions matters and the topic is put back to the default where a new
 * conversation starts. The battery then runs a hook supplied by its caller, the coverage count and
 * a check on FallbackBrain.
 */
#include "Brain/ZeroBrain/RiveBrainCLI.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include <QCoreApplication>

#include "Brain/ZeroBrain/FallbackBrain.h"

namespace RiveBrainCLI {
namespace {

// Holds the hook in a function-local static, so it exists from the first use, whoever calls first.
// It stays empty until setIntentMisfireCheck fills it, which is why runBattery tests it before the
// call.
std::function<void()>& misfireCheck() {
    static std::function<void()> check;
    return check;
}

void print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Writes the UTF-8 bytes by count, so a null character inside a reply does not cut the output
    // short.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // The "tu> " prompt has no line end, so without a flush it could stay in the buffer while the
    // console waits for input.
    std::fflush(stdout);
}
void println(const QString& text) { print(text + u'\n'); }

// Text that is not a whole number gives 0, and so does a missing variable, whose value is an empty
// string.
long wholeNumber(const QString& text) {
    bool ok = false;
    const long n = text.toLong(&ok);
    return ok ? n : 0;
}

}  // namespace

// Built once and shared by each call. Values are text even for numbers; the console banner repeats
// some of them by hand, so a change here needs the same change in runRepl.
const RiveVars& sampleVars() {
    static const RiveVars vars = {
        {"name", "Tarbik"},     {"mood", "giocoso"}, {"moodWord", "giocoso"}, {"carrots", "12"},
        {"logs", "37"},         {"affinity", "6"},   {"skin", "spider man"},  {"daypart", "pomeriggio"},
    };
    return vars;
}

// Replaces the markers one after another on a copy of the reply, so a value that itself held a
// later marker would be expanded too. The braces are part of each search text: "{carrots}" does
// not touch "{carrots_word}". With the sample 12 carrots, "{carrots} {carrots_word}" becomes "12
// carote"; with 1 it would become "1 carota".
QString substituteMarkers(const QString& reply) {
    const RiveVars& v = sampleVars();
    const long carrots = wholeNumber(v.value("carrots"));
    QString out = reply;
    out.replace(QStringLiteral("{name}"), v.value("name", "Tarbik"));
    // The mood shown comes from "moodWord", not from the "mood" variable beside it.
    out.replace(QStringLiteral("{mood}"), v.value("moodWord", "sereno"));
    out.replace(QStringLiteral("{carrots}"), QString::number(carrots));
    out.replace(QStringLiteral("{carrots_word}"), carrots == 1 ? QStringLiteral("carota") : QStringLiteral("carote"));
    out.replace(QStringLiteral("{logCount}"), QString::number(wholeNumber(v.value("logs"))));
    out.replace(QStringLiteral("{logs_word}"), QStringLiteral("log"));
    out.replace(QStringLiteral("{skin}"), v.value("skin", "nessuna"));
    return out;
}

// Handles one line per turn: the commands are tested first and never reach the engine, and blank
// lines are ignored. The topic survives between turns, so a reply that opens one affects how the
// next line is answered.
void runRepl(RiveBrain& brain) {
    const QString thick(60, u'='), thin(60, u'-');
    println(thick);
    println(QStringLiteral("🥕 Tarbik — cervello-zero v2 (RiveScript) — REPL"));
    println(thin);
    println(QStringLiteral("Variabili di esempio iniettate (per leggere i marker):"));
    println(QStringLiteral("  name=Tarbik  mood=giocoso  carrots=12  log=37  affinity=6"));
    println(QStringLiteral("Scrivi una frase e vedi com'è la VOCE. Comandi: :q per uscire,"));
    println(QStringLiteral(":reset per azzerare il topic. (Se Tarbik \"tace\" -> nell'app"));
    println(QStringLiteral("la domanda andrebbe al cloud/canned.)"));
    println(thick);
    std::string raw;
    while (true) {
        print(QStringLiteral("\ntu> "));
        // End of input or a read error leaves the loop the same way as ":q", so the closing
        // greeting is still printed.
        if (!std::getline(std::cin, raw)) break;
        // Trimming also drops the carriage return that piped text with Windows line ends leaves
        // behind.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) continue;
        if (line == u":q" || line == u":quit" || line == u":exit") break;
        if (line == u":reset") {
            brain.setCurrentTopic(RiveScript::defaultTopic);
            println(QStringLiteral("   (topic azzerato)"));
            continue;
        }
        if (const auto reply = brain.reply(line, sampleVars()))
            println(QStringLiteral("🥕 ") + substituteMarkers(*reply));
        else
            println(QStringLiteral("…(nessuna risposta zero → nell'app cadrebbe sul cloud/canned)"));
        // Read after the reply because the reply itself may have moved the topic.
        const QString topic = brain.currentTopic();
        if (topic != RiveScript::defaultTopic) println(QStringLiteral("   [topic attivo: ") + topic + u']');
    }
    println(QStringLiteral("\nciao 🥕"));
}

// Has to be called before runBattery to have an effect there. A later call replaces the earlier
// hook, and an empty function switches it off.
void setIntentMisfireCheck(std::function<void()> check) { misfireCheck() = std::move(check); }

// The questions form short conversations, not independent cases: "sì dai" after "mi annoio" is
// meant to be heard in the topic the previous reply opened. Moving, adding or removing an ask or a
// reset can therefore change the answers that follow. Nothing is compared here; the notes in
// brackets tell the reader what to expect.
void runBattery(RiveBrain& brain) {
    auto ask = [&brain](const QString& message, const QString& note = QString()) {
        const auto reply = brain.reply(message, sampleVars());
        // No reply is a normal outcome and is shown as a fall-through to the other brains.
        const QString shown = reply ? substituteMarkers(*reply) : QStringLiteral("…(nil → cloud/canned)");
        const QString topic = brain.currentTopic();
        const QString topicNote =
            topic != RiveScript::defaultTopic ? QStringLiteral("  [→topic: ") + topic + u']' : QString();
        QString text;
        if (!note.isEmpty()) text += u'(' + note + QStringLiteral(") ");
        text += QStringLiteral("“") + message + QStringLiteral("”\n   → ") + shown + topicNote;
        println(text + u'\n');
    };
    auto heading = [](const QString& h) { println(h); };
    // Clears only the topic; anything else the engine remembers is left as it is.
    auto reset = [&brain] { brain.setCurrentTopic(RiveScript::defaultTopic); };

    println(QStringLiteral("================ BATTERY cervello-zero v2 ================\n"));
    heading(QStringLiteral("--- CRITERIO D'ACCETTAZIONE ---"));
    ask("ti piacciono le fragole?");
    reset();
    heading(QStringLiteral("--- saluti / identità ---"));
    ask("Ciao!");
    ask("chi sei?");
    ask("come ti chiami?");
    heading(QStringLiteral("--- stato d'animo (condizioni su uservar) ---"));
    ask("come stai?", "mood=giocoso");
    heading(QStringLiteral("--- affetto / insulti (condizioni su affinity) ---"));
    ask("ti voglio bene", "affinity=6");
    ask("sei carino");
    ask("sei stupido");
    heading(QStringLiteral("--- stats: carote e log (marker) ---"));
    ask("quante carote hai?");
    ask("quanti log hai?");
    ask("hai fame?");
    heading(QStringLiteral("--- FLUSSO 1: il duello delle fragole (stateful) ---"));
    ask("ti piacciono le fragole?");
    ask("io adoro le carote", "in topic fragole_duel");
    reset();
    ask("le fragole ti piacciono?", "redirect");
    ask("preferisco le fragole", "in topic fragole_duel");
    reset();
    heading(QStringLiteral("--- FLUSSO 2: mi annoio -> proposta -> sì/no (stateful) ---"));
    ask("mi annoio");
    ask("sì dai", "in topic proposta");
    reset();
    ask("che facciamo?");
    ask("no grazie", "in topic proposta");
    reset();
    heading(QStringLiteral("--- micro-talk ---"));
    ask("grazie mille");
    ask("buonanotte");
    ask("cosa sai fare?");
    heading(QStringLiteral("--- domande VERE (devono cadere -> nil -> cloud) ---"));
    ask("cosa ti piace?", "non coperta dal .rive");
    ask("quanto fa 2+2?");
    ask("che tempo fa domani a Roma?");
    heading(QStringLiteral("--- insulti indiretti (RiveBrain deve catturarli, non l'ELIZA) ---"));
    ask("che sei diventato un po' scemo");
    ask("sei proprio un idiota");
    ask("ultimamente sei mezzo deficiente");
    reset();
    heading(QStringLiteral("--- ingordo 'si': domande con 'si' NON devono cadere sull'assenso ---"));
    ask("come si fa a uscire?", "deve essere nil -> cloud");
    ask("come si chiama il tuo regno?", "deve essere nil -> cloud");
    ask("sì dai", "questo SI deve essere assenso");
    reset();
    heading(QStringLiteral("--- v3: meta cervello / skin / small-talk (tarbik-meta.rive) ---"));
    ask("come va il cervello?");
    ask("pensi con il cloud?");
    ask("che modello sei?");
    ask("e come sei?");
    ask("che racconti?");
    ask("lo sai che sei vestito da spiderman?", "skin=spider man");
    ask("che skin hai?", "skin=spider man");
    ask("sto lavorando");
    ask("ti disturbo?");
    ask("decidi tu");
    reset();
    heading(QStringLiteral("--- v3: 'per te' ristretto (rifinitura jolly) ---"));
    ask("per te è meglio il mare o la montagna?", "parere → deve rispondere");
    ask("per te ho comprato una cosa", "NON parere → deve essere nil");
    reset();

    if (misfireCheck()) misfireCheck()();
    runCoverageTest(brain);

    // A separate, default-built brain, not the engine under test. The OK line needs both isReady
    // and isLocal to be true.
    FallbackBrain zero;
    if (zero.isReady() && zero.isLocal())
        println(QStringLiteral("OK  cervello-zero non scambiato per cloud (isReady && isLocal)"));
    else
        println(QStringLiteral("!!  cervello-zero scambiato per cloud (isReady && isLocal falso)"));
    println(QStringLiteral("================ fine battery ================"));
}

// Asks two lists with opposite expectations: small talk counts as OK when it gets a reply, factual
// questions when they get none. Only the small talk enters the percentage. A reply counts whatever
// its text says, so this measures reach, not quality.
void runCoverageTest(RiveBrain& brain) {
    // The heading printed below states 46 by hand, while the ratio uses the real list size, so a
    // change in the list needs a change in that text.
    static const QStringList questions = {
        "ciao", "buongiorno", "ehi", "chi sei", "come ti chiami", "come stai", "che fai", "cosa sai fare",
        "sei un robot", "sei intelligente", "quanti anni hai", "dove vivi", "sei vivo", "sei reale",
        "perche esisti", "parlami di te", "raccontami", "carote", "le carote", "a cosa servono le carote",
        "ho fame", "hai fame", "mangi", "ti piaccio", "mi piaci", "ti voglio bene", "sei simpatico",
        "sei antipatico", "ti annoi", "sei triste", "aiuto", "cosa posso fare", "dimmi qualcosa", "grazie",
        "scusa", "arrivederci", "ciao ciao", "a domani", "buonanotte", "gioca con me", "cantami una canzone",
        "raccontami una barzelletta", "ho sonno", "lavoro troppo", "sono geniale", "sono uno scemo",
    };
    static const QStringList facts = {"che tempo fa", "che ore sono", "quanto fa 2+2", "sai contare"};

    println(QStringLiteral(
        "\n================ COPERTURA cervello-zero (46 domande, misura sito 26/08 + follow-up) ================"));
    QStringList missing;
    for (const QString& q : questions) {
        // Each question starts from the default topic; otherwise a topic opened by one reply could
        // decide whether the next question is answered.
        brain.setCurrentTopic(RiveScript::defaultTopic);
        const bool answered = brain.reply(q, sampleVars()).has_value();
        if (!answered) missing << q;
        println(QStringLiteral("  ") + (answered ? QStringLiteral("OK  ") : QStringLiteral("FAIL")) + u' ' + u'"' + q +
                u'"');
    }
    const int answered = int(questions.size() - missing.size());
    // Division is done in floating point, since whole numbers would give 0 for anything short of
    // full coverage. For example 43 of 46 is 93.48, printed as 93.
    const long percent = std::lround(double(answered) / double(questions.size()) * 100.0);
    println(QStringLiteral("\nCOPERTURA (chiacchiera): ") + QString::number(answered) + u'/' +
            QString::number(questions.size()) + QStringLiteral(" → ") + QString::number(percent) + u'%');
    if (!missing.isEmpty()) println(QStringLiteral("SENZA RISPOSTA:\n  ") + missing.join(QStringLiteral("\n  ")));
    println(QStringLiteral("\n--- domande-fatto (devono restare nil → comandi/cloud) ---"));
    for (const QString& q : facts) {
        brain.setCurrentTopic(RiveScript::defaultTopic);
        const bool answered = brain.reply(q, sampleVars()).has_value();
        println(QStringLiteral("  ") + (answered ? QStringLiteral("FAIL") : QStringLiteral("OK  ")) + u' ' + u'"' + q +
                u'"' + (answered ? QStringLiteral("  [ATTESO: nil]") : QString()));
    }
    // Leaves the engine in the default topic for whatever the caller asks next.
    brain.setCurrentTopic(RiveScript::defaultTopic);
    println(QStringLiteral("================ fine copertura ================\n"));
}


int replMain(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    runRepl(RiveBrain::shared());
    return 0;
}

// The exit status is 0 even when lines print FAIL, so a script that calls this has to read the
// output.
int batteryMain(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    runBattery(RiveBrain::shared());
    return 0;
}

}  // namespace RiveBrainCLI
