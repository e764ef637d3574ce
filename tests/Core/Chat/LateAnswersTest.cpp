#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include "Core/Chat/ChatRouter.h"
#include "support/ChatFakes.h"
#include "support/FakePrograms.h"
#include "support/WorldFakes.h"

namespace {

// A world whose chat goes through the real router, with the system's tools replaced by fake
// programs first on PATH.
struct LateAnswers {
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    FakePrograms programs;
    WorldHarness h;

    LateAnswers() {
        h.router = std::make_shared<ScriptedModelRouter>();
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(tracer);
        h.home.defaults().setString("NetInfo.publicIPBaseURL", "http://127.0.0.1:1");
        h.placeOnGround();
    }
    World& w() { return h.world(); }
    QByteArray gate() const { return programs.file("gate").toLocal8Bit(); }
    // The first run of a fake program waits (a few seconds at most, within the time its caller
    // gives it) until the test opens the gate, and sets FIRST; later runs go straight on.
    QByteArray firstWaits(const QByteArray& name) const {
        return "if mkdir '" + programs.file(QString::fromUtf8(name) + ".first").toLocal8Bit() +
               "' 2>/dev/null; then FIRST=1; end=$(($(date +%s) + 3)); while [ ! -e '" + gate() +
               "' ] && [ $(date +%s) -lt $end ]; do sleep 0.05; done; fi\n";
    }
    void send(const QString& text) {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
        w().sendUserChat(text);
    }
    // The answer standing right under the n-th user line from `from`, or nothing yet.
    std::optional<QString> answerUnder(size_t from, int n) {
        const auto& chat = w().memory.chat;
        int seen = -1;
        for (size_t i = from; i < chat.size(); ++i) {
            if (!chat[i].isUser || ++seen != n) continue;
            if (i + 1 < chat.size() && !chat[i + 1].isUser && chat[i + 1].replyTo == chat[i].id) return chat[i + 1].text;
            return std::nullopt;
        }
        return std::nullopt;
    }
};

}  // namespace

// The kinds of answer that come later, asked twice where the first one's work ends last: each
// answer stands under the line it answers, whatever order the answers come in.
TEST(LateAnswers, EachAnswerStandsUnderItsOwnLineWhateverOrderTheyCome) {
    struct Case {
        const char* kind;
        std::function<void(LateAnswers&)> setup;
        const char* first;
        const char* second;
        const char* firstAnswer;  // patterns
        const char* secondAnswer;
        bool gated = true;  // the first answer waits for the gate; else its work simply takes longer
        // The fake program that holds the first answer: the second line is sent once it runs, so
        // the first line's work is the one held whichever thread starts first.
        const char* program = nullptr;
    };
    const Case cases[] = {
        {"terminal",
         [](LateAnswers& t) { t.h.home.defaults().setBool("Terminal.enabled", true); },
         "$ end=$(($(date +%s) + 10)); while [ ! -e GATE ] && [ $(date +%s) -lt $end ]; do sleep 0.05; done; echo lenta",
         "$ echo veloce", "\nlenta$", "^\\$ echo veloce\nveloce$"},
        {"probe",
         [](LateAnswers& t) {
             t.programs.add("ping", t.firstWaits("ping") +
                                        "echo '64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=12.0 ms'\n"
                                        "if [ -n \"$FIRST\" ]; then echo 'rtt min/avg/max/mdev = 80.0/80.0/80.0/0.0 ms'\n"
                                        "else echo 'rtt min/avg/max/mdev = 12.0/12.0/12.0/0.0 ms'; fi\n");
         },
         "ping", "ping", "^online ✅ \\(80ms", "^online ✅ \\(12ms", true, "ping"},
        // A number thought of lands sooner than a die thrown before it.
        {"random pick", [](LateAnswers&) {}, "lancia un d20", "pensa un numero da 1 a 10", "^🎲 è uscito \\d+$",
         "^🤔 ho pensato a \\d+ \\(1–10\\)$", false},
    };
    // The work runs on the shared pool: on a one-core machine it would run one job at a time, and
    // no answer could overtake another.
    struct PoolWidth {
        int threads = QThreadPool::globalInstance()->maxThreadCount();
        PoolWidth() { QThreadPool::globalInstance()->setMaxThreadCount(std::max(threads, 4)); }
        ~PoolWidth() { QThreadPool::globalInstance()->setMaxThreadCount(threads); }
    } wide;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LateAnswers t;
        c.setup(t);
        const size_t from = t.w().memory.chat.size();
        t.send(QString::fromUtf8(c.first).replace("GATE", QString::fromLocal8Bit(t.gate())));
        if (c.program)
            ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(t.programs.file(QString::fromUtf8(c.program) + ".first")).exists(); },
                                        20000));
        t.send(QString::fromUtf8(c.second));
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.answerUnder(from, 1).has_value(); }, 20000))
            << t.tracer->calls.join("\n").toStdString();
        if (c.gated) EXPECT_FALSE(t.answerUnder(from, 0)) << "the first line's work is still held";
        QFile(QString::fromLocal8Bit(t.gate())).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.answerUnder(from, 0).has_value(); }, 20000));
        const QString first = *t.answerUnder(from, 0), second = *t.answerUnder(from, 1);
        EXPECT_TRUE(first.contains(QRegularExpression(QString::fromUtf8(c.firstAnswer)))) << first.toStdString();
        EXPECT_TRUE(second.contains(QRegularExpression(QString::fromUtf8(c.secondAnswer)))) << second.toStdString();
        EXPECT_EQ(t.w().memory.chat.size(), from + 4);
    }
}
