// Files dropped on the pet: food, a summary, a question about them, or a job for the worker.

#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/FileUtil.h"
#include "Services/Food/FileReader.h"

namespace {

constexpr qint64 droppedTextMaxBytes = 102'400;

QString droppedNameList(const QList<QUrl>& urls) {
    QStringList names;
    for (const QUrl& url : urls) names << QFileInfo(url.toLocalFile()).fileName();
    return names.join(QStringLiteral(", "));
}

// The texts of the dropped files, read off the main thread: a slow disk never holds a frame.
struct DroppedTexts {
    QStringList blocks, skipped;
};

DroppedTexts droppedReadTexts(QList<QUrl> urls) {
    DroppedTexts r;
    QStringList& blocks = r.blocks;
    QStringList& skipped = r.skipped;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        const QString name = QFileInfo(path).fileName();
        // Through the door: a dropped pipe or device is no text, and is never waited on.
        const FileUtil::ReadResult read = FileUtil::readAtMost(path, droppedTextMaxBytes);
        if (read.missing) {
            skipped << name;
            continue;
        }
        if (read.tooLarge) {
            skipped << name + QStringLiteral(" (troppo grande)");
            continue;
        }
        QString text;
        bool ok = read.bytes.has_value();
        if (ok) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = utf8.decode(*read.bytes);
            ok = !utf8.hasError() && !text.isEmpty();
        }
        if (!ok) {
            skipped << name + QStringLiteral(" (non testuale)");
            continue;
        }
        blocks << QStringLiteral("=== FILE: ") + name + QStringLiteral(" ===\n") + text;
    }
    return r;
}

QCoro::Task<> droppedFilesRun(QPointer<World> world, QList<QUrl> urls, DroppedFileIntent intent) {
    const DroppedTexts read = co_await QtConcurrent::run(droppedReadTexts, urls);
    if (!world) co_return;
    world->answerDroppedTexts(urls, intent, read.blocks, read.skipped);
}

// Food just given: the pet leaves whatever it was doing for the walking step, which starts
// describing the file at once.
void turnToFood(World& w) {
    using K = PetState::Kind;
    // A move owns every frame it plays (some loop until stopped): it ends here as it would have
    // ended by itself, on the ground or falling.
    if (w.pet.signatureMove && w.pet.state != PetState::carried) {
        const bool airborne = w.pet.signatureFallAfter || w.signatureMotionEndsAirborne();
        w.clearSignatureMove();
        if (airborne) {
            w.pet.surface.reset();
            w.pet.vx = 0;
            w.pet.vy = 0;
            w.putStateDirect(PetState::fall, 0);
        } else {
            w.putStateDirect(PetState::walk, 0);
        }
        return;
    }
    switch (w.pet.state.kind()) {
    // Already walking (the next step takes the file up), or busy with an earlier file: the new
    // ones follow it in the queue.
    case K::walk:
    case K::thinking:
    case K::askingFeed:
    case K::eat:
    // In the user's hand, in the air, on the rope or the wall, or in an ascension: seconds at
    // most, and the walking step takes the file up as soon as the pet is back on its feet.
    case K::carried:
    case K::fall:
    case K::jump:
    case K::climb:
    case K::swinging:
    case K::phoenixAscension:
    case K::sageAscension:
        return;
    default:
        break;
    }
    // A chase ends by itself the frame it sees a file waiting.
    if (w.petIsHunting()) return;
    // Asleep, collapsed, relaxing, hiding, playing or asking about the logs: whatever the pet was
    // doing could hold it for minutes, and the user has just handed it food.
    if (w.pet.state.is(K::hiding) && w.pet.hidingIsWindowPeek) w.cancelWindowPeek();
    if (w.pet.state.is(K::askingSelfSnack)) w.pet.pendingLogSnack.clear();
    w.pet.exhaustedFromCarrot = false;
    w.pet.heroLandingPreplayStart.reset();
    w.putStateDirect(PetState::walk, 0);
}

}  // namespace

QList<QUrl> World::refuseSpecialFiles(const QList<QUrl>& urls) {
    QList<QUrl> kept;
    QStringList refused;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && FileReader::isSpecialFile(url.toLocalFile())) refused << QFileInfo(url.toLocalFile()).fileName();
        else kept << url;
    }
    if (!refused.isEmpty()) pet.showBubble(specialFileRefusal(refused), 4, false);
    return kept;
}

QString World::specialFileRefusal(const QStringList& names) {
    return QStringLiteral("\"") + names.join(QStringLiteral(", ")).left(80) +
           QStringLiteral("\" non è un file vero (pipe, socket o dispositivo): non lo tocco 🙅");
}

void World::feedFiles(const QList<QUrl>& given) {
    const QList<QUrl> urls = refuseSpecialFiles(given);
    for (const QUrl& url : urls) pet.pendingFiles.emplace_back(url);
    if (!urls.isEmpty()) turnToFood(*this);
}

void World::processDroppedFiles(const QList<QUrl>& given, const DroppedFileIntent& intent) {
    const QList<QUrl> urls = refuseSpecialFiles(given);
    if (urls.isEmpty()) return;
    switch (intent.kind) {
    case DroppedFileIntent::Kind::eat:
        // The walking step notices the queue and starts describing the first file.
        feedFiles(urls);
        return;
    case DroppedFileIntent::Kind::work:
        {
            if (!workerEnabled()) {
                pet.showBubble(QStringLiteral("🛠️ il worker è disattivato — attivalo in Impostazioni → Worker"), 5, false);
                return;
            }
            const QString names = droppedNameList(urls);
            const QString prompt = QStringLiteral("Nella cartella corrente trovi questi file: ") + names +
                                   QStringLiteral(".\n\nTask: ") + intent.text +
                                   QStringLiteral("\n\nLavora sui file e salva i risultati (deliverable) nella cartella corrente.");
            QStringList inputs;
            for (const QUrl& url : urls) inputs << url.toLocalFile();
            const WorkerCLI cli = workerDefaultCLI();
            // The user chose this from the menu: an unrestricted job.
            launchWorker(cli, workerModel(cli), prompt, std::nullopt, inputs,
                         QStringLiteral("🛠️ lavoraci su ") + names + QStringLiteral(": ") + intent.text, std::nullopt,
                         std::nullopt, false);
        }
        return;
    case DroppedFileIntent::Kind::summarize:
    case DroppedFileIntent::Kind::customPrompt:
        break;
    }

    droppedFilesRun(QPointer<World>(this), urls, intent);
}

void World::answerDroppedTexts(const QList<QUrl>& urls, const DroppedFileIntent& intent, const QStringList& blocks,
                               const QStringList& skipped) {
    if (blocks.isEmpty()) {
        pet.showBubble(QStringLiteral("non riesco a leggerli (binari o troppo grandi)"), 3, false);
        return;
    }
    const QString content = blocks.join(QStringLiteral("\n\n"));
    const QString names = droppedNameList(urls);
    QString echo, instruction;
    if (intent.kind == DroppedFileIntent::Kind::summarize) {
        echo = QStringLiteral("📝 cosa c'è in ") + names + QStringLiteral("?");
        instruction = QStringLiteral(
            "Riassumi questo testo in modo accurato, mantenendo la tua personalità. Se è lungo o ricco, salva un "
            "riassunto completo come file markdown nel workspace (usa il tool writeFile, cartella 'riassunti/' con "
            "nome sensato e timestamp). In chat rispondi solo con 1-2 frasi che dicano dove l'hai salvato e una "
            "sintesi micro.");
    } else {
        echo = intent.text;
        instruction = QStringLiteral(
            "Il testo allegato è il contenuto dei file che l'utente ha trascinato. Usa il testo per rispondere alla "
            "sua richiesta. Se la risposta è lunga o un deliverable, salvala come file markdown nel workspace (usa "
            "writeFile in 'risposte/' con nome sensato e timestamp) e dillo in chat. Sennò rispondi in 1-2 frasi.");
    }
    const QString context = QStringLiteral("FILE TRASCINATI: ") + names + QStringLiteral("\n\nISTRUZIONE OPERATIVA: ") +
                            instruction + QStringLiteral("\n\nCONTENUTO:\n") + content;
    // Said before the answer about the rest, and read to its end: the thinking dots and an answer
    // that comes at once wait behind it.
    if (!skipped.isEmpty())
        OwedAnswers::showNowInFull(pet, QStringLiteral("ho saltato: ") + skipped.join(QStringLiteral(", ")), 3);
    askLLMChat(echo, true, false, context);
}
