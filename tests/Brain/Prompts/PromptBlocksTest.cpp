#include <gtest/gtest.h>

#include "Brain/Prompts/PromptBuilder.h"

namespace {

const QDateTime blocksNow(QDate(2026, 3, 14), QTime(18, 30), Qt::UTC);

VectorHit blocksHit(const char* kind, double ageSeconds, float score, const char* text = "qualcosa di vecchio") {
    VectorHit h;
    h.kind = QString::fromUtf8(kind);
    h.text = QString::fromUtf8(text);
    h.ts = blocksNow.addMSecs(-qint64(ageSeconds * 1000));
    h.score = score;
    return h;
}

}  // namespace

TEST(PromptBlocks, MemoryBlockShowsOnlyItsNonEmptySectionsAndAtMostTwoMilestones) {
    PetMemory memory;
    EXPECT_EQ(PromptBuilder::memoryBlock(memory, 5, 3, blocksNow), QString());

    memory.addMilestone({blocksNow.addSecs(-3 * 3600), QStringLiteral("sono nato")}, 100);
    EXPECT_EQ(PromptBuilder::memoryBlock(memory, 5, 3, blocksNow),
              QStringLiteral("\n--- La tua memoria ---\nMomenti importanti recenti:\n3h fa: sono nato\n---\n"));

    for (int i = 0; i < 4; ++i)
        memory.addMilestone({blocksNow.addSecs(-3600), QStringLiteral("tappa %1").arg(i)}, 100);
    const QString milestonesOnly = PromptBuilder::memoryBlock(memory, 0, 0, blocksNow);
    EXPECT_EQ(milestonesOnly,
              QStringLiteral("\n--- La tua memoria ---\nMomenti importanti recenti:\n1h fa: tappa 2\n1h fa: tappa 3\n---\n"));
    EXPECT_EQ(PromptBuilder::memoryBlock(memory, 50, 50, blocksNow), milestonesOnly);

    memory.addChat({blocksNow, true, QStringLiteral("ciao"), std::nullopt}, 300);
    memory.addFood({blocksNow.addSecs(-120), QStringLiteral("a.txt"), QStringLiteral("un testo"), false}, 200);
    const QString all = PromptBuilder::memoryBlock(memory, 5, 3, blocksNow);
    EXPECT_TRUE(all.contains(QStringLiteral("Ultime conversazioni (più vecchie in cima):\nUTENTE: \"ciao\"\n\n"
                                            "Eventi recenti con file:\n2 min fa: ho rifiutato \"a.txt\" (un testo)\n\n"
                                            "Momenti importanti recenti:")))
        << all.toStdString();
}

TEST(PromptBlocks, RecalledMemoriesDropWeakAndFreshChat) {
    EXPECT_EQ(PromptBuilder::semanticMemoryBlock(std::nullopt, blocksNow), QString());
    EXPECT_EQ(PromptBuilder::semanticMemoryBlock(std::vector<VectorHit>{}, blocksNow), QString());

    // Exactly 0.3 is too weak; chat still in the recent memory is not quoted twice.
    const std::vector<VectorHit> dropped = {
        blocksHit("milestone", 3 * 86400, 0.3f),
        blocksHit("pet_chat", 23 * 3600, 0.9f),
        blocksHit("user_chat", 90 * 60, 0.9f),
    };
    EXPECT_EQ(PromptBuilder::semanticMemoryBlock(dropped, blocksNow), QString());

    const QString userOnly =
        PromptBuilder::semanticMemoryBlock(std::vector<VectorHit>{blocksHit("user_chat", 3 * 3600, 0.31f, "ho un gatto")}, blocksNow);
    EXPECT_TRUE(userOnly.startsWith(QStringLiteral("\n\n🧠 RICORDI RILEVANTI (")));
    EXPECT_TRUE(userOnly.contains(QStringLiteral(":\n- 3h fa: tu hai detto «ho un gatto»\n\nConsiderali se")));
    EXPECT_TRUE(userOnly.endsWith(QStringLiteral("(non commentarli \"ho ricordato che…\").")));
    EXPECT_FALSE(userOnly.contains(QStringLiteral("⛔")));

    // A pet line a day old is kept, keeps the search's order, and brings the warning not to reuse it.
    const QString withPet = PromptBuilder::semanticMemoryBlock(
        std::vector<VectorHit>{blocksHit("food", 2 * 86400, 0.8f, "menu.pdf"), blocksHit("pet_chat", 25 * 3600, 0.5f, "odio i lunedì")},
        blocksNow);
    EXPECT_TRUE(withPet.contains(QStringLiteral("- 2 giorni fa: ho mangiato «menu.pdf»\n- ieri: io ho detto «odio i lunedì»")));
    EXPECT_TRUE(withPet.endsWith(QStringLiteral("\n⛔ Le righe \"io ho detto\" sono TUE frasi di tempo fa: servono a "
                                                "ricordarti cosa hai già detto per NON ridirlo. Non riusarle verbatim, "
                                                "non ricalcarne la struttura — se il tema torna, riformula da capo.")));
}

TEST(PromptBlocks, RelationshipBlockNamesTheTier) {
    const struct {
        int tier;
        const char* name;
    } cases[] = {{0, "ESTRANEO"}, {1, "TOLLERATO"}, {2, "ASSUEFATTO"}, {3, "CONFIDENZIALE"}, {4, "COMPLICE"}, {7, "COMPLICE"}};
    for (const auto& c : cases) {
        const QString block = PromptBuilder::relationshipBlock(c.tier);
        EXPECT_TRUE(block.startsWith(QStringLiteral("\n\n👤 IL TUO RAPPORTO CON QUESTO UTENTE (confidenza: ") +
                                     QString::fromUtf8(c.name) + QStringLiteral(").\n")))
            << c.tier;
    }
    EXPECT_TRUE(PromptBuilder::relationshipBlock(7).contains(
        QStringLiteral("È cambiata la DISTANZA: lunga frequentazione. Dai per scontato")));
}

TEST(PromptBlocks, AffinityTierBoundaries) {
    const std::pair<double, int> cases[] = {{0, 0}, {14.9, 0}, {15, 1}, {34.9, 1}, {35, 2}, {60, 3}, {84.9, 3}, {85, 4}, {100, 4}};
    for (const auto& [affinity, tier] : cases) EXPECT_EQ(PromptBuilder::affinityTier(affinity), tier) << affinity;
}

TEST(PromptBlocks, SmartTruncateCutsAtSentenceClauseOrWord) {
    const struct {
        const char* text;
        int max;
        const char* expected;
    } cases[] = {
        {"Primo. Secondo pezzo lungo", 10, "Primo."},
        {"uno, due tre quattro", 8, "uno"},
        {"abcdefghijk", 5, "abcde…"},
        {"ciao bella gente", 12, "ciao bella…"},
        {"riga \"una\"\nriga due", 19, "riga 'una' riga due"},
        // Characters are what the user sees: an emoji counts once and is never split.
        {"👩‍👩‍👧 famiglia", 3, "👩‍👩‍👧…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PromptBuilder::smartTruncate(QString::fromUtf8(c.text), c.max), QString::fromUtf8(c.expected)) << c.text;
}

TEST(PromptBlocks, StyleSummaryUsesTheFirstThreeInterests) {
    PersonalitySettings p;
    p.personality = QStringLiteral("Cinico.\nMa tenero");
    p.style = QStringLiteral("Secco");
    p.interests = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    EXPECT_EQ(PromptBuilder::styleSummaryIT(p), QStringLiteral("vibe: Cinico. Ma tenero style: Secco likes: a, b, c."));
}

TEST(PromptBlocks, DiaryLosesOnlyItsFirstLevelAvoidSections) {
    const QString diary = QStringLiteral(
        "# Chi sono\nSono Tarbik.\n## Da evitare\n- resta\n\n# Da evitare\n- battute sui lunedì\n## dettagli\n"
        "- anche questo va\n# Come parlo\nSecco.\n  # Da evitare  \n- via\n");
    EXPECT_EQ(PromptBuilder::diaryTextForPrompt(diary),
              QStringLiteral("# Chi sono\nSono Tarbik.\n## Da evitare\n- resta\n\n# Come parlo\nSecco."));
    EXPECT_EQ(PromptBuilder::diaryTextForPrompt(QStringLiteral("\n\n# Chi sono\nio\n")), QStringLiteral("# Chi sono\nio"));
}

TEST(PromptBlocks, AvoidRulesIgnorePlaceholdersAndOneLetterItems) {
    EXPECT_EQ(PromptBuilder::absoluteRulesBlock(QStringLiteral("# Chi sono\nio")), QString());
    EXPECT_EQ(PromptBuilder::absoluteRulesBlock(QStringLiteral("# Da evitare\n- (nessuna)\n- x\n- ( )\n")), QString());
    const QString block = PromptBuilder::absoluteRulesBlock(
        QStringLiteral("# Da evitare\n- (nessuna)\n- dire \"amico\"\n- ok\n# Altro\n- no"));
    EXPECT_EQ(block, QStringLiteral("\n\n⚠️ REGOLE DI STILE ASSOLUTE (priorità sopra qualsiasi \"Come parlo\" del diario): "
                                    "l'utente ha esplicitamente chiesto di NON dire mai più queste cose o usare questo "
                                    "stile:\n  • dire \"amico\"\n  • ok\nSe hai l'impulso di dirle, RIFRASA. Questa lista "
                                    "vince su qualunque inclinazione contraria del tuo diario, anche quando è il diario "
                                    "stesso a suggerirla."));
}

TEST(PromptBlocks, PersonaOpeningFollowsTheDiaryOrThePersonality) {
    PersonalitySettings p;
    p.name = QStringLiteral("Pallino");
    p.personality = QStringLiteral("curioso");
    p.style = QStringLiteral("breve");
    p.interests = {QStringLiteral("rane"), QStringLiteral("tè")};
    PetStats stats(blocksNow);
    stats.hunger = 41.9;
    stats.happiness = 70.2;
    stats.energy = 99.99;
    stats.filesEaten = 12;
    const QString statsLine = QStringLiteral("\n\nStatistiche correnti: fame 41/100, felicità 70/100, energia 99/100, stadio: ") +
                              stats.stageName() + QStringLiteral(", file mangiati: 12.");

    for (const std::optional<QString>& noDiary : {std::optional<QString>(), std::optional<QString>(QString())}) {
        EXPECT_EQ(PromptBuilder::personalityPrefix(p, stats, noDiary),
                  QStringLiteral("Tu sei Pallino, un piccolo essere virtuale sul desktop dell'utente.\n"
                                 "La tua personalità: curioso.\nStile linguistico: breve.\nI tuoi interessi: rane, tè.\n"
                                 "Parli sempre in italiano, in modo breve, naturale, coerente con la tua personalità.") +
                      statsLine);
    }
    const QString diary = QStringLiteral("# Chi sono\nio\n# Da evitare\n- urlare\n");
    EXPECT_EQ(PromptBuilder::personalityPrefix(p, stats, diary),
              QStringLiteral("Tu sei Pallino, un piccolo essere virtuale sul desktop dell'utente.\n\n"
                             "Il tuo diario di personalità (questo definisce chi sei, in Markdown):\n---\n# Chi sono\nio\n---") +
                  PromptBuilder::absoluteRulesBlock(diary) +
                  QStringLiteral("\nParli sempre in italiano, in modo breve, naturale, coerente con il tuo diario.") +
                  statsLine);
}

TEST(HardwareSnapshot, ContextLineListsOnlyWhatHolds) {
    HardwareSnapshot desk;
    desk.cpuPercent = 97.9;
    desk.ramPercent = 70.1;
    desk.sustainedHighCPUSec = 14.7;
    desk.recentlyCollapsed = true;
    EXPECT_EQ(desk.contextLine(), QStringLiteral("CPU 97%, RAM 70%, CPU al 95%+ da 14s, collasso recente per CPU"));

    HardwareSnapshot laptop;
    laptop.cpuPercent = 12;
    laptop.ramPercent = 63;
    laptop.batteryPercent = 80.6;
    laptop.isCharging = true;
    laptop.isPlugged = true;
    laptop.sustainedHighCPUSec = 3.0;
    laptop.recentlyDrank = true;
    EXPECT_EQ(laptop.contextLine(),
              QStringLiteral("CPU 12%, RAM 63%, batteria 80% (in carica), ho appena bevuto perché surriscaldato"));
    laptop.isCharging = false;
    laptop.recentlyDrank = false;
    laptop.sustainedHighCPUSec = 3.5;
    EXPECT_EQ(laptop.contextLine(), QStringLiteral("CPU 12%, RAM 63%, batteria 80% (a corrente), CPU al 95%+ da 3s"));
}

TEST(VectorHit, RelativeAgesAndPromptLine) {
    const std::pair<double, const char*> ages[] = {
        {59, "pochi secondi fa"}, {60, "1 min fa"}, {3599, "59 min fa"}, {3600, "1h fa"}, {86340, "23h fa"},
        {86400, "ieri"}, {172800, "2 giorni fa"}, {7 * 86400, "1 sett fa"}, {35 * 86400, "1 mesi fa"},
        {60 * 86400, "2 mesi fa"}, {-50, "pochi secondi fa"}};
    for (const auto& [seconds, text] : ages) EXPECT_EQ(VectorHit::relativeIT(seconds), QString::fromUtf8(text)) << seconds;

    VectorHit job = blocksHit("worker_job", 120, 1, "slide pronte");
    EXPECT_EQ(job.promptLine(blocksNow), QStringLiteral("2 min fa: ho registrato «slide pronte»"));
    job.ts = blocksNow.addSecs(3600);
    job.kind = QStringLiteral("milestone");
    EXPECT_EQ(job.promptLine(blocksNow), QStringLiteral("pochi secondi fa: è successo «slide pronte»"));
}
