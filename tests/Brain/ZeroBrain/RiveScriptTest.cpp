/*
 * Checks how script text becomes sorted, compiled triggers and how messages are cleaned before
 * matching. compile() gathers arrays, substitutions, topics and triggers from the text;
 * normalize() brings a message into the form the patterns expect. Several triggers load without
 * ever matching, because their pattern asks for a character that normalize() removes. The helpers
 * look triggers up by their raw text, in the order in which the script lists them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Brain/ZeroBrain/RiveScript.h"

namespace {

bool matches(const RiveScript& s, const QString& trigger, const QString& message, const QString& topic = "random") {
    for (const RiveTrigger& t : s.triggers(topic)) {
        // A trigger may exist without a pattern, which counts as no match. A trigger that isn't
        // found at all is reported as a failure below, so a misspelled one can't pass as "doesn't
        // match".
        if (t.raw == trigger) return t.regex && t.regex->match(s.normalize(message)).hasMatch();
    }
    ADD_FAILURE() << "no trigger " << trigger.toStdString();
    return false;
}

QStringList order(const RiveScript& s, const QString& topic = "random") {
    QStringList raws;
    for (const RiveTrigger& t : s.triggers(topic)) raws << t.raw;
    return raws;
}

// The file closes when the helper returns, so its bytes are on disk before the folder is read. A
// failed ASSERT leaves this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(RiveScript, TriggerTextCompilesToPattern) {
    const RiveScript s = RiveScript::compile("! array amici = tizio caio\n");
    // An optional part takes the neighbouring space with it: "[ehi] ciao *" must match without
    // "ehi" and without a leading blank. A star in front of a word is a wildcard, but one glued to
    // its end is a literal star. An unknown array stays literal text, and an empty alternative is
    // dropped.
    const std::vector<std::pair<QString, QString>> cases = {
        {"ciao", R"(ciao)"},
        {"[ehi] ciao *", R"((?:ehi\s+)?ciao\s+.+?)"},
        {"come stai [oggi]", R"(come\s+stai(?:\s+oggi)?)"},
        {"(ciao|salve) @amici", R"((?:ciao|salve)\s+(?:tizio|caio))"},
        {"(come stai|come va)", R"((?:come\s+stai|come\s+va))"},
        {"*ciao", R"(.+?\s+ciao)"},
        {"ciao*", R"(ciao\*)"},
        {"@ignoto ciao", R"(@ignoto\s+ciao)"},
        {"_ e #", R"(.+?\s+e\s+.+?)"},
        {"(a|) b", R"((?:a)\s+b)"},
        {"Perché?", R"(perché\?)"},
    };
    for (const auto& [raw, pattern] : cases) EXPECT_EQ(s.compileTrigger(raw), pattern) << raw.toStdString();
}

TEST(RiveScript, DirectivesApplyWhereverTheyStand) {
    // The array stands below the trigger that uses it, so arrays must be known before patterns are
    // built.
    const RiveScript s = RiveScript::compile(
        "+ ciao @amici\n- ehi\n"
        "! array amici = tizio|caio Sempronio\n"
        "! sub ciao = salve\n! sub come va = tutto ok\n! sub = y\n! array = a b\n! version 2.0\n");
    // Bars and spaces both separate the entries, and the entries are lowercased like the messages
    // they are compared with.
    EXPECT_EQ(s.arrays.value("amici"), QStringList({"tizio", "caio", "sempronio"}));
    // The array line without a name adds nothing.
    EXPECT_EQ(s.arrays.size(), 1);
    EXPECT_EQ(s.normalize("Ciao!"), "salve");
    EXPECT_EQ(s.normalize("come va"), "come va");  // a key with a space never applies
    // Matched against the pattern directly: normalize() would first turn "ciao" into "salve".
    EXPECT_TRUE(s.triggers("random").at(0).regex->match("ciao sempronio").hasMatch());
}

TEST(RiveScript, SubstitutionsPreferLongerKeysThenFileOrder) {
    const RiveScript s = RiveScript::compile("! sub va = uno\n! sub vabbè = due\n! sub va = tre\n");
    // The duplicate key is kept, but "va" gives "uno" because among keys of the same length the
    // earlier one is applied.
    ASSERT_EQ(s.subs.size(), 3);
    EXPECT_EQ(s.subs[0].first, "vabbè");
    EXPECT_EQ(s.normalize("va vabbè"), "uno due");
}

TEST(RiveScript, NormalizesMessages) {
    const RiveScript s = RiveScript::compile("");
    // Runs of anything but letters and digits become one space and the ends are trimmed, so
    // "Com'è?" splits into two words and "?!" leaves nothing. Accented letters survive.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Ciao!!!", "ciao"}, {"CIAO", "ciao"}, {"  ciao  ", "ciao"}, {"Com'è?", "com è"},
        {"perché", "perché"}, {"?!", ""}, {"ciao🥕tarbik", "ciao tarbik"}, {"2+2", "2 2"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(s.normalize(in), out) << in.toStdString();
}

TEST(RiveScript, TriggersThatCanNeverMatch) {
    const RiveScript s = RiveScript::compile(
        "+ @ignoto ciao\n- a\n+ [ciao]\n- b\n+ [a|b] ciao\n- c\n+ [(a|b)] ciao\n- d\n+ ciao*\n- e\n");
    // normalize() strips the "@", so the literal "@ignoto" in the pattern has nothing to meet.
    EXPECT_FALSE(matches(s, "@ignoto ciao", "@ignoto ciao"));
    EXPECT_FALSE(matches(s, "[ciao]", "ciao"));
    // A bar is a choice inside round brackets. Directly inside square ones it is a plain
    // character, so this optional part can't match and only the bare "ciao" gets through.
    EXPECT_FALSE(matches(s, "[a|b] ciao", "a ciao"));
    EXPECT_TRUE(matches(s, "[a|b] ciao", "ciao"));
    EXPECT_TRUE(matches(s, "[(a|b)] ciao", "b ciao"));
    EXPECT_TRUE(matches(s, "[(a|b)] ciao", "ciao"));
    EXPECT_FALSE(matches(s, "ciao*", "ciao"));
    EXPECT_FALSE(matches(s, "ciao*", "ciao tutti"));
}

TEST(RiveScript, SortsTriggersBySpecificityWildcardsAndLength) {
    const RiveScript s = RiveScript::compile(
        "+ *\n- z\n+ ciao *\n- a\n+ ciao\n- b\n+ come stai\n- c\n+ [*] ciao [*]\n- d\n+ (a|b c *)\n- e\n"
        "+ uno\n- 1\n+ due\n- 2\n");
    // More fixed words come first, then fewer wildcards, then longer text, then file order. "ciao
    // *" is longer than "due" but its wildcard puts it behind, "uno" stays ahead of "due" as in
    // the file, and "*" has no fixed word and ends up last.
    EXPECT_EQ(order(s), QStringList({"come stai", "(a|b c *)", "ciao", "uno", "due", "ciao *", "[*] ciao [*]", "*"}));
    const RiveTrigger& optional = s.triggers("random").at(6);
    EXPECT_EQ(optional.specificity, 1);
    EXPECT_EQ(optional.wildcards, 2);
    EXPECT_EQ(s.triggers("random").at(1).wildcards, 0);  // wildcards inside a group count nothing
}

TEST(RiveScript, ReadsLinesTopicsAndConditions) {
    // Lines before the first trigger, after a topic line or after "<" have no trigger to belong to
    // and are dropped. Windows line ends are accepted, and the "^" and "%" lines change nothing.
    const RiveScript s = RiveScript::compile(
        "- orphan\n@ orphan\n* <get mood> == x => orphan\n"
        "+ ciao\r\n- uno\n-  due  \n@ primo\n@ secondo\n"
        "* <get mood> == giocoso =>\n* <get mood> = giocoso => ciao\n*<get  affinity>>=5=> caro\n"
        "> topic duello extra\n- lost\n+ sì\n- bene {topic=random}\n<\n- lost too\n"
        "> object x\n+ dopo\n- ok\n^ continua\n% precedente\n"
        "> topic\n+ fuori\n- ancora duello?\n");
    // "> object" and a bare "> topic" leave the topic as it was: "dopo" and "fuori" land in random.
    EXPECT_EQ(order(s, "random"), QStringList({"fuori", "ciao", "dopo"}));
    // The topic name is the first word only; "extra" is ignored.
    EXPECT_EQ(order(s, "duello"), QStringList({"sì"}));
    EXPECT_EQ(s.triggerCount(), 4);
    const RiveTrigger& t = s.triggers("random").at(1);
    EXPECT_EQ(t.responses, QStringList({"uno", "due"}));
    // A second redirect line replaces the first.
    EXPECT_EQ(t.redirect.value_or(""), "secondo");
    // Three condition lines were written. The one with a single "=" is no valid comparison and is
    // dropped, the one with an empty response is kept, and the spaces around the operator are
    // optional.
    ASSERT_EQ(t.conditions.size(), 2);
    EXPECT_EQ(t.conditions[0].variable, "mood");
    EXPECT_EQ(t.conditions[0].response, "");
    EXPECT_EQ(t.conditions[1].variable, "affinity");
    EXPECT_EQ(t.conditions[1].op, ">=");
    EXPECT_EQ(t.conditions[1].value, "5");
    EXPECT_EQ(t.conditions[1].response, "caro");
    EXPECT_EQ(s.triggers("duello").at(0).responses, QStringList({"bene {topic=random}"}));
    EXPECT_EQ(s.triggers("random").at(2).responses, QStringList({"ok"}));
}

TEST(RiveScript, JoinsFolderScriptsInNaturalOrder) {
    QTemporaryDir dir;
    writeFile(dir.filePath("10-extra.rive"), "+ ciao\n- dieci\n");
    writeFile(dir.filePath("2-base.rive"), "+ salve\n- due\n> topic aperto\n");
    writeFile(dir.filePath("B.RIVE"), "+ hola\n- bi\n");
    writeFile(dir.filePath("notes.txt"), "+ mai\n");
    writeFile(dir.filePath("bad.rive"), QByteArray("+ rotto \xff\xfe\n"));
    const auto text = RiveScript::concatRiveFiles(dir.path());
    ASSERT_TRUE(text);
    // 2 comes before 10 because numbers in names compare by value, and the extension matches in
    // any case. The file that is not valid UTF-8 is left out as a whole, and two extra line breaks
    // separate the rest.
    EXPECT_EQ(*text, "+ salve\n- due\n> topic aperto\n\n\n+ ciao\n- dieci\n\n\n+ hola\n- bi\n");
    // A topic left open at the end of one file continues into the next.
    const RiveScript s = RiveScript::compile(*text);
    EXPECT_EQ(order(s, "aperto"), QStringList({"ciao", "hola"}));

    QTemporaryDir onlyNotes;
    writeFile(onlyNotes.filePath("notes.txt"), "+ ciao\n");
    // A folder without scripts and a folder that doesn't exist give the same empty result.
    EXPECT_FALSE(RiveScript::concatRiveFiles(onlyNotes.path()));
    EXPECT_FALSE(RiveScript::concatRiveFiles(onlyNotes.filePath("missing")));
}

// A script with a trigger nested thousands of levels deep loads; that trigger never matches and the
// others still do.
TEST(RiveScript, DeeplyNestedTriggersAreInertNotFatal) {
    for (const QString& opener : {QStringLiteral("("), QStringLiteral("[")}) {
        const QString closer = opener == "(" ? ")" : "]";
        // A parser that calls itself once per bracket could run out of stack at 30000 levels.
        // Round and square brackets are both tried.
        const QString deep = opener.repeated(30000) + "ciao" + closer.repeated(30000);
        const RiveScript s = RiveScript::compile("+ " + deep + "\n- troppo\n\n+ ciao\n- ciao a te\n");
        EXPECT_FALSE(matches(s, deep, "ciao"));
        EXPECT_TRUE(matches(s, "ciao", "ciao"));
        // An empty pattern marks the trigger as given up. It still stays in the list, or matches()
        // above would have reported it missing.
        EXPECT_TRUE(s.compileTrigger(deep).isEmpty());
    }
    // Moderate nesting still works as written.
    const QString nested = "(a|(b|(c|[d]))) x";
    const RiveScript s = RiveScript::compile("+ " + nested + "\n- ok\n");
    EXPECT_TRUE(matches(s, nested, "c x"));
    EXPECT_TRUE(matches(s, nested, "a x"));
    EXPECT_FALSE(matches(s, nested, "e x"));
}
