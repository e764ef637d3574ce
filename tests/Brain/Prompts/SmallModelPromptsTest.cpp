#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/Prompts/AppleChatParts.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Platform/Defaults.h"

namespace {

const QDateTime smallPromptNow(QDate(2026, 3, 14), QTime(18, 30), Qt::UTC);

PersonalitySettings smallPromptPet() {
    PersonalitySettings p;
    p.name = QStringLiteral("Tarbo");
    p.personality = QStringLiteral("Un gremlin cinico che finge di non affezionarsi");
    p.style = QStringLiteral("Frasi corte, ironia secca");
    p.interests = {QStringLiteral("cavi"), QStringLiteral("carote"), QStringLiteral("pisolini"), QStringLiteral("nuvole")};
    return p;
}

ChatPromptInput smallPromptInput(const QString& message) {
    ChatPromptInput in;
    in.userMessage = message;
    in.personality = smallPromptPet();
    in.stats = PetStats(smallPromptNow);
    in.tarbikMD = QStringLiteral("# Chi sono\n") + QStringLiteral("Un corpo lunghissimo del diario. ").repeated(40) +
                  QStringLiteral("\n\n# Da evitare\n- dire carissimo\n- le faccine\n");
    in.now = smallPromptNow;
    return in;
}

void smallPromptChat(PetMemory& m, int exchanges) {
    for (int i = 1; i <= exchanges; ++i) {
        m.addChat({smallPromptNow, true, QStringLiteral("domanda %1 ").arg(i) + QStringLiteral("x").repeated(500), std::nullopt}, 300);
        m.addChat({smallPromptNow, false, QStringLiteral("risposta %1 ").arg(i) + QStringLiteral("y ").repeated(300), std::nullopt}, 300);
    }
}

}  // namespace

TEST(AppleChatPartsTest, WindowSettingAndEstimate) {
    QTemporaryDir dir;
    Defaults d(dir.filePath(QStringLiteral("d.json")));
    const QString key = QStringLiteral("apple.contextWindowTokens");
    const std::pair<std::optional<int>, int> cases[] = {
        {std::nullopt, 3096}, {100, 3096}, {70000, 3096}, {8192, 7192}, {2048, 1048}, {65536, 64536}};
    for (const auto& [stored, budget] : cases) {
        if (stored) d.setInt(key, *stored);
        else d.remove(key);
        EXPECT_EQ(PromptBuilder::appleInputBudgetTokens(d), budget) << stored.value_or(-1);
    }
    EXPECT_EQ(AppleIntelligenceBackend::estimateTokens(QStringLiteral("Ciao")), 2);
    EXPECT_EQ(AppleIntelligenceBackend::estimateTokens(QString(7000, QLatin1Char('a'))), 2334);
    EXPECT_EQ(AppleIntelligenceBackend::estimateTokens(QString()), 0);
    // Bytes, not characters: "è" is two.
    EXPECT_EQ(AppleIntelligenceBackend::estimateTokens(QStringLiteral("èèè")), 2);
    EXPECT_EQ(PromptBuilder::appleProtocolText().toUtf8().size(), 2309);
    EXPECT_EQ(AppleIntelligenceBackend::genericInstructions().toUtf8().size(), 538);
}

TEST(AppleChatPartsTest, NewPetFitsWithPersonaRulesAndNoDiaryBody) {
    const auto p = PromptBuilder::appleChatParts(smallPromptInput(QStringLiteral("come va?")), 3096);
    EXPECT_TRUE(p.trimmed.isEmpty());
    EXPECT_LE(p.estimatedTokens, 3096);
    EXPECT_TRUE(p.history.empty());
    EXPECT_EQ(p.userTurn, u"come va?");
    EXPECT_TRUE(p.instructions.startsWith(PromptBuilder::appleProtocolText()));
    for (const char* part : {"Un gremlin cinico", "Frasi corte", "cavi, carote, pisolini", "dire carissimo", "le faccine"})
        EXPECT_TRUE(p.instructions.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(p.instructions.contains(QStringLiteral("corpo lunghissimo")));
    EXPECT_FALSE(p.instructions.contains(QStringLiteral("# Da evitare")));
    EXPECT_FALSE(p.prompt.contains(QStringLiteral("Sei il cervello")));  // no protocol in the one-string form

    const auto q = PromptBuilder::appleChatParts(smallPromptInput(QStringLiteral("quanti abitanti ci sono a Roma?")), 3096);
    EXPECT_TRUE(q.userTurn.startsWith(QStringLiteral("quanti abitanti ci sono a Roma?")));
    EXPECT_TRUE(q.userTurn.endsWith(PromptBuilder::styleBlock(MessageKind::factualClosed)));
}

TEST(AppleChatPartsTest, TrimsHistoryFirstAndRelationshipLast) {
    ChatPromptInput in = smallPromptInput(QStringLiteral("e allora?"));
    smallPromptChat(in.memory, 40);
    in.extraUserContext = QStringLiteral("  allegato importante \n");
    const auto wide = PromptBuilder::appleChatParts(in, 1000000);
    ASSERT_EQ(wide.history.size(), 3u);
    EXPECT_TRUE(wide.history.front().user.startsWith(QStringLiteral("domanda 38")));
    for (const auto& t : wide.history) {
        EXPECT_LE(t.user.size(), 301);
        EXPECT_LE(t.pet.size(), 401);
    }
    EXPECT_TRUE(wide.userTurn.contains(QStringLiteral("CONTESTO ALLEGATO ALLA RICHIESTA:\nallegato importante\n— fine contesto allegato —")));

    const auto tight = PromptBuilder::appleChatParts(in, wide.estimatedTokens - 1);
    EXPECT_EQ(tight.trimmed.value(0), u"conversazioni → 1");
    EXPECT_EQ(tight.history.size(), 1u);
    EXPECT_TRUE(tight.instructions.contains(QStringLiteral("Un gremlin cinico")));

    in.calendarSnapshot = QStringLiteral("- domani: dentista");
    in.realWorldContext = QStringLiteral("\n\nFuori piove.");
    in.affinityTier = 3;
    const auto none = PromptBuilder::appleChatParts(in, 10);
    EXPECT_EQ(none.trimmed, (QStringList{QStringLiteral("conversazioni → 1"), QStringLiteral("conversazioni → 0"),
                                         QStringLiteral("agenda"), QStringLiteral("mondo reale"), QStringLiteral("rapporto")}));
    EXPECT_GT(none.estimatedTokens, 10);
    EXPECT_TRUE(none.history.empty());
    EXPECT_TRUE(none.prompt.contains(QStringLiteral("L'utente ti ha appena scritto: \"e allora?\"")));
    EXPECT_TRUE(none.instructions.contains(QStringLiteral("dire carissimo")));
}

TEST(AppleChatPartsTest, HistorySkipsRepliesThatCleanToNothingAndLoneMessages) {
    PetMemory m;
    m.addChat({smallPromptNow, true, QStringLiteral("primo"), std::nullopt}, 300);
    m.addChat({smallPromptNow, false, QStringLiteral("   \n# Titolo\n---\n"), std::nullopt}, 300);
    m.addChat({smallPromptNow, true, QStringLiteral("secondo"), std::nullopt}, 300);
    m.addChat({smallPromptNow, false, QStringLiteral("ok.\n\n📔 annotato nel diario (Da evitare)"), std::nullopt}, 300);
    m.addChat({smallPromptNow, true, QStringLiteral("terzo, senza risposta"), std::nullopt}, 300);
    const auto turns = PromptBuilder::appleHistoryTurns(m.chat, 3);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0], (PromptBuilder::AppleChatTurn{QStringLiteral("secondo"), QStringLiteral("ok.")}));
    EXPECT_TRUE(PromptBuilder::appleHistoryTurns(m.chat, 0).empty());
}

TEST(AppleBackendTest, NotInThisBuildAndNeverAnswers) {
    AppleIntelligenceBackend backend;
    EXPECT_FALSE(backend.isReady());
    EXPECT_TRUE(backend.isLocal());
    EXPECT_EQ(AppleIntelligenceBackend::availability().reason(), AppleBrainAvailability::Reason::notInBuild);
    EXPECT_FALSE(QCoro::waitFor(backend.generate(QStringLiteral("ciao"))).has_value());
}

TEST(SpontaneousPromptTest, FormsByTier) {
    const PersonalitySettings p = smallPromptPet();
    const PetStats stats(smallPromptNow);
    const PetMemory memory;
    const auto make = [&](std::optional<LocalModelTier> tier, SpontaneousKind kind,
                          std::optional<EnglishPersonalitySettings> en = std::nullopt) {
        return PromptBuilder::spontaneousPrompt(kind, p, stats, memory, std::nullopt, tier, en, QStringLiteral("restless"),
                                                smallPromptNow);
    };
    const QString full = make(std::nullopt, SpontaneousKind::desire);
    EXPECT_TRUE(full.contains(QStringLiteral("ANTI-FOTOCOPIA")));
    EXPECT_TRUE(full.startsWith(QStringLiteral("Tu sei Tarbo")));
    for (auto tier : {LocalModelTier::small, LocalModelTier::medium}) {
        const QString s = make(tier, SpontaneousKind::desire);
        EXPECT_FALSE(s.contains(QStringLiteral("ANTI-FOTOCOPIA")));
        EXPECT_TRUE(s.contains(QStringLiteral("Non cominciare con «Vorrei che»")));
        EXPECT_TRUE(s.contains(QStringLiteral("\nUmore: restless.\n\n")));
    }
    EXPECT_TRUE(make(LocalModelTier::small, SpontaneousKind::desire).contains(QStringLiteral("Tua identità: vibe: ")));
    EXPECT_TRUE(make(LocalModelTier::medium, SpontaneousKind::observation)
                    .contains(QStringLiteral("sul desktop Linux dell'utente.\nPersonalità: Un gremlin cinico")));
    EXPECT_TRUE(make(LocalModelTier::medium, SpontaneousKind::observation).contains(QStringLiteral("Interessi: cavi, carote, pisolini\n")));

    EXPECT_EQ(make(LocalModelTier::tiny, SpontaneousKind::tiredComment),
              QStringLiteral("You are Tarbo, a tiny virtual pet on the user's desktop.\nMood right now: restless.\nReply in "
                             "English (your italian brain is too small for this body), lowercase, finish your "
                             "thought.\n\nTask: Express that you're tired. Max 10 English words."));
    EnglishPersonalitySettings onlyStyle;
    onlyStyle.style = QStringLiteral("dry");
    onlyStyle.personality = QString();
    EXPECT_TRUE(make(LocalModelTier::tiny, SpontaneousKind::greeting, onlyStyle)
                    .contains(QStringLiteral("desktop.\nIdentity — style: dry. Mood right now: restless.")));
}

TEST(SpontaneousPromptTest, SharedMemoryKeepsTheLastFourMeals) {
    PetMemory memory;
    const PetStats stats(smallPromptNow);
    const auto prompt = [&] {
        return PromptBuilder::spontaneousPrompt(SpontaneousKind::sharedMemory, smallPromptPet(), stats, memory, std::nullopt,
                                                LocalModelTier::medium, std::nullopt, QStringLiteral("chill"), smallPromptNow);
    };
    EXPECT_TRUE(prompt().endsWith(QStringLiteral("(poco materiale: ripiega su un dettaglio qualunque della vostra storia)")));
    for (int i = 1; i <= 10; ++i)
        memory.addFood({smallPromptNow.addSecs(-60 * i), QStringLiteral("file%1.txt").arg(i), QStringLiteral("x"), true}, 200);
    const QString p = prompt();
    EXPECT_EQ(p.count(QStringLiteral("ho mangiato")), 4);
}

TEST(SmallModelPromptsTest, TinyEnglishSystem) {
    EXPECT_EQ(PromptBuilder::tinyEnglishSystem(QStringLiteral("Tarbo"), std::nullopt, QStringLiteral("chill")),
              QStringLiteral("You are Tarbo, a tiny ~500M-parameter virtual pet on the user's Linux desktop.\nYou KNOW your "
                             "brain is tiny and you never hide it — how you feel about that is up to you.\nMood right now: "
                             "chill.\nReply in English (your italian brain is too small for this body),\nlowercase, 1–3 "
                             "short sentences (~30–60 words MAX), finish your thought!\nNo markdown, no \"as an AI\", no "
                             "\"as a model\"."));
    EnglishPersonalitySettings en;
    en.personality = QStringLiteral("a grumpy gremlin");
    en.interests = QStringList{QStringLiteral("wires"), QStringLiteral("carrots"), QStringLiteral("naps"), QStringLiteral("clouds")};
    EXPECT_TRUE(PromptBuilder::tinyEnglishSystem(QStringLiteral("Tarbo"), en, QStringLiteral("sad"))
                    .contains(QStringLiteral("\nIdentity: vibe: a grumpy gremlin. likes: wires, carrots, naps.\nMood right now: sad.")));
}

TEST(SmallModelPromptsTest, EvolutionPromptAgeStatsAndTrash) {
    PetStats stats(smallPromptNow);
    const PetMemory memory;
    const QString diary = QStringLiteral("# Chi sono\nio\n\n# Da evitare\n- dire carissimo\n");
    const std::pair<int, const char*> ages[] = {{86400, "- Età: 1 giorno di"}, {30 * 3600, "- Età: 1 giorno di"},
                                                {2 * 3600, "- Età: 0 giorni di"}, {3 * 86400, "- Età: 3 giorni di"}};
    for (const auto& [secs, expected] : ages) {
        stats.bornAt = smallPromptNow.addSecs(-secs);
        const QString p = PromptBuilder::evolutionDeltaPrompt(diary, smallPromptPet(), memory, stats, std::nullopt, smallPromptNow);
        EXPECT_TRUE(p.contains(QString::fromUtf8(expected))) << secs;
        EXPECT_TRUE(p.contains(QStringLiteral("- Ultima evoluzione: mai")));
    }
    const QString bare = PromptBuilder::evolutionDeltaPrompt(diary, smallPromptPet(), memory, std::nullopt, std::nullopt, smallPromptNow);
    EXPECT_FALSE(bare.contains(QStringLiteral("STATO ATTUALE")));
    EXPECT_FALSE(bare.contains(QStringLiteral("CESTINO")));
    EXPECT_TRUE(bare.contains(QStringLiteral("===INIZIO_DA_EVITARE===\n- dire carissimo\n===FINE_DA_EVITARE===")));
    EXPECT_TRUE(bare.contains(QStringLiteral("===INIZIO_INTERAZIONI===\n(nessuna ancora)\n===FINE_INTERAZIONI===")));
    EXPECT_TRUE(bare.contains(QStringLiteral("===INIZIO_DIARIO===")));  // the zero brain's cue
    EXPECT_TRUE(bare.endsWith(QStringLiteral("- personality: Un gremlin cinico che finge di non affezionarsi\n- style: Frasi corte, ironia secca")));
    const QString emptyTrash = PromptBuilder::evolutionDeltaPrompt(diary, smallPromptPet(), memory, std::nullopt, QString(), smallPromptNow);
    EXPECT_TRUE(emptyTrash.contains(QStringLiteral("è materiale prezioso per dedurre che tipo è): \nUsa questa info SOLO")));
}

TEST(SmallModelPromptsTest, CompactDiaryAndSyncPrompt) {
    QStringList learnt, dreams;
    for (int i = 1; i <= 20; ++i) learnt << QStringLiteral("- imparato %1").arg(i);
    for (int i = 1; i <= 8; ++i) dreams << QStringLiteral("- sogno %1").arg(i);
    const QString diary = QStringLiteral("preambolo\n# Come ci trattiamo\n- nota\n\n# Chi sono\n  io  \n\n# Cosa ho imparato\n") +
                          learnt.join(QLatin1Char('\n')) + QStringLiteral("\n# Cosa sogno\n") + dreams.join(QLatin1Char('\n'));
    const QString k = PromptBuilder::compactDiaryForSync(diary);
    EXPECT_EQ(k, QStringLiteral("# Chi sono\nio\n\n# Cosa ho imparato\n") + learnt.mid(12).join(QLatin1Char('\n')) +
                     QStringLiteral("\n\n# Cosa sogno\n") + dreams.mid(5).join(QLatin1Char('\n')));
    PersonalitySettings p = smallPromptPet();
    p.talkativeness = 0.7;
    EXPECT_TRUE(PromptBuilder::personalitySyncPromptCompact(QStringLiteral("Tarbo"), k, p).endsWith(QStringLiteral("ora è 0.70; spostalo di poco>")));
}
