#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "Core/Chat/ChatRouter.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "Platform/BackgroundWriter.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/WeatherService.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"
#include "UI/Windows/ChatHistory/ChatHistoryModel.h"
#include "support/ChatFakes.h"
#include "support/FakeHttpServer.h"
#include "support/WorldFakes.h"

using namespace std::chrono_literals;

namespace {

// A world whose chat goes through the real router, with the weather service on a loopback fake.
struct RealWorldChat : ::testing::Test {
    std::shared_ptr<ScriptedModelRouter> models = std::make_shared<ScriptedModelRouter>(LLMSettings{});
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    FakeHttpServer weather;
    WorldHarness h;

    RealWorldChat() {
        h.router = models;
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(tracer);
        weather.setHandler([](const FakeHttpServer::Request& r) {
            if (r.path == QLatin1String("/v1/search")) {
                if (r.query.contains(QLatin1String("name=atlantide"))) return FakeHttpServer::Response{200, R"({"results":[]})"};
                return FakeHttpServer::Response{200, R"({"results":[{"latitude":40.85,"longitude":14.27}]})"};
            }
            return FakeHttpServer::Response{200, R"({"current":{"temperature_2m":12.3,"weather_code":61,"wind_speed_10m":7}})"};
        });
        h.home.defaults().setString("weather.geocodingBaseURL", weather.baseUrl());
        h.home.defaults().setString("weather.forecastBaseURL", weather.baseUrl());
    }
    World& w() { return h.world(); }
    void freshPet() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    QString bubble() { return w().pet.bubble ? w().pet.bubble->text : QString(); }
    double bubbleSeconds() { return w().pet.bubble ? w().pet.bubble->duration : 0; }
    void waitForReply(std::chrono::milliseconds limit = 20000ms) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
            if (!w().memory.chat.empty() && !w().memory.chat.back().isUser) loop.quit();
        });
        guard.start(limit);
        loop.exec();
        QObject::disconnect(c);
    }
    void saveRome(const QString& name = QStringLiteral("Roma")) {
        PetLocation::save(PetPlace{41.9028, 12.4964, name, {}}, h.home.defaults(), h.clock.wallNow());
    }
    int events(const QString& tag) {
        int n = 0;
        for (const auto& e : h.log->events) n += e.first == tag;
        return n;
    }
};

}  // namespace

TEST(WeatherIntent, PatternsPickTheCity) {
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"che tempo fa a roma?", "roma"},       {"com'è il tempo a bari?", "bari"},
        {"che tempo fa a milano oggi", "milano oggi"}, {"meteo di st. moritz", "st"},
        {"meteo di roma 2", std::nullopt},     {"che meteo fa a roma", std::nullopt},
        {"meteo", ""},                          {"meteo?", ""},
        {"che tempo fa", ""},                   {"pioverà?", ""},
        {"nevica", ""},                         {"quanti gradi", ""},
        {"quanti gradi ci sono a torino?", "torino"}, {"tempo fa ho letto un libro", ""},
        {"che temperatura fa a milano?", "milano"}, {"temperatura in bologna", "bologna"},
        {"che temperatura ha la cpu?", std::nullopt},
        {"scrivi una poesia", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        const auto got = WorldRealWorld::detectWeatherIntent(QString::fromUtf8(text));
        ASSERT_EQ(got.has_value(), want.has_value()) << text;
        if (want) EXPECT_EQ(*got, QString::fromUtf8(*want)) << text;
    }
}

TEST_F(RealWorldChat, WeatherQuestionsAnswerFromTheService) {
    freshPet();
    w().sendUserChat(QStringLiteral("Che tempo fa a Napoli?"));
    EXPECT_EQ(bubble(), QStringLiteral("controllo il meteo di napoli…"));
    EXPECT_TRUE(tracer->calls.contains(QStringLiteral("await: meteo città=napoli"))) << tracer->calls.join("\n").toStdString();
    waitForReply();
    EXPECT_EQ(bubble(), QStringLiteral("a napoli c'è pioggia, 12°C, vento debole"));
    EXPECT_EQ(w().memory.chat.back().text, bubble());
    EXPECT_FALSE(w().memory.chat.back().source);
    EXPECT_EQ(h.home.defaults().stringValue(WeatherService::defaultCityKey), QStringLiteral("napoli"));

    // A bare question asks about the last city, then about the saved place once there is one.
    freshPet();
    w().sendUserChat(QStringLiteral("meteo"));
    EXPECT_EQ(bubble(), QStringLiteral("controllo il meteo di napoli…"));
    waitForReply();
    saveRome(PetPlace::defaultName());
    freshPet();
    w().sendUserChat(QStringLiteral("che tempo fa"));
    EXPECT_EQ(bubble(), QStringLiteral("controllo che tempo fa fuori da te…"));
    waitForReply();
    EXPECT_EQ(bubble(), QStringLiteral("fuori da te c'è pioggia, 12°C"));

    freshPet();
    w().sendUserChat(QStringLiteral("meteo di atlantide"));
    waitForReply();
    EXPECT_EQ(bubble(), QStringLiteral("non riesco a trovare atlantide sulla mappa"));
}

// Two questions whose lookups end the other way round: each answer stands under its own question,
// in the memory, on disk and in the chat window's list, which takes the lines as they come.
TEST_F(RealWorldChat, EachWeatherAnswerStandsUnderItsOwnQuestion) {
    weather.setHandler([](const FakeHttpServer::Request& r) {
        if (r.path == QLatin1String("/v1/search")) {
            FakeHttpServer::Response geo{200, R"({"results":[{"latitude":40.85,"longitude":14.27}]})"};
            // The first city is found only once the second one has its answer.
            geo.held = r.query.contains(QLatin1String("name=lenta"));
            return geo;
        }
        return FakeHttpServer::Response{200, R"({"current":{"temperature_2m":17,"weather_code":3,"wind_speed_10m":7}})"};
    });
    ChatHistoryModel list;
    const auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &list,
                                    [&] { list.sync(w().memory.chat, {}); });
    const auto answerTo = [&](const QString& question) -> QString {
        const auto& chat = w().memory.chat;
        for (size_t i = 0; i + 1 < chat.size(); ++i)
            if (chat[i].isUser && chat[i].text == question) {
                const ChatMessage& next = chat[i + 1];
                return !next.isUser && next.replyTo == chat[i].id ? next.text : QStringLiteral("(nessuna risposta sotto)");
            }
        return QStringLiteral("(domanda assente)");
    };
    freshPet();
    w().sendUserChat(QStringLiteral("meteo di lenta"));
    w().sendUserChat(QStringLiteral("meteo di roma"));
    waitForReply();
    EXPECT_TRUE(answerTo(QStringLiteral("meteo di roma")).startsWith(QStringLiteral("a roma c'è coperto, 17°C")))
        << answerTo(QStringLiteral("meteo di roma")).toStdString();
    EXPECT_EQ(answerTo(QStringLiteral("meteo di lenta")), QStringLiteral("(nessuna risposta sotto)"));
    weather.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerTo(QStringLiteral("meteo di lenta")).startsWith(u'('); }, 20000));
    EXPECT_TRUE(answerTo(QStringLiteral("meteo di lenta")).startsWith(QStringLiteral("a lenta c'è coperto, 17°C")))
        << answerTo(QStringLiteral("meteo di lenta")).toStdString();
    EXPECT_TRUE(answerTo(QStringLiteral("meteo di roma")).startsWith(QStringLiteral("a roma c'è")));
    QObject::disconnect(c);

    const auto texts = [](const std::vector<ChatMessage>& chat) {
        QStringList out;
        for (const auto& m : chat) out << m.text;
        return out;
    };
    const QStringList shown = texts(w().memory.chat);
    ASSERT_EQ(shown.size(), 4);
    QStringList rows;
    for (int r = 0; r < list.messageCount(); ++r) rows << list.item(r)->message.text;
    EXPECT_EQ(rows, shown);
    BackgroundWriter::waitFor(MemoryStore::url());
    EXPECT_EQ(texts(MemoryStore::load().chat), shown);
}

// What a question names is what is answered: the city's weather rather than the computer's heat,
// the range the user gave rather than 1 to 100.
TEST_F(RealWorldChat, TheCityOrRangeAQuestionNamesIsTheOneAnswered) {
    struct Case {
        const char* text;
        const char* trace;  // the router's step that takes it
        int low = 0, high = 0;  // the range of a number thought of
    };
    const Case cases[] = {
        {"quanti gradi ci sono a Torino?", "await: meteo città=torino"},
        {"quanti gradi fa a Bologna", "await: meteo città=bologna"},
        {"quanti gradi ha la cpu?", "step: intent mac.thermal"},
        {"che temperatura fa a Milano?", "await: meteo città=milano"},
        {"che temperatura ha la cpu?", "step: intent mac.thermal"},
        {"pensa un numero da 1 a 10", "await: random", 1, 10},
        {"pensa un numero tra 1 e 10", "await: random", 1, 10},
        {"pensa un numero 1-10", "await: random", 1, 10},
        // Beyond the numbers the pet thinks with, it says so rather than answering out of range.
        {"pensa un numero da 3000000000 a 4000000000", "finish: 🤔 numeri così grandi non mi stanno in testa"},
        {"pensa un numero da 99999999999999999999 a 999999999999999999999", "finish: 🤔 numeri così grandi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        freshPet();
        w().pet.thoughtNumber.reset();
        tracer->calls.clear();
        w().sendUserChat(QString::fromUtf8(c.text));
        EXPECT_TRUE(tracer->calls.filter(QString::fromUtf8(c.trace)).size() == 1) << tracer->calls.join("\n").toStdString();
        if (c.high > 0) {
            ASSERT_TRUE(w().pet.thoughtNumber);
            EXPECT_EQ(w().pet.thoughtNumber->low, c.low);
            EXPECT_EQ(w().pet.thoughtNumber->high, c.high);
        }
        if (w().memory.chat.empty() || w().memory.chat.back().isUser) waitForReply();
    }
}

TEST_F(RealWorldChat, SunTimesSentences) {
    const QTimeZone rome("Europe/Rome");
    const QDate day(2026, 12, 1);
    EXPECT_TRUE(WorldRealWorld::sunTimesPhrase(w(), std::nullopt, QDateTime(day, QTime(5, 0), rome), rome).startsWith(QStringLiteral("Non so dove sei")));
    saveRome();
    const QString before = WorldRealWorld::sunTimesPhrase(w(), std::nullopt, QDateTime(day, QTime(5, 0), rome), rome);
    EXPECT_TRUE(before.contains(QRegularExpression(QStringLiteral("^Oggi a Roma il sole sorge alle 07:[0-9]{2} e tramonta alle 16:[0-9]{2}\\.$"))))
        << before.toStdString();
    const QString between = WorldRealWorld::sunTimesPhrase(w(), std::nullopt, QDateTime(day, QTime(12, 0), rome), rome);
    EXPECT_TRUE(between.startsWith(QStringLiteral("Oggi a Roma il sole è sorto alle 07:"))) << between.toStdString();
    EXPECT_TRUE(between.contains(QStringLiteral(" e tramonta alle 16:")));
    const QString after = WorldRealWorld::sunTimesPhrase(w(), std::nullopt, QDateTime(day, QTime(20, 0), rome), rome);
    EXPECT_TRUE(after.contains(QStringLiteral(" ed è tramontato alle 16:")));
    EXPECT_TRUE(after.contains(QStringLiteral("; domani sorge alle 07:")));
    EXPECT_TRUE(WorldRealWorld::sunTimesPhrase(w(), false, QDateTime(day, QTime(20, 0), rome), rome)
                    .contains(QRegularExpression(QStringLiteral("^Oggi a Roma il sole è tramontato alle 16:\\d\\d; domani tramonta alle 16:\\d\\d\\.$"))));

    PetLocation::save(PetPlace{41.9028, 12.4964, PetPlace::defaultName(), {}}, h.home.defaults(), h.clock.wallNow());
    EXPECT_TRUE(WorldRealWorld::sunTimesPhrase(w(), true, QDateTime(day, QTime(5, 0), rome), rome).startsWith(QStringLiteral("Oggi il sole sorge alle ")));

    PetLocation::save(PetPlace{69.6492, 18.9553, QStringLiteral("Tromsø"), {}}, h.home.defaults(), h.clock.wallNow());
    EXPECT_EQ(WorldRealWorld::sunTimesPhrase(w(), std::nullopt, QDateTime(QDate(2026, 12, 21), QTime(12, 0), rome), rome),
              QStringLiteral("Oggi a Tromsø il sole non sorge. Oggi a Tromsø il sole non tramonta."));
}

TEST_F(RealWorldChat, LocationConsentCommands) {
    freshPet();
    w().sendUserChat(QStringLiteral("che sai della mia posizione?"));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 niente, e non per modestia:"))) << bubble().toStdString();
    EXPECT_DOUBLE_EQ(bubbleSeconds(), 9.0);
    EXPECT_EQ(w().memory.chat.back().source, QStringLiteral("zero"));
    EXPECT_EQ(events(QStringLiteral("location-consent")), 1);

    freshPet();
    w().sendUserChat(QStringLiteral("condividi la posizione col cervello"));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 condividere cosa?"))) << bubble().toStdString();
    EXPECT_FALSE(h.home.defaults().boolValue(PetLocation::shareWithBrainKey));

    saveRome();
    freshPet();
    w().sendUserChat(QStringLiteral("che sai della mia posizione?"));
    EXPECT_TRUE(bubble().contains(QStringLiteral("condividi la posizione col cervello")));
    EXPECT_FALSE(bubble().contains(QStringLiteral("Roma")));

    freshPet();
    w().sendUserChat(QStringLiteral("condividi la posizione col cervello"));
    EXPECT_TRUE(h.home.defaults().boolValue(PetLocation::shareWithBrainKey));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 ok, d'ora in poi")));
    EXPECT_DOUBLE_EQ(bubbleSeconds(), 8.0);
    bool sawOn = false;
    for (const auto& e : h.log->events) sawOn |= e.second == QStringLiteral("livello 2 ATTIVATO da chat");
    EXPECT_TRUE(sawOn);

    // No ready cloud model: the pet answers with the consented canned text.
    freshPet();
    w().sendUserChat(QStringLiteral("che sai della mia posizione?"));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 sei a Roma — me l'hai data tu (41.90, 12.50"))) << bubble().toStdString();

    freshPet();
    w().sendUserChat(QStringLiteral("smetti di condividere la posizione"));
    EXPECT_FALSE(h.home.defaults().boolValue(PetLocation::shareWithBrainKey));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 fatto, rubinetto chiuso")));
    EXPECT_DOUBLE_EQ(bubbleSeconds(), 7.0);
    freshPet();
    w().sendUserChat(QStringLiteral("smetti di condividere la posizione"));
    EXPECT_TRUE(bubble().startsWith(QStringLiteral("📍 tranquillo, non la stavo condividendo")));
    int revoked = 0;
    for (const auto& e : h.log->events) revoked += e.second == QStringLiteral("livello 2 REVOCATO da chat");
    EXPECT_EQ(revoked, 1);
}

namespace {

class TickCountingWeather final : public WeatherFetching {
public:
    int calls = 0;
    QCoro::Task<WeatherResult> fetchWeather(double, double) override {
        ++calls;
        co_return WeatherResult{WeatherSnapshot{20, 0, 3, QDateTime::currentDateTimeUtc()}, std::nullopt};
    }
};

// Puts the shared weather cache back as the program has it, whatever the test did.
struct SharedWeatherGuard {
    ~SharedWeatherGuard() {
        AmbientWeatherService::shared().setClient(nullptr);
        AmbientWeatherService::shared().setDefaults(nullptr);
        AmbientWeatherService::shared().reset();
    }
};

}  // namespace

TEST(RealWorldTick, RefreshesTheWeatherOncePerMinuteOfFramesWhileSpontaneous) {
    SharedWeatherGuard guard;
    WorldHarness h;
    auto source = std::make_shared<TickCountingWeather>();
    AmbientWeatherService::shared().reset();
    AmbientWeatherService::shared().setClient(source);
    AmbientWeatherService::shared().setDefaults(&h.home.defaults());
    PetLocation::save(PetPlace{41.9028, 12.4964, QStringLiteral("Roma"), {}}, h.home.defaults(), h.clock.wallNow());

    h.world().personality.spontaneousEnabled = false;
    h.run(61, 0.5);
    EXPECT_EQ(source->calls, 0);
    h.world().personality.spontaneousEnabled = true;
    h.run(59, 0.5);
    EXPECT_EQ(source->calls, 0);
    h.run(1.5, 0.5);
    EXPECT_EQ(source->calls, 1);
    const PetPlace rome{41.9028, 12.4964, QStringLiteral("Roma"), {}};
    EXPECT_TRUE(AmbientWeatherService::shared().usableSnapshot(rome, QDateTime::currentDateTimeUtc()));
    h.run(120, 0.5);
    EXPECT_EQ(source->calls, 1);  // the same place is asked again only after an hour
}
