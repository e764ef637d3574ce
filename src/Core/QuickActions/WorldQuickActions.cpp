// The rule-based quick actions, tried in one fixed order over a chat message; the first that
// fires takes the message. The parsers read the parameters, the handlers act and answer.

#include <QRegularExpression>

#include "Core/Chat/AvoidRuleCommands.h"
#include "Core/Chat/WrappedReport.h"
#include "Core/Calendar/WorldCalendar.h"
#include "Core/Evolution/EvolutionTelemetry.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/TarbikMDStore.h"

namespace {

using QuickPatternGroup = std::vector<QRegularExpression>;

QuickPatternGroup quickDispatchGroup(std::initializer_list<const char*> patterns) {
    QuickPatternGroup out;
    for (const char* p : patterns)
        out.emplace_back(QString::fromUtf8(p),
                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return out;
}

bool quickDispatchFires(const QuickPatternGroup& group, const QString& lower) {
    for (const auto& re : group)
        if (re.isValid() && re.match(lower).hasMatch()) return true;
    return false;
}

constexpr double kQuickReplySeconds = 6.0;

// A negation governs one of these words in its clause: "non mettere il volume a 40", "non aprire
// Firefox". Such a sentence never performs the command it negates.
bool quickDispatchNegates(const QString& lower, std::initializer_list<const char*> stems) {
    static const QRegularExpression clause(QStringLiteral(R"(\b(?:non|mai|never|not|don'?t|do\s+not)\b([^,.;:!?]*))"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression word(QStringLiteral(R"([\p{L}']+)"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = clause.globalMatch(lower); it.hasNext();) {
        const QString text = it.next().captured(1);
        for (auto w = word.globalMatch(text); w.hasNext();) {
            const QString token = w.next().captured(0);
            for (const char* stem : stems)
                if (token.startsWith(QLatin1String(stem))) return true;
        }
    }
    return false;
}

// Hide-and-seek asked in the chat: the same forced hide as the pie menu's, and its line (the
// game's opening one, or why it cannot play) is also the answer in the chat. Answers the pet still
// owes are set aside so that the game's line is the one on show, and follow it.
void quickHideOnRequest(World& w, const QString& userMessage) {
    std::vector<SpeechBubble> owed = OwedAnswers::take(w.pet);
    w.triggerHide(true);
    const QString line = w.pet.bubble ? w.pet.bubble->text : QStringLiteral("non posso nascondermi adesso");
    const double seconds = w.pet.bubble ? w.pet.bubble->duration : 2.5;
    // The game's own words become the answer: said once.
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.popInterceptReply(line, QStringLiteral("hide-request"), userMessage, seconds, false);
    OwedAnswers::follow(w.pet, std::move(owed));
}

}  // namespace

QString World::resetRequestReply() {
    return QStringLiteral("🌱 sei sicuro? Apri il menu di stato → \"💀 Lascia andare tarbik\" per confermare. "
                          "Cancellerò TUTTI i miei ricordi (ma terrò la mia personalità di base).");
}

QString World::avoidListReply() const {
    const QStringList rules = TarbikMDStore::parseAvoidList(tarbikMD);
    if (rules.isEmpty())
        return QStringLiteral("nessuna parola/frase in lista nera 📝 (dimmi 'non dire più X' per aggiungerne una)");
    QStringList lines;
    for (const QString& r : rules) lines << QStringLiteral("  • ") + r;
    return QStringLiteral("🚫 cose che non devo dire (") + QString::number(rules.size()) + QStringLiteral("):\n") +
           lines.join(QLatin1Char('\n'));
}

bool World::tryQuickAction(const QString& userMessage, const QString& lower) {
    static const QuickPatternGroup reset = quickDispatchGroup({
        R"(\blascia(?:mi|lo)?\s+andare\s+tarbi)",
        R"(\b(?:azzera|reset(?:ta)?|cancella)\s+(?:tutto|tarbi|la\s+memoria)\b)",
        R"(\bricomincia(?:re)?\s+da\s+(?:capo|zero)\b)",
        R"(\bdimentica\s+tutto\b)",
        R"(\btorna\s+(?:al\s+)?(?:default|valori\s+di\s+default|punto\s+iniziale)\b)",
    });
    static const QuickPatternGroup diaryStyle = quickDispatchGroup({
        R"(\briscrivi\s+(?:il\s+tuo\s+)?stile\b)",
        R"(\briallinea\s+(?:il\s+)?(?:tuo\s+)?diario\b)",
        R"(\baggiorna\s+il\s+diario\s+(?:dalla\s+)?personalit)",
        R"(\bil\s+tuo\s+diario\s+non\s+(?:è|e)\s+coerent)",
    });
    static const QuickPatternGroup lifeStory = quickDispatchGroup({
        R"(\bracconta\s+(?:la\s+tua\s+)?storia\b)",
        R"(\bcome\s+sei\s+(?:cambiato|cresciuto)\b)",
        R"(\bwrapped\b)",
        R"(\bla\s+tua\s+(?:evoluzione|storia)\b)",
        R"(\bil\s+tuo\s+(?:percorso|riassunto|wrapped)\b)",
        R"(\bmostrami\s+(?:la\s+tua\s+)?(?:evoluz|crescita|storia))",
    });
    static const QuickPatternGroup avoidShown = quickDispatchGroup({
        R"(\bcosa\s+(?:eviti|non\s+devi\s+dire)\b)",
        R"(\bcose\s+da\s+(?:non\s+dire|evitare)\b)",
        R"(\blista\s+(?:delle?\s+)?(?:cose|parole)\s+(?:da\s+evitare|vietate)\b)",
        R"(\bquali\s+parole\s+eviti\b)",
    });
    static const QuickPatternGroup awakeOn = quickDispatchGroup({
        R"(^\s*non\s+dormire\s*[\.\!]?\s*$)",
        R"(\btien(?:i|iti)\s+sveglio\b)",
        R"(\bnon\s+(?:ti\s+)?addormentare\b)",
        R"(\battiv[ai]\s+caffein)",
        R"(\bcaffeine\s+(?:on|attiv))",
        R"(\b(?:mac|il\s+mac)\s+non\s+(?:deve\s+)?dorm)",
    });
    static const QuickPatternGroup awakeOff = quickDispatchGroup({
        R"(^\s*ok,?\s+puoi\s+dormire\s*[\.\!]?\s*$)",
        R"(\bpuoi\s+dormire\b)",
        R"(\bdisattiv[ai]\s+caffein)",
        R"(\bcaffeine\s+(?:off|disattiv)\b)",
        R"(\bsmetti\s+di\s+stare\s+sveglio\b)",
    });
    // Said to the pet as often as about the computer: it stops a keep-awake only when one runs or
    // the computer is named.
    static const QuickPatternGroup goToSleep = quickDispatchGroup({R"(\bvai\s+a\s+dormire\b)"});
    static const QuickPatternGroup namesComputer = quickDispatchGroup({R"(\b(?:computer|pc|mac|sistema|schermo)\b)"});
    static const QuickPatternGroup hide = quickDispatchGroup({
        R"(^\s*(?:(?:facciamo|giochiamo|gioca|giochi)\s+(?:a\s+)?)?nascondino\s*[\.\!\?]*\s*$)",
        R"(\bgioc\w*\s+(?:un\s+po['\s]\s*)?a\s+nascondino\b)",
        R"(\bnasconditi\b)",
    });
    static const QuickPatternGroup trash = quickDispatchGroup({
        R"(\bquanto\s+(?:c'è|c\s+e)\s+nel\s+cestino\b)",
        R"(\bquanto\s+pesa\s+(?:il\s+)?cestino\b)",
        R"(\bdimensione\s+(?:del\s+)?cestino\b)",
        R"(\bquanti\s+(?:gb|file)\s+(?:nel|hai\s+nel)\s+cestino\b)",
        R"(^\s*cestino\??\s*$)",
    });
    static const QuickPatternGroup downloads = quickDispatchGroup({
        R"(\bquanti\s+download\s+(?:ho|sono|hai)?\s*(?:oggi)?\b)",
        R"(\bnumero\s+download\b)",
        R"(\bquanti\s+file\s+(?:ho\s+)?scaricat)",
        R"(^\s*download\s+(?:di\s+)?oggi\??\s*$)",
    });
    static const QuickPatternGroup notifications = quickDispatchGroup({
        R"(\bquante\s+notific)",
        R"(\bnotifich[ei]\s+(?:ha[ai]|hai\s+)?mandate?\b)",
        R"(\bnotifich[ei]\s+(?:inviat|spedit))",
        R"(\bnumero\s+(?:di\s+)?notific)",
    });
    static const QuickPatternGroup ip = quickDispatchGroup({
        R"(\bche\s+ip\s+(?:ho|sono|hai)\b)",
        R"(\bquale\s+(?:è|e)\s+(?:il\s+mio\s+)?ip\b)",
        R"(\bmio\s+ip\b)",
        R"(\bip\s+(?:pubblico|locale|esterno|interno)\b)",
        R"(\bdimmi\s+l['\s]*ip\b)",
        R"(^\s*ip\??\s*$)",
    });
    static const QuickPatternGroup ping = quickDispatchGroup({
        R"(^\s*ping\??\s*$)",
        R"(\binternet\s+va\??)",
        R"(\bsono\s+online\??)",
        R"(\bsei\s+(?:online|connesso)\??)",
        R"(\bconnessione\s+(?:va|c'è)\b)",
        R"(\bla\s+rete\s+funziona\??)",
    });
    static const QuickPatternGroup top = quickDispatchGroup({
        R"(\bchi\s+(?:mi\s+)?(?:mangia|consuma)\s+(?:la\s+)?ram\b)",
        R"(\bchi\s+(?:mi\s+)?(?:mangia|consuma)\s+(?:la\s+)?(?:cpu|memoria)\b)",
        R"(\btop\s+(?:app|process|processi)\b)",
        R"(\bprocessi\s+(?:pesanti|attivi|che\s+pesano)\b)",
        R"(\bcosa\s+sta\s+(?:mangiando|consumando)\s+(?:la\s+)?(?:ram|cpu|memoria)\b)",
    });
    static const QuickPatternGroup music = quickDispatchGroup({
        R"(\bcosa\s+(?:sto\s+|sta\s+|stai\s+)?ascolt)",
        R"(\bche\s+(?:cosa\s+)?ascolt)",
        R"(\bche\s+canzon)",
        R"(\bche\s+brano\b)",
        R"(\bbrano\s+(?:in\s+|attuale))",
        R"(\bnow\s+playing\b)",
        R"(\bche\s+(?:musica|cosa)\s+(?:c'è|sta\s+suonand|suon))",
        R"(\bsuonando\b)",
        R"(\bin\s+riproduzione\b)",
        R"(\bche\s+(?:pezzo|hit|disco)\b)",
        R"(\bdimmi\s+(?:la\s+)?canzone\b)",
    });

    if (AvoidRuleCommands::tryCommand(*this, userMessage)) return true;
    if (quickDispatchFires(reset, lower)) {
        popInterceptReply(resetRequestReply(), QStringLiteral("reset-request"), userMessage, kQuickReplySeconds, false);
        return true;
    }
    if (quickDispatchFires(diaryStyle, lower) && !quickDispatchNegates(lower, {"riscriv", "riallin", "aggiorn"})) {
        memory.addChat(ChatMessage{clock().wallNow(), true, userMessage, std::nullopt}, PetMemory::chatLimit);
        rewriteDiaryStyleFromPersonality(true);
        chatMemoryChanged();
        return true;
    }
    if (quickDispatchFires(lifeStory, lower) && !quickDispatchNegates(lower, {"raccont", "mostr", "apri"})) {
        WrappedReport::openFromChat(*this, userMessage);
        return true;
    }
    if (quickDispatchFires(avoidShown, lower)) {
        popInterceptReply(avoidListReply(), QStringLiteral("avoid-list"), userMessage, kQuickReplySeconds, false);
        return true;
    }
    if (const auto volume = tryVolumeIntent(lower);
        volume && !quickDispatchNegates(lower, {"volume", "audio", "alz", "abbass", "mut", "silenz", "zittisc", "spegn",
                                                "mett", "impost", "aument", "diminu", "riduc"})) {
        handleVolumeControl(*volume, userMessage);
        return true;
    }
    if (quickDispatchFires(hide, lower) && !quickDispatchNegates(lower, {"nascond", "gioc"})) {
        quickHideOnRequest(*this, userMessage);
        return true;
    }
    if (quickDispatchFires(awakeOn, lower)) {
        handleCaffeinateToggle(true, userMessage);
        return true;
    }
    if (quickDispatchFires(awakeOff, lower)) {
        handleCaffeinateToggle(false, userMessage);
        return true;
    }
    if (quickDispatchFires(goToSleep, lower)) {
        const bool keepingAwake = quick.caffeinateProcess && quick.caffeinateProcess->isRunning();
        if (keepingAwake || quickDispatchFires(namesComputer, lower)) {
            handleCaffeinateToggle(false, userMessage);
        } else {
            // The pet has no bed time on request: it says how it does sleep rather than answering
            // about a keep-awake nobody asked for.
            popInterceptReply(QStringLiteral("a comando non dormo: mi addormento da solo quando sono tranquillo 😴"),
                              QStringLiteral("sleep-request"), userMessage, kQuickReplySeconds, true);
        }
        return true;
    }
    if (const auto note = parseQuickNote(userMessage)) {
        popInterceptReply(saveQuickNote(*note), QStringLiteral("quick-note"), userMessage, kQuickReplySeconds, true);
        return true;
    }
    if (const auto math = tryMathQuery(userMessage, lower)) {
        popInterceptReply(*math, QStringLiteral("math"), userMessage, kQuickReplySeconds, true);
        return true;
    }
    if (const auto password = tryPasswordRequest(lower)) {
        handlePasswordGen(password->length, password->symbols, userMessage);
        return true;
    }
    if (const auto pick = tryRandomKind(lower)) {
        handleRandomAnimated(*pick, userMessage);
        return true;
    }
    if (const auto cityTime = tryCityTimeQuery(lower)) {
        popInterceptReply(*cityTime, QStringLiteral("city-time"), userMessage, kQuickReplySeconds, true);
        return true;
    }
    if (quickDispatchFires(trash, lower)) {
        handleTrashSize(userMessage);
        return true;
    }
    if (quickDispatchFires(downloads, lower)) {
        popInterceptReply(countDownloadsTodayPhrase(), QStringLiteral("downloads"), userMessage, kQuickReplySeconds, true);
        return true;
    }
    if (const auto evo = EvolutionTelemetry::detectEvolutionTelemetryIntent(lower)) {
        popInterceptReply(EvolutionTelemetry::evolutionTelemetryReply(*this, *evo), QStringLiteral("evo-telemetry"), userMessage, kQuickReplySeconds,
                          true);
        return true;
    }
    if (const auto request = WorldCalendar::detectCreateEventIntent(lower, clock().wallNow())) {
        WorldCalendar::handleCreateEvent(*this, *request, userMessage);
        return true;
    }
    if (const auto question = detectCalendarIntent(lower, clock().wallNow())) {
        WorldCalendar::handleCalendarIntent(*this, *question, userMessage);
        return true;
    }
    if (quickDispatchFires(notifications, lower)) {
        handleNotificationsCount(userMessage);
        return true;
    }
    if (const auto app = tryAppLaunchRequest(userMessage, lower);
        app && !quickDispatchNegates(lower, {"apri", "lanci", "avvi", "open"})) {
        handleAppLaunch(*app, userMessage);
        return true;
    }
    if (quickDispatchFires(ip, lower)) {
        handleIPInfo(userMessage);
        return true;
    }
    if (quickDispatchFires(ping, lower)) {
        handlePingInternet(userMessage);
        return true;
    }
    if (quickDispatchFires(top, lower)) {
        handleTopProcesses(userMessage);
        return true;
    }
    if (quickDispatchFires(music, lower)) {
        handleNowPlaying(userMessage);
        return true;
    }
    return false;
}
