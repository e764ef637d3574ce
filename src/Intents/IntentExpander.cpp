#include "Intents/IntentExpander.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include "Brain/LLMTask.h"
#include "Brain/Router/ModelRouter.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentCategory.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Log.h"
#include "Storage/TextCut.h"

TARBIK_DEFINE_LOG(lcIntentExpander, "IntentExpander")

void AsyncSemaphore::signal() {
    if (waiters_.empty()) {
        ++value_;
        return;
    }
    const std::coroutine_handle<> next = waiters_.front();
    waiters_.pop_front();
    // Resumed from the event loop so a releasing task never runs the next one inside itself.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

namespace IntentExpander {

namespace {

constexpr int kExpanderPhrasingsAsked = 30;
constexpr int kExpanderConcurrency = 4;

const QStringList& expanderMarkers() {
    static const QStringList markers = {
        "mi dispiace", "non posso",        "non sono in grado", "non posso fornire", "non posso aiutarti",
        "i'm sorry",   "i am sorry",       "i cannot",          "i can't",           "as an ai",
        "come ia",     "come assistente",  "ecco le frasi",     "ecco le varianti",  "here are",
        "here is",     "sure,",            "of course",         "per motivi di privacy", "for privacy reasons"};
    return markers;
}

QString expanderTrimQuotes(QString s) {
    auto quote = [](QChar c) { return c == u'"' || c == u'\'' || c == u'`'; };
    qsizetype from = 0, to = s.size();
    while (from < to && quote(s[from])) ++from;
    while (to > from && quote(s[to - 1])) --to;
    return s.mid(from, to - from);
}

// Trims spaces and tabs only, as the numbering rule asks.
QString expanderTrimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(s[from])) ++from;
    while (to > from && blank(s[to - 1])) --to;
    return s.mid(from, to - from);
}

QCoro::Task<QStringList> expandOne(Intent intent, std::shared_ptr<ModelRouter> router) {
    const std::shared_ptr<LLMBackend> backend = router->backend(LLMTask::diaryEvolve);
    const std::optional<QString> answer = co_await backend->generateLong(buildPrompt(intent));
    if (!answer) {
        qCInfo(lcIntentExpander).noquote() << QStringLiteral("IntentExpander: no response for ") + intent.id;
        co_return QStringList();
    }
    co_return parseResponse(*answer, intent.examples);
}

int expanderStoreTotal(const GeneratedPhrasingsStore& store) {
    int total = 0;
    const GeneratedPhrasingsStore::Map map = store.snapshot();
    for (auto it = map.cbegin(); it != map.cend(); ++it) total += int(it.value().size());
    return total;
}

struct ExpandAllRun {
    std::shared_ptr<ModelRouter> router;
    Progress progress;
    std::function<void(int)> completion;
    GeneratedPhrasingsStore* store = nullptr;
    AsyncSemaphore semaphore{kExpanderConcurrency};
    int total = 0;
    int done = 0;
};

QCoro::Task<void> expandAllChild(std::shared_ptr<ExpandAllRun> run, Intent intent) {
    co_await run->semaphore.wait();
    const QStringList phrasings = co_await expandOne(intent, run->router);
    run->semaphore.signal();
    // Results are collected one at a time on the main thread, in the order requests finish.
    run->done += 1;
    if (!phrasings.isEmpty()) run->store->mergeAndSave({{intent.id, phrasings}});
    if (run->progress) run->progress(run->done, run->total, intent.id, int(phrasings.size()));
    if (run->done == run->total && run->completion) run->completion(expanderStoreTotal(*run->store));
}

QCoro::Task<void> expandSubsetTask(std::shared_ptr<ModelRouter> router, QList<Intent> chosen,
                                   GeneratedPhrasingsStore* store, EventLine event) {
    for (const Intent& intent : chosen) {
        const QStringList phrasings = co_await expandOne(intent, router);
        if (phrasings.isEmpty()) continue;
        const int storeTotal = store->mergeAndSave({{intent.id, phrasings}});
        qCInfo(lcIntentExpander).noquote() << QStringLiteral("IntentExpander[post-evo]: %1 +%2 phrasings (store total now %3)")
                                                  .arg(intent.id)
                                                  .arg(phrasings.size())
                                                  .arg(storeTotal);
    }
    if (event)
        event(QStringLiteral("brain-grow"), QStringLiteral("post-evolution expansion of %1 intents").arg(chosen.size()));
}

}  // namespace

Sources sharedSources() { return Sources{std::nullopt, &GeneratedPhrasingsStore::shared()}; }

QString buildPrompt(const Intent& intent) {
    QStringList lines = {
        QStringLiteral("Sei un esperto di linguistica italiana. Devo costruire un cervello"),
        QStringLiteral("\"dummy\" che riconosca tutti i modi in cui un utente italiano può"),
        QStringLiteral("chiedere a un assistente la stessa cosa. Non userà LLM in produzione,"),
        QStringLiteral("solo similarità sui token. Per cui mi servono TANTE varianti"),
        QStringLiteral("alternative — colloquiali, formali, dialettali, con typo, abbreviate."),
        QString(),
        QStringLiteral("Intent ID: ") + intent.id,
        QStringLiteral("Categoria: ") + IntentCategories::rawValue(intent.category),
        QStringLiteral("Esempi seed (scritti da me):"),
    };
    for (const QString& example : intent.examples) lines << QStringLiteral("- ") + example;
    lines << QString() << QStringLiteral("COMPITO: produci esattamente %1 frasi italiane").arg(kExpanderPhrasingsAsked)
          << QStringLiteral("ALTERNATIVE per chiedere la stessa cosa. Variazioni desiderate:")
          << QStringLiteral("- formali (\"potresti dirmi…\")")
          << QStringLiteral("- colloquiali (\"dimmi un po'…\", \"oh, …?\")")
          << QStringLiteral("- imperative secche (\"dimmi X\", \"X\")")
          << QStringLiteral("- con typo realistici (\"dimi\", \"ip cosè\", \"ke ip ho\")")
          << QStringLiteral("- abbreviate (\"ip?\", \"wifi?\")")
          << QStringLiteral("- regionali / slang italiani (\"aoh\", \"raga\", \"zio\")")
          << QStringLiteral("- parafrasate (\"sono connesso a internet?\" vs \"internet va?\")")
          << QStringLiteral("- con filler (\"dai, …\", \"vabbè, …\", \"ehi tarbik, …\")")
          << QStringLiteral("- in diversi ordini di parole") << QString() << QStringLiteral("REGOLE:")
          << QStringLiteral("- Solo italiano (eccetto termini tecnici universali come \"ip\", \"wifi\")")
          << QStringLiteral("- Una frase per riga, niente numerazione, niente bullet, niente backtick")
          << QStringLiteral("- Niente preamble né commenti finali")
          << QStringLiteral("- NON ripetere le frasi seed che ti ho dato sopra")
          << QStringLiteral("- Ogni frase deve essere una richiesta plausibile dello stesso intent")
          << QStringLiteral("- Range di lunghezza: da 1-2 parole secche a 8-10 parole massime")
          << QStringLiteral("- Mantieni stile lower-case casual (come scriverebbe l'utente di chat)");
    return lines.join(u'\n');
}

QStringList parseResponse(const QString& answer, const QStringList& seeds) {
    QSet<QString> seedKeys, seedTokens, accepted;
    for (const QString& s : seeds) {
        seedKeys.insert(s.toLower());
        seedTokens.unite(IntentMatcher::tokenize(s));
    }
    QStringList out;
    for (const QString& raw : answer.split(u'\n')) {
        QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* "))) line = line.mid(2);
        const qsizetype dot = line.indexOf(u'.');
        if (dot >= 0 && dot <= 3) {
            bool numbering = true;
            for (qsizetype i = 0; i <= dot; ++i) numbering = numbering && (line[i].isNumber() || line[i] == u'.');
            if (numbering) line = expanderTrimBlanks(line.mid(dot + 1));
        }
        line = expanderTrimQuotes(line);
        const qsizetype length = TextCut::graphemeCount(line);
        if (length < 1 || length > 120) continue;
        if (line.split(u' ', Qt::SkipEmptyParts).size() >= 15) continue;
        const QString lower = line.toLower();
        if (std::any_of(expanderMarkers().begin(), expanderMarkers().end(),
                        [&](const QString& m) { return lower.contains(m); }))
            continue;
        const QSet<QString> tokens = IntentMatcher::tokenize(line);
        if (!tokens.isEmpty() && !tokens.intersects(seedTokens)) continue;
        if (seedKeys.contains(lower) || accepted.contains(lower)) continue;
        accepted.insert(lower);
        out << line;
    }
    return out;
}

void expandAll(std::shared_ptr<ModelRouter> router, Progress progress, std::function<void(int)> completion,
               Sources sources) {
    const QList<Intent> intents = sources.intents ? *sources.intents : IntentRegistry::shared().intents();
    if (intents.isEmpty()) {
        if (completion) completion(0);
        return;
    }
    auto run = std::make_shared<ExpandAllRun>();
    run->router = std::move(router);
    run->progress = std::move(progress);
    run->completion = std::move(completion);
    run->store = sources.store;
    run->total = int(intents.size());
    for (const Intent& intent : intents) expandAllChild(run, intent);
}

void expandSubsetAfterEvolution(std::shared_ptr<ModelRouter> router, int count, EventLine event, Sources sources) {
    const std::shared_ptr<LLMBackend> chat = router->resolvedChatBackend();
    if (!chat || !chat->isReady()) return;
    const QList<Intent> intents = sources.intents ? *sources.intents : IntentRegistry::shared().intents();
    if (intents.isEmpty()) return;
    const GeneratedPhrasingsStore::Map generated = sources.store->snapshot();
    QList<Intent> chosen = intents;
    std::stable_sort(chosen.begin(), chosen.end(), [&](const Intent& a, const Intent& b) {
        return generated.value(a.id).size() < generated.value(b.id).size();
    });
    chosen = chosen.mid(0, std::max(0, count));
    expandSubsetTask(std::move(router), std::move(chosen), sources.store, std::move(event));
}

}  // namespace IntentExpander
