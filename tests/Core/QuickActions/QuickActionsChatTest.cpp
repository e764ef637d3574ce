/*
 * Sends chat sentences to a whole world and checks both the pet's reply and the effect behind it:
 * the mixer's state, files, settings, clipboard, log or launched commands. The QuickChat fixture
 * wires the router, the fakes and the harness together, and its ask() frees the pet, sends a line
 * and runs an event loop until the pet's reply is in the chat memory. Tests that need a busy or
 * sleeping pet, or the moment before the reply, skip ask() and call the world directly. A service
 * replaced after the fixture is built needs h.reset() and then h.placeOnGround().
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QElapsedTimer>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include "Core/Chat/ChatRouter.h"
#include "Core/Chat/WrappedReport.h"
#include "Core/World/Services/DiaryStore.h"
#include "Core/Settings/SettingsCommands.h"
#include "Platform/DesktopSource.h"
#include "Platform/Paths.h"
#include "Core/World/Services/LinuxSystemMonitor.h"
#include "Storage/ChatUpdates.h"
#include "Storage/TarbikMDStore.h"
#include "support/ChatFakes.h"
#include "support/FakePrograms.h"
#include "support/WorldFakes.h"

using namespace std::chrono_literals;

namespace {

// A diary that never reaches the disk.
class RefusingDiaryStore final : public DiaryStore {
public:
    // Loading still works, so the world starts with a diary and the failure shows up at the
    // rewrite.
    QString loadOrCreate(const PersonalitySettings&) override { return QStringLiteral("# diario\n"); }
    bool save(const QString&) override { return false; }
};

// Keeps each accepted secret so a test can compare it with what the chat and the log say. With
// refuse set, nothing is recorded, so an empty list proves that no text was copied.
class RecordingPasteboard final : public Pasteboard {
public:
    QStringList secrets;
    bool refuse = false;
    int changeCount() const override { return int(secrets.size()); }
    bool setSecretText(const QString& text) override {
        if (refuse) return false;
        secrets << text;
        return true;
    }
};

// A world whose chat goes through the real router and intent table, with no model ready, and the
// system's tools replaced by fake programs first on PATH.
struct QuickChat : ::testing::Test {
    // The fixture keeps its own pointers to the fakes it hands to the harness, so a test can read
    // or change them while the world uses them.
    std::shared_ptr<ScriptedModelRouter> models = std::make_shared<ScriptedModelRouter>();
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    std::shared_ptr<RecordingPasteboard> clipboard = std::make_shared<RecordingPasteboard>();
    // Declared before the harness, so it is built first and destroyed last: the fake programs
    // outlive the world that runs them.
    FakePrograms programs;
    WorldHarness h;

    QuickChat() {
        // The services are put in place before placeOnGround() and free() work on the world.
        h.router = models;
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(tracer);
        h.pasteboard = clipboard;
        h.intents->intents["che stai facendo?"] = "pet.what-doing";
        // Nothing is expected to listen on port 1 of the loopback address, so the public address
        // lookup fails without leaving the machine. The test with an echo server overrides this
        // setting.
        h.home.defaults().setString("NetInfo.publicIPBaseURL", "http://127.0.0.1:1");
        h.placeOnGround();
        free();
    }
    World& w() { return h.world(); }
    // Removes what an earlier exchange left on the pet, its bubble, the queued ones and its state,
    // so that the next message meets a pet that is free to answer.
    void free() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    // Sends the message and waits (at most 20 s) for the pet's own line after it.
    QString ask(const QString& text, std::chrono::milliseconds limit = 20000ms) {
        free();
        // Taken before sending, so a pet line left over from an earlier question cannot pass for
        // the new answer.
        const size_t before = w().memory.chat.size();
        w().sendUserChat(text);
        // The chat must have grown and must end with a line of the pet's that has a valid date.
        // The user's own line makes it grow too, which is why the size alone is not enough.
        auto answered = [&] {
            const auto& chat = w().memory.chat;
            return chat.size() > before && !chat.back().isUser && chat.back().date.isValid();
        };
        // Some replies are written during sendUserChat() itself. Waiting for a signal that has
        // already fired would last until the guard runs out.
        if (!answered()) {
            QEventLoop loop;
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            // An update can also come from the user's line or an unfinished answer, so the
            // condition is checked again before the loop is left.
            auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
                if (answered()) loop.quit();
            });
            guard.start(limit);
            loop.exec();
            QObject::disconnect(c);
        }
        // A timeout gives a fixed text instead of hanging, and the comparison in the test then
        // fails with readable output.
        return answered() ? w().memory.chat.back().text : QStringLiteral("(nessuna risposta)");
    }
    // The state file kept by the fake wpctl. An unreadable file gives an empty string, which
    // matches none of the expected levels.
    QString volumeFile() {
        QFile f(programs.file("volume"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

}  // namespace

TEST_F(QuickChat, VolumeSentencesChangeTheMixerAndTellTheTruth) {
    // Starts at 0.40, so one step of 10 points gives the 50% expected next.
    addFakeWpctl(programs, "0.40");
    EXPECT_EQ(ask("alza il volume"), "volume alzato a 50% 🔊");
    EXPECT_EQ(volumeFile(), "0.50");
    EXPECT_EQ(ask("metti il volume a 30"), "volume impostato a 30% 🔊");
    EXPECT_EQ(volumeFile(), "0.30");
    // Muting also takes the level to zero, which is why lifting it below gives 10% and not the
    // earlier 30%: one step up from 0.
    EXPECT_EQ(ask("muto"), "muto 🔇");
    EXPECT_EQ(volumeFile(), "0.00 [MUTED]");
    // Lifting the mute brings the sound back, never mutes again.
    for (const char* unmute : {"togli il muto", "leva il muto per favore"}) {
        EXPECT_EQ(ask(unmute), "volume alzato a 10% 🔊") << unmute;
        EXPECT_EQ(volumeFile(), "0.10") << unmute;
        // Mutes again so that the second wording starts from the same state as the first.
        ask("muto");
    }
    EXPECT_EQ(ask("volume al massimo"), "volume al massimo 🔊");
    EXPECT_EQ(volumeFile(), "1.00");
    EXPECT_EQ(ask("livello volume"), "volume alto! (100%) 🔊");
    // A negated command changes nothing.
    ask("non mettere il volume a 40");
    EXPECT_EQ(volumeFile(), "1.00");

    // No mixer at all: every change says it failed.
    programs.missing("wpctl");
    // pactl is the fallback when wpctl is absent, so both have to go before a change can fail.
    programs.missing("pactl");
    EXPECT_EQ(ask("alza il volume"), "non sono riuscito a cambiare il volume");
    EXPECT_EQ(ask("metti il volume a 30"), "non sono riuscito a cambiare il volume");
    EXPECT_EQ(ask("muto"), "non sono riuscito a mutare");
}

TEST_F(QuickChat, AHungMixerNeverHoldsTheFrame) {
    // A mixer that never answers: the line is taken at once, the pet says it is looking, and the
    // failure comes when the program's time-out ends it.
    programs.add("wpctl", "sleep 30\n");
    programs.missing("pactl");
    // The message is sent without ask(), which would wait for the final reply and miss the state
    // in between.
    free();
    QElapsedTimer clock;
    clock.start();
    w().sendUserChat("livello volume");
    // Asking the mixer on the spot would take its 2 s time-out.
    EXPECT_LT(clock.elapsed(), 1500);
    ASSERT_TRUE(w().pet.bubble);
    EXPECT_EQ(w().pet.bubble->text, "un attimo…");
    // The waiting text lives in the bubble alone: the last line of the chat is still the user's.
    EXPECT_EQ(w().memory.chat.back().text, "livello volume");
    const auto& chat = w().memory.chat;
    // Waits at most about 10 s, in steps of 10 ms. QTest::qWait runs the event loop, which the
    // late result needs to be delivered.
    for (int i = 0; i < 1000 && (chat.empty() || chat.back().isUser); ++i) QTest::qWait(10);
    ASSERT_FALSE(chat.back().isUser);
    EXPECT_EQ(chat.back().text, "non riesco a leggere il volume di sistema");
}

TEST_F(QuickChat, PulseAudioMixerWhenPipeWireIsAbsent) {
    programs.missing("wpctl");
    // The file holds the fake mixer's level as a bare percentage. Its path is pasted into the
    // shell script below.
    const QByteArray state = programs.file("pa").toLocal8Bit();
    QFile f(programs.file("pa"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("35");
    f.close();
    // Reading prints the stored number in the layout of pactl. Setting takes the third argument,
    // strips its percent sign and stores the rest, so "25%" is kept as 25.
    programs.add("pactl", "S='" + state + "'\n"
                          "case \"$1\" in\n"
                          "get-sink-volume) v=$(cat \"$S\"); echo \"Volume: front-left: 1 /  $v% / -3 dB,   front-right: 1 /  $v% / -3 dB\";;\n"
                          "get-sink-mute) echo 'Mute: no';;\n"
                          "set-sink-volume) printf '%s' \"${3%\\%}\" > \"$S\";;\n"
                          "set-sink-mute) ;;\n"
                          "esac\n");
    // One step down from the 35 written above.
    EXPECT_EQ(ask("abbassa il volume"), "volume abbassato a 25% 🔉");
}

TEST_F(QuickChat, GamesOfChanceLandAfterTheThrow) {
    const QString die = ask("lancia un d20");
    // The throw is random, so the test fixes the form of the sentence and the range of the number,
    // not its value.
    const auto m = QRegularExpression("^🎲 è uscito (\\d+)$").match(die);
    ASSERT_TRUE(m.hasMatch()) << die.toStdString();
    EXPECT_GE(m.captured(1).toInt(), 1);
    EXPECT_LE(m.captured(1).toInt(), 20);
    EXPECT_TRUE(QRegularExpression("^🪙 ho deciso che è (testa|croce)!$").match(ask("lancia una moneta")).hasMatch());
    // Each die of "3d6" is a single digit, so three of them and their sum must appear.
    EXPECT_TRUE(QRegularExpression("^🎲 \\d \\+ \\d \\+ \\d = \\d+$").match(ask("tira 3d6")).hasMatch());
    // The reply shows the bounds in ascending order although they were said as 10 and 1.
    EXPECT_TRUE(QRegularExpression("^🤔 ho pensato a \\d+ \\(1–10\\)$").match(ask("numero casuale da 10 a 1")).hasMatch());
}

TEST_F(QuickChat, TimeInACityOrHere) {
    const QString ny = ask("che ore sono a New York?");
    // The expected time comes from the harness clock, the one the world reads, converted to the
    // city's zone. Comparing in lower case leaves the capitals of the city's name open.
    const QString expected = h.clock.wallNow().toTimeZone(QTimeZone("America/New_York")).toString("HH:mm");
    EXPECT_EQ(ny.toLower(), "a new york sono le " + expected);
    // No place at all: the time here, not "I don't know that city".
    const QString here = ask("che ora è in questo momento?");
    EXPECT_TRUE(here.startsWith("sono le ")) << here.toStdString();
}

TEST_F(QuickChat, MachineFactsAreReadNotZero) {
    // The real monitor takes the place of the harness's own, so the figures come from the machine
    // running the test and can only be checked by their form.
    auto monitor = std::make_shared<LinuxSystemMonitor>();
    h.sysMon = monitor;
    h.reset();
    h.placeOnGround();
    // One sample is taken by hand so that there are readings before the first question.
    monitor->sample();
    const QString ram = ask("quanta ram ha il computer?");
    EXPECT_TRUE(QRegularExpression("^il computer ha \\d+ GB di RAM totale$").match(ram).hasMatch()) << ram.toStdString();
    const QString status = ask("come sta il computer?");
    // A machine running this test has memory in use, so 0% would mean that the reading never
    // reached the answer.
    EXPECT_FALSE(status.contains("RAM 0%")) << status.toStdString();
}

TEST_F(QuickChat, OpensOnlyInstalledApplications) {
    const QString apps = h.home.path() + "/data/applications";
    QDir().mkpath(apps);
    QFile entry(apps + "/org.mozilla.firefox.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // A minimal desktop entry: the name is what the user says, and %u is the placeholder for a URL
    // in the Exec line.
    entry.write("[Desktop Entry]\nType=Application\nName=Firefox\nName[it]=Firefox\nExec=/usr/lib/firefox/firefox %u\n");
    entry.close();
    const QByteArray calls = programs.file("gio-calls").toLocal8Bit();
    // The fake appends its arguments to a file, so every launch would leave a line there.
    programs.add("gio", "echo \"$@\" >> '" + calls + "'\n");
    EXPECT_EQ(ask("apri Firefox"), "apro Firefox 🚀");
    EXPECT_TRUE(ask("apri Mozart").startsWith("non trovo un'app che si chiama"));
    // The path of a program is treated as a name like any other and finds no application.
    EXPECT_TRUE(ask("apri /usr/bin/xterm").startsWith("non trovo un'app che si chiama"));
    QFile log(programs.file("gio-calls"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Exactly one line: Firefox was launched through its desktop entry, and the two refused
    // requests ran nothing.
    EXPECT_EQ(log.readAll(), ("launch " + apps + "/org.mozilla.firefox.desktop\n").toUtf8());
}

TEST_F(QuickChat, DownloadsAreCountedInTheDesktopsDownloadFolder) {
    const QString home = h.home.path();
    auto fileOfToday = [&](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "Today" is the world's clock, which need not agree with the disk's timestamps, so the
        // modification time is set from it. The file must still be open for setFileTime() to work.
        ASSERT_TRUE(f.setFileTime(w().clock().wallNow(), QFileDevice::FileModificationTime));
    };
    // Two files go in one folder and one in the other, so the count and the names tell which
    // folder was read.
    fileOfToday(home + "/Scaricati/fattura.pdf");
    fileOfToday(home + "/Scaricati/foto.zip");
    fileOfToday(home + "/Downloads/vecchia-cartella.txt");
    QDir().mkpath(home + "/config");
    QFile dirs(home + "/config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The folder is given relative to $HOME, which has to resolve to the test's own home for the
    // two files to be found.
    dirs.write("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\nXDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n");
    dirs.close();
    // The reply says "Downloads" whatever the folder is really called.
    EXPECT_EQ(ask("quanti file ho scaricato oggi?"), "oggi 2 file in Downloads: fattura.pdf, foto.zip 📥");
    // Without xdg-user-dirs the folder is ~/Downloads.
    QFile::remove(dirs.fileName());
    // The same world gives a new answer, so the folder is looked up again for each question.
    EXPECT_EQ(ask("quanti file ho scaricato oggi?"), "oggi 1 file in Downloads: vecchia-cartella.txt 📥");
}

TEST_F(QuickChat, NotificationCountSaysWhenNoneCouldBeShown) {
    EXPECT_EQ(ask("quante notifiche hai mandato?"), "🔔 non ho ancora mandato nessuna notifica");
    // The counts are read from the saved settings, so writing them here stands for notifications
    // already attempted.
    h.home.defaults().setInt("Notifier.totalAttempts", 3);
    h.home.defaults().setInt("Notifier.hungerAttempts", 2);
    // With a notifier that cannot deliver, the counts stay but the reply adds that none of them
    // arrived.
    h.notifier->delivers = false;
    EXPECT_EQ(ask("quante notifiche hai mandato?"),
              "🔔 ho tentato 3 notifiche in totale, 2 di fame, (ma qui non c'è un servizio di notifiche, quindi nessuna "
              "è arrivata davvero)");
    h.notifier->delivers = true;
    h.home.defaults().setInt("Notifier.totalAttempts", 1);
    h.home.defaults().setInt("Notifier.hungerAttempts", 0);
    h.home.defaults().setInt("Notifier.evolveAttempts", 1);
    // One attempt takes the singular, and a kind with a count of zero is left out of the sentence.
    EXPECT_EQ(ask("quante notifiche hai mandato?"), "🔔 ho tentato 1 notifica in totale, 1 di evoluzione");
}

TEST_F(QuickChat, IntentsThatWerePassedOnNowAnswer) {
    // Sun times need a place: without one the pet says so instead of inventing an hour.
    EXPECT_TRUE(ask("a che ora tramonta il sole").startsWith("Non so dove sei"));
    // The reply itself is left open: what matters is that it is not the line for things the pet
    // cannot do yet.
    EXPECT_NE(ask("accendi il laser"), "questo non lo so ancora fare, arriverà presto 🌱");
    // Realigning the diary's style is the world's own work, answered in chat.
    EXPECT_NE(ask("riallinea il diario alla personalità"), "questo non lo so ancora fare, arriverà presto 🌱");
    EXPECT_NE(w().memory.chat.back().text, "questo non lo so ancora fare, arriverà presto 🌱");
    // The local address depends on the machine, so only the start of the reply is fixed. The end
    // follows from the unreachable address set in the fixture.
    EXPECT_TRUE(ask("che ip ho").startsWith("IP locale: "));
    EXPECT_TRUE(w().memory.chat.back().text.endsWith("IP pubblico: non raggiungibile (offline?)"));
}

TEST_F(QuickChat, PublicAddressFromTheEchoService) {
    QTcpServer server;
    // Listens on a free port chosen by the system, which is passed on below through serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        // The socket is also the context object, so the handler is gone once the socket is
        // destroyed.
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            // The length of 12 is the 11 characters of the address plus the newline. The newline
            // must not reach the reply, which has to end with the address.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 12\r\nConnection: close\r\n\r\n203.0.113.7\n");
            s->disconnectFromHost();
        });
    });
    h.home.defaults().setString("NetInfo.publicIPBaseURL", QString("http://127.0.0.1:%1").arg(server.serverPort()));
    // The server runs on this same thread and can answer because ask() keeps the event loop going.
    EXPECT_TRUE(ask("dimmi l'ip").endsWith("IP pubblico: 203.0.113.7"));
}

TEST_F(QuickChat, BusyPetTellsWhatItIsDoingAtOnce) {
    // ask() would put the pet back to walking, so the state is set here and the chat is called
    // directly.
    w().pet.setState(PetState::eat, 1.6);
    w().askLLMChat("che stai facendo?");
    EXPECT_EQ(w().memory.chat.back().text, "Mangio un file.");
    // The answer is given while the pet is still eating, and no message is left waiting for it to
    // finish.
    EXPECT_FALSE(w().pet.queuedUserMessage());
}

TEST_F(QuickChat, PasswordGoesOnlyToTheClipboardMarkedSecret) {
    EXPECT_EQ(ask("genera una password di 20 caratteri"), "fatto: password di 20 caratteri copiata negli appunti 🔐");
    // Stops the test if nothing was copied, since first() needs a non-empty list.
    ASSERT_EQ(clipboard->secrets.size(), 1);
    const QString password = clipboard->secrets.first();
    EXPECT_EQ(password.size(), 20);
    // The password may appear neither in the chat, where the reply gives its length alone, nor in
    // the log events.
    for (const auto& line : w().memory.chat) EXPECT_FALSE(line.text.contains(password));
    for (const auto& [tag, text] : h.log->events) EXPECT_FALSE(text.contains(password));
}

TEST_F(QuickChat, TopProcessesShowProgramNamesOnly) {
    const QByteArray args = programs.file("ps-args").toLocal8Bit();
    // The doubled percent signs are for the shell's printf, which prints each pair as one. The
    // arguments are saved so that the requested columns can be checked.
    programs.add("ps", "echo \"$@\" > '" + args + "'\n"
                       "printf 'COMMAND         %%MEM %%CPU\\nfirefox          9.1 31.0\\nbash             0.1  2.0\\n'\n");
    const QString top = ask("top processi");
    EXPECT_EQ(top, "top processi:\nCOMMAND         %MEM %CPU\nfirefox          9.1 31.0\nbash             0.1  2.0");
    QFile f(programs.file("ps-args"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comm column holds the program's name without its arguments, which could contain private
    // text such as paths or tokens.
    EXPECT_TRUE(f.readAll().contains("comm,%mem,%cpu"));
}

TEST_F(QuickChat, DispatcherOrderDecidesBetweenOverlappingRequests) {
    // Starts at 0.20, so the 30% below shows that the step was really applied.
    addFakeWpctl(programs, "0.20");
    // The volume comes before the note: nothing is written down.
    EXPECT_EQ(ask("nota: alza il volume"), "volume alzato a 30% 🔊");
    EXPECT_FALSE(QFile::exists(World::quickNotesPath()));
    EXPECT_EQ(ask("nota: comprare il latte"), "annotato 📝 (in ~/Documents/Tarbik/note-rapide.md)");
    EXPECT_EQ(ask("calcola 2+2"), "2+2 = 4");
    // Just the opening is compared. The plant takes two UTF-16 units, so 14 units cover the emoji,
    // the space and "sei sicuro?".
    EXPECT_EQ(ask("lascia andare tarbik").left(14), "🌱 sei sicuro?");
    EXPECT_EQ(ask("cosa eviti?").left(10), "nessuna pa");

    // Keeping the computer awake: the "on" list is tried before the "off" one.
    programs.add("systemd-inhibit", "shift 4\nexec \"$@\"\n");
    // The sentence contains both a request to stay awake and "puoi dormire", and the first one
    // wins.
    EXPECT_EQ(ask("tieni sveglio il mac, poi puoi dormire"),
              "ok, tengo il computer sveglio ☕️ (dimmi \"puoi dormire\" per smettere)");
    // "non dormire" also asks to stay awake, and a second request does not start another hold.
    EXPECT_EQ(ask("non dormire"), "sto già tenendo sveglio il computer ☕️");
    EXPECT_EQ(ask("ok puoi dormire"), "ok, il computer può tornare a dormire 😴");
    // The previous line released the hold, so there is nothing left to stop.
    EXPECT_EQ(ask("puoi dormire"), "non stavo tenendo sveglio nessuno");

    // "vai a dormire" is said to the pet, which has no bed time on request, unless the computer is
    // kept awake or named.
    EXPECT_EQ(ask("vai a dormire"), "a comando non dormo: mi addormento da solo quando sono tranquillo 😴");
    EXPECT_EQ(ask("computer, vai a dormire"), "non stavo tenendo sveglio nessuno");
    EXPECT_EQ(ask("tieni sveglio il computer"), "ok, tengo il computer sveglio ☕️ (dimmi \"puoi dormire\" per smettere)");
    // The same words as three questions ago, now with a hold active, release the computer instead
    // of being taken as meant for the pet.
    EXPECT_EQ(ask("vai a dormire"), "ok, il computer può tornare a dormire 😴");
}

TEST_F(QuickChat, NoAnswerClaimsAnActionThatFailed) {
    const QString apps = h.home.path() + "/data/applications";
    QDir().mkpath(apps);
    QFile entry(apps + "/org.mozilla.firefox.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Firefox is installed here, so its case below fails at the launch and not at the search for
    // the application.
    entry.write("[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\n");
    entry.close();
    SettingsCommands::setHooks({});  // no application: the brain cannot change
    struct Case {
        const char* message;
        // Runs just before its message, and the damage stays for the cases after it: the second
        // and third volume cases have nothing to break because the mixers are already gone. The
        // order of the table therefore matters.
        std::function<void()> breakIt;
        const char* reply;
    };
    const std::vector<Case> cases = {
        {"alza il volume", [&] { programs.missing("wpctl"), programs.missing("pactl"); }, "non sono riuscito a cambiare il volume"},
        {"metti il volume a 30", [] {}, "non sono riuscito a cambiare il volume"},
        {"muto", [] {}, "non sono riuscito a mutare"},
        {"tieni sveglio il computer", [&] { programs.missing("systemd-inhibit"); }, "non sono riuscito a tenere sveglio il computer"},
        {"nota: comprare il latte",
         [&] {
             // The notes folder cannot be made: a file sits where it should be.
             QDir(Paths::documentsDir()).removeRecursively();
             // The parent folder must exist for a plain file to be created under the name of the
             // notes folder.
             QDir().mkpath(QFileInfo(Paths::documentsDir()).path());
             QFile block(Paths::documentsDir());
             ASSERT_TRUE(block.open(QIODevice::WriteOnly));
         },
         "non sono riuscito a salvare la nota 😿 (~/Documents/Tarbik/note-rapide.md non è scrivibile)"},
        {"genera una password", [&] { clipboard->refuse = true; }, "non sono riuscito a copiare la password negli appunti"},
        {"apri Firefox", [&] { programs.missing("gio"), programs.missing("gtk-launch"); }, nullptr},
        {"passa a gemini", [] {}, "No. non riesco a cambiare cervello in questo momento Concentrati."},
    };
    for (const Case& c : cases) {
        c.breakIt();
        const QString reply = ask(c.message);
        // Without a fixed reply, it is enough that the sentence denies success.
        if (c.reply) EXPECT_EQ(reply, QString::fromUtf8(c.reply)) << c.message;
        else EXPECT_TRUE(reply.startsWith("non ") || reply.contains("non sono riuscito")) << c.message;
    }
    // No note file and no secret may be left behind by the failed requests.
    EXPECT_FALSE(QFile::exists(World::quickNotesPath()));
    EXPECT_TRUE(clipboard->secrets.isEmpty());
}

TEST_F(QuickChat, QuestionsAboutThisComputerAnswerFromIt) {
    // The expected name is read from the system, so the test holds on any machine.
    EXPECT_EQ(ask("hostname"), "il computer si chiama \"" + QSysInfo::machineHostName() + "\"");
    const QString all = ask("dimmi tutto del computer");
    EXPECT_TRUE(all.contains(", CPU: ") && all.contains(", acceso da ")) << all.toStdString();
    EXPECT_FALSE(all.contains("Mac")) << all.toStdString();
    const QString serial = ask("dimmi il numero di serie");
    // The serial number is often readable by the administrator alone, so both the number and the
    // plain refusal are accepted.
    EXPECT_TRUE(serial == "non riesco a leggere il serial" || serial.startsWith("il numero di serie del computer è "))
        << serial.toStdString();
}

TEST_F(QuickChat, DiaryRewriteThatWasNotSavedSaysSo) {
    // The world has to be rebuilt to take the refusing store.
    h.diary = std::make_shared<RefusingDiaryStore>();
    h.reset();
    h.placeOnGround();
    // A recognisable text, so that a rewrite kept in memory in spite of the failed save would
    // show.
    w().tarbikMD = QStringLiteral("# un diario da riscrivere\n");
    const qint64 updates = w().pet.stats.tarbikMDUpdates;
    EXPECT_EQ(ask("riallinea il diario alla personalità"), "non sono riuscito a riscrivere il mio diario 😿");
    EXPECT_EQ(ask("riscrivi il tuo stile"), "non sono riuscito a riscrivere il mio diario 😿");
    // The text in memory and the update counter both stay as they were, so the pet does not act on
    // a diary that was never stored.
    EXPECT_EQ(w().tarbikMD, "# un diario da riscrivere\n");
    EXPECT_EQ(w().pet.stats.tarbikMDUpdates, updates);
}

TEST_F(QuickChat, LifeStoryOpensOnlyWhenThereIsAWindow) {
    // opener() returns a reference that outlives this world. An empty one means that no window can
    // be opened.
    WrappedReport::opener() = nullptr;
    w().tryQuickAction("come sei cresciuto?", "come sei cresciuto?");
    EXPECT_EQ(w().memory.chat.back().text, "🎁 il mio Wrapped non è ancora disponibile, arriverà presto 🌱");
    // The quick action writes the user's line as well as the reply, so the question is the second
    // line from the end.
    EXPECT_EQ(w().memory.chat[w().memory.chat.size() - 2].text, "come sei cresciuto?");
    int opened = 0;
    // Returns true to report that the window opened, and counts the calls.
    WrappedReport::opener() = [&] { return ++opened > 0; };
    w().tryQuickAction("il tuo wrapped", "il tuo wrapped");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w().memory.chat.back().text, "🎁 ti apro il mio Wrapped…");
    EXPECT_EQ(h.log->events.back(), std::make_pair(QString("wrapped"), QString("opened by chat")));
    // A negated request opens nothing.
    EXPECT_FALSE(w().tryQuickAction("non raccontare la tua storia", "non raccontare la tua storia"));
    EXPECT_EQ(opened, 1);
    // Cleared because the function refers to the local counter, which ends with this test.
    WrappedReport::opener() = nullptr;
}

TEST_F(QuickChat, SettingsSentencesChangeTheSettingAndConfirm) {
    std::optional<LLMBackendKind> brain;
    SettingsCommands::Hooks hooks;
    // Records the requested brain and returns an empty optional, which the caller takes as
    // success: the confirmation follows.
    hooks.switchBrain = [&](LLMBackendKind k) {
        brain = k;
        return std::optional<QString>();
    };
    SettingsCommands::setHooks(hooks);
    EXPECT_EQ(ask("disattiva il worker"), "Worker spento. Torno a fare tutto da solo, come al solito del resto.");
    // The fallback is true, so false can only come from a value that was really stored.
    EXPECT_FALSE(h.home.defaults().boolValue("worker.enabled", true));
    EXPECT_EQ(ask("stai zitto"), "Voce disattivata. Finalmente il silenzio: lo apprezzo più di te.");
    EXPECT_FALSE(h.home.defaults().boolValue("PetVoice.enabled", true));
    EXPECT_EQ(ask("metti il tema scuro"), "Palette scura. Almeno una scelta con un minimo di gusto, per una volta.");
    EXPECT_EQ(h.home.defaults().stringValue("statusPanel.palette"), "vetroScuro");
    // A request that names no theme gets the list of choices as its reply.
    EXPECT_EQ(ask("cambia tema"),
              "Per il tema puoi mettere come il sistema, chiaro o scuro. Decidi, non è un test a risposta aperta.");
    EXPECT_EQ(ask("usa ollama"), "Cervello locale. Penso in casa tua, quindi più lento: le tue attese sono affar tuo.");
    EXPECT_EQ(brain, LLMBackendKind::ollama);
    // Not a brain change: the volume goes to zero instead (or says it could not).
    programs.missing("wpctl");
    programs.missing("pactl");
    // Zero is handled as a mute, so the failure is worded as one.
    EXPECT_EQ(ask("metti il volume a zero"), "non sono riuscito a mutare");
    // The hook refers to the local variable above and must not stay installed after the test.
    SettingsCommands::setHooks({});
}

TEST_F(QuickChat, EvolutionAndScreenQuestionsAnswerFromThisMachine) {
    EXPECT_EQ(ask("quante volte ti sei evoluto?"),
              "non mi sono ancora evoluto. Servono ~20 interazioni perché parta l'auto-evoluzione 📈");
    // The open applications depend on the machine, so either form of the answer passes.
    const QString apps = ask("quali app aperte?");
    EXPECT_TRUE(apps.startsWith("hai ") || apps == "non vedo app aperte") << apps.toStdString();
    // The usable area is 30 points shorter than the screen. The reply has to give the full 1080.
    h.desktop = std::make_shared<EmptyDesktopSource>(
        std::vector<DesktopSource::Screen>{{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050)}});
    h.reset();
    h.placeOnGround();
    EXPECT_EQ(ask("quanti schermi ho?"), "hai 1 schermo (1920×1080)");
    EXPECT_FALSE(ask("quanti anni ha il mio computer?").contains("Mac"));
    // No picker in this shell: said plainly, never "ti apro gli appunti".
    EXPECT_EQ(ask("mostrami gli appunti"), "la lista degli appunti non è ancora disponibile, arriverà presto 🌱");
    // Avoid rules through the whole chat road.
    EXPECT_EQ(ask("non dire più carissimo"), "ok, non userò più \"carissimo\". l'ho aggiunto al diario.");
}

TEST_F(QuickChat, PingTellsOnlyWhatItCouldCheck) {
    struct Case {
        const char* name;
        // The "no route" and "no permission" scripts both exit with 2, so the exit code alone
        // cannot separate being offline from being unable to check: the error text has to be read.
        QByteArray script;  // empty: no ping at all on PATH
        const char* reply;
    };
    const Case cases[] = {
        {"replies", "echo '64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=12.0 ms'\n"
                    "echo 'rtt min/avg/max/mdev = 11.0/12.0/13.0/0.5 ms'\n",
         "online ✅ (12ms verso 1.1.1.1)"},
        {"no reply", "echo '2 packets transmitted, 0 received, 100% packet loss'\nexit 1\n",
         "offline ❌ (non risponde 1.1.1.1)"},
        {"no route", "echo 'ping: connect: Network is unreachable' >&2\nexit 2\n", "offline ❌ (non risponde 1.1.1.1)"},
        {"no permission", "echo 'ping: socket: Operation not permitted' >&2\nexit 2\n", "non riesco a verificarlo"},
        {"missing", {}, "non riesco a verificarlo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same world serves all the cases, so each one replaces the fake left by the one
        // before.
        if (c.script.isEmpty()) programs.missing("ping");
        else programs.add("ping", c.script);
        EXPECT_EQ(ask("ping"), QString(c.reply));
    }
}

// Hide-and-seek asked in words, also of a pet fast asleep: it gets up and hides, or says why not,
// in the bubble and in the chat alike.
TEST_F(QuickChat, HideAndSeekAskedInWordsWakesThePetAndHides) {
    struct Case {
        const char* message;
        // Whether the pet is fixed in place, which turns the game down.
        bool pinned;
        const char* answer;  // empty: the game is not what was asked
        bool hides;
    };
    const Case cases[] = {
        {"nascondino", false, "vediamo se mi trovi…", true},
        {"giochiamo a nascondino?", false, "vediamo se mi trovi…", true},
        {"Nasconditi!", false, "vediamo se mi trovi…", true},
        {"nascondino", true, "sono inchiodato qui, ricordi? prima liberami.", false},
        {"non giochiamo a nascondino", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        free();
        h.placeOnGround();
        h.home.defaults().setBool("space.pinned", c.pinned);
        // Set after free(), which leaves the pet walking. The particle added next makes it visible
        // whether waking up also clears the signs of sleep.
        w().pet.setState(PetState::sleep, 20);
        w().pet.zParticles.push_back(ZParticle{});
        // Sent directly because ask() would wake the pet first. The checks follow without an event
        // loop, so the reaction has to be immediate.
        w().sendUserChat(c.message);
        EXPECT_EQ(w().pet.state == PetState::hiding, c.hides);
        // For the negated sentence it is enough that the pet did not hide: what it replies is left
        // open.
        if (!*c.answer) continue;
        ASSERT_FALSE(w().memory.chat.back().isUser);
        EXPECT_EQ(w().memory.chat.back().text, c.answer);
        ASSERT_TRUE(w().pet.bubble);
        EXPECT_EQ(w().pet.bubble->text, c.answer);
        // Refused while pinned, it sleeps on; asked to play, it is awake.
        EXPECT_EQ(w().pet.state == PetState::sleep, c.pinned);
        EXPECT_EQ(w().pet.zParticles.empty(), c.hides);
    }
    h.home.defaults().setBool("space.pinned", false);
}
