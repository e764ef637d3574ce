#include <gtest/gtest.h>

#include <QUrlQuery>

#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/OpenMeteo.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/WeatherService.h"
#include "support/FakeHttpServer.h"
#include "support/TempHome.h"

namespace {

using Resp = FakeHttpServer::Response;

QString weatherTestItem(const FakeHttpServer::Request& r, const char* key) {
    return QUrlQuery(r.query).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

const char* const weatherTestRome =
    R"({"results":[{"name":"Roma","latitude":41.89193,"longitude":12.51133,"country":"Italia"}]})";
const char* const weatherTestRain =
    R"({"latitude":41.9,"current_units":{"temperature_2m":"°C"},"current":{"time":"2026-06-01T12:00","temperature_2m":12.3,"weather_code":61,"wind_speed_10m":7.0}})";

// A server that answers the geocoding and forecast paths from two bodies (or statuses).
struct WeatherFake {
    FakeHttpServer server;
    Resp search{200, weatherTestRome};
    Resp forecast{200, weatherTestRain};
    WeatherFake() {
        server.setHandler([this](const FakeHttpServer::Request& r) {
            return r.path == QLatin1String("/v1/search") ? search : forecast;
        });
    }
    OpenMeteoClient client() {
        OpenMeteoClient c(server.baseUrl(), server.baseUrl());
        c.timeoutSeconds = 1.0;
        return c;
    }
    WeatherService::Endpoints endpoints() { return {server.baseUrl(), server.baseUrl(), 1.0}; }
};

}  // namespace

TEST(OpenMeteoClient, CitySearchSendsTheTrimmedNameAndReadsTheFirstHit) {
    WeatherFake fake;
    auto c = fake.client();
    const auto found = QCoro::waitFor(c.searchCity(QStringLiteral("  Roma \n")));
    ASSERT_TRUE(found.place);
    EXPECT_EQ(found.place->name, QStringLiteral("Roma, Italia"));
    EXPECT_DOUBLE_EQ(found.place->latitude, 41.89193);
    EXPECT_FALSE(found.place->savedAt);
    ASSERT_EQ(fake.server.requests().size(), 1u);
    const auto& req = fake.server.requests()[0];
    EXPECT_EQ(req.query, QStringLiteral("name=Roma&count=1&language=it"));

    fake.server.clearRequests();
    EXPECT_FALSE(QCoro::waitFor(c.searchCity(QStringLiteral("  \n"))).place);
    EXPECT_TRUE(fake.server.requests().empty());

    // Unknown cities and odd answers, read from the body alone.
    struct Case { const char* body; bool place; bool error; const char* name; };
    const Case cases[] = {
        {R"({"generationtime_ms":0.2})", false, false, nullptr},
        {R"({"results":[]})", false, false, nullptr},
        {R"({"results":[{"name":"Giacarta","latitude":-6.2,"longitude":106.8}]})", true, false, "Giacarta"},
        {R"({"results":[{"name":"Giacarta","latitude":"-6.2","longitude":106.8},{"name":"B","latitude":1,"longitude":2}]})",
         false, true, nullptr},
        {R"({"results":[{}]})", false, true, nullptr},
        {R"([1,2])", false, true, nullptr},
        {"not json", false, true, nullptr},
    };
    for (const auto& k : cases) {
        const auto r = OpenMeteoClient::parseSearch(k.body);
        EXPECT_EQ(r.place.has_value(), k.place) << k.body;
        EXPECT_EQ(r.error.has_value(), k.error) << k.body;
        if (k.name) EXPECT_EQ(r.place->name, QString::fromUtf8(k.name));
    }
}

TEST(OpenMeteoClient, ForecastQueryInTheCLocaleAndItsAnswers) {
    WeatherFake fake;
    auto c = fake.client();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const auto got = QCoro::waitFor(c.fetchWeather(45.46427, 9.18951));
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(got.snapshot);
    EXPECT_DOUBLE_EQ(got.snapshot->temperatureC, 12.3);
    EXPECT_EQ(got.snapshot->weatherCode, 61);
    EXPECT_DOUBLE_EQ(got.snapshot->windSpeedKmh, 7.0);
    EXPECT_TRUE(got.snapshot->fetchedAt.isValid());
    const auto& req = fake.server.requests().at(0);
    EXPECT_EQ(req.path, QStringLiteral("/v1/forecast"));
    EXPECT_EQ(weatherTestItem(req, "latitude"), QStringLiteral("45.4643"));
    EXPECT_EQ(weatherTestItem(req, "longitude"), QStringLiteral("9.1895"));
    EXPECT_EQ(weatherTestItem(req, "current"), QStringLiteral("temperature_2m,weather_code,wind_speed_10m"));
    EXPECT_EQ(weatherTestItem(req, "timezone"), QStringLiteral("auto"));
    EXPECT_EQ(OpenMeteoClient::fourDecimals(-0.00004), QStringLiteral("-0.0000"));
    EXPECT_EQ(OpenMeteoClient::fourDecimals(12.5), QStringLiteral("12.5000"));

    const QDateTime t = QDateTime::currentDateTimeUtc();
    EXPECT_DOUBLE_EQ(OpenMeteoClient::parseForecast(R"({"current":{"temperature_2m":1,"weather_code":3}})", t)
                         .snapshot->windSpeedKmh, 0.0);
    EXPECT_EQ(OpenMeteoClient::parseForecast(R"({"current":{"temperature_2m":1,"weather_code":3.0}})", t)
                  .snapshot->weatherCode, 3);
    for (const char* bad : {R"({"current":{"temperature_2m":1}})", R"({"current":{"temperature_2m":1,"weather_code":3.5}})",
                            R"({"current":{"temperature_2m":"1","weather_code":3}})", R"({"current":[]})", R"({})"})
        EXPECT_EQ(OpenMeteoClient::parseForecast(bad, t).error->kind, OpenMeteoError::Kind::malformed) << bad;
}

TEST(OpenMeteoClient, StatusesTransportFailuresAndTimeOutsAreErrors) {
    WeatherFake fake;
    auto c = fake.client();
    for (int status : {404, 204, 500}) {
        fake.forecast = Resp{status, "{}"};
        const auto r = QCoro::waitFor(c.fetchWeather(41.9, 12.5));
        ASSERT_TRUE(r.error) << status;
        EXPECT_EQ(r.error->kind, OpenMeteoError::Kind::badResponse);
        EXPECT_EQ(r.error->status, status);
    }
    fake.forecast = Resp{200, weatherTestRain};
    fake.forecast.delayMs = 3000;
    const auto slow = QCoro::waitFor(c.fetchWeather(41.9, 12.5));
    ASSERT_TRUE(slow.error);
    EXPECT_EQ(slow.error->kind, OpenMeteoError::Kind::transport);

    OpenMeteoClient nobody(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(QCoro::waitFor(nobody.searchCity(QStringLiteral("Roma"))).error->kind, OpenMeteoError::Kind::transport);
}

TEST(OpenMeteoClient, StubAnswersFromItsFields) {
    StubOpenMeteo stub;
    EXPECT_EQ(stub.fetchWeatherNow().error->kind, OpenMeteoError::Kind::malformed);
    stub.snapshot = WeatherSnapshot{20, 0, 5, QDateTime::currentDateTimeUtc()};
    EXPECT_EQ(stub.fetchWeatherNow().snapshot, stub.snapshot);
    stub.shouldFail = true;
    EXPECT_EQ(stub.fetchWeatherNow().error->status, 500);
    stub.place = PetPlace{-6.2088, 106.8456, QStringLiteral("Giacarta, Indonesia"), {}};
    EXPECT_FALSE(stub.searchCityNow());
    stub.shouldFail = false;
    EXPECT_EQ(stub.searchCityNow(), stub.place);
}

namespace {

// Counts the requests and answers at once, or fails when told.
class CountingWeather final : public WeatherFetching {
public:
    int calls = 0;
    bool fail = false;
    QDateTime stamp;
    QCoro::Task<WeatherResult> fetchWeather(double, double) override {
        ++calls;
        if (fail) co_return WeatherResult{std::nullopt, OpenMeteoError{OpenMeteoError::Kind::transport}};
        co_return WeatherResult{WeatherSnapshot{18, 3, 4, stamp}, std::nullopt};
    }
};

}  // namespace

TEST(AmbientWeatherService, AsksAtMostHourlyAndAtOnceWhenThePlaceMoves) {
    TempHome home;
    auto source = std::make_shared<CountingWeather>();
    AmbientWeatherService svc(source, &home.defaults());
    const QDateTime t0(QDate(2026, 6, 1), QTime(10, 0), QTimeZone::utc());
    source->stamp = t0;

    for (int i = 0; i < 3; ++i) svc.refreshIfNeeded(t0.addSecs(i));
    EXPECT_EQ(source->calls, 0);  // no saved place
    const PetPlace rome{41.9028, 12.4964, QStringLiteral("Roma"), {}};
    EXPECT_FALSE(svc.usableSnapshot(rome, t0));

    PetLocation::save(rome, home.defaults(), t0);
    svc.refreshIfNeeded(t0);
    EXPECT_EQ(source->calls, 1);
    svc.refreshIfNeeded(t0.addSecs(1800));
    EXPECT_EQ(source->calls, 1);
    ASSERT_TRUE(svc.usableSnapshot(rome, t0.addSecs(600)));
    svc.refreshIfNeeded(t0.addSecs(3600));
    EXPECT_EQ(source->calls, 2);

    // A failure keeps the old snapshot and waits an hour for the same place.
    source->fail = true;
    svc.refreshIfNeeded(t0.addSecs(7200));
    EXPECT_EQ(source->calls, 3);
    svc.refreshIfNeeded(t0.addSecs(7300));
    EXPECT_EQ(source->calls, 3);
    EXPECT_TRUE(svc.usableSnapshot(rome, t0.addSecs(7200)));
    EXPECT_FALSE(svc.usableSnapshot(rome, t0.addSecs(7201)));

    PetLocation::save(PetPlace{41.9028 + 0.009, 12.4964, QStringLiteral("Roma"), {}}, home.defaults(), t0);
    svc.refreshIfNeeded(t0.addSecs(7400));
    EXPECT_EQ(source->calls, 3);
    PetLocation::save(PetPlace{41.9028 + 0.02, 12.4964, QStringLiteral("Roma"), {}}, home.defaults(), t0);
    svc.refreshIfNeeded(t0.addSecs(7400));
    EXPECT_EQ(source->calls, 4);

    source->fail = false;
    svc.reset();
    svc.refreshIfNeeded(t0.addSecs(7401));
    EXPECT_EQ(source->calls, 5);
}

TEST(AmbientWeatherService, UsabilityRule) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const PetPlace rome{41.9028, 12.4964, QStringLiteral("Roma"), {}};
    const auto snap = [&](double age) { return WeatherSnapshot{20, 0, 3, now.addMSecs(qint64(-age * 1000))}; };
    using A = AmbientWeatherService;
    EXPECT_TRUE(A::isUsable(snap(600), 41.9028, 12.4964, rome, now, 7200));
    EXPECT_FALSE(A::isUsable(snap(10800), 41.9028, 12.4964, rome, now, 7200));
    EXPECT_TRUE(A::isUsable(snap(7200), 41.9028, 12.4964, rome, now, 7200));
    EXPECT_FALSE(A::isUsable(snap(7200.5), 41.9028, 12.4964, rome, now, 7200));
    EXPECT_TRUE(A::isUsable(snap(-60), 41.9028, 12.4964, rome, now, 7200));
    EXPECT_FALSE(A::isUsable(snap(600), 45.46, 9.19, rome, now, 7200));
    EXPECT_FALSE(A::isUsable(std::nullopt, 41.9028, 12.4964, rome, now, 7200));
    EXPECT_FALSE(A::isUsable(snap(600), std::nullopt, 12.4964, rome, now, 7200));
    // 41.9128 against 41.9028 is a hair under 0.01 in doubles: the same place.
    EXPECT_TRUE(A::samePlace(41.9128, 12.4964, rome));
}

TEST(WeatherService, NamedCityPhrasesAndTheirFailures) {
    TempHome home;
    WeatherFake fake;
    auto& d = home.defaults();
    EXPECT_FALSE(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("   "), fake.endpoints(), &d)));
    EXPECT_TRUE(fake.server.requests().empty());

    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("  Milano "), fake.endpoints(), &d)),
              QStringLiteral("a Milano c'è pioggia, 12°C, vento debole"));
    EXPECT_EQ(weatherTestItem(fake.server.requests().at(0), "name"), QStringLiteral("Milano"));
    EXPECT_EQ(fake.server.requests().at(0).query, QStringLiteral("name=Milano&count=1&language=it&format=json"));
    EXPECT_EQ(weatherTestItem(fake.server.requests().at(1), "latitude"), QStringLiteral("41.89193"));
    EXPECT_EQ(d.stringValue(WeatherService::defaultCityKey), QStringLiteral("Milano"));

    fake.search = Resp{200, R"({"results":[]})"};
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("Xyzzy"), fake.endpoints(), &d)),
              QStringLiteral("non riesco a trovare Xyzzy sulla mappa"));
    fake.search = Resp{200, weatherTestRome};
    fake.forecast = Resp{200, R"({"current":{"temperature_2m":3,"weather_code":null}})"};
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("Napoli"), fake.endpoints(), &d)),
              QStringLiteral("il meteo non risponde, riprova fra poco"));
    fake.forecast = Resp{201, weatherTestRain};
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("Napoli"), fake.endpoints(), &d)),
              QStringLiteral("il meteo non risponde, riprova fra poco"));
    EXPECT_EQ(d.stringValue(WeatherService::defaultCityKey), QStringLiteral("Milano"));

    // A service that does not answer is not an unknown city.
    WeatherService::Endpoints down{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"), 1.0};
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("Napoli"), down, &d)),
              QStringLiteral("il meteo non risponde, riprova fra poco"));
    fake.search.delayMs = 3000;
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForCity(QStringLiteral("Napoli"), fake.endpoints(), &d)),
              QStringLiteral("il meteo non risponde, riprova fra poco"));
}

TEST(WeatherService, SavedPlacePhrasesAndWords) {
    WeatherFake fake;
    fake.forecast = Resp{200, R"({"current":{"temperature_2m":-0.3,"weather_code":2}})"};
    for (const char* name : {"Posizione Rilevata", "  "})
        EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForUserPosition(
                      PetPlace{45.07, 7.69, QString::fromUtf8(name), {}}, fake.endpoints())),
                  QStringLiteral("fuori da te c'è poco nuvoloso, -0°C"));
    EXPECT_EQ(QCoro::waitFor(WeatherService::phraseForUserPosition(PetPlace{45.07, 7.69, QStringLiteral("Torino"), {}},
                                                                   fake.endpoints())),
              QStringLiteral("a Torino c'è poco nuvoloso, -0°C, vento assente"));
    EXPECT_EQ(weatherTestItem(fake.server.requests().at(0), "longitude"), QStringLiteral("7.69"));
    EXPECT_EQ(WeatherService::shortestDecimal(12), QStringLiteral("12.0"));
    EXPECT_EQ(WeatherService::shortestDecimal(41.9028), QStringLiteral("41.9028"));

    for (int code : {4, 100, -1}) EXPECT_EQ(WeatherService::italianFor(code), QStringLiteral("tempo strano"));
    EXPECT_EQ(WeatherService::italianFor(77), QStringLiteral("granelli di neve"));
    const std::pair<double, const char*> winds[] = {
        {4.99, "vento assente"}, {5, "vento debole"}, {29.99, "vento moderato"}, {30, "vento forte"}};
    for (const auto& [kmh, want] : winds) EXPECT_EQ(WeatherService::windWords(kmh), QString::fromUtf8(want));
    EXPECT_TRUE(WeatherService::formatPhrase(QStringLiteral("X"), 21.4, 0, 0).contains(QStringLiteral(", 21°C")));
    EXPECT_TRUE(WeatherService::formatPhrase(QStringLiteral("X"), 22.5, 0, 0).contains(QStringLiteral(", 22°C")));
}
