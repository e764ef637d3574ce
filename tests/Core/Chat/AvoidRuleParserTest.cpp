#include <gtest/gtest.h>

#include "Core/Chat/AvoidRuleCommands.h"
#include "Core/Chat/ClipboardHistoryChat.h"
#include "Storage/TarbikMDStore.h"
#include "support/WorldFakes.h"

namespace {

using AvoidRuleParser::Removal;

TEST(AvoidRuleParser, StyleRules) {
    const std::vector<std::pair<const char*, const char*>> found = {
        {"evita le risposte lunghe", "risposte lunghe"},
        {"evita le rispsote lunghe", "risposte lunghe"},
        {"rispondi più brevemente", "risposte lunghe"},
        {"evita di dare risposte lunghe", "risposte lunghe"},
        {"devi rispondere in modo un po' più breve", "risposte lunghe"},
        {"vorrei che tu rispondessi con risposte brevi", "risposte lunghe"},
        {"rispondi ancora più brevemente. stolto", "risposte lunghe"},
        {"basta con i muri di testo", "risposte lunghe"},
        {"d'ora in poi rispondi più breve", "risposte lunghe"},
        {"d’ora in poi rispondi più breve", "risposte lunghe"},
        {"da ora in poi rispondi più breve", "risposte lunghe"},
        {"d'ora in poi sii più sintetico", "risposte lunghe"},
        {"niente più emoji", "emoji"},
        {"meno emoji", "emoji"},
        {"evita gli elenchi puntati", "elenchi puntati"},
        {"basta prediche", "prediche"},
        {"evita le ripetizioni", "ripetizioni"},
        {"niente preamboli", "preamboli"},
        {"evita i paroloni", "paroloni"},
    };
    for (const auto& [text, rule] : found)
        EXPECT_EQ(AvoidRuleParser::parseStyleRule(QString::fromUtf8(text)), QString::fromUtf8(rule)) << text;
    for (const char* text : {"evita il traffico", "basta col lavoro", "evita di svegliarmi domani", "niente scuse",
                             "meno male che ci sei", "perché eviti le risposte lunghe?", "non evitare le risposte lunghe",
                             "scrivi un riassunto breve del file", "scrivimi una poesia breve",
                             "mi hanno detto al lavoro di evitare le risposte lunghe nelle mail"})
        EXPECT_EQ(AvoidRuleParser::parseStyleRule(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(AvoidRuleParser, TyposWithinOneEdit) {
    EXPECT_TRUE(AvoidRuleParser::withinOneEdit("rispsote", "risposte"));
    EXPECT_TRUE(AvoidRuleParser::withinOneEdit("emoij", "emoji"));
    EXPECT_TRUE(AvoidRuleParser::withinOneEdit("casa", "cosa"));
    EXPECT_TRUE(AvoidRuleParser::withinOneEdit("lunghe", "lunghee"));
    EXPECT_FALSE(AvoidRuleParser::withinOneEdit("risorse", "risposte"));
    EXPECT_EQ(AvoidRuleParser::correctingTypos("rispsote lunghe"), "risposte lunghe");
    EXPECT_EQ(AvoidRuleParser::correctingTypos("traffico intenso"), "traffico intenso");
}

TEST(AvoidRuleParser, ListRequests) {
    for (const char* text : {"che regole hai?", "che regole ti ho dato?", "quali sono le tue regole", "elencami le regole",
                             "cosa devi evitare?", "mostrami le tue regole", "lista delle regole"})
        EXPECT_TRUE(AvoidRuleParser::isListRequest(QString::fromUtf8(text))) << text;
    for (const char* text : {"dimentica la regola 2", "dimentica tutto", "che ore sono?",
                             "quali sono le tue regole di vita, filosoficamente parlando, secondo te?"})
        EXPECT_FALSE(AvoidRuleParser::isListRequest(QString::fromUtf8(text))) << text;
}

TEST(AvoidRuleParser, Removals) {
    const std::vector<std::pair<const char*, std::optional<Removal>>> cases = {
        {"dimentica la regola 2", Removal::byIndex(2)},
        {"togli la regola numero 3", Removal::byIndex(3)},
        {"cancella la regola n. 1", Removal::byIndex(1)},
        {"la regola 4 non vale più", Removal::byIndex(4)},
        {"dimentica la regola sulle carote", Removal::bySubject("carote")},
        {"togli la regola su carissimo", Removal::bySubject("carissimo")},
        {"elimina la regola che riguarda le emoji", Removal::bySubject("le emoji")},
        {"togli la regola «tesoro»", Removal::bySubject("tesoro")},
        {"puoi ridire carissimo", Removal::softly("carissimo")},
        {"ora puoi tornare a dire carissimo", Removal::softly("carissimo")},
        {"dimentica tutto", std::nullopt},
        {"dimentica tutto quello che sai", std::nullopt},
        {"cancella tutta la memoria", std::nullopt},
        {"ricomincia da capo", std::nullopt},
        {"dimentica tutte le regole", std::nullopt},
        {"che regole hai?", std::nullopt},
        {"dimentica quello che ti ho detto ieri sul lavoro", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AvoidRuleParser::parseRemoval(QString::fromUtf8(text)), expected) << text;
}

TEST(AvoidRuleParser, ResolveFindsTheRuleMeant) {
    const QStringList rules = {"non usare \"carissimo\"", "risposte lunghe", "non usare \"awww 💛\"",
                               "Non usare la parola \"carote\"."};
    EXPECT_EQ(AvoidRuleParser::resolve("carissimo", rules), 0);
    EXPECT_EQ(AvoidRuleParser::resolve("risposte lunghe", rules), 1);
    EXPECT_EQ(AvoidRuleParser::resolve("carote", rules), 3);
    EXPECT_EQ(AvoidRuleParser::resolve("risposte lunghissime", rules), std::nullopt);
    EXPECT_EQ(AvoidRuleParser::resolve("funghi", rules), std::nullopt);
    EXPECT_EQ(AvoidRuleParser::resolve("carote", {}), std::nullopt);
}

struct AvoidCommands : ::testing::Test {
    WorldHarness h;
    AvoidCommands() { w().tarbikMD = QStringLiteral("# Chi sono\nUn coniglietto.\n\n# Da evitare\n"); }
    World& w() { return h.world(); }
    QString say(const QString& text) {
        EXPECT_TRUE(w().tryQuickAction(text, text.toLower())) << text.toStdString();
        return w().memory.chat.back().text;
    }
    QStringList rules() { return TarbikMDStore::parseAvoidList(w().tarbikMD); }
};

TEST_F(AvoidCommands, AddListAndRemoveRules) {
    EXPECT_EQ(say("che regole hai?"), "non mi hai ancora dato nessuna regola. quando ne vuoi una, dimmela così: "
                                      "«evita le risposte lunghe», «non dire più carissimo».");
    EXPECT_EQ(say("dimentica la regola 1"), "non ho regole da togliere: la lista «Da evitare» è vuota.");
    EXPECT_EQ(say("non dire più carissimo"), "ok, non userò più \"carissimo\". l'ho aggiunto al diario.");
    EXPECT_EQ(say("evita la parola amico"), "ok, non userò più \"amico\". l'ho aggiunto al diario.");
    EXPECT_EQ(say("evita le risposte lunghe"), "ok: niente più risposte lunghe. l'ho scritto nel diario, sezione «Da evitare».");
    const QString diary = w().tarbikMD;
    EXPECT_EQ(say("evita le risposte lunghe"), "\"risposte lunghe\" è già nella mia lista di cose da evitare 📝");
    EXPECT_EQ(w().tarbikMD, diary);
    EXPECT_EQ(rules(), (QStringList{"carissimo", "amico", "risposte lunghe"}));
    EXPECT_EQ(w().pet.stats.tarbikMDUpdates, 3);

    EXPECT_EQ(say("che regole hai?"), "le regole che mi hai dato (diario, sezione «Da evitare»):\n1. carissimo\n2. amico\n"
                                      "3. risposte lunghe\nper toglierne una: «dimentica la regola 2».");
    EXPECT_NEAR(w().pet.bubble->duration, 6 + 1.2 * 3, 1e-9);
    EXPECT_EQ(say("dimentica la regola 7"), "ho 3 regole: la numero 7 non esiste. chiedimi «che regole hai?».");
    EXPECT_EQ(say("dimentica la regola 0"), "ho 3 regole: la numero 0 non esiste. chiedimi «che regole hai?».");
    EXPECT_EQ(say("togli la regola su ciao"), "non trovo nessuna regola su \"ciao\". chiedimi «che regole hai?» e dimmi il numero.");
    EXPECT_EQ(say("puoi ridire carissimo"), "tolta la regola 1: \"carissimo\". ne restano 2.");
    EXPECT_EQ(say("dimentica la regola 2"), "tolta la regola 2: \"risposte lunghe\". ne resta 1.");
    EXPECT_EQ(say("togli la regola su amico"), "tolta la regola 1: \"amico\". la lista è vuota.");
    EXPECT_TRUE(rules().isEmpty());
}

TEST_F(AvoidCommands, ASoftPermissionThatNamesNoRuleIsNotACommand) {
    say("non dire più carissimo");
    const size_t before = w().memory.chat.size();
    w().tryQuickAction("puoi ridire ciao", "puoi ridire ciao");
    for (size_t i = before; i < w().memory.chat.size(); ++i)
        EXPECT_FALSE(w().memory.chat[i].text.startsWith("tolta la regola"));
    EXPECT_EQ(rules(), QStringList{"carissimo"});
}

TEST_F(AvoidCommands, PhraseRecogniser) {
    const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
        {"non dire più carissimo", "carissimo"},
        {"Non chiamarmi più Capo!", "Capo"},
        {"smettila di dire tesoro ogni volta", "tesoro"},
        {"ti ho detto di non usare la parola bestie", "bestie"},
        {"mi hai chiamato di nuovo piccolo!", "piccolo"},
        {"non dire x", std::nullopt},
        {"ciao", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AvoidRuleCommands::tryParseAvoidRule(QString::fromUtf8(text), QString()), expected) << text;
}

}  // namespace

namespace {

TEST(ClipboardHistoryRequest, WhichSentencesAskForIt) {
    for (const char* text : {"mostrami gli appunti", "fammi vedere gli appunti", "clipboard?", "appunti recenti",
                             "storia degli appunti", "cosa ho copiato"})
        EXPECT_TRUE(ClipboardHistoryChat::isClipboardHistoryIntent(QString::fromUtf8(text))) << text;
    for (const char* text : {"appunti", "copia negli appunti"})
        EXPECT_FALSE(ClipboardHistoryChat::isClipboardHistoryIntent(QString::fromUtf8(text))) << text;
}

TEST(ClipboardHistoryRequest, ThePickerOpensEvenWhenEmptyAndOnlyWhenThereIsOne) {
    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    EXPECT_FALSE(ClipboardHistoryChat::openClipboardPicker(w));  // no picker in this shell: nothing claimed
    EXPECT_FALSE(w.pet.bubble);
    int opened = 0;
    ClipboardHistoryChat::setPickerOpener([&] { return ++opened, true; });
    EXPECT_TRUE(ClipboardHistoryChat::openClipboardPicker(w));
    EXPECT_EQ(w.pet.bubble->text, "non ho ancora appunti in memoria");
    w.clipboard.clipboardHistory.push_back(ClipboardEntry{"ciao", QDateTime::currentDateTimeUtc()});
    w.pet.bubble.reset();
    EXPECT_TRUE(ClipboardHistoryChat::openClipboardPicker(w));
    EXPECT_EQ(w.pet.bubble->text, "ecco i tuoi ultimi appunti, clicca quale vuoi");
    EXPECT_EQ(h.voice->spoken.back(), "ecco i tuoi appunti");
    EXPECT_EQ(opened, 2);
    ClipboardHistoryChat::setPickerOpener({});
}

// A text put back from the history is named whole while it is short, else cut to 25 characters
// and "…"; a character is what the user sees, so an emoji or an accented letter is never split.
TEST(ClipboardHistoryRequest, APasteIsConfirmedWithItsTextAndAloud) {
    const QString e = QStringLiteral("👩‍💻");  // one character of five code units
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"", ""},
        {QString(28, 'a'), QString(28, 'a')},
        {QString(29, 'a'), QString(25, 'a') + "…"},
        {QString(24, 'a') + e + "bbbb", QString(24, 'a') + e + "…"},
        {e.repeated(28), e.repeated(28)},
        {QString("è").repeated(30), QString("è").repeated(25) + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardHistoryChat::pastedPreview(c.text), c.shown) << c.text.toStdString();

    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    ClipboardHistoryChat::confirmPaste(w, "riunione spostata a giovedì alle 15:30 in sala B");
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "incollato: \"riunione spostata a giove…\"");
    EXPECT_EQ(w.pet.bubble->duration, 3.0);
    EXPECT_EQ(h.voice->spoken, QStringList{"incollato negli appunti"});
    h.voice->on = false;
    ClipboardHistoryChat::confirmPaste(w, "breve");
    EXPECT_EQ(w.pet.bubble->text, "incollato: \"breve\"");
    EXPECT_EQ(h.voice->spoken.size(), 1);
}

}  // namespace
