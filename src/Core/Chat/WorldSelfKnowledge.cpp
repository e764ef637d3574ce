// What the pet knows of itself: what it is doing now, who it is and what its diary says.

#include <map>

#include "Brain/LLMBackend.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

using SelfKnowledgePool = std::vector<const char*>;

// The phrases are UTF-8 literals, hence fromUtf8. An empty pool is answered before the random
// pick, which needs something to choose from.
QString selfKnowledgeDraw(World& world, const SelfKnowledgePool& pool) {
    if (pool.empty()) return QStringLiteral("Niente di speciale.");
    return QString::fromUtf8(world.random().pick(pool));
}

// Strips spaces and tabs only, unlike trimmed(), so any other white space at the ends stays and
// counts when a line is compared with a heading.
QString selfKnowledgeTrimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t')) ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t')) --e;
    return s.mid(b, e - b);
}

// The limit counts UTF-16 units and the ellipsis comes on top, so a cut text is max + 1 units
// long.
QString selfKnowledgeCap(const QString& text, int max) {
    return text.size() > max ? text.left(max) + QStringLiteral("…") : text;
}

// Keys are whole heading lines, "# " included, so lookups must spell them that way. Lines before
// the first heading are dropped, and a "## " line is ordinary content of the section it stands in.
std::map<QString, QStringList> selfKnowledgeSections(const QString& md) {
    std::map<QString, QStringList> sections;
    QString current;
    bool inSection = false;
    for (const QString& raw : md.split(QLatin1Char('\n'))) {
        const QString trimmed = selfKnowledgeTrimSpaces(raw);
        if (trimmed.startsWith(QLatin1String("# "))) {
            current = trimmed;
            sections[current].clear();  // a heading seen twice keeps its last lines
            inSection = true;
            continue;
        }
        // The raw line is kept, indentation and all; the bullet search trims it later.
        if (inSection) sections[current] << raw;
    }
    return sections;
}

// The last bullet wins, so a section that grows downwards yields its newest entry. A bare dash
// with no text does not count, and a section without bullets gives nothing.
std::optional<QString> selfKnowledgeLastBullet(const QStringList& lines) {
    std::optional<QString> last;
    for (const QString& raw : lines) {
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1String("- ")) || t.startsWith(QLatin1String("* "))) {
            const QString item = t.mid(2).trimmed();
            if (!item.isEmpty()) last = item;
        }
    }
    return last;
}

}  // namespace

// The first match wins: a running mouse chase, then the drowsiness after a big meal, then the
// state of the pet. The first two must stay above the switch, or the plain state would be told in
// their place.
QString World::currentActivityPhrase() {
    using K = PetState::Kind;
    if (mouseChaseRunning())
        return selfKnowledgeDraw(*this, {"Inseguo il tuo cursore.", "Sto dando la caccia al mouse."});
    // The start time alone is not enough; its age decides. With abbioccoMinutes at 10, the phrase
    // is used up to and including 600 seconds after the start, and later the switch answers.
    if (metabolism.abbioccoStartedAt &&
        metabolism.abbioccoStartedAt->secsTo(clock().wallNow()) <= evolutionConfig.abbioccoMinutes * 60)
        return selfKnowledgeDraw(*this, {"Digerisco. Ho mangiato troppo.", "Sono in abbiocco: sdraiato a digerire."});
    switch (pet.state.kind()) {
    case K::climb: return selfKnowledgeDraw(*this, {"Mi sto arrampicando."});
    case K::idle:
        switch (pet.state.idleAction()) {
        case IdleAction::lookAround: return selfKnowledgeDraw(*this, {"Mi guardo intorno.", "Niente: mi guardo intorno."});
        case IdleAction::stretch: return selfKnowledgeDraw(*this, {"Mi stiracchio."});
        case IdleAction::yawn: return selfKnowledgeDraw(*this, {"Sbadiglio."});
        case IdleAction::sit: return selfKnowledgeDraw(*this, {"Sto seduto. Riposo.", "Me ne sto seduto."});
        }
        break;
    case K::walk: return selfKnowledgeDraw(*this, {"Cammino un po' per lo schermo.", "Faccio un giro sullo schermo."});
    case K::fall: return selfKnowledgeDraw(*this, {"Sto cadendo!"});
    case K::jump: return selfKnowledgeDraw(*this, {"Salto."});
    case K::sleep: return selfKnowledgeDraw(*this, {"Dormivo.", "Stavo dormendo."});
    case K::alert: return selfKnowledgeDraw(*this, {"Sto all'erta: ho sentito qualcosa."});
    case K::carried: return selfKnowledgeDraw(*this, {"Mi stai trascinando tu."});
    case K::eat: return selfKnowledgeDraw(*this, {"Mangio un file."});
    case K::thinking: return selfKnowledgeDraw(*this, {"Ci sto pensando."});
    case K::askingFeed: return selfKnowledgeDraw(*this, {"Aspetto che mi dici se posso mangiare quel file."});
    case K::askingSelfSnack:
        return selfKnowledgeDraw(*this, {"Aspetto che mi dici se posso mangiare i miei log vecchi."});
    case K::exercise: return selfKnowledgeDraw(*this, {"Sollevo i pesi: il computer sta lavorando parecchio."});
    case K::running: return selfKnowledgeDraw(*this, {"Corro sul tapis roulant: il computer sta lavorando parecchio."});
    case K::yoga: return selfKnowledgeDraw(*this, {"Faccio yoga: il computer sta lavorando e io respiro."});
    case K::collapsed: return selfKnowledgeDraw(*this, {"Sono a terra: il computer è al massimo e io sono sfinito."});
    case K::drinking: return selfKnowledgeDraw(*this, {"Bevo per rinfrescarmi: il computer scalda."});
    case K::swinging: return selfKnowledgeDraw(*this, {"Mi dondolo col rampino a una finestra."});
    case K::hiding: return selfKnowledgeDraw(*this, {"Mi sono nascosto in una finestra."});
    case K::relaxing: return selfKnowledgeDraw(*this, {"Sto sdraiato con l'aranciata: il computer è tranquillo."});
    case K::phoenixAscension:
    case K::sageAscension: return selfKnowledgeDraw(*this, {"Sto ascendendo. Momento delicato."});
    }
    // Reached when no case above has returned, for example from the break after the idle actions.
    return QStringLiteral("Niente di speciale.");
}

// Goes through popInterceptReply, which stores both the question and the answer in the chat, so
// nothing has to be saved here.
void World::tellCurrentActivityFromIntent(const QString& userMessage) {
    popInterceptReply(currentActivityPhrase(), QStringLiteral("what-doing"), userMessage, 6.0, true);
}

// True means the question has gone to the model and the caller must not answer as well, or the
// user would get two replies. A missing, unready or local backend gives false, and the caller then
// answers from its own text.
bool World::handOverSelfKnowledgeToModel(const QString& userMessage) {
    const auto backend = services_.router->chatBackend();
    if (!backend || !backend->isReady() || backend->isLocal()) return false;
    askLLMChat(userMessage, true, false, std::nullopt);
    return true;
}

// Takes the first paragraph under "# Chi sono" and joins its lines with spaces. A heading, a blank
// line, "Sono un gatto", "curioso." and another blank line give "Sono un gatto curioso." A missing
// heading or an empty section gives nothing.
std::optional<QString> World::firstChiSonoParagraph() const {
    const QStringList lines = tarbikMD.split(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < lines.size() && selfKnowledgeTrimSpaces(lines[i]) != QLatin1String("# Chi sono")) ++i;
    if (i == lines.size()) return std::nullopt;
    QStringList collected;
    // The increment steps past the heading itself; starting on it would hit the break below at
    // once and collect nothing.
    for (++i; i < lines.size(); ++i) {
        const QString t = selfKnowledgeTrimSpaces(lines[i]);
        if (t.startsWith(QLatin1String("# "))) break;
        if (t.isEmpty()) {
            // Blank lines before the text are skipped, and the first one after it ends the
            // paragraph.
            if (!collected.isEmpty()) break;
            continue;
        }
        collected << t;
    }
    if (collected.isEmpty()) return std::nullopt;
    return selfKnowledgeCap(collected.join(QLatin1Char(' ')), 280);
}

// Joins the last learned thing and the last notable episode, whichever of them exist. Nothing is
// returned only when both are missing, and tellDiaryFromIntent then says that the diary is empty.
std::optional<QString> World::diarySummaryParagraph() const {
    const auto sections = selfKnowledgeSections(tarbikMD);
    auto lastOf = [&](const char* title) -> std::optional<QString> {
        const auto it = sections.find(QString::fromUtf8(title));
        // A missing section and a section without bullets look the same to the code below: no
        // value.
        return it == sections.end() ? std::nullopt : selfKnowledgeLastBullet(it->second);
    };
    QStringList parts;
    auto learned = lastOf("# Cose imparate");
    // The second title is tried only when the first gives no bullet, so the two are never mixed.
    if (!learned) learned = lastOf("# Cosa ho imparato");
    if (learned) parts << QStringLiteral("📖 ultima cosa imparata: ") + *learned;
    if (const auto episode = lastOf("# Episodi notevoli")) parts << QStringLiteral("✨ episodio recente: ") + *episode;
    if (parts.isEmpty()) return std::nullopt;
    // The cap covers both parts together, so a long learned entry can push the episode out of the
    // text.
    return selfKnowledgeCap(parts.join(QStringLiteral(" · ")), 320);
}

void World::tellPersonalityFromIntent(const QString& userMessage) {
    if (handOverSelfKnowledgeToModel(userMessage)) return;
    // When the diary has no usable "# Chi sono" section, the answer is built from the name and
    // description in the personality.
    const QString text = firstChiSonoParagraph().value_or(QStringLiteral("sono ") + personality.name +
                                                          QStringLiteral(". ") + personality.personality);
    popInterceptReply(text, QStringLiteral("personality-tell"), userMessage, 6.0, true);
}

void World::tellDiaryFromIntent(const QString& userMessage) {
    // Must come first: once the model has taken the question, a local answer would be a second
    // reply to the same message.
    if (handOverSelfKnowledgeToModel(userMessage)) return;
    const QString text = diarySummaryParagraph().value_or(
        QStringLiteral("il mio diario è ancora vuoto. dammi tempo per scrivere qualcosa 📔"));
    popInterceptReply(text, QStringLiteral("diary-tell"), userMessage, 6.0, true);
}
