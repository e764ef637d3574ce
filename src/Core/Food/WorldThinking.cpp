// The pet thinks about the first file of its queue: a model describes it and tags its realm.

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>
#include <QCoro/QCoroFuture>

#include "Brain/LLMBackend.h"
#include "Brain/LLMTask.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/Food/FoodReply.h"
#include "Core/Chat/LocalLineCleanup.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Services/Food/FileReader.h"
#include "Storage/TranscriptLogger.h"

namespace {

constexpr double thinkingDuration = 95;
constexpr qint64 describeSnippetBytes = 3500;

const QString& describeInstruction() {
    static const QString text = QStringLiteral(
        "\n\nL'utente ti ha appena dato un file. Devi fare DUE cose:\n"
        "\n"
        "1) Descrivilo IN UNA SOLA frase italiana di massimo 14 parole, dal tuo punto di vista (es. \"uh, un PDF di "
        "ricette!\"). Se hai mangiato lo stesso tipo recentemente, puoi farci riferimento. Niente elenchi, solo la "
        "frase.\n"
        "\n"
        "2) Dopo la frase (su nuova riga), emetti un tag di classificazione DNA del file scegliendo 1-2 regni dai "
        "seguenti 10: bio (organico, ricette, foto, natura), cyber (codice, tech, config), fluid (poesia, prosa, testi "
        "creativi), crystal (dati strutturati, csv, json), void (errori, log, crash, dump), ancient (testi antichi, "
        "manoscritti, archivi storici), pop (meme, screenshot, social, untitled), steam (vintage, manuali, legacy, "
        "readme), shadow (file nascosti, trash, sistema), academic (paper, tesi, citazioni scientifiche).\n"
        "\n"
        "Formato STRETTO del tag, niente testo extra:\n"
        "[DNA: regnoA 0.7, regnoB 0.3]\n"
        "\n"
        "Esempi:\n"
        "- \"uh, un PDF di una tesi pesante!\"\n"
        "[DNA: academic 0.85, ancient 0.15]\"\n"
        "- \"ah, un .swift! fame digitale.\"\n"
        "[DNA: cyber 1.0]\"\n"
        "- \"una foto di un fungo? interessante.\"\n"
        "[DNA: bio 0.9, pop 0.1]\"\n"
        "\n"
        "Nome file: \"");
    return text;
}

QString typeBlock(const FileSnippet& snippet) {
    if (const auto* t = snippet.asText())
        return QStringLiteral("Tipo: testo\nInizio del contenuto:\n```\n") + t->text + QStringLiteral("\n```");
    if (const auto* b = snippet.asBinary())
        return QStringLiteral("Tipo: ") + b->label + QStringLiteral(" (contenuto binario, non leggibile come testo)");
    return QStringLiteral(
        "Tipo: immagine (l'immagine ti viene allegata in questo stesso messaggio). Guarda l'immagine e descrivi cosa "
        "vedi.");
}

struct DescribeRequest {
    QPointer<World> world;
    std::shared_ptr<ModelRouter> router;
    QUrl url;
    QString prompt;
    std::optional<LLMImage> image;
    std::optional<QString> snippetText;
};

FileSnippet describeTaste(QString path) { return FileReader::snippet(path, describeSnippetBytes); }

QCoro::Task<> describeFileRun(DescribeRequest r) {
    // The taste of the file is read off the main thread: a slow disk never holds a frame.
    const FileSnippet snippet = co_await QtConcurrent::run(describeTaste, r.url.toLocalFile());
    if (!r.world) co_return;
    r.prompt += typeBlock(snippet);
    if (const auto* image = snippet.asImage()) r.image = LLMImage{image->data, image->mimeType};
    if (const auto* text = snippet.asText()) r.snippetText = text->text;
    const std::shared_ptr<LLMBackend> backend = r.router->backend(LLMTask::fileDescribe);
    std::optional<QString> reply = co_await backend->generateMultimodal(r.prompt, r.image);
    // A local model's sentence becomes the question as cleaned as its chat replies would be.
    if (reply && backend->isLocal() && !LLMRouter::isZeroBrain(backend.get())) reply = cleanLocalLine(*reply);
    World* world = r.world.data();
    if (!world) co_return;
    world->applyFileDescription(r.url, reply, r.snippetText);
}

}  // namespace

void World::startThinking() {
    if (pet.pendingFiles.empty() || pet.pendingFiles.front().description) return;
    const PendingFile& file = pet.pendingFiles.front();
    const QString path = file.url.toLocalFile();
    const QString name = QFileInfo(path).fileName();

    pet.bubble.reset();
    pet.bubbleQueue.clear();
    OwedAnswers::showWaiting(pet, QStringLiteral("…"), thinkingDuration);
    pet.setState(PetState::thinking, thinkingDuration);

    TranscriptLogger& transcript = TranscriptLogger::shared();
    transcript.startSession(QStringLiteral("describe"), name);
    transcript.write(QStringLiteral("\n") + QString(70, QLatin1Char('=')), false);
    transcript.write(QStringLiteral("FILE DESCRIBE"), true);
    transcript.write(QString(70, QLatin1Char('=')), false);
    transcript.write(QStringLiteral("file: ") + name, false);

    DescribeRequest request;
    request.world = this;
    request.router = services_.router;
    request.url = file.url;
    request.prompt = PromptBuilder::personalityPrefix(personality, pet.stats, tarbikMD) + QStringLiteral("\n") +
                     PromptBuilder::memoryBlock(memory, 2, 3, clock().wallNow()) + describeInstruction() + name +
                     QStringLiteral("\"\n");
    describeFileRun(std::move(request));
}

void World::applyFileDescription(const QUrl& url, const std::optional<QString>& reply,
                                 const std::optional<QString>& snippetText) {
    // The user may have answered, or dropped the queue, while the model was thinking.
    if (pet.pendingFiles.empty() || pet.pendingFiles.front().url != url) return;
    const FoodReply parsed = FoodReply::split(reply.value_or(QStringLiteral("non sono sicuro di cosa sia")));
    PendingFile& first = pet.pendingFiles.front();
    first.description = parsed.description;
    first.dnaTag = parsed.dnaTag;
    if (snippetText) first.contentSnippet = snippetText;
    // A pet in the user's hand, asleep or busy elsewhere picks the description up when it next walks.
    if (pet.state != PetState::thinking && pet.state != PetState::askingFeed && pet.state != PetState::walk) return;
    pet.bubble.reset();
    pet.setState(PetState::walk, 0);
}

void World::stepThinking(double) {
    if (pet.stateTimer < pet.stateDuration) return;
    if (!pet.pendingFiles.empty()) {
        pet.pendingFiles.front().description = QStringLiteral("non sono riuscito a leggerlo");
        pet.pendingFiles.front().dnaTag.reset();
    }
    pet.bubble.reset();
    pet.setState(PetState::walk, 0);
}
