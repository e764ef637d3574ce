#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTest>

#include "Services/Pages/PagesHost.h"
#include "support/FakePrograms.h"
#include "support/PagesSquatters.h"

namespace {

// A pages program that meets strangers on its socket first: one connects and says nothing, one
// greets with a wrong token, one floods without ever ending a line. Only then does it greet with
// the right token, and it answers the first message it receives.
const QByteArray kCrowdedPages = R"(exec python3 - "$@" <<'PY'
import json, os, socket, sys, time
path = sys.argv[sys.argv.index("--socket") + 1]
def connect():
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    return s
silent = connect()
wrong = connect()
wrong.sendall(b'{"type": "hello", "token": "non-sono-io"}\n')
flood = connect()
flood.sendall(b"x" * 20000)
time.sleep(0.3)
good = connect()
good.sendall(json.dumps({"type": "hello", "token": os.environ["TARBIK_PAGES_TOKEN"]}).encode() + b"\n")
got = json.loads(good.makefile("rb").readline())
good.sendall(json.dumps({"type": "echo", "of": got.get("type")}).encode() + b"\n")
time.sleep(10)
PY
)";

// A pages program that greets with the right token only once the squatters beside its socket are
// all connected, and answers the first message it receives.
const QByteArray kLatePages = R"(exec python3 - "$@" <<'PY'
import json, os, socket, sys, time
path = sys.argv[sys.argv.index("--socket") + 1]
while not os.path.exists(os.path.join(os.path.dirname(path), "squatting")):
    time.sleep(0.01)
good = socket.socket(socket.AF_UNIX)
good.connect(path)
good.sendall(json.dumps({"type": "hello", "token": os.environ["TARBIK_PAGES_TOKEN"]}).encode() + b"\n")
got = json.loads(good.makefile("rb").readline())
good.sendall(json.dumps({"type": "echo", "of": got.get("type")}).encode() + b"\n")
time.sleep(10)
PY
)";

// A pages program that notes each start in the file "starts" beside it, greets, answers each message
// with {"type": "echo", "of": its type}, and ends on {"type": "quit"}, as the real one ends with its
// last window.
const QByteArray kCountedPages = R"(echo started >>"$(dirname "$0")/starts"
exec python3 - "$@" <<'PY'
import json, os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[sys.argv.index("--socket") + 1])
s.sendall(json.dumps({"type": "hello", "token": os.environ["TARBIK_PAGES_TOKEN"]}).encode() + b"\n")
for line in s.makefile("rb"):
    m = json.loads(line)
    if m.get("type") == "quit":
        break
    s.sendall(json.dumps({"type": "echo", "of": m.get("type")}).encode() + b"\n")
PY
)";

}  // namespace

// Only a window to open starts the pages program: a word for the windows (a page's update, a
// refresh, a question) with no program running is dropped, before the first start and after the
// program ended, and is not kept for a later start either.
TEST(PagesHost, OnlyAWindowToOpenStartsThePagesProgram) {
    FakePrograms programs;
    PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kCountedPages));
    QStringList echoed;
    bool stopped = false;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) { echoed << m.value("of").toString(); });
    QObject::connect(&host, &PagesHost::stopped, [&] { stopped = true; });
    const auto starts = [&] {
        QFile f(programs.file(QStringLiteral("starts")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    };
    for (const char* type : {"eval", "load", "explorer", "probe"}) host.send(QJsonObject{{"type", type}, {"window", "explorer"}});
    EXPECT_FALSE(host.isRunning());

    host.open(QJsonObject{{"type", "page"}, {"window", "w"}});
    EXPECT_TRUE(host.isRunning());
    host.send(QJsonObject{{"type", "eval"}, {"window", "w"}});  // kept, in order, while the program starts
    ASSERT_TRUE(QTest::qWaitFor([&] { return echoed.size() == 2; }, 40000));
    EXPECT_EQ(echoed, QStringList({"page", "eval"}));

    host.send(QJsonObject{{"type", "quit"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 20000));
    host.send(QJsonObject{{"type", "eval"}, {"window", "w"}});
    EXPECT_FALSE(host.isRunning());
    EXPECT_EQ(starts(), 1);
}

TEST(PagesHost, StrangersOnTheSocketDoNotKeepThePagesFromOpening) {
    FakePrograms programs;
    PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kCrowdedPages));
    QString failure;
    QJsonObject echo;
    QObject::connect(&host, &PagesHost::failed, [&](const QString& why) { failure = why; });
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) { echo = m; });
    host.open(QJsonObject{{"type", "show"}});
    // The stranger that stays silent is dropped after two seconds. Strangers that kept the program out
    // would end in the host's own start-up time-out (30 s), said as a failure; the wait goes past it,
    // since on a busy machine merely starting the program through its interpreter takes seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !echo.isEmpty() || !failure.isEmpty(); }, 40000));
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(echo.value("type").toString(), "echo");
    EXPECT_EQ(echo.value("of").toString(), "show");
    EXPECT_TRUE(host.isRunning());
    host.stop();
}

// However many silent connections got to the socket first, the pages program gets through well
// inside the start-up time-out.
TEST(PagesHost, NoCrowdOfSilentConnectionsKeepsThePagesOut) {
    for (const int count : {8, 32, 200}) {
        SCOPED_TRACE(count);
        PagesSquatters squatters(count);
        FakePrograms programs;
        PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kLatePages));
        QString failure;
        QJsonObject echo;
        bool stopped = false;
        QObject::connect(&host, &PagesHost::failed, [&](const QString& why) { failure = why; });
        QObject::connect(&host, &PagesHost::stopped, [&] { stopped = true; });
        QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) { echo = m; });
        host.open(QJsonObject{{"type", "show"}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !echo.isEmpty() || !failure.isEmpty() || stopped; }, 20000));
        EXPECT_TRUE(squatters.inPlace());
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(echo.value("of").toString(), "show");
        EXPECT_TRUE(host.isRunning());
        host.stop();
    }
}

// A pages program that dies before it greets is said at once, not left to the start-up time-out nor
// to silence.
TEST(PagesHost, AProgramThatDiesBeforeItGreetsIsSaid) {
    FakePrograms programs;
    PagesHost host(programs.add(QStringLiteral("tarbik-pages"), "exit 3\n"));
    QString failure;
    QObject::connect(&host, &PagesHost::failed, [&](const QString& why) { failure = why; });
    host.open(QJsonObject{{"type", "show"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !failure.isEmpty(); }, 10000)) << "nothing said before the start-up time-out";
    EXPECT_EQ(failure, QStringLiteral("le pagine non si aprono adesso"));
    EXPECT_FALSE(host.isRunning());
}
