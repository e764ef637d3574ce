// Typed lines through the real chat router and a scripted model that takes its time: whatever the
// pet is doing when a line comes, each line is written once, asked once, answered once, and its
// answer stands right under it, with the lines in the order typed.

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include "Brain/Tools/FileTools.h"
#include "Core/Chat/ChatRouter.h"
#include "Platform/BackgroundWriter.h"
#include "Services/Worker/CLIWorker.h"
#include "Storage/MemoryStore.h"
#include "support/ChatFakes.h"
#include "support/FakeAgents.h"
#include "support/FakePrograms.h"
#include "support/WorldFakes.h"

using namespace std::chrono_literals;

namespace {

// The line a chat prompt asks about.
QString askedLine(const QString& prompt) {
    static const QRegularExpression asked(QStringLiteral("L'utente ti ha appena scritto: \"([^\n]*)\"(\n|$)"));
    const auto m = asked.match(prompt);
    return m.hasMatch() ? m.captured(1) : QString();
}

struct QueueFixture : ::testing::Test {
    std::shared_ptr<ScriptedModelRouter> models = std::make_shared<ScriptedModelRouter>();
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    WorldHarness h;
    // How long the model takes over each line (none: at once).
    std::map<QString, std::chrono::milliseconds> slow;
    std::map<QString, int> asked;

    QueueFixture() {
        models->backend = backend;
        h.router = models;
        h.semantic = std::make_shared<FakeSemanticMemory>();
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
        backend->answerFor = [this](const QString& prompt) {
            const QString line = askedLine(prompt);
            ++asked[line];
            const auto wait = slow.count(line) ? slow[line] : 0ms;
            return std::make_pair(std::optional<QString>(QStringLiteral("risposta a «") + line + QStringLiteral("»")),
                                  wait);
        };
        World& w = h.world();
        w.memory.chat.clear();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        h.placeOnGround();
        w.pet.setState(PetState::walk, 0);
    }
    World& w() { return h.world(); }
    // The program ends and starts again on the same files: nothing but what is on disk survives.
    void restart() {
        BackgroundWriter::drain();
        h.reset();
        World& world = h.world();
        world.pet.bubble.reset();
        world.pet.bubbleQueue.clear();
        h.placeOnGround();
        world.pet.setState(PetState::walk, 0);
    }
    // The user's lines in the chat, in order, each with what stands right under it.
    QStringList conversation() {
        QStringList out;
        const auto& chat = w().memory.chat;
        for (size_t i = 0; i < chat.size(); ++i) {
            if (!chat[i].isUser) continue;
            QString under;
            for (size_t j = i + 1; j < chat.size() && !chat[j].isUser; ++j)
                if (chat[j].replyTo == chat[i].id) under += " → " + chat[j].source.value_or("?") + ": " + chat[j].text.section('\n', 0, 0);
            out << chat[i].text + under;
        }
        return out;
    }
    std::string dump() {
        QString out = "\nprompts: " + QString::number(backend->prompts.size()) + "\n";
        for (const auto& m : w().memory.chat) out += (m.isUser ? "U: " : "P: ") + m.text + "\n";
        out += "state: " + w().pet.state.debugName();
        return out.toStdString();
    }

    // Frames with the event loop turning, the world's clock running five times as fast as the real
    // one (the model's delays are real ones), until `done` or `limit` of real time.
    template <class Done>
    bool runUntil(Done done, std::chrono::milliseconds limit = 20000ms) {
        QElapsedTimer t;
        t.start();
        qint64 stepped = 0;
        while (!done()) {
            if (t.elapsed() > limit.count()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 8);
            const qint64 now = t.elapsed();
            if (now - stepped >= 16) {
                h.run(5 * double(now - stepped) / 1000.0);
                stepped = now;
            }
        }
        return true;
    }
    bool allAnswered(const QStringList& lines) {
        return runUntil([&] {
            for (const QString& l : lines)
                if (answersOf(l) < 1) return false;
            return w().pet.queuedUserMessages.empty();
        });
    }
    int answersOf(const QString& line) {
        int n = 0;
        for (const auto& m : w().memory.chat)
            n += !m.isUser && m.text == QStringLiteral("risposta a «") + line + QStringLiteral("»");
        return n;
    }

    // Each line once, in the order typed, its one answer right under it (in memory and on disk),
    // and the model asked once for it.
    void expectEachAnsweredOnceUnderItself(const QStringList& lines, const char* scenario) {
        for (const std::vector<ChatMessage>& chat : {w().memory.chat, MemoryStore::load().chat}) {
            QStringList users, pairs;
            for (size_t i = 0; i < chat.size(); ++i) {
                if (!chat[i].isUser) continue;
                users << chat[i].text;
                const bool answeredBelow = i + 1 < chat.size() && !chat[i + 1].isUser &&
                                           chat[i + 1].replyTo == chat[i].id &&
                                           chat[i + 1].text == QStringLiteral("risposta a «") + chat[i].text +
                                                                   QStringLiteral("»");
                pairs << chat[i].text + (answeredBelow ? " ✓" : " ✗");
            }
            EXPECT_EQ(users, lines) << scenario;
            QStringList expected;
            for (const QString& l : lines) expected << l + " ✓";
            EXPECT_EQ(pairs, expected) << scenario;
        }
        for (const QString& l : lines) {
            EXPECT_EQ(asked[l], 1) << scenario << " asked: " << l.toStdString();
            EXPECT_EQ(answersOf(l), 1) << scenario << " answered: " << l.toStdString();
        }
    }
};

}  // namespace

TEST_F(QueueFixture, EveryLineIsAnsweredOnceUnderItselfWhateverThePetIsDoing) {
    struct Scenario {
        const char* name;
        std::function<void(QueueFixture&)> setUp;  // puts the pet in its situation
        QStringList lines;
        std::map<QString, std::chrono::milliseconds> slow;
        std::function<void(QueueFixture&)> meanwhile;  // after the lines were typed
    } scenarios[] = {
        {"idle animation",
         [](QueueFixture& f) { f.w().pet.setState(PetState::idle(IdleAction::lookAround), 10); },
         {"raccontami del mare"}, {}, {}},
        {"busy eating",
         [](QueueFixture& f) { f.w().pet.setState(PetState::eat, 0.5); },
         {"raccontami del bosco", "raccontami del fiume"}, {}, {}},
        {"slow reply",
         [](QueueFixture&) {},
         {"raccontami della luna", "raccontami del sole"}, {{"raccontami della luna", 300ms}}, {}},
        {"two lines during a slow reply",
         [](QueueFixture&) {},
         {"raccontami di Marte", "raccontami di Venere", "raccontami di Giove"},
         {{"raccontami di Marte", 400ms}}, {}},
        {"knocked out",
         [](QueueFixture& f) {
             f.w().pet.exhaustedFromCarrot = true;
             f.w().pet.setState(PetState::collapsed, 0.4);
         },
         {"raccontami del vento", "raccontami della neve"}, {}, {}},
    };
    for (const Scenario& s : scenarios) {
        w().memory.chat.clear();
        MemoryStore::save(w().memory);
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
        asked.clear();
        slow = s.slow;
        s.setUp(*this);
        for (const QString& line : s.lines) {
            w().sendUserChat(line);
            // Typed a moment apart, while the first answer may still be on its way.
            runUntil([] { return false; }, 60ms);
        }
        ASSERT_TRUE(allAnswered(s.lines)) << s.name << dump();
        runUntil([] { return false; }, 200ms);  // nothing more comes
        expectEachAnsweredOnceUnderItself(s.lines, s.name);
    }
}

TEST_F(QueueFixture, AnswersThatFinishOutOfOrderStandUnderTheirOwnLines) {
    // While the pet waits for the buttons of its own question it thinks of no answer alone: two
    // lines typed then go to the model side by side, and the second is answered first.
    const QString question = "i miei log sono cresciuti, ne faccio fuori 15?";
    w().pet.setState(PetState::askingSelfSnack, 120);
    w().pet.showBubble(question, 120, false);
    slow = {{"raccontami di un gatto", 400ms}, {"raccontami di un cane", 50ms}};
    w().sendUserChat("raccontami di un gatto");
    w().sendUserChat("raccontami di un cane");
    EXPECT_TRUE(w().pet.queuedUserMessages.empty()) << "the question holds no line";
    EXPECT_TRUE(w().chatReplyInFlight());
    ASSERT_TRUE(allAnswered({"raccontami di un gatto", "raccontami di un cane"}));
    expectEachAnsweredOnceUnderItself({"raccontami di un gatto", "raccontami di un cane"}, "question pending");

    // The question still waits for its answer, and shows again once the last answer has been read.
    EXPECT_EQ(w().pet.state, PetState::askingSelfSnack);
    EXPECT_EQ(w().pet.bubble->text, "risposta a «raccontami di un gatto»");
    ASSERT_TRUE(runUntil([&] { return w().pet.bubble && w().pet.bubble->text == question; }, 12000ms));
    EXPECT_FALSE(w().chatReplyInFlight());
}

TEST_F(QueueFixture, ALinePassedBackToTheQueueKeepsItsPlaceAndIsAskedOnce) {
    // The pet is picked up just as a waiting line is answered: the line waits again, first in line,
    // and is still asked once.
    w().pet.setState(PetState::eat, 0.3);
    w().sendUserChat("raccontami del prato");
    w().sendUserChat("raccontami del cielo");
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 2u);
    const QString firstId = w().pet.queuedUserMessages[0].id;
    // The first line goes out and straight back in: a nested call while the pet is busy again.
    w().pet.setState(PetState::walk, 0);
    w().pet.bubble.reset();
    {
        PetMemory::TurnScope turn(w().memory, firstId);
        w().chatEntry.drainingId = firstId;
        w().pet.queuedUserMessages.erase(w().pet.queuedUserMessages.begin());
        w().pet.setState(PetState::carried, 0);
        w().askLLMChat("raccontami del prato", true);
        w().chatEntry.drainingId.reset();
    }
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 2u);
    EXPECT_EQ(w().pet.queuedUserMessages[0].id, firstId);
    w().pet.setState(PetState::walk, 0);
    ASSERT_TRUE(allAnswered({"raccontami del prato", "raccontami del cielo"}));
    expectEachAnsweredOnceUnderItself({"raccontami del prato", "raccontami del cielo"}, "passed back");
}

TEST_F(QueueFixture, JobLinesThatWaitedStartTheirJobsInTheOrderTyped) {
    // Three job lines, the last two typed while the first job runs: each starts its own job when
    // its turn comes, none is answered by the model or by the no-model brain.
    FakeAgents agents;
    const QStringList jobs = {"lavora claude: primo compito di prova", "lavora claude: secondo compito di prova",
                              "lavora claude: terzo compito di prova"};
    agents.hold();
    w().sendUserChat(jobs[0]);
    ASSERT_TRUE(w().worker.workerBusy);
    ASSERT_TRUE(runUntil([&] { return agents.runs() == 1; })) << "the first job never started" << dump();
    w().sendUserChat(jobs[1]);
    w().sendUserChat(jobs[2]);
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 2u) << dump();
    agents.release();
    ASSERT_TRUE(runUntil([&] { return agents.runs() == 3 && !w().worker.workerBusy; }, 60000ms))
        << "jobs run: " << agents.runs() << dump();
    runUntil([] { return false; }, 300ms);
    for (int run = 1; run <= 3; ++run) {
        const QString args = agents.args(run).join('\n');
        EXPECT_TRUE(args.contains("\n---\n\n" + jobs[run - 1].mid(QString("lavora claude: ").size())))
            << run << ": " << args.toStdString();
    }
    EXPECT_TRUE(backend->prompts.isEmpty());
    QStringList users;
    for (const auto& m : w().memory.chat) {
        if (m.isUser) users << m.text;
        EXPECT_NE(m.source, QString("zero")) << m.text.toStdString();
    }
    EXPECT_EQ(users, jobs);
}

TEST_F(QueueFixture, AJobLineWhileAJobRunsIsRefusedPlainlyAndKept) {
    // Picked up and put down, the pet is free while its job still runs: a second job is refused
    // in words, and the line stays in the chat with the refusal under it.
    FakeAgents agents;
    w().sendUserChat("lavora claude: primo compito di prova");
    ASSERT_TRUE(w().worker.workerBusy);
    w().pet.setState(PetState::walk, 0);
    w().sendUserChat("lavora claude: secondo compito di prova");
    const QString busy = "🛠️ sto già lavorando a una cosa — aspetta che finisco";
    bool told = w().pet.bubble && w().pet.bubble->text == busy;
    for (const auto& b : w().pet.bubbleQueue) told |= b.text == busy;
    EXPECT_TRUE(told);
    ASSERT_TRUE(runUntil([&] { return !w().worker.workerBusy; }, 30000ms));
    EXPECT_EQ(agents.runs(), 1);
    EXPECT_EQ(conversation().value(1), "lavora claude: secondo compito di prova → worker: " + busy) << dump();
}

TEST_F(QueueFixture, LinesOwedAnAnswerWhenThePetStopsAreAnsweredAfterTheNextStart) {
    // A slow model holds the first answer; three lines wait behind it, one of them a job. The
    // program stops: after the next start each line is answered, in the order typed, under itself,
    // and the job line starts its job.
    FakeAgents agents;
    slow = {{"raccontami una storia lenta", 3000ms}};
    const QStringList chat = {"raccontami una storia lenta", "raccontami del mare", "lavora claude: scrivi un file dopo.txt",
                              "raccontami delle stelle"};
    w().sendUserChat(chat[0]);
    runUntil([] { return false; }, 100ms);
    for (int i = 1; i < 4; ++i) w().sendUserChat(chat[i]);
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 3u) << dump();
    ASSERT_EQ(asked[chat[0]], 1);

    restart();
    slow.clear();
    EXPECT_EQ(w().pet.queuedUserMessages.size(), 4u) << dump();
    ASSERT_TRUE(runUntil([&] { return w().pet.queuedUserMessages.empty() && agents.runs() == 1 && !w().worker.workerBusy &&
                                      answersOf(chat[3]) == 1; }, 30000ms))
        << dump();
    runUntil([] { return false; }, 300ms);
    const QStringList expected = {"raccontami una storia lenta → cloud: risposta a «raccontami una storia lenta»",
                                  "raccontami del mare → cloud: risposta a «raccontami del mare»",
                                  "lavora claude: scrivi un file dopo.txt",
                                  "raccontami delle stelle → cloud: risposta a «raccontami delle stelle»"};
    QStringList got = conversation();
    // The job's outcome is the worker's own line, after it.
    if (got.size() == 4) got[2] = got[2].section(" → ", 0, 0);
    EXPECT_EQ(got, expected) << dump();
    EXPECT_EQ(asked[chat[1]], 1);
    EXPECT_EQ(asked[chat[3]], 1);
    EXPECT_TRUE(agents.args(1).join('\n').contains("\n---\n\nscrivi un file dopo.txt"));
    EXPECT_TRUE(w().memory.waiting.empty());

    // Answered once: nothing is owed at the start after.
    restart();
    EXPECT_TRUE(w().pet.queuedUserMessages.empty());
}

// Answers the pet gives itself a moment later (a coin, dice, the mixer) to lines that waited
// through a restart: each stands right under its own line, in memory and on disk.
TEST_F(QueueFixture, LocalAnswersThatComeLaterStandUnderTheLinesThatWaited) {
    FakePrograms programs;
    addFakeWpctl(programs, "0.40");
    slow = {{"raccontami una storia lenta", 3000ms}};
    const QStringList chat = {"raccontami una storia lenta", "lancia una moneta", "raccontami del mare",
                              "lancia un dado", "alza il volume", "raccontami delle stelle"};
    w().sendUserChat(chat[0]);
    runUntil([] { return false; }, 100ms);
    for (int i = 1; i < chat.size(); ++i) w().sendUserChat(chat[i]);
    ASSERT_EQ(w().pet.queuedUserMessages.size(), size_t(chat.size() - 1)) << dump();

    restart();
    slow.clear();
    ASSERT_TRUE(runUntil([&] { return w().pet.queuedUserMessages.empty() && conversation().join('\n').count(" → ") == 6; },
                         30000ms))
        << dump();
    runUntil([] { return false; }, 300ms);
    const QStringList patterns = {"raccontami una storia lenta → cloud: risposta a «raccontami una storia lenta»",
                                  "lancia una moneta → \\?: 🪙 ho deciso che è (testa|croce)!",
                                  "raccontami del mare → cloud: risposta a «raccontami del mare»",
                                  "lancia un dado → \\?: 🎲 è uscito [1-6]",
                                  // What the mixer said matters less here than where it stands.
                                  "alza il volume → \\?: (volume alzato a 50% 🔊|non sono riuscito a cambiare il volume)",
                                  "raccontami delle stelle → cloud: risposta a «raccontami delle stelle»"};
    const auto matches = [&](const QStringList& got) {
        if (got.size() != patterns.size()) return false;
        for (int i = 0; i < patterns.size(); ++i)
            if (!QRegularExpression("^" + patterns[i] + "$").match(got[i]).hasMatch()) return false;
        return true;
    };
    EXPECT_TRUE(matches(conversation())) << conversation().join('\n').toStdString();
    BackgroundWriter::drain();
    w().memory = MemoryStore::load();
    EXPECT_TRUE(matches(conversation())) << "on disk:\n" << conversation().join('\n').toStdString();
}

TEST_F(QueueFixture, AJobStoppedWithTheProgramIsSaidUnansweredAndNotRunAgain) {
    FakeAgents agents;
    qputenv("FAKE_AGENT_DELAY", "3");
    w().sendUserChat("lavora claude: un lavoro lungo");
    ASSERT_TRUE(runUntil([&] { return agents.runs() == 1; }, 20000ms));
    // What the program does as it quits.
    w().noteWaitingLines();
    MemoryStore::save(w().memory);
    CLIWorker::cancelAll();
    restart();
    qunsetenv("FAKE_AGENT_DELAY");
    const QString note =
        "⚠️ a questo non ho finito di rispondere: mi sono fermato mentre ci lavoravo. Se ti serve ancora, chiedimelo di nuovo";
    EXPECT_EQ(conversation(), QStringList{"lavora claude: un lavoro lungo → zero: " + note});
    EXPECT_TRUE(w().pet.queuedUserMessages.empty());
    EXPECT_EQ(MemoryStore::load().chat.size(), 2u);
    runUntil([] { return false; }, 4000ms);  // the old job's end reaches no one
    EXPECT_EQ(agents.runs(), 1);
    EXPECT_FALSE(w().worker.workerBusy);
}

// A model had a tool act for a line (a line appended to a file), and the program stopped before the
// answer came: killed (what was on disk at that moment) or asked to quit (noting what it owes). At
// the next start the line is not asked again, the tool does not act a second time, and the line
// says it was not finished.
TEST_F(QueueFixture, ALineWhoseToolActedIsNotAskedAgainAfterTheProgramStops) {
    const QString note =
        "⚠️ a questo non ho finito di rispondere: mi sono fermato mentre ci lavoravo. Se ti serve ancora, chiedimelo di nuovo";
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "killed");
        const QString line = quit ? QStringLiteral("segna il latte nella lista") : QStringLiteral("segna il pane nella lista");
        const QString item = quit ? QStringLiteral("- latte\n") : QStringLiteral("- pane\n");
        backend->tools = true;
        backend->toolResults.clear();
        asked.clear();
        backend->callTool = std::pair{QStringLiteral("appendFile"),
                                      nlohmann::json{{"filename", "spesa.md"}, {"content", item.toStdString()}}};
        slow = {{line, 3000ms}};
        w().sendUserChat(line);
        ASSERT_TRUE(runUntil([&] { return backend->toolResults.size() == 1 && asked[line] == 1; })) << dump();
        ASSERT_FALSE(backend->toolResults[0].contains("error")) << backend->toolResults[0].dump();
        if (quit) {
            w().noteWaitingLines();
            MemoryStore::save(w().memory);
        }
        restart();
        slow.clear();
        // A line typed now is answered after any line given back at start.
        backend->callTool.reset();
        const QString after = QStringLiteral("raccontami del mare, ") + (quit ? "dopo l'uscita" : "dopo il kill");
        w().sendUserChat(after);
        ASSERT_TRUE(runUntil([&] { return answersOf(after) == 1; })) << dump();
        EXPECT_EQ(conversation().value(conversation().size() - 2).toStdString(), (line + " → zero: " + note).toStdString());
        EXPECT_TRUE(w().pet.queuedUserMessages.empty());
        EXPECT_EQ(asked[line], 1);
        EXPECT_EQ(backend->toolResults.size(), 1u);
        EXPECT_TRUE(w().memory.waiting.empty());
    }
    QFile list(FileTools::workspacePath() + "/spesa.md");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()), "- pane\n- latte\n");
}

// The model's service answered for it (quota, an unknown model, no reply): the note is the line's
// answer, so after the next start the line is not asked again.
TEST_F(QueueFixture, ALineAnsweredWithAServiceNoteIsNotAskedAgainAfterTheNextStart) {
    for (const QString note : {QStringLiteral("(Gemini: quota esaurita)"),
                               QStringLiteral("(Gemini: il modello gemini-9 non esiste per la tua key)"),
                               QStringLiteral("(Gemini non ha prodotto risposta — riprova o cambia modello)")}) {
        SCOPED_TRACE(note.toStdString());
        const QString line = QStringLiteral("raccontami del mare ") + QString::number(note.size());
        asked.clear();
        backend->answerFor = [this, note](const QString& prompt) {
            ++asked[askedLine(prompt)];
            return std::make_pair(std::optional<QString>(note), 0ms);
        };
        w().sendUserChat(line);
        ASSERT_TRUE(runUntil([&] { return w().pet.bubble && w().pet.bubble->text == note; })) << dump();
        restart();
        EXPECT_TRUE(w().pet.queuedUserMessages.empty()) << dump();
        runUntil([] { return false; }, 1500ms);  // past the wait of lines given back at start
        EXPECT_EQ(asked[line], 1) << dump();
    }
}
