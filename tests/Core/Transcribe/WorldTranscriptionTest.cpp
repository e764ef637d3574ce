#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "Services/Audio/ELANExport.h"
#include "support/FakeGeminiServer.h"
#include "support/NonRegularFiles.h"
#include "support/PipeRescuer.h"
#include "support/WorldFakes.h"

namespace {

// A silent mono 16 kHz WAV of `seconds`.
void writeSilentWav(const QString& path, double seconds) {
    const quint32 samples = quint32(16000 * seconds), data = samples * 2;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    f.write("RIFF");
    s << quint32(36 + data);
    f.write("WAVEfmt ");
    s << quint32(16) << quint16(1) << quint16(1) << quint32(16000) << quint32(32000) << quint16(2) << quint16(16);
    f.write("data");
    s << data;
    f.write(QByteArray(int(data), '\0'));
}

struct TranscribeFixture {
    WorldHarness h;
    FakeGeminiServer server;
    QString dir;
    explicit TranscribeFixture(bool withKey = true) {
        LLMSettings s;
        if (withKey) s.geminiApiKey = server.key;
        h.router = std::make_shared<LLMRouter>(s, LLMRouterBackends{}, &h.home.defaults(), &h.clock);
        h.home.defaults().setString(QStringLiteral("gemini.baseURL"), server.baseUrl());
        h.home.defaults().setBool(QStringLiteral("transcribe.enabled"), true);
        // 09:05 local time on 3 July 2026.
        h.clock.setWall(QDateTime(QDate(2026, 7, 3), QTime(9, 5, 20)).toUTC());
        dir = h.home.path() + QStringLiteral("/drop");
        QDir().mkpath(dir);
    }
    // The world, without its greeting.
    World& world() {
        World& w = h.world();
        if (!greeted) {
            greeted = true;
            w.pet.bubble.reset();
            w.pet.bubbleQueue.clear();
        }
        return w;
    }
    bool greeted = false;
    QUrl audio(const QString& name, double seconds = 2.5) {
        writeSilentWav(dir + QLatin1Char('/') + name, seconds);
        return QUrl::fromLocalFile(dir + QLatin1Char('/') + name);
    }
    QStringList bubbles() {
        QStringList out;
        const Pet& p = world().pet;
        if (p.bubble) out << p.bubble->text;
        for (const auto& b : p.bubbleQueue) out << b.text;
        return out;
    }
    // Lets the task run until the world is free again.
    bool waitIdle(int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (h.world().worker.workerBusy && t.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return !h.world().worker.workerBusy;
    }
    QString transcript(const QString& name) {
        QFile f(ELANExport::transcriptionsDir() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

}  // namespace

TEST(WorldTranscription, EntryChecksRefuseWithTheirBubbleAndChangeNothing) {
    struct Case {
        const char* name;
        bool enabled, key, busy;
        QString file;
        QString bubble;
    };
    const std::vector<Case> cases = {
        {"switched off", false, true, false, "a.wav", "🎙️ la trascrizione è disattivata — attivala in Impostazioni → Worker"},
        {"no key beats busy", true, false, true, "a.wav",
         "🎙️ mi serve la tua API key Gemini (Impostazioni → cervello) per trascrivere"},
        {"busy", true, true, true, "a.wav", "🛠️ sto già lavorando a una cosa — aspetta che finisco"},
        {"not audio", true, true, false, "note.txt", "🎙️ non è un file audio che so trascrivere"},
    };
    for (const Case& c : cases) {
        TranscribeFixture f(c.key);
        f.h.home.defaults().setBool(QStringLiteral("transcribe.enabled"), c.enabled);
        World& w = f.world();
        w.worker.workerBusy = c.busy;
        const QString path = f.dir + QLatin1Char('/') + c.file;
        QFile(path).open(QIODevice::WriteOnly);
        const size_t chat = w.memory.chat.size();
        w.transcribeAudio({QUrl::fromLocalFile(path)});
        EXPECT_EQ(f.bubbles(), QStringList{c.bubble}) << c.name;
        EXPECT_EQ(w.worker.workerBusy, c.busy) << c.name;
        EXPECT_EQ(w.memory.chat.size(), chat) << c.name;
        EXPECT_TRUE(f.server.generateBodies().empty()) << c.name;
    }
}

// A pipe named like a recording (dropped from a file manager), a folder, a socket or a device:
// refused at once in both modes, the pet free, nothing read and nothing sent.
TEST(WorldTranscription, OnlyARegularFileIsTranscribed) {
    TranscribeFixture f;
    const NonRegularFiles odd(f.dir);
    PipeRescuer rescuer({odd.fifo});
    const QString special = QStringLiteral("\" non è un file vero (pipe, socket o dispositivo): non lo tocco 🙅");
    const std::vector<std::pair<QString, QString>> cases = {
        {odd.fifo, "\"coda.wav" + special},
        {odd.socket, "\"presa.wav" + special},
        {odd.device, "\"nulla.wav" + special},
        {odd.folder, "\"cartella.wav\" è una cartella, non un file: non lo tocco 🙅"},
    };
    for (const bool elan : {false, true}) {
        for (const auto& [path, bubble] : cases) {
            World& w = f.world();
            w.pet.bubble.reset();
            w.pet.bubbleQueue.clear();
            const size_t chat = w.memory.chat.size();
            if (elan) w.transcribeForELAN({QUrl::fromLocalFile(path)});
            else w.transcribeAudio({QUrl::fromLocalFile(path)});
            EXPECT_EQ(f.bubbles(), QStringList{bubble}) << path.toStdString() << " elan " << elan;
            EXPECT_FALSE(w.worker.workerBusy) << path.toStdString();
            EXPECT_EQ(w.memory.chat.size(), chat) << path.toStdString();
            ASSERT_TRUE(f.waitIdle(20000));
        }
    }
    // The length of the recording is not asked of a pipe either.
    EXPECT_EQ(World::audioDurationSeconds(odd.fifo), std::nullopt);
    EXPECT_TRUE(f.server.generateBodies().empty());
    EXPECT_FALSE(rescuer.rescued()) << "something waited on the pipe for a writer";
}

TEST(WorldTranscription, FilesOverFiveHundredMebibytesAreRefusedBeforeAnyWork) {
    TranscribeFixture f;
    const QString big = f.dir + QStringLiteral("/enorme.wav");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(524'288'001));  // sparse: costs no disk
    file.close();
    World& w = f.world();
    w.transcribeAudio({QUrl::fromLocalFile(big)});
    EXPECT_EQ(f.bubbles(), QStringList{"🎙️ file enorme (500 MB) — per ora non lo gestisco"});
    EXPECT_FALSE(w.worker.workerBusy);
    EXPECT_TRUE(w.memory.chat.empty());
}

TEST(WorldTranscription, ATranscriptWithItsNameHeaderAndDurationAndNoOverwriteInTheSameMinute) {
    TranscribeFixture f;
    f.server.scripted.push_back(FakeGeminiServer::text(QStringLiteral("  Buongiorno a tutti.\n")));
    f.server.scripted.push_back(FakeGeminiServer::text(QStringLiteral("Seconda registrazione.")));
    World& w = f.world();
    const QUrl first = f.audio(QStringLiteral("Riunione luglio.wav"));
    w.transcribeAudio({QUrl::fromLocalFile(f.dir + "/note.txt"), first});
    EXPECT_TRUE(w.worker.workerBusy);
    EXPECT_TRUE(w.pet.state == PetState::thinking);
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("🎙️ trascrivi Riunione luglio.wav"));
    ASSERT_TRUE(f.waitIdle());

    const QString name = QStringLiteral("2026-07-03_09-05_Riunione-luglio.md");
    const QString text = f.transcript(name);
    ASSERT_FALSE(text.isEmpty());
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("# Trascrizione — Riunione luglio.wav"));
    EXPECT_EQ(lines.value(1), QString());
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("- Data: ")));
    EXPECT_EQ(lines.value(3), QStringLiteral("- Durata: 0:02"));
    EXPECT_EQ(lines.value(4), QStringLiteral("- Motore: Gemini gemini-3.6-flash"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("gemini-3.6-flash\n\nBuongiorno a tutti.\n"))) << text.toStdString();
    // Recorded speech: the transcript and its folder are the owner's alone.
    EXPECT_EQ(QFileInfo(ELANExport::transcriptionsDir()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(ELANExport::transcriptionsDir() + '/' + name).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("✅ ho trascritto Riunione luglio.wav: ") + name);
    EXPECT_EQ(w.memory.chat.back().source, QStringLiteral("transcribe"));
    EXPECT_EQ(f.bubbles(), QStringList{QStringLiteral("✅ trascritto Riunione luglio.wav → ") + name});
    EXPECT_TRUE(w.pet.state == PetState::walk);
    EXPECT_EQ(f.h.voice->spoken, QStringList{"ho finito la trascrizione"});

    // The request: the verbatim prompt, the audio inline, minimal thinking, temperature 0.
    const auto bodies = f.server.generateBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const auto& parts = bodies[0]["contents"][0]["parts"];
    EXPECT_TRUE(QString::fromStdString(parts.dump()).contains(QStringLiteral("Trascrivi VERBATIM")));
    EXPECT_EQ(bodies[0]["generationConfig"]["maxOutputTokens"], 8192);

    // A second file of the same name in the same minute keeps the first transcript.
    w.transcribeAudio({first});
    ASSERT_TRUE(f.waitIdle());
    EXPECT_TRUE(f.transcript(name).contains(QStringLiteral("Buongiorno a tutti.")));
    EXPECT_TRUE(f.transcript(QStringLiteral("2026-07-03_09-05_Riunione-luglio_2.md")).contains(QStringLiteral("Seconda registrazione.")));
}

TEST(WorldTranscription, EveryFailureEndsWithTheWorldFreeAgain) {
    struct Case {
        const char* name;
        std::optional<FakeHttpServer::Response> reply;
        bool readable;
        QString bubble;
        QString chat;  // empty: no reply line
    };
    const std::vector<Case> cases = {
        {"blank answer", FakeGeminiServer::text(QStringLiteral(" \n ")), true,
         "🎙️ non sono riuscito a trascrivere (riprova fra un po')", "non sono riuscito a trascrivere voce.wav"},
        {"server error", FakeGeminiServer::answer(500, {{"error", {{"message", "boom"}}}}), true,
         "🎙️ non sono riuscito a trascrivere (riprova fra un po')", "non sono riuscito a trascrivere voce.wav"},
        {"backend notice", FakeGeminiServer::text(QStringLiteral("(Gemini: quota esaurita)")), true,
         "🎙️ (Gemini: quota esaurita)", "(Gemini: quota esaurita)"},
        {"unreadable file", std::nullopt, false, "🎙️ non riesco a leggere/preparare il file 😕", ""},
    };
    for (const Case& c : cases) {
        TranscribeFixture f;
        if (c.reply) f.server.scripted.push_back(*c.reply);
        World& w = f.world();
        const QUrl url = c.readable ? f.audio(QStringLiteral("voce.wav")) : QUrl::fromLocalFile(f.dir + "/sparito.wav");
        w.transcribeAudio({url});
        ASSERT_TRUE(f.waitIdle()) << c.name;
        EXPECT_EQ(f.bubbles(), QStringList{c.bubble}) << c.name;
        EXPECT_TRUE(w.pet.state == PetState::walk) << c.name;
        EXPECT_EQ(c.chat.isEmpty() ? QString() : w.memory.chat.back().text, c.chat) << c.name;
    }
}

TEST(WorldTranscription, DurationStringsAndTheELANEnding) {
    EXPECT_EQ(World::durationString(3725.9), QStringLiteral("62:05"));
    EXPECT_EQ(World::durationString(std::nullopt), std::nullopt);
    EXPECT_TRUE(World::isTranscribableAudio(QStringLiteral("/x/b.MP3")));

    TranscribeFixture f;
    f.h.home.defaults().setString(QStringLiteral("gemini.baseURL"), f.server.baseUrl());
    f.server.scripted.push_back(
        FakeGeminiServer::text(QStringLiteral("[00:00] Speaker 1: ciao\n[00:01] Speaker 2: salve")));
    World& w = f.world();
    w.transcribeForELAN({f.audio(QStringLiteral("dialogo.wav"))});
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("🎙️ trascrivi per ELAN dialogo.wav"));
    ASSERT_TRUE(f.waitIdle());
    const QString reply = w.memory.chat.back().text;
    EXPECT_TRUE(reply.contains(QStringLiteral("(2 speaker)"))) << reply.toStdString();
    EXPECT_TRUE(reply.contains(QStringLiteral("trascrizioni/"))) << reply.toStdString();
}
