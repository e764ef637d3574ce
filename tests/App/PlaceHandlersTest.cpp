#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <QFileInfo>

#include <map>

#include "App/PlaceHandlers.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/RealWorld/PetLocation.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedPrompts.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/WorldFakes.h"

namespace {

struct PlaceFixture {
    WorldHarness h;
    FakeHttpServer geocoding;
    FakeHttpServer::Response answer{200, R"({"results":[{"name":"Roma","latitude":41.89193,"longitude":12.51133,"country":"Italia"}]})"};
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    int reloads = 0;
    PlaceHandlers handlers{h.world(), prompts, [] {}, [this] { ++reloads; }};

    PlaceFixture() {
        geocoding.setHandler([this](const FakeHttpServer::Request&) { return answer; });
        h.home.defaults().setString("weather.geocodingBaseURL", geocoding.baseUrl());
        h.home.defaults().setString("weather.forecastBaseURL", geocoding.baseUrl());
        quiet();
    }
    void quiet() {
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
    }
    QStringList bubbles() {
        QStringList out;
        const Pet& pet = h.world().pet;
        if (pet.bubble) out << pet.bubble->text;
        for (const auto& b : pet.bubbleQueue) out << b.text;
        return out;
    }
    Defaults& d() { return h.home.defaults(); }
    // Frames as the shell runs them: the world's step, then open settings take what the pet holds.
    void frames(double seconds) {
        World& w = h.world();
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.clock.advance(1.0 / 60);
            w.step(1.0 / 60);
            SettingsWindow::takeHeldAnswers(w);
        }
    }
    // The pet hides, the pointer far from its door, past the hide's opening line.
    void hide() {
        World& w = h.world();
        h.placeOnGround();
        w.pet.setState(PetState::walk, 0);
        w.geometry.mouseLocation = Point(5000, 5000);
        ASSERT_TRUE(w.triggerHide(true));
        frames(5);
    }
    // The pointer at the door: the pet is found.
    void find() {
        World& w = h.world();
        w.geometry.mouseLocation = Point(w.pet.hidingDoorX, w.pet.hidingDoorY + 18);
        frames(1);
    }
};

}  // namespace

TEST(PlaceHandlers, CitySearchSavesWhatWasFoundAndKeepsThePlaceOtherwise) {
    PlaceFixture f;
    // Blank or cancelled: no request, no bubble.
    f.prompts->press(0, "  \n ");
    QCoro::waitFor(f.handlers.searchCityForWeather());
    f.prompts->press(1, "Roma");
    QCoro::waitFor(f.handlers.searchCityForWeather());
    EXPECT_TRUE(f.geocoding.requests().empty());
    EXPECT_TRUE(f.bubbles().isEmpty());
    EXPECT_EQ(f.prompts->asked[0].field, QString());
    EXPECT_EQ(f.prompts->asked[0].placeholder, "Es. Giacarta");
    EXPECT_TRUE(f.prompts->asked[0].informative.contains("La cerco su open-meteo.com") ||
                f.prompts->asked[0].informative.contains("La cerco su 127.0.0.1"));

    f.prompts->press(0, "  Roma ");
    QCoro::waitFor(f.handlers.searchCityForWeather());
    const auto place = PetLocation::current(f.d());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->name, "Roma, Italia");
    EXPECT_EQ(f.bubbles(), QStringList{"📍 ok: Roma, Italia. Da qui in poi so che ore fa il sole."});
    EXPECT_EQ(f.reloads, 1);

    // The dialog is prefilled with the saved name; an unknown city, a server error and no network
    // are each told as what they are, and the saved place stays.
    const QString host = PlaceHandlers::weatherServiceDomain();
    struct Case {
        int status;
        const char* body;
        bool offline;
        QString line;
    };
    const Case cases[] = {
        {200, R"({"generationtime_ms":0.2})", false,
         "🚫 non ho trovato \"Xyzzy\". Controlla come l'hai scritta, o riprova col nome in italiano o in inglese."},
        {500, "boom", false, "⚠️ " + host + " non ha risposto bene alla ricerca di \"Xyzzy\": riprova tra un po'."},
        {200, "", true,
         "📡 non riesco a raggiungere " + host +
             " per cercare \"Xyzzy\": sembra che manchi la rete. Riprova quando sei di nuovo online."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        f.quiet();
        f.answer = {c.status, c.body};
        if (c.offline) f.d().setString("weather.geocodingBaseURL", "http://127.0.0.1:1");
        f.prompts->press(0, "Xyzzy");
        QCoro::waitFor(f.handlers.searchCityForWeather());
        EXPECT_EQ(f.prompts->asked.back().field, QString("Roma, Italia"));
        EXPECT_EQ(f.bubbles(), QStringList{c.line});
        EXPECT_EQ(PetLocation::current(f.d())->name, "Roma, Italia");
    }
}

// The user searches a city in the settings while the pet hides and the network is down: the
// answer shows in the open settings at once; with no settings on screen it waits for the pet to
// come out. Either way the user gets it, and the stale "cerco…" never comes after it.
TEST(PlaceHandlers, CitySearchAnswerWhileThePetHidesReachesTheUser) {
    for (const bool settingsOpen : {true, false}) {
        SCOPED_TRACE(settingsOpen);
        PlaceFixture f;
        World& w = f.h.world();
        f.d().setString("weather.geocodingBaseURL", "http://127.0.0.1:1");
        const QString line = PlaceHandlers::citySearchFailureLine("Milano", OpenMeteoError{OpenMeteoError::Kind::transport});
        ASSERT_NO_FATAL_FAILURE(f.hide());
        SettingsWindow* window = settingsOpen ? SettingsWindow::show(&w, nullptr) : nullptr;
        f.prompts->press(0, "Milano");
        QCoro::waitFor(f.handlers.searchCityForWeather());
        f.frames(1);
        ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
        EXPECT_FALSE(w.pet.bubble) << "nothing over the hiding pet";
        if (window) {
            EXPECT_EQ(window->shownAnswer(), line);
            EXPECT_TRUE(w.pet.bubbleQueue.empty()) << "said once, not again when the pet is back";
            delete window;
            continue;
        }
        f.find();
        ASSERT_FALSE(w.pet.state.is(PetState::Kind::hiding));
        EXPECT_EQ(f.bubbles(), QStringList({"mi hai trovato!", line}));
    }
}

TEST(PlaceHandlers, SharingNeedsAPlaceAndForgettingWithdrawsIt) {
    PlaceFixture f;
    const QString key = PetLocation::shareWithBrainKey;
    f.handlers.toggleShareLocationWithBrain();
    EXPECT_FALSE(f.d().contains(key));
    EXPECT_EQ(f.bubbles(), QStringList{"📍 prima dammi una posizione, poi decidiamo con chi condividerla."});

    PetLocation::save(PetPlace{45.46, 9.19, "Milano", std::nullopt}, f.d(), QDateTime::currentDateTimeUtc());
    f.quiet();
    f.handlers.toggleShareLocationWithBrain();
    EXPECT_TRUE(PetLocation::shareWithBrain(f.d()));
    EXPECT_EQ(f.bubbles(), QStringList{"📍 ok, il cervello saprà anche dove sei — coordinate arrotondate, la zona non la via."});
    f.quiet();
    f.handlers.toggleShareLocationWithBrain();
    EXPECT_FALSE(PetLocation::shareWithBrain(f.d()));
    EXPECT_EQ(f.bubbles(), QStringList{"📍 spento: il cervello torna a sapere solo che tempo fa e quando tramonta il sole."});

    f.handlers.toggleShareLocationWithBrain();
    f.quiet();
    f.handlers.forgetWeatherLocation();
    EXPECT_FALSE(PetLocation::current(f.d()));
    EXPECT_FALSE(PetLocation::shareWithBrain(f.d()));
    EXPECT_EQ(f.bubbles(), QStringList{"🗑️ posizione dimenticata. Torno a non sapere che tempo fa."});
    // A place set later starts unshared.
    PetLocation::save(PetPlace{45.46, 9.19, "Milano", std::nullopt}, f.d(), QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(PetLocation::shareWithBrain(f.d()));
}

TEST(PlaceHandlers, AccessibilityAndThePositionRequestAnswerInABubble) {
    PlaceFixture f;
    f.handlers.promptAccessibility();
    // The position is asked of the desktop's location service; the pet says it is looking.
    f.handlers.useMyLocationForWeather();
    // The answer on show keeps its time; the waiting line follows it until the outcome takes its place.
    ASSERT_EQ(f.bubbles().size(), 2);
    EXPECT_EQ(f.bubbles().last(), "📍 cerco dove sei…");
}

TEST(PlaceHandlers, CalendarAccessIsAskedOnceThenConfirmed) {
    PlaceFixture f;
    const QString root = f.h.home.path() + "/calendario";
    CalendarService::shared().setRootOverride(root);
    QCoro::waitFor(f.handlers.requestCalendarAccess());
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(f.bubbles(), QStringList{"📆 fatto, ora posso leggere i tuoi eventi!"});
    f.quiet();
    QCoro::waitFor(f.handlers.requestCalendarAccess());
    EXPECT_EQ(f.bubbles(), QStringList{"📆 ho già accesso al calendario! Chiedimi 'eventi oggi'"});
    CalendarService::shared().setRootOverride(std::nullopt);
}

namespace {

// Milano or Roma, whichever the query names, after `delayMs`.
FakeHttpServer::Response twoCities(const FakeHttpServer::Request& r, int delayMs) {
    const bool rome = r.query.contains("Roma");
    return FakeHttpServer::Response{
        200,
        rome ? R"({"results":[{"name":"Roma","latitude":41.89,"longitude":12.51,"country":"Italia"}]})"
             : R"({"results":[{"name":"Milano","latitude":45.46,"longitude":9.19,"country":"Italia"}]})",
        "application/json", delayMs};
}

const QString milanoFound = "📍 ok: Milano, Italia. Da qui in poi so che ore fa il sole.";
const QString romaFound = "📍 ok: Roma, Italia. Da qui in poi so che ore fa il sole.";

}  // namespace

// Two searches a couple of seconds apart: each outcome is shown for its whole time, the second
// after the first, and the second search's waiting line never outlives its outcome nor cuts the
// first outcome short.
TEST(PlaceHandlers, TwoSearchesAreEachAnsweredInFull) {
    for (const bool firstFound : {false, true}) {
        SCOPED_TRACE(firstFound ? "the first found before the second is asked" : "the first still searching");
        PlaceFixture f;
        World& w = f.h.world();
        f.geocoding.setHandler([](const FakeHttpServer::Request& r) { return twoCities(r, 400); });
        QStringList seen;
        std::map<QString, double> upFor;
        const auto frames = [&](double seconds) {
            for (int i = 0; i < int(seconds * 60) && (w.pet.bubble || !w.pet.bubbleQueue.empty()); ++i) {
                if (w.pet.bubble && (seen.isEmpty() || seen.back() != w.pet.bubble->text)) seen << w.pet.bubble->text;
                if (w.pet.bubble) upFor[w.pet.bubble->text] += 1.0 / 60;
                f.h.clock.advance(1.0 / 60);
                w.pet.advanceBubble();
            }
        };
        f.prompts->press(0, "Milano");
        QCoro::Task<void> first = f.handlers.searchCityForWeather();
        if (firstFound) {
            QCoro::waitFor(std::move(first));
            frames(1.07);
        } else {
            f.h.clock.advance(2.4);
            w.step(1.0 / 60);
        }
        f.prompts->press(0, "Roma");
        QCoro::Task<void> second = f.handlers.searchCityForWeather();
        EXPECT_EQ(f.bubbles().first(), firstFound ? milanoFound : QString("🔎 cerco \"Roma\"…"));
        if (!firstFound) QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        frames(30);
        EXPECT_EQ(seen, QStringList({milanoFound, romaFound}));
        EXPECT_NEAR(upFor[milanoFound], 5.0, 0.1);
        EXPECT_NEAR(upFor[romaFound], 5.0, 0.1);
        EXPECT_EQ(PetLocation::current(f.d())->name, "Roma, Italia");
    }
}

// Two cities searched while the pet hides and no settings are on screen: both outcomes wait
// behind the door and come out in the order they were found.
TEST(PlaceHandlers, SearchesWhileThePetHidesComeOutInTheirOrder) {
    PlaceFixture f;
    World& w = f.h.world();
    f.geocoding.setHandler([](const FakeHttpServer::Request& r) { return twoCities(r, 0); });
    ASSERT_NO_FATAL_FAILURE(f.hide());
    for (const char* city : {"Milano", "Roma"}) {
        f.prompts->press(0, city);
        QCoro::waitFor(f.handlers.searchCityForWeather());
        f.frames(1);
    }
    ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
    EXPECT_FALSE(w.pet.bubble) << "nothing over the hiding pet";
    f.find();
    ASSERT_FALSE(w.pet.state.is(PetState::Kind::hiding));
    EXPECT_EQ(f.bubbles(), QStringList({"mi hai trovato!", milanoFound, romaFound}));
}
