#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "Brain/Prompts/PromptBuilder.h"
#include "TestPaths.h"

namespace {

const QDateTime chatPromptNow(QDate(2026, 3, 14), QTime(18, 30), Qt::UTC);

// The smallest input: no diary, nothing perceived, no tools.
ChatPromptInput chatPromptBareInput(const QString& message) {
    ChatPromptInput in;
    in.userMessage = message;
    in.personality.name = QStringLiteral("Tarbik");
    in.personality.personality = QStringLiteral("Un gremlin cinico che finge di non affezionarsi");
    in.personality.style = QStringLiteral("Frasi corte, ironia secca");
    in.personality.interests = {QStringLiteral("cavi"), QStringLiteral("carote"), QStringLiteral("pisolini")};
    in.stats = PetStats(chatPromptNow);
    in.now = chatPromptNow;
    return in;
}

// A pet that has lived a little, with every optional block present.
ChatPromptInput chatPromptFullInput() {
    ChatPromptInput in = chatPromptBareInput(QStringLiteral("come si dice carota in tedesco?"));
    in.stats.hunger = 62.7;
    in.stats.happiness = 48.2;
    in.stats.energy = 33.9;
    in.stats.filesEaten = 17;
    in.stats.xp = 30;
    const auto at = [](int secondsAgo) { return chatPromptNow.addSecs(-secondsAgo); };
    in.memory.addChat({at(600), true, QStringLiteral("ciao, come va?"), std::nullopt}, 300);
    in.memory.addChat({at(590), false, QStringLiteral("meh. la CPU mi scalda le orecchie."), QStringLiteral("gemini")}, 300);
    in.memory.addFood({at(45 * 60), QStringLiteral("ricette.md"), QStringLiteral("un ricettario di torte"), true}, 200);
    in.memory.addFood({at(5 * 60), QStringLiteral("virus.exe"), QStringLiteral("puzzava di bruciato"), false}, 200);
    in.memory.addMilestone({at(30 * 3600), QStringLiteral("sono diventato grandicello")}, 100);
    in.tarbikMD = QStringLiteral(
        "# Chi sono\nSono Tarbik, un gremlin cinico e affettuoso.\n\n# Come parlo\nFrasi corte, ironia secca.\n\n"
        "# Da evitare\n- (nessuna)\n- chiamare l'utente \"capo\"\n\n# Cosa sogno\n- un desktop tutto mio\n");
    HardwareSnapshot hw;
    hw.cpuPercent = 71.6;
    hw.ramPercent = 58.2;
    hw.batteryPercent = 44;
    hw.isPlugged = true;
    in.hardware = hw;
    in.mood = QStringLiteral("curioso");
    in.calendarSnapshot = QStringLiteral("- oggi 19:00 cena con Giulia");
    in.realWorldContext = QStringLiteral("\n\n🌍 DOVE SEI: Bologna, 12°C, pioviggina.");
    in.toolsAvailable = true;
    in.recentFilesBlock = QStringLiteral("\n📁 FILE RECENTI NEL TUO WORKSPACE (elenco di prova):\n  • note/idee.md");
    VectorHit hit;
    hit.kind = QStringLiteral("user_chat");
    hit.text = QStringLiteral("il tedesco mi fa paura");
    hit.ts = at(3 * 86400);
    hit.score = 0.72f;
    in.relevantMemories = std::vector<VectorHit>{hit};
    in.extraUserContext = QStringLiteral("  \nlista della spesa: carote, sedano\n ");
    in.affinityTier = 2;
    in.affinitySignal = true;
    return in;
}

// Compares with a readable golden file; TARBIK_UPDATE_GOLDEN=1 rewrites it instead.
void expectPromptMatchesGolden(const QString& actual, const QString& name) {
    const QString path = QDir::cleanPath(QStringLiteral(TARBIK_TEST_DATA "/../fixtures/prompts/") + name);
    if (qEnvironmentVariableIntValue("TARBIK_UPDATE_GOLDEN") == 1) {
        QSaveFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(actual.toUtf8());
        ASSERT_TRUE(out.commit()) << path.toStdString();
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString()
                                              << " (run with TARBIK_UPDATE_GOLDEN=1 to create it)";
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return;
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    ADD_FAILURE() << "prompt differs from " << path.toStdString() << " at line " << line + 1 << "\n  golden: "
                  << (line < want.size() ? want[line].toStdString() : std::string("<end of file>"))
                  << "\n  actual: " << (line < got.size() ? got[line].toStdString() : std::string("<end of text>"))
                  << "\nIf the change is meant, rerun with TARBIK_UPDATE_GOLDEN=1 and review the file's diff.";
}

}  // namespace

TEST(ChatPrompt, FullPromptMatchesGolden) {
    expectPromptMatchesGolden(PromptBuilder::chatPrompt(chatPromptFullInput()), QStringLiteral("chat-prompt-full.txt"));
}

TEST(ChatPrompt, BarePromptMatchesGolden) {
    expectPromptMatchesGolden(PromptBuilder::chatPrompt(chatPromptBareInput(QStringLiteral("come stai oggi?"))),
                        QStringLiteral("chat-prompt-bare.txt"));
}

TEST(ChatPrompt, UserLineKeepsTheFormTheZeroBrainReads) {
    const QString p = PromptBuilder::chatPrompt(chatPromptBareInput(QStringLiteral("dimmi \"ciao\"")));
    EXPECT_TRUE(p.contains(QStringLiteral("\n\nL'utente ti ha appena scritto: \"dimmi \"ciao\"\"\n\nRispondigli")));
    EXPECT_EQ(p.count(QStringLiteral("L'utente ti ha appena scritto: \"")), 1);
}

TEST(ChatPrompt, StyleBlockFollowsTheMessageKind) {
    const struct {
        const char* message;
        const char* styleStart;  // nullptr: no style block
    } cases[] = {
        {"come stai oggi?", nullptr},
        {"quanti abitanti ha Roma?", "È una domanda FATTUALE chiusa."},
        {"come si dice carota in tedesco", "È una richiesta di TRADUZIONE."},
        {"quanto fa 7 per 8", "È una domanda di CALCOLO."},
        {"12 * 4 =", "È una domanda di CALCOLO."},
    };
    const QString heading = QStringLiteral("\n\nSTILE DI RISPOSTA (regola ferrea per QUESTA domanda):\n");
    for (const auto& c : cases) {
        const QString p = PromptBuilder::chatPrompt(chatPromptBareInput(QString::fromUtf8(c.message)));
        if (!c.styleStart) {
            EXPECT_FALSE(p.contains(heading)) << c.message;
            continue;
        }
        EXPECT_TRUE(p.contains(heading + QString::fromUtf8(c.styleStart))) << c.message;
        // The style rule comes right before the user's message.
        EXPECT_LT(p.indexOf(heading), p.indexOf(QStringLiteral("L'utente ti ha appena scritto"))) << c.message;
    }
}

TEST(ChatPrompt, ToolRulesComeOnlyWithTools) {
    ChatPromptInput in = chatPromptBareInput(QStringLiteral("salvami una poesia"));
    in.recentFilesBlock = QStringLiteral("\n📁 FILE RECENTI");
    const QString withoutTools = PromptBuilder::chatPrompt(in);
    for (const char* part : {"STRUMENTI A TUA DISPOSIZIONE", "REGOLA SU PERSONALITÀ vs SOSTANZA", "REGOLA ANTI-RIPETIZIONE",
                             "LINGUE:", "REGOLA FERREA — ESEGUI, NON DESCRIVERE", "📁 FILE RECENTI"})
        EXPECT_FALSE(withoutTools.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(withoutTools.contains(QStringLiteral("LE TUE CAPACITÀ REALI")));

    in.toolsAvailable = true;
    const QString withTools = PromptBuilder::chatPrompt(in);
    EXPECT_TRUE(withTools.contains(QStringLiteral("nessuno stile giustifica una non-risposta.")));
    EXPECT_TRUE(withTools.contains(QStringLiteral("Mai writeFile per il diario.\n\n📁 FILE RECENTI\nREGOLA FERREA — ESEGUI")));
    in.recentFilesBlock.clear();
    EXPECT_TRUE(PromptBuilder::chatPrompt(in).contains(QStringLiteral("Mai writeFile per il diario.\n\nREGOLA FERREA")));
}

TEST(ChatPrompt, MoodLineOrDrowsinessOrNothing) {
    const QString moodLine = QStringLiteral("Il tuo umore in questo momento: **");
    const QString drowsy = QStringLiteral("🥱 STATO FISICO ATTUALE: ABBIOCCO POST-PASTO");
    ChatPromptInput in = chatPromptBareInput(QStringLiteral("ciao"));

    in.mood = QStringLiteral("Abbiocco digestivo");
    QString p = PromptBuilder::chatPrompt(in);
    EXPECT_TRUE(p.contains(QStringLiteral("\n\n") + drowsy));
    EXPECT_FALSE(p.contains(moodLine));

    in.mood = QStringLiteral("sazio (sei in ABBIOCCO: hai mangiato troppo)");
    EXPECT_TRUE(PromptBuilder::chatPrompt(in).contains(drowsy));

    in.mood = QStringLiteral("giocoso");
    p = PromptBuilder::chatPrompt(in);
    EXPECT_TRUE(p.contains(moodLine + QStringLiteral("giocoso**. Lascia trasparire")));
    EXPECT_FALSE(p.contains(drowsy));

    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        in.mood = none;
        p = PromptBuilder::chatPrompt(in);
        EXPECT_FALSE(p.contains(moodLine));
        EXPECT_FALSE(p.contains(drowsy));
    }
}

TEST(ChatPrompt, OptionalBlocksLeaveNoEmptyHeading) {
    ChatPromptInput in = chatPromptBareInput(QStringLiteral("ciao"));
    in.calendarSnapshot = QString();
    in.realWorldContext = QString();
    in.extraUserContext = QStringLiteral(" \n\t\n ");
    in.relevantMemories = std::vector<VectorHit>{};
    const QString p = PromptBuilder::chatPrompt(in);
    EXPECT_EQ(p, PromptBuilder::chatPrompt(chatPromptBareInput(QStringLiteral("ciao"))));
    for (const char* heading : {"AGENDA DELL'UTENTE", "CONTESTO ALLEGATO", "RICORDI RILEVANTI", "STATO HARDWARE",
                                "--- La tua memoria ---", "SEGNALE DI RAPPORTO"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(heading))) << heading;
}

TEST(ChatPrompt, AttachedContextIsTrimmedAndFollowsTheMessage) {
    ChatPromptInput in = chatPromptBareInput(QStringLiteral("riassumi"));
    in.extraUserContext = QStringLiteral("\n  riga uno\nriga due  \n\n");
    EXPECT_TRUE(PromptBuilder::chatPrompt(in).contains(
        QStringLiteral("appena scritto: \"riassumi\"\n\nCONTESTO ALLEGATO ALLA RICHIESTA (testo/file fornito dall'utente, "
                       "leggilo per rispondere):\nriga uno\nriga due\n\n— fine contesto allegato —\n\nRispondigli")));
}
