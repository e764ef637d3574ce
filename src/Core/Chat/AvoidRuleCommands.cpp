// The user's standing rules for the pet's replies, added, listed and removed in chat. They live in
// the diary's "Da evitare" list, so the next prompt already obeys them.

#include <cstring>

#include <QRegularExpression>

#include "Core/Chat/AvoidRuleCommands.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"

namespace {

constexpr double kAvoidReplySeconds = 6.0;

// Saves a changed diary; false (and nothing changed in memory) when it did not reach the disk.
bool avoidRulesStore(World& world, const QString& updated) {
    TarbikMDStore::save(updated, world.clock());
    const auto check = FileUtil::readAtMost(TarbikMDStore::url(), TarbikMDStore::maxFileBytes);
    if (!check.bytes || QString::fromUtf8(*check.bytes) != updated) return false;
    world.tarbikMD = updated;
    world.pet.stats.tarbikMDUpdates += 1;
    world.statsDirty = true;
    return true;
}

QString avoidRulesLeft(int before) {
    if (before <= 1) return QStringLiteral("la lista è vuota.");
    if (before == 2) return QStringLiteral("ne resta 1.");
    return QStringLiteral("ne restano %1.").arg(before - 1);
}

}  // namespace

namespace AvoidRuleCommands {

std::optional<QString> tryParseAvoidRule(const QString& userMessage, const QString&) {
    static const char* const patterns[] = {
        R"(^\s*non\s+(?:mi\s+)?dire\s+(?:mai\s+|più\s+)?(.+?)\s*$)",
        R"(^\s*non\s+chiamar(?:mi|ti)\s+(?:più\s+|mai\s+)?(.+?)\s*$)",
        R"(^\s*smettila\s+(?:assolutamente\s+)?(?:di\s+dir\s+|con\s+|col\s+|coi\s+|colla\s+|di\s+chiamarmi\s+|di\s+dire\s+)(.+?)\s*(?:ogni\s+volta\s*)?$)",
        R"(^\s*evita\s+(?:di\s+dire\s+|la\s+parola\s+|le\s+parole\s+|di\s+chiamarmi\s+|assolutamente\s+)(.+?)\s*$)",
        R"(^\s*basta\s+(?:dir|col|coi|con\s+)(.+?)\s*$)",
        R"(^\s*mi\s+dà\s+fastidio\s+(?:quando\s+dici\s+|che\s+dici\s+|sentirti\s+dire\s+)(.+?)\s*$)",
        R"(^\s*ti\s+ho\s+detto\s+di\s+non\s+(?:dire|chiamarmi|usare)\s+(.+?)\s*$)",
        R"(^\s*(?:e\s+)?perché\s+(?:continui\s+a|mi\s+chiami\s+sempre|continui\s+a\s+chiamarmi|dici\s+sempre)\s+(.+?)\s*\??$)",
        R"(^\s*ti\s+ho\s+già\s+detto\s+(?:di\s+non\s+|che\s+non\s+devi\s+)?(.+?)\s*$)",
        R"(\bmi\s+hai\s+chiamato\s+di\s+nuovo\s+(.+?)\s*[!\.]?\s*$)",
        R"(\b(?:un['\s]altra|ancora\s+una)\s+volta\s+(?:hai\s+detto|dici|mi\s+chiami)\s+(.+?)\s*$)",
        R"(^\s*sei\s+(?:di\s+nuovo|sempre|ancora)\s+ripetit(?:ivo|iva)\s+con\s+(.+?)\s*$)",
    };
    static const QString edge = QStringLiteral(" \"'.!?");
    for (const char* p : patterns) {
        const QRegularExpression re(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption |
                                                               QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid()) continue;
        const auto m = re.match(userMessage);
        if (!m.hasMatch()) continue;
        QString phrase = m.captured(1);
        qsizetype a = 0, b = phrase.size();
        while (a < b && edge.contains(phrase[a])) ++a;
        while (b > a && edge.contains(phrase[b - 1])) --b;
        phrase = phrase.mid(a, b - a);
        const QString lowerPhrase = phrase.toLower();
        for (const char* lead : {"la parola ", "le parole ", "di dire ", "di chiamarmi ", "quel ", "quello ", "quella ",
                                 "il ", "lo ", "la "}) {
            if (lowerPhrase.startsWith(QLatin1String(lead))) {
                phrase = phrase.mid(qsizetype(strlen(lead)));
                break;
            }
        }
        phrase = phrase.trimmed();
        if (phrase.size() >= 2 && phrase.size() <= 80) return phrase;
    }
    return std::nullopt;
}

void handleAddAvoidRule(World& world, const QString& phrase, const QString& userMessage, bool isStyle) {
    const QString category = QStringLiteral("avoid-rule");
    const auto updated = TarbikMDStore::addAvoidRule(phrase, world.tarbikMD);
    QString reply;
    if (updated && avoidRulesStore(world, *updated)) {
        reply = isStyle ? QStringLiteral("ok: niente più ") + phrase + QStringLiteral(". l'ho scritto nel diario, sezione «Da evitare».")
                        : QStringLiteral("ok, non userò più \"") + phrase + QStringLiteral("\". l'ho aggiunto al diario.");
    } else {
        bool listed = false;
        for (const QString& rule : TarbikMDStore::parseAvoidList(world.tarbikMD))
            listed = listed || rule.toLower() == phrase.toLower();
        reply = listed && !updated ? QLatin1Char('"') + phrase + QStringLiteral("\" è già nella mia lista di cose da evitare 📝")
                                   : QStringLiteral("non sono riuscito a salvare quella regola, riprova");
    }
    world.popInterceptReply(reply, category, userMessage, kAvoidReplySeconds, true);
}

void handleListAvoidRules(World& world, const QString& userMessage) {
    const QStringList rules = TarbikMDStore::parseAvoidList(world.tarbikMD);
    if (rules.isEmpty()) {
        world.popInterceptReply(QStringLiteral("non mi hai ancora dato nessuna regola. quando ne vuoi una, dimmela così: "
                                         "«evita le risposte lunghe», «non dire più carissimo»."),
                          QStringLiteral("avoid-rule-list"), userMessage, kAvoidReplySeconds, false);
        return;
    }
    QStringList lines;
    for (int i = 0; i < rules.size(); ++i) lines << QStringLiteral("%1. %2").arg(i + 1).arg(rules[i]);
    const QString reply = QStringLiteral("le regole che mi hai dato (diario, sezione «Da evitare»):\n") +
                          lines.join(QLatin1Char('\n')) + QStringLiteral("\nper toglierne una: «dimentica la regola 2».");
    world.popInterceptReply(reply, QStringLiteral("avoid-rule-list"), userMessage,
                      std::min(16.0, kAvoidReplySeconds + 1.2 * double(rules.size())), false);
}

void handleRemoveAvoidRule(World& world, const AvoidRuleParser::Removal& removal, const QString& userMessage) {
    const QString category = QStringLiteral("avoid-rule-remove");
    const QStringList rules = TarbikMDStore::parseAvoidList(world.tarbikMD);
    auto answer = [&](const QString& reply) { world.popInterceptReply(reply, category, userMessage, kAvoidReplySeconds, true); };
    if (rules.isEmpty()) return answer(QStringLiteral("non ho regole da togliere: la lista «Da evitare» è vuota."));

    const int count = int(rules.size());
    const QString missingNumber = QStringLiteral("ho %1 regole: la numero %2 non esiste. chiedimi «che regole hai?».")
                                      .arg(count)
                                      .arg(removal.number);
    const QString missingSubject = QStringLiteral("non trovo nessuna regola su \"") + removal.text +
                                   QStringLiteral("\". chiedimi «che regole hai?» e dimmi il numero.");
    const bool byNumber = removal.kind == AvoidRuleParser::Removal::Kind::index;
    std::optional<int> position;
    if (byNumber) {
        if (removal.number < 1 || removal.number > count) return answer(missingNumber);
        position = removal.number - 1;
    } else {
        position = AvoidRuleParser::resolve(removal.text, rules);
        if (!position) return answer(missingSubject);
    }
    const auto updated = TarbikMDStore::removeAvoidRule(*position, world.tarbikMD);
    if (!updated) return answer(byNumber ? missingNumber : missingSubject);
    if (!avoidRulesStore(world, *updated)) return answer(QStringLiteral("non sono riuscito a togliere quella regola, riprova"));
    answer(QStringLiteral("tolta la regola %1: \"").arg(*position + 1) + rules[*position] + QStringLiteral("\". ") +
           avoidRulesLeft(count));
}

bool tryCommand(World& world, const QString& userMessage) {
    if (const auto removal = AvoidRuleParser::parseRemoval(userMessage)) {
        const bool counts = removal->kind != AvoidRuleParser::Removal::Kind::soft ||
                            AvoidRuleParser::resolve(removal->text, TarbikMDStore::parseAvoidList(world.tarbikMD));
        if (counts) {
            handleRemoveAvoidRule(world, *removal, userMessage);
            return true;
        }
    }
    if (AvoidRuleParser::isListRequest(userMessage)) {
        handleListAvoidRules(world, userMessage);
        return true;
    }
    if (const auto style = AvoidRuleParser::parseStyleRule(userMessage)) {
        handleAddAvoidRule(world, *style, userMessage, true);
        return true;
    }
    if (const auto phrase = tryParseAvoidRule(userMessage, userMessage.toLower())) {
        handleAddAvoidRule(world, *phrase, userMessage, false);
        return true;
    }
    return false;
}

}  // namespace AvoidRuleCommands
