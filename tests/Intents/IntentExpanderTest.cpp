#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentExpander.h"
#include "support/ScriptedRouter.h"
#include "support/TempHome.h"

using IntentExpander::parseResponse;

namespace {

Intent expanderIntent(const QString& id, QStringList examples) {
    Intent i;
    i.id = id;
    i.category = IntentCategory::macInfo;
    i.examples = std::move(examples);
    return i;
}

// A backend that counts the requests in flight and answers each after a short wait.
class CountingBackend final : public LLMBackend {
public:
    int inFlight = 0;
    int peak = 0;
    QStringList prompts;
    std::function<std::optional<QString>(const QString& prompt)> answer;

    QString displayName() const override { return QStringLiteral("conta"); }
    bool isReady() const override { return true; }
    void warmup() override {}
    QCoro::Task<std::optional<QString>> generate(QString prompt) override {
        prompts << prompt;
        peak = std::max(peak, ++inFlight);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(5 + int(prompts.size() % 3) * 3);
        co_await timer;
        --inFlight;
        co_return answer ? answer(prompt) : std::nullopt;
    }
};

class CountingRouter final : public BasicModelRouter {
public:
    std::shared_ptr<CountingBackend> model = std::make_shared<CountingBackend>();
    std::shared_ptr<LLMBackend> backend(LLMTask) override { return model; }
};

QString intentIdOf(const QString& prompt) {
    const qsizetype at = prompt.indexOf(QStringLiteral("Intent ID: ")) + 11;
    return prompt.mid(at, prompt.indexOf(u'\n', at) - at);
}

}  // namespace

TEST(IntentExpanderParse, CleansTheAnswer) {
    const QStringList seeds = {"che ip ho", "dimmi l'indirizzo ip"};
    EXPECT_EQ(parseResponse("1. dimmi l'ip\n- ip?\n* 'che ip ho adesso'\nEcco le frasi:\n\n", seeds),
              (QStringList{"dimmi l'ip", "ip?", "che ip ho adesso"}));

    const QString fourteen = "ip " + QString("uno ").repeated(13).trimmed();
    const QString fifteen = fourteen + " due";
    const QString long120 = "ip " + QString(117, u'a');
    struct Case {
        QString line;
        bool kept;
    };
    const Case cases[] = {
        {fourteen, true},
        {fifteen, false},
        {long120, true},
        {long120 + "a", false},
        {"CHE IP HO", false},           // a seed apart from case
        {"il meteo di domani", false},  // shares no word with the seeds
        {"1234. ip ciao", true},        // four characters before the dot: not numbering
        {"12. ip ciao", true},
        {"ok. ip", true},
        {"Sure, ip", false},
        {"`ip`", true},
    };
    for (const Case& c : cases) {
        const QStringList out = parseResponse(c.line, seeds);
        EXPECT_EQ(out.size(), c.kept ? 1 : 0) << c.line.toStdString();
    }
    EXPECT_EQ(parseResponse("1234. ip ciao", seeds), QStringList{"1234. ip ciao"});
    EXPECT_EQ(parseResponse("12. ip ciao", seeds), QStringList{"ip ciao"});
    EXPECT_EQ(parseResponse("`ip`", seeds), QStringList{"ip"});
    // The second of two lines equal apart from case goes.
    EXPECT_EQ(parseResponse("Mio IP\nmio ip", seeds), QStringList{"Mio IP"});
}

TEST(IntentExpanderPrompt, NamesTheIntentAndItsExamples) {
    const QString prompt = IntentExpander::buildPrompt(expanderIntent("net.ip", {"che ip ho", "ip?"}));
    const QStringList lines = prompt.split(u'\n');
    EXPECT_EQ(lines.at(0), "Sei un esperto di linguistica italiana. Devo costruire un cervello");
    EXPECT_EQ(lines.at(4), "alternative — colloquiali, formali, dialettali, con typo, abbreviate.");
    EXPECT_EQ(lines.at(6), "Intent ID: net.ip");
    EXPECT_EQ(lines.at(7), "Categoria: macInfo");
    EXPECT_EQ(lines.at(9), "- che ip ho");
    EXPECT_EQ(lines.at(10), "- ip?");
    EXPECT_EQ(lines.at(12), "COMPITO: produci esattamente 30 frasi italiane");
    EXPECT_EQ(lines.last(), "- Mantieni stile lower-case casual (come scriverebbe l'utente di chat)");
    EXPECT_FALSE(prompt.endsWith(u'\n'));
}

TEST(IntentExpanderSemaphore, HandsPermitsOutInArrivalOrder) {
    AsyncSemaphore semaphore(4);
    QStringList order;
    auto waiter = [&](QString name) -> QCoro::Task<void> {
        co_await semaphore.wait();
        order << name;
    };
    for (int i = 0; i < 4; ++i) waiter(QString::number(i));
    EXPECT_EQ(order.size(), 4);
    waiter("quinto");
    waiter("sesto");
    EXPECT_EQ(semaphore.waiting(), 2);
    semaphore.signal();
    semaphore.signal();
    QTest::qWait(20);
    EXPECT_EQ(order.mid(4), (QStringList{"quinto", "sesto"}));
    EXPECT_EQ(semaphore.value(), 0);
    semaphore.signal();
    EXPECT_EQ(semaphore.value(), 1);
}

TEST(IntentExpanderRun, ExpandAllBoundsRequestsAndReportsEachIntent) {
    TempHome home;
    GeneratedPhrasingsStore store;
    auto router = std::make_shared<CountingRouter>();
    router->model->answer = [](const QString& prompt) -> std::optional<QString> {
        const QString id = intentIdOf(prompt);
        if (id == "i3") return std::nullopt;
        return QStringLiteral("parola %1 nuova\nparola %1 altra").arg(id);
    };
    QList<Intent> intents;
    for (int i = 0; i < 12; ++i) intents << expanderIntent(QStringLiteral("i%1").arg(i), {QStringLiteral("parola i%1").arg(i)});

    std::vector<int> done;
    int completed = -1, completions = 0;
    IntentExpander::expandAll(
        router,
        [&](int d, int total, const QString& id, int n) {
            done.push_back(d);
            EXPECT_EQ(total, 12);
            EXPECT_EQ(completions, 0);
            EXPECT_EQ(n, id == "i3" ? 0 : 2) << id.toStdString();
        },
        [&](int total) {
            completed = total;
            ++completions;
        },
        {intents, &store});
    QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 3000);
    EXPECT_LE(router->model->peak, 4);
    EXPECT_EQ(router->model->peak, 4);
    ASSERT_EQ(done.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(done[size_t(i)], i + 1);
    EXPECT_EQ(completed, 22);
    EXPECT_FALSE(store.snapshot().contains("i3"));

    int empty = -1;
    IntentExpander::expandAll(router, {}, [&](int t) { empty = t; }, {QList<Intent>{}, &store});
    EXPECT_GE(empty, 0) << "no intents: completion at once";
}

TEST(IntentExpanderRun, SubsetAsksForTheLeastGrownIntentsInOrder) {
    TempHome home;
    GeneratedPhrasingsStore store;
    store.mergeAndSave({{"a", {"x1", "x2", "x3", "x4", "x5"}}, {"d", {"y1", "y2"}}});
    auto router = std::make_shared<CountingRouter>();
    const QList<Intent> intents = {expanderIntent("a", {"aa"}), expanderIntent("b", {"bb"}),
                                   expanderIntent("c", {"cc"}), expanderIntent("d", {"dd"})};
    QStringList events;
    IntentExpander::expandSubsetAfterEvolution(router, 3, [&](const QString& tag, const QString& text) {
        events << tag + ": " + text;
    }, {intents, &store});
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 3000);
    ASSERT_EQ(router->model->prompts.size(), 3);
    EXPECT_EQ(intentIdOf(router->model->prompts[0]), "b");
    EXPECT_EQ(intentIdOf(router->model->prompts[1]), "c");
    EXPECT_EQ(intentIdOf(router->model->prompts[2]), "d");
    EXPECT_EQ(events.first(), "brain-grow: post-evolution expansion of 3 intents");

    events.clear();
    IntentExpander::expandSubsetAfterEvolution(router, 0, [&](const QString&, const QString& text) { events << text; },
                                               {intents, &store});
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 3000);
    EXPECT_EQ(events.first(), "post-evolution expansion of 0 intents");
    EXPECT_EQ(router->model->prompts.size(), 3);
}
