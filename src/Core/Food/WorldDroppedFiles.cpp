// Files dropped on the pet: food, a summary, a question about them, or a job for the worker.

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Core/World/World.h"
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
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (!info.exists()) {
            skipped << name;
            continue;
        }
        if (info.size() > droppedTextMaxBytes) {
            skipped << name + QStringLiteral(" (troppo grande)");
            continue;
        }
        QFile file(path);
        QString text;
        bool ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            // Read no more than the limit even if the file grew since its size was taken.
            const QByteArray bytes = file.read(droppedTextMaxBytes + 1);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = utf8.decode(bytes);
            ok = bytes.size() <= droppedTextMaxBytes && !utf8.hasError() && !text.isEmpty();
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

}  // namespace

QList<QUrl> World::refuseSpecialFiles(const QList<QUrl>& urls) {
    QList<QUrl> kept;
    QStringList refused;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && FileReader::isSpecialFile(url.toLocalFile())) refused << QFileInfo(url.toLocalFile()).fileName();
        else kept << url;
    }
    if (!refused.isEmpty())
        pet.showBubble(QStringLiteral("\"") + refused.join(QStringLiteral(", ")).left(80) +
                           QStringLiteral("\" non è un file vero (pipe, socket o dispositivo): non lo tocco 🙅"),
                       4, false);
    return kept;
}

void World::feedFiles(const QList<QUrl>& given) {
    const QList<QUrl> urls = refuseSpecialFiles(given);
    for (const QUrl& url : urls) pet.pendingFiles.emplace_back(url);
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
    if (!skipped.isEmpty()) pet.showBubble(QStringLiteral("ho saltato: ") + skipped.join(QStringLiteral(", ")), 3, false);
    askLLMChat(echo, true, false, context);
}
