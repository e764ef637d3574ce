#include <gtest/gtest.h>

#include <QStringList>

#include "Brain/Cleanup/ReplyCleanup.h"

namespace {

struct CleanupCase {
    const char* name;
    QString input;
    std::optional<QString> expected;
};

void PrintTo(const CleanupCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class LightCleanup : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(LightCleanup, TrimsAndUnquotesOnce) {
    EXPECT_EQ(cleanupLLMResponse(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightCleanup,
    ::testing::Values(
        CleanupCase{"straight", QStringLiteral("  \"Ciao\"  "), QStringLiteral("Ciao")},
        CleanupCase{"curly", QStringLiteral("“Ciao”"), QStringLiteral("Ciao")},
        CleanupCase{"innerSpacesStay", QStringLiteral("\" ciao \""), QStringLiteral(" ciao ")},
        CleanupCase{"mismatchedQuotes", QStringLiteral("\"Ciao”"), QStringLiteral("\"Ciao”")},
        CleanupCase{"onlyOnePair", QStringLiteral("\"\"doppio\"\""), QStringLiteral("\"doppio\"")},
        CleanupCase{"loneQuote", QStringLiteral("\""), std::nullopt},
        CleanupCase{"emptyQuotes", QStringLiteral("\"\""), std::nullopt},
        CleanupCase{"blank", QStringLiteral("   "), std::nullopt},
        CleanupCase{"lineBreaks", QStringLiteral("\n\tciao\n"), QStringLiteral("ciao")}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

QString diaryRecital() {
    const QString head = QStringLiteral(
        "📝 Diario del Tarbik\n"
        "\n"
        "*   Sezione: I miei interessi\n"
        "*   Riga: \"Palermo è una città che mi incuriosisce.\"\n"
        "\n"
        "Nota: Ho scritto questa riga perché l'utente ha chiesto di scrivere sul mio diario.");
    // The second recital stops right after the note's first sentence.
    return head + QStringLiteral(" Spero che vada bene.\n\n") + head;
}

}  // namespace

class LocalCleanup : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(LocalCleanup, LeavesOnlyWhatIsWorthSaying) {
    EXPECT_EQ(cleanupLocalModelResponse(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalCleanup,
    ::testing::Values(
        CleanupCase{"diaryRecital", diaryRecital(), std::nullopt},
        CleanupCase{"echoedLabels",
                    QStringLiteral("**I miei interessi:**\n\nNote dettate dal mio umano.\n\n**La mia riga:**\n\n"
                                   "Palermo è una città italiana con circa 650.000 abitanti."),
                    QStringLiteral("Palermo è una città italiana con circa 650.000 abitanti.")},
        CleanupCase{"heading",
                    QStringLiteral("# Cosa sogno\n\nUna macchina per stampare solo la parte posteriore della mia immagine."),
                    QStringLiteral("Una macchina per stampare solo la parte posteriore della mia immagine.")},
        CleanupCase{"reasoningHeaders",
                    QStringLiteral("📜 Riassunto delle risposte precedenti:\n\n* Domanda su Palermo-Roma\n\n🌟 Ecco la risposta:\n\n"
                                   "A Palermo prova una trattoria del centro, non so dirti quale: non invento."),
                    QStringLiteral("Domanda su Palermo-Roma\n\nA Palermo prova una trattoria del centro, non so dirti quale: "
                                   "non invento.")},
        CleanupCase{"noteInsideText",
                    QStringLiteral("Racconto poco e osservo molto.\n\nIl tuo desktop, per dire, è un documentario sul "
                                   "disordine. Nota bene: non è un complimento."),
                    QStringLiteral("Racconto poco e osservo molto.\n\nIl tuo desktop, per dire, è un documentario sul "
                                   "disordine. Nota bene: non è un complimento.")},
        CleanupCase{"noteNotAboutDiary", QStringLiteral("Nota: le carote crude si conservano meglio al buio."),
                    QStringLiteral("Nota: le carote crude si conservano meglio al buio.")},
        CleanupCase{"fenceKeepsItsLines", QStringLiteral("Ecco:\n```html\n<p>ciao</p>\n```\nFatto."),
                    QStringLiteral("Ecco:\n<p>ciao</p>\nFatto.")},
        CleanupCase{"jsonFence", QStringLiteral("```json\n{\"kind\": \"silenzio\", \"motivo\": \"niente\"}\n```"),
                    QStringLiteral("{\"kind\": \"silenzio\", \"motivo\": \"niente\"}")},
        CleanupCase{"unclosedFenceKeepsIndent", QStringLiteral("Codice:\n```\n    # non un titolo\n---"),
                    QStringLiteral("Codice:\n    # non un titolo\n---")},
        CleanupCase{"shortLabelLikeWord", QStringLiteral("Io."), QStringLiteral("Io.")},
        CleanupCase{"hashWithoutSpace", QStringLiteral("#1 in classifica, ovvio."), QStringLiteral("#1 in classifica, ovvio.")},
        CleanupCase{"bullets", QStringLiteral("Tre cose:\n* carote\n* silenzio\n* carote di nuovo"),
                    QStringLiteral("Tre cose:\ncarote\nsilenzio\ncarote di nuovo")},
        CleanupCase{"stutter", QStringLiteral("Sì.\nSì.\nSì.\nE poi basta."), QStringLiteral("Sì.\nE poi basta.")},
        CleanupCase{"onlyDecoration", QStringLiteral("   \n# Titolo\n---\n"), std::nullopt},
        CleanupCase{"diaryConfirmation", QStringLiteral("Certo, l'ho annotato.\n\n📔 annotato nel diario (Da evitare)"),
                    QStringLiteral("Certo, l'ho annotato.")},
        CleanupCase{"cutAtFirstRepetition", QStringLiteral("Uno  due.\n\nuno due.\n\nTre, diverso."), QStringLiteral("Uno  due.")},
        CleanupCase{"boldMarkers", QStringLiteral("Sono **molto** serio, ** davvero."), QStringLiteral("Sono molto serio,  davvero.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapReplyForMemory, CutsAfterASentenceWhenOnePassesHalfTheLimit) {
    QStringList sentences;
    for (int i = 1; i <= 40; ++i) sentences << QStringLiteral("Frase numero %1 che allunga il brodo.").arg(i);
    const QString capped = capReplyForMemory(sentences.join(u' '), 700);
    EXPECT_LE(capped.size(), 700);
    EXPECT_GT(capped.size(), 600);
    EXPECT_TRUE(capped.endsWith(u'.'));
}

TEST(CapReplyForMemory, ShortTextIsReturnedTrimmed) {
    EXPECT_EQ(capReplyForMemory(QStringLiteral("corta."), 6), QStringLiteral("corta."));
    EXPECT_EQ(capReplyForMemory(QStringLiteral("  corta.\n"), 100), QStringLiteral("corta."));
}

TEST(CapReplyForMemory, WithoutSentenceEndCutsAtLastSpace) {
    QString text;
    while (text.size() < 1000) text += QStringLiteral("parola ");
    text.truncate(1000);
    const QString capped = capReplyForMemory(text, 700);
    const QString cut = text.left(700);
    EXPECT_EQ(capped, cut.left(cut.lastIndexOf(u' ')) + QStringLiteral("…"));
}

TEST(CapReplyForMemory, SentenceEndTooEarlyFallsBackToTheSpace) {
    // The only full stop sits before half the limit, so the cut happens at the last space instead.
    EXPECT_EQ(capReplyForMemory(QStringLiteral("Ok. poi tante altre parole qui"), 20), QStringLiteral("Ok. poi tante altre…"));
    EXPECT_EQ(capReplyForMemory(QStringLiteral("abcdefghijkl"), 5), QStringLiteral("abcde…"));
}

TEST(CapReplyForMemory, CountsUserPerceivedCharacters) {
    // Each flag is one character made of four UTF-16 units: ten of them fit a cap of ten.
    QString flags;
    for (int i = 0; i < 10; ++i) flags += QStringLiteral("🇮🇹");
    EXPECT_EQ(capReplyForMemory(flags, 10), flags);
    EXPECT_EQ(capReplyForMemory(flags + QStringLiteral("🇮🇹"), 10), flags + QStringLiteral("…"));
}
