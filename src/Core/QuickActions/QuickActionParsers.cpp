// The quick actions' parameters read out of a chat message. Every pattern is searched over the
// whole text and the first match counts; lists are tried in order and the first list that matches
// decides. A number that does not read as an integer counts as absent.

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <utility>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/World.h"

namespace {

QRegularExpression quickActionPattern(const QString& pattern, bool caseInsensitive = true) {
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(pattern, options);
    re.optimize();
    return re;
}

// A list of patterns compiled once; an invalid one simply never matches.
std::vector<QRegularExpression> quickActionPatterns(std::initializer_list<const char*> patterns) {
    std::vector<QRegularExpression> out;
    for (const char* p : patterns) out.push_back(quickActionPattern(QString::fromUtf8(p)));
    return out;
}

bool quickActionAnyMatch(const std::vector<QRegularExpression>& patterns, const QString& text) {
    for (const auto& re : patterns)
        if (re.isValid() && re.match(text).hasMatch()) return true;
    return false;
}

// A captured number, read as a 64-bit integer like the platform's own; absent when the group did
// not take part, is empty or does not read.
std::optional<qint64> quickActionNumber(const QRegularExpressionMatch& m, int group) {
    if (m.capturedStart(group) < 0) return std::nullopt;
    const QString digits = m.captured(group);
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

int quickActionClamp(qint64 value, int lo, int hi) { return int(std::clamp<qint64>(value, lo, hi)); }

}  // namespace

std::optional<VolumeIntent> World::tryVolumeIntent(const QString& lower) {
    static const QRegularExpression level =
        quickActionPattern(QStringLiteral(R"((?:volume|audio)\s+(?:a(?:l)?|su|di)\s+(\d{1,3}))"));
    if (const auto m = level.match(lower); m.hasMatch())
        if (const auto n = quickActionNumber(m, 1)) return VolumeIntent::set(int(*n));

    static const auto maximum = quickActionPatterns({
        R"(\bvolume\s+(?:al\s+)?massim)",
        R"(\bvolume\s+(?:al\s+)?max\b)",
        R"(\balza\s+(?:al\s+|tutto\s+|il\s+volume\s+al\s+)?massim)",
    });
    if (quickActionAnyMatch(maximum, lower)) return VolumeIntent::set(100);

    static const auto mute = quickActionPatterns({
        R"(\b(?:muto|mute|silenzio|silenzioso)\b)",
        R"(\bvolume\s+(?:al\s+)?minim)",
        R"(\bzittiscit)",
        R"(\bspegni\s+(?:il\s+)?audio\b)",
    });
    // Lifting the mute brings the sound back up one step instead of muting again.
    static const QRegularExpression unmute = quickActionPattern(QStringLiteral(
        R"(\b(?:togli|toglimi|togliere|leva|levare|rimuovi|disattiva|esci\s+da)\s+(?:il\s+|dal\s+|la\s+modalità\s+)?mut[oe]\b|\bsmuta|\bunmute\b)"));
    if (unmute.match(lower).hasMatch()) return VolumeIntent::change(10);
    if (quickActionAnyMatch(mute, lower)) return VolumeIntent::mute();

    static const auto up = quickActionPatterns({
        R"(\balza\s+(?:il\s+|un\s+po['\s]+il\s+)?volume\b)",
        R"(\b(?:su|aumenta)\s+(?:il\s+)?volume\b)",
        R"(\bpiù\s+alto\s+(?:il\s+)?volume\b)",
        R"(\bvolume\s+(?:su|più\s+alto)\b)",
    });
    if (quickActionAnyMatch(up, lower)) return VolumeIntent::change(10);

    static const auto down = quickActionPatterns({
        R"(\babbassa\s+(?:il\s+|un\s+po['\s]+il\s+)?volume\b)",
        R"(\b(?:giù|diminuisci|riduci)\s+(?:il\s+)?volume\b)",
        R"(\bpiù\s+basso\s+(?:il\s+)?volume\b)",
        R"(\bvolume\s+(?:giù|più\s+basso)\b)",
    });
    if (quickActionAnyMatch(down, lower)) return VolumeIntent::change(-10);
    return std::nullopt;
}

std::optional<PasswordRequest> World::tryPasswordRequest(const QString& lower) {
    static const auto trigger = quickActionPatterns({
        R"(\bgener[ai]\s+(?:una\s+)?password)",
        R"(\bpassword\s+(?:forte|sicura|nuova|random|casuale)\b)",
        R"(\bcrea(?:mi)?\s+(?:una\s+)?password)",
        R"(\bmi\s+serve\s+(?:una\s+)?password)",
    });
    if (!quickActionAnyMatch(trigger, lower)) return std::nullopt;

    PasswordRequest request;
    static const QRegularExpression length =
        quickActionPattern(QStringLiteral(R"(\b(?:di\s+|da\s+)?(\d{1,3})\s*(?:char|caratteri|caratter|cifre)?)"));
    if (const auto m = length.match(lower); m.hasMatch())
        if (const auto n = quickActionNumber(m, 1); n && *n >= 4 && *n <= 128) request.length = int(*n);
    request.symbols = !lower.contains(QStringLiteral("senza simboli")) && !lower.contains(QStringLiteral("solo lettere"));
    return request;
}

std::optional<RandomKind> World::tryRandomKind(const QString& lower) {
    if (const auto dice = parseDiceRequest(lower)) return RandomKind::dice(dice->count, dice->sides);

    static const auto coin = quickActionPatterns({
        R"(\b(?:lancia|tira|gira|flip)\s+(?:una\s+|la\s+)?moneta\b)",
        R"(\btestaocroce\b)",
        R"(\btesta\s+o\s+croce\b)",
        R"(\b(?:lancio|lancia)\s+moneta\b)",
    });
    if (quickActionAnyMatch(coin, lower)) return RandomKind::coin();

    static const auto asked = quickActionPatterns({
        R"(\b(?:pensa|inventa|dimmi|dammi)\s+(?:a\s+)?(?:un|uno)\s+numer)",
        R"(\bnumero\s+(?:casuale|random|a\s+caso)\b)",
    });
    if (!quickActionAnyMatch(asked, lower)) return std::nullopt;
    // The range the user names is the one drawn from, however it is said: "da 1 a 10", "da 1 al 10",
    // "tra 1 e 10", "fra l'1 e il 10", "1-10", "1–10"; with none, from 1 to 100. A bound beyond the
    // pet's whole numbers is said to be so: clamped or replaced, the answer would lie outside the
    // range the user asked for.
    static const QRegularExpression range = quickActionPattern(QStringLiteral(
        R"((?:\b(?:da|tra|fra)\s+(?:l['’]\s*|il\s+)?(\-?\d+)\s+(?:a|al|all['’]|e|ed)\s*(?:il\s+|l['’]\s*)?(\-?\d+)(?!\d))|(?:(?<![\d-])(\-?\d+)\s*(?:-|–)\s*(\-?\d+)(?!\d)))"));
    if (const auto m = range.match(lower); m.hasMatch()) {
        const int first = m.capturedLength(1) > 0 ? 1 : 3;
        const auto a = quickActionNumber(m, first);
        const auto b = quickActionNumber(m, first + 1);
        // Digits that do not read are too many for even a 64-bit integer.
        auto fits = [](const std::optional<qint64>& n) { return n && *n >= INT_MIN && *n <= INT_MAX; };
        if (!fits(a) || !fits(b)) return RandomKind::numberTooLarge();
        return RandomKind::number(int(std::min(*a, *b)), int(std::max(*a, *b)));
    }
    return RandomKind::number(1, 100);
}

std::optional<DiceRequest> World::parseDiceRequest(const QString& text) {
    // "d20", "tira 2d6": the notation opens the message or follows a verb, and ends it.
    static const QRegularExpression notation = quickActionPattern(QStringLiteral(
        R"((?:^|\b(?:lancia|lanciami|tira|tirami|gira|dammi|roll)\s+(?:un\s+|uno\s+)?)(\d{1,2})?d(\d{1,3})\s*[.!?]*\s*$)"));
    if (const auto m = notation.match(text); m.hasMatch()) {
        const qint64 count = quickActionNumber(m, 1).value_or(1);
        const qint64 sides = quickActionNumber(m, 2).value_or(6);
        return DiceRequest{quickActionClamp(count, 1, 10), quickActionClamp(sides, 2, 100)};
    }

    // "lancia tre dadi", "tira un dado da 20": an impossible side count falls back to six.
    static const QRegularExpression phrase = quickActionPattern(QStringLiteral(
        R"(\b(?:lancia|lanciami|tira|tirami|gira|dammi)\s+(?:un|uno|una|\d+|tre|due|quattro|cinque|sei|sette|otto)?\s*dad[oi]\b(?:\s+(?:a|da|di|con)\s+(\d+)(?:\s*facce)?)?)"));
    if (const auto m = phrase.match(text); m.hasMatch()) {
        const auto leading = parseLeadingCount(text, m.capturedStart(0), m.capturedLength(0));
        const int count = leading ? std::clamp(*leading, 1, 10) : 1;
        int sides = 6;
        if (const auto n = quickActionNumber(m, 1); n && *n >= 2 && *n <= 100) sides = int(*n);
        return DiceRequest{count, sides};
    }

    // "dado a 20 facce": a bare die whose side count is clamped.
    static const QRegularExpression bare = quickActionPattern(
        QStringLiteral(R"(^\s*(?:un\s+)?dado\s+(?:a|da|di|con)\s+(\d+)(?:\s*facce)?\s*[.!?]*\s*$)"));
    if (const auto m = bare.match(text); m.hasMatch())
        if (const auto n = quickActionNumber(m, 1)) return DiceRequest{1, quickActionClamp(*n, 2, 100)};

    static const auto plain = quickActionPatterns({R"(^\s*dado\??\s*$)", R"(^\s*dadi\??\s*$)", R"(\btira\s+dado)"});
    if (quickActionAnyMatch(plain, text)) return DiceRequest{1, 6};
    return std::nullopt;
}

std::optional<int> World::parseLeadingCount(const QString& text, qsizetype start, qsizetype length) {
    if (start < 0 || length < 0 || start + length > text.size()) return std::nullopt;
    const QString phrase = text.mid(start, length);
    static const std::array<std::pair<const char*, int>, 10> words{{
        {"un", 1}, {"uno", 1}, {"una", 1}, {"due", 2}, {"tre", 3},
        {"quattro", 4}, {"cinque", 5}, {"sei", 6}, {"sette", 7}, {"otto", 8},
    }};
    for (const auto& [word, value] : words)
        if (phrase.contains(QLatin1String(word))) return value;
    static const QRegularExpression digits = quickActionPattern(QStringLiteral(R"(\b(\d+)\s+dad)"), false);
    if (const auto m = digits.match(phrase); m.hasMatch())
        if (const auto n = quickActionNumber(m, 1)) return quickActionClamp(*n, INT_MIN, INT_MAX);
    return std::nullopt;
}

std::optional<QString> World::tryAppLaunchRequest(const QString& userMessage, const QString& lower) {
    static const QStringList prefixes{QStringLiteral("apri "),     QStringLiteral("lancia "),
                                      QStringLiteral("open "),     QStringLiteral("avvia "),
                                      QStringLiteral("lanciami "), QStringLiteral("aprimi ")};
    qsizetype prefixLength = -1;
    for (const QString& p : prefixes) {
        if (lower.startsWith(p)) {
            prefixLength = p.size();
            break;
        }
    }
    if (prefixLength < 0) return std::nullopt;

    const QString name = userMessage.mid(prefixLength).trimmed();
    static const QStringList aboutFiles{
        QStringLiteral("file "), QStringLiteral("cartella "), QStringLiteral("il documento"), QStringLiteral("quel file"),
        QStringLiteral(".md"),   QStringLiteral(".txt"),      QStringLiteral(".json"),        QStringLiteral(".pdf"),
        QStringLiteral(".csv"),  QStringLiteral(".swift"),    QStringLiteral(".py"),          QStringLiteral(".js"),
        QStringLiteral(".log")};
    const QString nameLower = name.toLower();
    for (const QString& marker : aboutFiles)
        if (nameLower.contains(marker)) return std::nullopt;
    if (name.isEmpty()) return std::nullopt;
    return name;
}
