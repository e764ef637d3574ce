#include "Brain/ZeroBrain/FallbackBrain.h"

#include <mutex>

#include "Brain/SpontaneousKind.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Brain/ZeroBrain/CannedPool.h"
#include "Brain/ZeroBrain/ChatbotRules.h"
#include "Brain/ZeroBrain/ZeroRecentReplies.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {

std::mutex hooksLock;
std::function<void(const QString&)> traceStepHook;
std::function<std::optional<double>()> latitudeHook;

void traceStep(const QString& step) {
    std::function<void(const QString&)> hook;
    {
        std::lock_guard guard(hooksLock);
        hook = traceStepHook;
    }
    if (hook) hook(step);
}

std::optional<double> savedLatitude() {
    std::function<std::optional<double>()> hook;
    {
        std::lock_guard guard(hooksLock);
        hook = latitudeHook;
    }
    return hook ? hook() : std::nullopt;
}

// A spontaneous line of one kind: grown lines mixed with the canned pool.
QString pickSpontaneous(SpontaneousKind kind, const QStringList& pool) {
    return CannedGrowthStore::shared().pickRandom(kind, pool).value_or(QString());
}

QString deflection(std::optional<LLMBackendKind> chosen) {
    return ZeroRecentReplies::shared().pick(FallbackBrain::deflectionLines(chosen)).value_or(QString());
}

QString pathExtension(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= slash + 1) return {};
    return name.mid(dot + 1);
}

}  // namespace

void FallbackBrain::setTraceStep(std::function<void(const QString&)> step) {
    std::lock_guard guard(hooksLock);
    traceStepHook = std::move(step);
}

void FallbackBrain::setLatitudeProvider(std::function<std::optional<double>()> provider) {
    std::lock_guard guard(hooksLock);
    latitudeHook = std::move(provider);
}

QStringList FallbackBrain::deflectionLines(std::optional<LLMBackendKind> chosen) {
    // The one line that names a brain: a user who chose another one is not told about the cloud.
    static const QString cloudLine =
        QStringLiteral("Con un cervello cloud acceso avrei già risposto. Così, mi limito a giudicarti. 🥕");
    QString brain;
    switch (chosen.value_or(LLMBackendKind::zero)) {
    case LLMBackendKind::ollama: brain = QStringLiteral("il cervello locale"); break;
    case LLMBackendKind::apple: brain = QStringLiteral("il cervello di sistema"); break;
    case LLMBackendKind::claudeCLI: brain = QStringLiteral("Claude"); break;
    case LLMBackendKind::gemini:
    case LLMBackendKind::auto_:
    case LLMBackendKind::zero: return CannedPool::genericFallback;
    }
    QStringList lines = CannedPool::genericFallback;
    for (QString& line : lines)
        if (line == cloudLine)
            line = QStringLiteral("Con ") + brain +
                   QStringLiteral(" acceso avrei già risposto. Così, mi limito a giudicarti. 🥕");
    return lines;
}

QString FallbackBrain::carrotsWord() const {
    return carrotCount == 1 ? QStringLiteral("carota") : QStringLiteral("carote");
}

QString FallbackBrain::skinText() {
    const QString skin = Defaults::shared().stringValue(QStringLiteral("skin.active")).trimmed();
    if (skin.isEmpty()) return QStringLiteral("nessuna");
    return QString(skin).replace(u'_', u' ').toLower();
}

QString FallbackBrain::daypart(const QDateTime& now) {
    const int hour = now.time().hour();
    if (hour >= 6 && hour <= 12) return QStringLiteral("mattina");
    if (hour >= 13 && hour <= 17) return QStringLiteral("pomeriggio");
    if (hour >= 18 && hour <= 22) return QStringLiteral("sera");
    return QStringLiteral("notte");
}

QString FallbackBrain::weekdayIT(const QDate& date) {
    static const char* const names[] = {"lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato", "domenica"};
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? QString::fromUtf8(names[day - 1]) : QString();
}

QString FallbackBrain::season(const QDate& date, std::optional<double> latitude) {
    int month = date.month();
    if (latitude && *latitude < 0) month = (month + 5) % 12 + 1;
    if (month == 12 || month <= 2) return QStringLiteral("inverno");
    if (month <= 5) return QStringLiteral("primavera");
    if (month <= 8) return QStringLiteral("estate");
    return QStringLiteral("autunno");
}

RiveVars FallbackBrain::riveVariables(const QDateTime& when) const {
    // The day part and weekday are the user's, not UTC's.
    const QDateTime now = when.toLocalTime();
    const QDate today = now.date();
    return {
        {"name", petName},
        {"mood", moodWord},
        {"carrots", QString::number(carrotCount)},
        {"carrots_word", carrotsWord()},
        {"logs", QString::number(logCount)},
        {"affinity", QString::number(affinityScale)},
        {"skin", skinText()},
        {"daypart", daypart(now)},
        {"weekday", weekdayIT(today)},
        {"is_weekend", today.dayOfWeek() >= 6 ? QStringLiteral("si") : QStringLiteral("no")},
        {"season", season(today, savedLatitude())},
    };
}

bool FallbackBrain::isGreetingHijack(const std::optional<QString>& trigger, const QString& message) {
    if (!trigger || *trigger != QLatin1String("[*] @saluti [*]")) return false;
    if (message.contains(u'?')) return true;
    int words = 0;
    bool inWord = false;
    for (const char32_t cp : message.toUcs4()) {
        const bool wordChar = QChar::isLetterOrNumber(cp) || cp == U'\'';
        if (wordChar && !inWord) ++words;
        inWord = wordChar;
    }
    return words > 4;
}

QString FallbackBrain::substituteMarkers(const QString& reply) const {
    QString out = reply;
    out.replace(QStringLiteral("{name}"), petName);
    out.replace(QStringLiteral("{mood}"), moodWord);
    out.replace(QStringLiteral("{carrots}"), QString::number(carrotCount));
    out.replace(QStringLiteral("{carrots_word}"), carrotsWord());
    out.replace(QStringLiteral("{logCount}"), QString::number(logCount));
    out.replace(QStringLiteral("{logs_word}"), QStringLiteral("log"));
    out.replace(QStringLiteral("{skin}"), skinText());
    return out;
}

QString FallbackBrain::substituteTemplate(const QString& templ, const QRegularExpressionMatch& match,
                                          const QString& text) const {
    QString out = templ;
    out.replace(QStringLiteral("{name}"), petName);
    out.replace(QStringLiteral("{mood}"), moodWord);
    out.replace(QStringLiteral("{carrots}"), QString::number(carrotCount));
    out.replace(QStringLiteral("{carrots_word}"), carrotsWord());
    out.replace(QStringLiteral("{logCount}"), QString::number(logCount));
    out.replace(QStringLiteral("{logs_word}"), QStringLiteral("log"));
    for (int g = 1; g <= match.lastCapturedIndex(); ++g) {
        if (match.capturedStart(g) < 0) continue;  // the group took no part in the match
        out.replace(u'{' + QString::number(g) + u'}', text.mid(match.capturedStart(g), match.capturedLength(g)));
    }
    return out;
}

std::optional<QString> FallbackBrain::matchChatRules(const QString& message) const {
    const QString lower = message.toLower();
    const auto& rules = ChatbotRules::defaults();
    const auto& patterns = ChatbotRules::compiled();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (!patterns[i].isValid()) continue;
        const QRegularExpressionMatch m = patterns[i].match(lower);
        if (!m.hasMatch()) continue;
        const auto templ = ZeroRecentReplies::shared().pick(rules[i].responses);
        return substituteTemplate(templ.value_or(QString()), m, lower);
    }
    return std::nullopt;
}

std::optional<QString> FallbackBrain::tryMatchSimpleChat(const QString& message) const {
    if (const auto reply = engine().replyWithTrigger(message, riveVariables(Clock::system().wallNow()))) {
        if (isGreetingHijack(reply->trigger, message)) return std::nullopt;
        return substituteMarkers(reply->text);
    }
    return matchChatRules(message);
}

QString FallbackBrain::chatReply(const QString& message) const {
    if (const auto reply = engine().replyWithTrigger(message, riveVariables(Clock::system().wallNow()))) {
        if (!isGreetingHijack(reply->trigger, message)) {
            traceStep(QStringLiteral("rive «") + reply->trigger + QStringLiteral("»"));
            return substituteMarkers(reply->text);
        }
    } else if (const auto rule = matchChatRules(message)) {
        traceStep(QStringLiteral("regola ELIZA"));
        return *rule;
    }
    traceStep(QStringLiteral("DEVIATORE"));
    return deflection(standsInFor);
}

std::optional<QString> FallbackBrain::extractQuoted(const QString& marker, const QString& text) {
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return std::nullopt;
    const QString rest = text.mid(at + marker.size());
    const qsizetype open = rest.indexOf(u'"');
    if (open >= 0) {
        const qsizetype close = rest.indexOf(u'"', open + 1);
        if (close >= 0) return rest.mid(open + 1, close - open - 1);
    }
    const qsizetype newline = rest.indexOf(u'\n');
    QString line = newline < 0 ? rest : rest.left(newline);
    qsizetype start = 0, end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t')) ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
    return line.mid(start, end - start);
}

QString FallbackBrain::answer(const QString& prompt) const {
    if (prompt.contains(QLatin1String("===INIZIO_DIARIO==="))) return QString();

    static const QString chatMarker = QStringLiteral("L'utente ti ha appena scritto: \"");
    const qsizetype chatAt = prompt.indexOf(chatMarker);
    if (chatAt >= 0) {
        const qsizetype from = chatAt + chatMarker.size();
        const qsizetype close = prompt.indexOf(u'"', from);
        if (close >= 0) return chatReply(prompt.mid(from, close - from));
    }

    if (prompt.contains(QLatin1String("Nome file:"))) {
        QString name = extractQuoted(QStringLiteral("Nome file:"), prompt).value_or(QString());
        if (name.isEmpty()) name = QStringLiteral("qualcosa");
        return CannedPool::describeFile(name, pathExtension(name));
    }

    struct Marker {
        const char* text;
        SpontaneousKind kind;
        const QStringList* pool;
    };
    const Marker markers[] = {
        {"Inventa adesso un desiderio", SpontaneousKind::desire, &CannedPool::desires},
        {"piccolo commento osservativo", SpontaneousKind::observation, &CannedPool::observations},
        {"piccola riflessione", SpontaneousKind::reflection, &CannedPool::reflections},
        {"hai fame", SpontaneousKind::hungerComplaint, &CannedPool::hungerLines},
        {"Esprimi che sei stanco", SpontaneousKind::tiredComment, &CannedPool::tiredLines},
        {"Saluta l'utente", SpontaneousKind::greeting, &CannedPool::greetingLines},
    };
    for (const Marker& m : markers) {
        if (prompt.contains(QString::fromUtf8(m.text))) return pickSpontaneous(m.kind, *m.pool);
    }
    if (prompt.contains(QLatin1String("Emetti una breve riflessione di ampio respiro")))
        return Random::system().pick(CannedPool::sageWisdomLines);

    return deflection(standsInFor);
}

QCoro::Task<std::optional<QString>> FallbackBrain::generate(QString prompt) {
    co_return answer(prompt);
}
