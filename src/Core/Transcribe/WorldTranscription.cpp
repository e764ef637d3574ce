// Audio dropped on the pet becomes a Markdown transcript, or a diarized transcript exported for
// ELAN, made by the cloud model with the user's own key. One piece of real work at a time: the
// worker-busy flag is set from acceptance until the task ends on any path.

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/ChildProcess.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Audio/AudioPrep.h"
#include "Services/Audio/ELANExport.h"

TARBIK_DEFINE_LOG(lcTranscription, "transcription")

namespace TranscriptionDetail {

const QString plainPrompt = QStringLiteral(
    "Trascrivi VERBATIM (parola per parola) il contenuto di questo audio, nella lingua in cui è parlato. Restituisci "
    "SOLO il testo trascritto, senza commenti né preamboli. Mantieni una punteggiatura naturale.");
const QString elanPrompt = QStringLiteral(
    "Questo audio può avere più parlanti. Trascrivilo VERBATIM con DIARIZZAZIONE e TIMESTAMP, nella lingua in cui è "
    "parlato. Una riga per turno di parola, ESATTAMENTE in questo formato:\n[mm:ss] Speaker N: testo\nNumera i "
    "parlanti diversi (Speaker 1, Speaker 2, …). Restituisci SOLO le righe.");

struct Job {
    QString path;
    QString apiKey;
    QString model;
    QString name;
    bool elan = false;
};

QCoro::Task<void> runTranscription(QPointer<World> world, Job job) {
    if (!world) co_return;
    const AudioPrep::Prepared prepared = co_await AudioPrep::prepareForInline(job.path);
    if (!world) co_return;
    if (prepared.kind != AudioPrep::Prepared::Kind::inlineData) {
        world->endTranscriptionPose();
        if (prepared.kind == AudioPrep::Prepared::Kind::tooLarge)
            world->pet.showBubble(QStringLiteral("🎙️ troppo lungo anche compresso (%1 MB) — le registrazioni molto "
                                                 "lunghe arriveranno con la Files API")
                                      .arg(prepared.megabytes),
                                  9, false);
        else if (prepared.kind == AudioPrep::Prepared::Kind::notRegular)
            world->pet.showBubble(World::specialFileRefusal({job.name}), 4, false);
        else
            world->pet.showBubble(QStringLiteral("🎙️ non riesco a leggere/preparare il file 😕"), 6, false);
        world->worker.workerBusy = false;
        co_return;
    }
    auto backend = std::make_shared<GeminiBackend>(job.apiKey, job.model);
    // Every argument is a named value: temporaries inside an awaited call are not safe with this
    // compiler.
    QString prompt = job.elan ? elanPrompt : plainPrompt;
    std::optional<LLMImage> audio = LLMImage{prepared.data, prepared.mimeType};
    std::optional<QString> level = job.model.startsWith(QStringLiteral("gemini-3.7")) ? QStringLiteral("low")
                                                                                      : QStringLiteral("minimal");
    QCoro::Task<std::optional<QString>> request = backend->call(prompt, audio, 8192, level, 0.0, 120);
    const std::optional<QString> answer = co_await std::move(request);
    if (!world) co_return;
    world->endTranscriptionPose();
    if (!answer || answer->trimmed().isEmpty()) {
        world->pet.showBubble(QStringLiteral("🎙️ non sono riuscito a trascrivere (riprova fra un po')"), 7, false);
        world->recordTranscriptReply(QStringLiteral("non sono riuscito a trascrivere ") + job.name);
        world->worker.workerBusy = false;
        co_return;
    }
    if (answer->startsWith(QStringLiteral("(Gemini:"))) {
        world->pet.showBubble(QStringLiteral("🎙️ ") + *answer, 8, false);
        world->recordTranscriptReply(*answer);
        world->worker.workerBusy = false;
        co_return;
    }
    if (!job.elan) {
        QFuture<std::optional<double>> measuring = QtConcurrent::run(&World::audioDurationSeconds, job.path);
        const std::optional<double> seconds = co_await measuring;
        if (!world) co_return;
        const auto saved = world->saveTranscript(*answer, job.path, job.model, seconds);
        const QString place = saved.value_or(QStringLiteral("~/Documents/Tarbik/trascrizioni/"));
        world->pet.showBubble(QStringLiteral("✅ trascritto ") + job.name + QStringLiteral(" → ") + place, 9, false);
        if (world->services().voice->enabled()) world->services().voice->speakInternal(QStringLiteral("ho finito la trascrizione"));
        world->recordTranscriptReply(QStringLiteral("✅ ho trascritto ") + job.name + QStringLiteral(": ") + place);
        world->worker.workerBusy = false;
        co_return;
    }
    QFuture<std::optional<double>> measuring = QtConcurrent::run(&World::audioDurationSeconds, job.path);
    const std::optional<double> seconds = co_await measuring;
    const std::vector<ELANExport::Segment> segments = ELANExport::parseDiarized(*answer, seconds.value_or(0));
    QFuture<ELANExport::Result> exporting = QtConcurrent::run(
        [segments, path = job.path] { return ELANExport::exportTranscript(segments, path, std::nullopt); });
    const ELANExport::Result r = co_await exporting;
    if (!world) co_return;
    if (r.eafOK) {
        world->pet.showBubble(QStringLiteral("✅ ELAN pronto: %1 turni, %2 speaker → trascrizioni/")
                                      .arg(r.segmentCount)
                                      .arg(r.speakerCount) +
                                  r.folderName + QStringLiteral("/"),
                              9, false);
        if (world->services().voice->enabled())
            world->services().voice->speakInternal(QStringLiteral("ho finito la trascrizione per elan"));
        world->recordTranscriptReply(QStringLiteral("✅ trascritto ") + job.name +
                                     QStringLiteral(" per ELAN (%1 speaker): trascrizioni/").arg(r.speakerCount) +
                                     r.folderName + QStringLiteral("/ — .eaf + .txt + .json"));
    } else {
        world->pet.showBubble(QStringLiteral("⚠️ trascritto (%1 speaker) ma EAF non generato — trovi .txt e .json in "
                                             "trascrizioni/")
                                      .arg(r.speakerCount) +
                                  r.folderName + QStringLiteral("/"),
                              9, false);
        world->recordTranscriptReply(QStringLiteral("trascritto ") + job.name +
                                     QStringLiteral(" ma EAF non generato (python3 assente?): .txt + .json in trascrizioni/") +
                                     r.folderName + QStringLiteral("/"));
    }
    world->worker.workerBusy = false;
}

}  // namespace TranscriptionDetail

const std::set<QString>& World::transcribableAudioExtensions() {
    static const std::set<QString> exts = {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"),
                                           QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                           QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("caf")};
    return exts;
}

bool World::isTranscribableAudio(const QString& path) {
    return transcribableAudioExtensions().count(QFileInfo(path).suffix().toLower()) > 0;
}

bool World::transcribeEnabled() const {
    return defaults().optionalBool(QStringLiteral("transcribe.enabled")).value_or(false);
}

void World::transcribeAudio(const QList<QUrl>& urls) { startTranscription(urls, false); }
void World::transcribeForELAN(const QList<QUrl>& urls) { startTranscription(urls, true); }

void World::startTranscription(const QList<QUrl>& urls, bool elan) {
    if (!transcribeEnabled()) {
        pet.showBubble(QStringLiteral("🎙️ la trascrizione è disattivata — attivala in Impostazioni → Worker"), 6, false);
        return;
    }
    const auto* router = dynamic_cast<const LLMRouter*>(services().router.get());
    const LLMSettings settings = router ? router->settings() : LLMSettings{};
    if (!settings.geminiApiKey || settings.geminiApiKey->isEmpty()) {
        pet.showBubble(QStringLiteral("🎙️ mi serve la tua API key Gemini (Impostazioni → cervello) per trascrivere"), 7, false);
        return;
    }
    if (worker.workerBusy) {
        pet.showBubble(QStringLiteral("🛠️ sto già lavorando a una cosa — aspetta che finisco"), 5, false);
        return;
    }
    QStringList audio;
    for (const QUrl& u : urls)
        if (u.isLocalFile() && isTranscribableAudio(u.toLocalFile())) audio << u.toLocalFile();
    if (audio.isEmpty()) {
        pet.showBubble(QStringLiteral("🎙️ non è un file audio che so trascrivere"), 5, false);
        return;
    }
    const QString path = audio.first();
    const QString name = QFileInfo(path).fileName();
    if (audio.size() > 1) pet.showBubble(QStringLiteral("🎙️ per ora trascrivo solo il primo: ") + name, 5, false);
    // Only a regular file: a pipe would hold whoever opens it until some program writes into it.
    if (const FileUtil::Kind kind = FileUtil::kindOf(path); kind == FileUtil::Kind::folder || kind == FileUtil::Kind::other) {
        qCInfo(lcTranscription).noquote() << QStringLiteral("Trascrizione rifiutata, non è un file normale: ") + path;
        pet.showBubble(kind == FileUtil::Kind::folder ? QStringLiteral("\"") + name.left(80) +
                                                 QStringLiteral("\" è una cartella, non un file: non lo tocco 🙅")
                                           : specialFileRefusal({name}),
                       4, false);
        return;
    }
    const QFileInfo info(path);
    constexpr qint64 cap = 524'288'000;
    if (info.exists() && info.size() > cap) {
        pet.showBubble(QStringLiteral("🎙️ file enorme (%1 MB) — per ora non lo gestisco").arg(info.size() / 1'048'576), 6, false);
        return;
    }

    worker.workerBusy = true;
    memory.addChat(ChatMessage{clock().wallNow(), true,
                               (elan ? QStringLiteral("🎙️ trascrivi per ELAN ") : QStringLiteral("🎙️ trascrivi ")) + name,
                               std::nullopt},
                   300);
    chatMemoryChanged();
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(elan ? QStringLiteral("🎙️ preparo, trascrivo e separo gli speaker: ") + name + QStringLiteral("…")
                        : QStringLiteral("🎙️ preparo e ascolto ") + name + QStringLiteral("…"),
                   18, false);
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::thinking, 180);

    TranscriptionDetail::Job job;
    job.path = path;
    job.apiKey = *settings.geminiApiKey;
    job.model = settings.geminiModel && !settings.geminiModel->isEmpty() ? *settings.geminiModel
                                                                         : QStringLiteral("gemini-3.6-flash");
    job.name = name;
    job.elan = elan;
    TranscriptionDetail::runTranscription(QPointer<World>(this), std::move(job));
}

void World::endTranscriptionPose() {
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::walk, 0);
    pet.bubble.reset();
    pet.bubbleQueue.clear();
}

void World::recordTranscriptReply(const QString& text) {
    memory.addChat(ChatMessage{clock().wallNow(), false, text, QStringLiteral("transcribe")}, 300);
    chatMemoryChanged();
}

std::optional<QString> World::saveTranscript(const QString& text, const QString& sourcePath, const QString& model,
                                             std::optional<double> durationSeconds) {
    // Recorded speech: the folder and the file are the owner's alone from the moment they exist.
    const QString dir = ELANExport::transcriptionsDir();
    FileUtil::makePrivateDir(dir);
    const QFileInfo source(sourcePath);
    const QDateTime now = clock().wallNow().toLocalTime();
    const QString base = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm")) + QLatin1Char('_') +
                         source.completeBaseName().replace(QLatin1Char(' '), QLatin1Char('-'));
    // A second transcript of a file of the same name in the same minute gets a name of its own.
    QString fileName = base + QStringLiteral(".md");
    for (int n = 2; QFileInfo::exists(dir + QLatin1Char('/') + fileName); ++n)
        fileName = base + QStringLiteral("_%1.md").arg(n);
    const QLocale locale = QLocale::system();
    QString content = QStringLiteral("# Trascrizione — ") + source.fileName() + QStringLiteral("\n\n- Data: ") +
                      locale.toString(now.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
                      locale.toString(now.time(), QLocale::ShortFormat) + QLatin1Char('\n');
    if (const auto d = durationString(durationSeconds)) content += QStringLiteral("- Durata: ") + *d + QLatin1Char('\n');
    content += QStringLiteral("- Motore: Gemini ") + model + QStringLiteral("\n\n") + text + QLatin1Char('\n');
    QSaveFile f(dir + QLatin1Char('/') + fileName);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(content.toUtf8()) < 0 || !f.commit()) {
        qCWarning(lcTranscription).noquote() << "saveTranscript error: " + f.errorString();
        return std::nullopt;
    }
    return fileName;
}

std::optional<double> World::audioDurationSeconds(const QString& path) {
    // ffprobe reads the file looked at here, open until it is done.
    const AudioPrep::Input input(path);
    if (!input.isOpen()) return std::nullopt;
    ChildSpec spec;
    spec.program = QStringLiteral("/usr/bin/ffprobe");
    spec.arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                      QStringLiteral("format=duration"), QStringLiteral("-of"),
                      QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("file:") + input.procPath()};
    spec.timeoutSeconds = 15;
    const ChildResult r = ChildProcess::run(spec);
    if (!r.started() || r.timedOut || r.status != 0) return std::nullopt;
    bool ok = false;
    const double d = QString::fromUtf8(r.out).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0) return std::nullopt;
    return d;
}

std::optional<QString> World::durationString(std::optional<double> seconds) {
    if (!seconds) return std::nullopt;
    const qint64 whole = qint64(*seconds);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}
