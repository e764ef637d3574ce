/*
 * Runs RiveBrain over small scripts written inside each test. A message is normalized and matched
 * against the triggers of the current topic; the match then tries its conditions, its responses
 * and its redirect, and tags in the chosen text are processed last. The current topic and the last
 * matched trigger live in the engine, so the order of ask() calls within a test matters.
 */
#include <gtest/gtest.h>

#include "Brain/ZeroBrain/RiveBrain.h"
#include "Brain/ZeroBrain/ZeroRecentReplies.h"
#include "support/ScriptedRandom.h"

namespace {

// An engine over a fixture text, with its own reply memory so tests never share state.
struct Engine {
    // The loader captures the text by value, so it still has it when the engine loads after the
    // constructor has returned.
    explicit Engine(const QString& text, std::deque<double> randoms = {})
        : picker(std::make_unique<ScriptedRandom>(std::move(randoms), 0.0)),
          brain([text]() -> std::optional<QString> { return text; }, &picker) {}
    std::optional<QString> ask(const QString& message, const RiveVars& vars = {}) {
        return brain.reply(message, vars);
    }
    // Declared before the brain, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the pointer stays valid for the brain's whole life.
    ZeroRecentReplies picker;
    RiveBrain brain;
};

}  // namespace

TEST(RiveBrain, TopicsHoldUntilATagMovesThem) {
    Engine e(
        "+ ti piacciono le fragole\n- {topic=fragole_duel} Ah sì?\n"
        "+ le fragole ti piacciono\n@ ti piacciono le fragole\n"
        "+ ciao\n- ciao a te\n"
        "> topic fragole_duel\n+ *\n- Le fragole vincono. {topic=random}\n<\n");
    // The tag both moves the topic and disappears from the reply, together with the space beside
    // it.
    EXPECT_EQ(e.ask("Ti piacciono le fragole?"), QString("Ah sì?"));
    EXPECT_EQ(e.brain.currentTopic(), "fragole_duel");
    EXPECT_EQ(e.ask("io adoro le carote"), QString("Le fragole vincono."));
    EXPECT_EQ(e.brain.currentTopic(), "random");
    // A redirect reaches the answer and keeps the trigger the message matched.
    auto viaRedirect = e.brain.replyWithTrigger("le fragole ti piacciono?", {});
    ASSERT_TRUE(viaRedirect);
    EXPECT_EQ(viaRedirect->text, "Ah sì?");
    EXPECT_EQ(viaRedirect->trigger, "le fragole ti piacciono");
    EXPECT_EQ(e.brain.lastMatchedTrigger(), QString("le fragole ti piacciono"));

    // No fall back to "random" while another topic is current, and the topic stays.
    Engine closed("+ ciao\n- ciao a te\n+ entra\n- {topic=chiuso}ok\n> topic chiuso\n+ esci\n- bye\n<\n");
    EXPECT_EQ(closed.ask("entra"), QString("ok"));
    EXPECT_EQ(closed.ask("ciao"), std::nullopt);
    // A message without a match clears the trigger remembered from "entra"; it does not keep the
    // last success.
    EXPECT_EQ(closed.brain.lastMatchedTrigger(), std::nullopt);
    EXPECT_EQ(closed.brain.currentTopic(), "chiuso");
    // Punctuation alone normalizes to an empty message, which gets no answer.
    EXPECT_EQ(closed.ask("?!"), std::nullopt);
}

TEST(RiveBrain, ConditionsThenResponsesThenRedirect) {
    Engine e(
        "+ come stai\n* <get mood> == GIOCOSO => pieno di energia\n* <get mood> != triste => bene\n- così così\n"
        "+ dimmi\n* <get affinity> >= 5 => caro\n@ come stai\n"
        "+ vuoto\n* <get mood> == x => mai\n");
    // The first condition that holds wins, in file order. "giocoso" satisfies both lines and takes
    // the upper one, "sereno" only passes the second, and "triste" fails both and falls to the
    // plain response.
    EXPECT_EQ(e.ask("come stai", {{"mood", "giocoso"}}), QString("pieno di energia"));
    EXPECT_EQ(e.ask("come stai", {{"mood", "sereno"}}), QString("bene"));
    EXPECT_EQ(e.ask("come stai", {{"mood", "triste"}}), QString("così così"));
    EXPECT_EQ(e.ask("dimmi", {{"affinity", "6"}}), QString("caro"));
    // 2 >= 5 fails and there is no response, so the redirect runs with the same variables and
    // "come stai" answers for the mood "triste".
    EXPECT_EQ(e.ask("dimmi", {{"affinity", "2"}, {"mood", "triste"}}), QString("così così"));
    EXPECT_EQ(e.brain.lastMatchedTrigger(), QString("dimmi"));
    // A matching trigger with nothing to say ends the search: later triggers are not tried.
    EXPECT_EQ(e.ask("vuoto"), std::nullopt);
    EXPECT_EQ(e.brain.lastMatchedTrigger(), std::nullopt);
}

TEST(RiveBrain, ComparesNumbersAndTextsInConditions) {
    struct Case { QString value; QString op; QString right; bool holds; };
    // Two numbers compare by value, so "10" equals "10.0". Otherwise == and != compare text
    // without regard to case, and an ordering operator is false, as in "6" > "ciao".
    const std::vector<Case> cases = {
        {"6", ">=", "5", true},     {"6", ">", "ciao", false}, {"10", "==", "10.0", true},
        {"giocoso", "==", "GIOCOSO", true}, {"", "==", "", true}, {"", "<", "1", false},
        {"4", "<", "5", true},      {"5", "<=", "5", true},    {"abc", "!=", "ABC", false},
        {"2", "!=", "2.5", true},
    };
    for (const Case& c : cases) {
        Engine e("+ prova\n* <get v> " + c.op + " " + c.right + " => si\n- no\n");
        RiveVars vars;
        // An empty value is left out of the map, so these rows show that an unset variable reads
        // as empty text: equal to an empty right side, but not less than 1.
        if (!c.value.isEmpty()) vars["v"] = c.value;
        EXPECT_EQ(e.ask("prova", vars), QString(c.holds ? "si" : "no"))
            << c.value.toStdString() << " " << c.op.toStdString() << " " << c.right.toStdString();
    }
}

TEST(RiveBrain, RedirectChainsStopAfterEleven) {
    // r0 → r1 … r11 is eleven redirects; r12 has no trigger, so a twelfth never happens.
    Engine eleven("+ r0\n@ r1\n+ r1\n@ r2\n+ r2\n@ r3\n+ r3\n@ r4\n+ r4\n@ r5\n+ r5\n@ r6\n+ r6\n@ r7\n"
                  "+ r7\n@ r8\n+ r8\n@ r9\n+ r9\n@ r10\n+ r10\n@ r11\n+ r11\n- fine\n"
                  "+ q0\n@ r0\n+ me\n@ me\n");
    // Eleven redirects are the most that still give an answer. Starting from q0 puts one more in
    // front of the same chain and loses it.
    EXPECT_EQ(eleven.ask("r0"), QString("fine"));
    EXPECT_EQ(eleven.ask("q0"), std::nullopt);  // twelve redirects
    // A trigger that redirects to itself ends at the same limit instead of looping forever.
    EXPECT_EQ(eleven.ask("me"), std::nullopt);
    EXPECT_EQ(eleven.brain.lastMatchedTrigger(), std::nullopt);
}

TEST(RiveBrain, ProcessesTagsInReplies) {
    QString many;
    // One block more than the 20 that get expanded, so the last one must come out as written.
    for (int i = 0; i < 21; ++i) many += "{random}x{/random}";
    Engine e("+ a\n- {random}a||b{/random}\n+ b\n- [{random}{/random}]\n+ c\n- " + many + "\n"
             "+ d\n- {random}{topic=altro} uno|due{/random}\n+ e\n- Ciao {name}!\n+ f\n- Ciao {a|b}\n"
             "+ g\n- a   b\n+ h\n- {topic=x} {topic= y } resto\n+ i\n- <star> {a|{b}}\n");
    // The empty alternative between the two bars is dropped and can't be picked.
    const QString a = e.ask("a").value_or("");
    EXPECT_TRUE(a == "a" || a == "b") << a.toStdString();
    EXPECT_EQ(e.ask("b"), QString("[]"));
    EXPECT_EQ(e.ask("c"), QString(20, u'x') + "{random}x{/random}");
    // The topic has to move whichever alternative comes out, although the tag stands inside the
    // first one.
    const QString d = e.ask("d").value_or("");
    EXPECT_TRUE(d == "uno" || d == "due") << d.toStdString();
    EXPECT_EQ(e.brain.currentTopic(), "altro");
    // "altro" has no triggers here, so the next question would find nothing without this reset.
    e.brain.setCurrentTopic("random");
    // Braces without a bar are no choice and stay in the text, which leaves markers such as {name}
    // for a later substitution. A bar makes even a bare {a|b} a choice.
    EXPECT_EQ(e.ask("e"), QString("Ciao {name}!"));
    const QString f = e.ask("f").value_or("");
    EXPECT_TRUE(f == "Ciao a" || f == "Ciao b") << f.toStdString();
    // Three spaces become two: a pair shrinks to one space and the result is not squeezed again.
    EXPECT_EQ(e.ask("g"), QString("a  b"));
    // Both topic tags are removed and the last one decides, with the spaces around its name
    // trimmed.
    EXPECT_EQ(e.ask("h"), QString("resto"));
    EXPECT_EQ(e.brain.currentTopic(), "y");
    e.brain.setCurrentTopic("random");
    EXPECT_EQ(e.ask("i"), QString("<star> {a|{b}}"));
}

TEST(RiveBrain, ResponsesAvoidRecentRepeats) {
    Engine e("+ ciao\n- uno\n- due\n- tre\n");
    QStringList seen;
    for (int i = 0; i < 3; ++i) seen << e.ask("ciao").value_or("");
    // The order of the picks is not fixed; what counts is that three questions use up three
    // different responses.
    seen.sort();
    EXPECT_EQ(seen, QStringList({"due", "tre", "uno"}));
}

TEST(RiveBrain, LoadsOnceAndFailsQuietly) {
    int calls = 0;
    ZeroRecentReplies picker;
    // The text loads but compiles to no trigger, since its one response has nothing to belong to.
    // That failure is remembered: the second question must not call the loader again.
    RiveBrain empty([&calls]() -> std::optional<QString> { ++calls; return QString("// solo commenti\n- x\n"); },
                    &picker);
    EXPECT_EQ(empty.reply("ciao", {}), std::nullopt);
    EXPECT_EQ(empty.reply("ciao", {}), std::nullopt);
    EXPECT_EQ(calls, 1);
    RiveBrain none([]() -> std::optional<QString> { return std::nullopt; }, &picker);
    EXPECT_FALSE(none.ensureLoaded());
    EXPECT_EQ(none.reply("ciao", {}), std::nullopt);
}
