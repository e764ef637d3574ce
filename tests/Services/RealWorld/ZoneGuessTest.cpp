/*
 * Exercises three ways to learn where the machine is: a lookup in tzdb's zone table, an
 * asynchronous position request, and a D-Bus check for the desktop's location service. The table
 * lookup is a plain function over bytes, so it runs on a small table in the test. The request
 * answers through a callback holding either a place or an error, so those tests spin the event
 * loop until a captured optional fills. The bus check runs against a private daemon started and
 * killed within the test.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include "Platform/Desktop/LocationService.h"
#include "Services/RealWorld/Desktop/LocationRequester.h"
#include "Services/RealWorld/ZoneGuess.h"

TEST(ZoneGuess, TheTimeZonesCityAsAGuess) {
    // Coordinates are sign, degrees and minutes, with optional seconds: +4154 is 41°54' or 41.9,
    // and -0740023 is 74°00'23" west. The last row has coordinates that cannot be parsed.
    const QByteArray table = "# tzdb timezone descriptions\n"
                             "#codes\tcoordinates\tTZ\tcomments\n"
                             "IT,SM,VA\t+4154+01229\tEurope/Rome\n"
                             "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                             "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n"
                             "XX\tgarbage\tEtc/Broken\n";
    struct Case {
        const char* zone;
        bool found;
        double lat, lon;
        const char* name;
    };
    // The name comes from the last part of the zone, with underscores turned into spaces, and Rome
    // appears in Italian. Unparsable coordinates, an unlisted zone and an empty zone all give no
    // place.
    const Case cases[] = {
        {"Europe/Rome", true, 41 + 54 / 60.0, 12 + 29 / 60.0, "Roma (stima dal fuso orario)"},
        {"America/New_York", true, 40 + 42 / 60.0 + 51 / 3600.0, -(74 + 0 / 60.0 + 23 / 3600.0), "New York (stima dal fuso orario)"},
        {"America/Argentina/Buenos_Aires", true, -(34 + 36 / 60.0), -(58 + 27 / 60.0), "Buenos Aires (stima dal fuso orario)"},
        {"Etc/Broken", false, 0, 0, ""},
        {"Europe/Atlantis", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const auto place = ZoneGuess::placeFor(table, c.zone);
        ASSERT_EQ(place.has_value(), c.found);
        if (!place) continue;
        EXPECT_NEAR(place->latitude, c.lat, 1e-9);
        EXPECT_NEAR(place->longitude, c.lon, 1e-9);
        EXPECT_EQ(place->name, QString(c.name));
        EXPECT_TRUE(place->hasRealName());
    }
    // The system's own table knows Rome.
    if (QFile::exists("/usr/share/zoneinfo/zone1970.tab")) {
        QFile f("/usr/share/zoneinfo/zone1970.tab");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto rome = ZoneGuess::placeFor(f.readAll(), "Europe/Rome");
        ASSERT_TRUE(rome);
        // The wide tolerance leaves room for small differences between installed tables.
        EXPECT_NEAR(rome->latitude, 41.9, 0.05);
    }
}

TEST(LocationRequester, OneFixFromThePositionSourceOrATimeOut) {
    QTemporaryDir dir;
    // An NMEA log the "nmea" source replays: one fix near Rome.
    const QString log = dir.filePath("fix.nmea");
    {
        // The inner scope closes the file, which flushes it before the position source opens it.
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4154.000,N means 41 degrees and 54 minutes, so 41.9. The hex digits after each * are the
        // XOR of the characters between $ and *, so an edited sentence needs a new checksum.
        f.write("$GPRMC,120000.00,A,4154.000,N,01229.000,E,0.0,0.0,141226,,,A*53\r\n"
                "$GPGGA,120000.00,4154.000,N,01229.000,E,1,08,1.0,20.0,M,0.0,M,,*68\r\n"
                "$GPRMC,120001.00,A,4154.000,N,01229.000,E,0.0,0.0,141226,,,A*52\r\n");
    }
    std::optional<LocationRequester::Result> got;
    int calls = 0;
    auto* r = new LocationRequester;
    // The callback writes to got and calls by reference, so both must outlive the request.
    r->request(5000, [&](LocationRequester::Result res) { got = res, ++calls; }, "nmea",
               {{"nmea.source", QUrl::fromLocalFile(log).toString()}});
    // qWait runs the event loop, without which the callback could not arrive. The loop ends at the
    // first result or after about five seconds.
    for (int i = 0; i < 500 && !got; ++i) QTest::qWait(10);
    ASSERT_TRUE(got);
    if (const auto* place = std::get_if<PetPlace>(&*got)) {
        EXPECT_NEAR(place->latitude, 41.9, 0.01);
        EXPECT_NEAR(place->longitude, 12.48, 0.01);
        EXPECT_EQ(place->name, "posizione rilevata");
    } else {
        // GTEST_SKIP returns from the test, so the time-out part below runs only after a fix.
        GTEST_SKIP() << "no nmea position plug-in: " << std::get<LocationRequestError>(*got).friendlyMessage().toStdString();
    }

    // A source that never answers: the time-out, once.
    const QString empty = dir.filePath("empty.nmea");
    QFile(empty).open(QIODevice::WriteOnly);
    got.reset();
    calls = 0;
    auto* slow = new LocationRequester;
    slow->request(300, [&](LocationRequester::Result res) { got = res, ++calls; }, "nmea",
                  {{"nmea.source", QUrl::fromLocalFile(empty).toString()}});
    for (int i = 0; i < 1000 && !got; ++i) QTest::qWait(10);
    // Waits longer than the 300 ms time-out again, so that a second callback would show up in
    // calls.
    QTest::qWait(400);
    ASSERT_TRUE(got);
    ASSERT_TRUE(std::holds_alternative<LocationRequestError>(*got));
    EXPECT_TRUE(std::get<LocationRequestError>(*got).friendlyMessage().startsWith("Non sono riuscito a rilevare la posizione ("));
    EXPECT_EQ(calls, 1);
}

TEST(LocationRequester, WithoutTheDesktopsLocationServiceItSaysSoAtOnce) {
    std::optional<LocationRequester::Result> got;
    auto* r = new LocationRequester;
    QElapsedTimer took;
    took.start();
    // The last argument replaces the check for the service and reports it absent. With a 60 second
    // time-out, an answer within 20 seconds cannot be the time-out itself.
    r->request(60'000, [&](LocationRequester::Result res) { got = res; }, {}, {}, [] { return false; });
    while (!got && took.elapsed() < 20000) QTest::qWait(10);
    ASSERT_TRUE(got);
    // Not the minute a request may take: a busy machine is slower, never that slow.
    EXPECT_LT(took.elapsed(), 20000);
    ASSERT_TRUE(std::holds_alternative<LocationRequestError>(*got));
    const auto& error = std::get<LocationRequestError>(*got);
    EXPECT_EQ(error.kind, LocationRequestError::Kind::serviceMissing);
    EXPECT_TRUE(error.friendlyMessage().contains("non c'è il servizio di localizzazione"));
}

TEST(LocationService, FoundOnlyWhenTheBusHasIt) {
    // A private bus of our own stands in for the system bus.
    QProcess daemon;
    // With --nofork the daemon stays our child, so kill() reaches it, and --print-address=1 writes
    // the bus address to the standard output read below.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted(3000)) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // The handles live in this scope because a connection closes only once disconnectFromBus
        // has been called and no QDBusConnection object still refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(address, "location-probe");
        ASSERT_TRUE(bus.isConnected());
        EXPECT_FALSE(LocationService::reachable(bus));
        // A second connection owns the name, so the probe sees it as any other client would.
        QDBusConnection service = QDBusConnection::connectToBus(address, "location-service");
        ASSERT_TRUE(service.registerService("org.freedesktop.GeoClue2"));
        EXPECT_TRUE(LocationService::reachable(bus));
    }
    QDBusConnection::disconnectFromBus("location-probe");
    QDBusConnection::disconnectFromBus("location-service");
    daemon.kill();
    daemon.waitForFinished(3000);
}
