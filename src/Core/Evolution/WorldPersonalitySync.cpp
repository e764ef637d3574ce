// The structured personality follows the diary: a model reads both and answers four labelled
// lines, which a tolerant parser turns into the new personality.

#include <algorithm>

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/LLMBackend.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/Evolution/DiaryText.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/MemoryStore.h"
#include "Storage/TarbikMDStore.h"

namespace {

// What a model may write into the saved personality: enough for a rich sentence, never a wall.
constexpr int kMaxPersonalityChars = 600;
constexpr int kMaxStyleChars = 400;
constexpr int kMaxInterests = 12;
constexpr int kMaxInterestChars = 80;
constexpr double kFirstSyncDelayMs = 45000;

bool isMarkOrBlank(QChar c) {
    return c == QLatin1Char('*') || c == QLatin1Char('-') || c == QChar(0x2022) || c == QLatin1Char(' ') ||
           c == QLatin1Char('\t');
}

QString trimSpacesTabs(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t'))) ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t'))) --b;
    return s.mid(a, b - a);
}

// Cut at a word boundary where one is near, so a capped sentence still reads.
QString capped(const QString& s, int max) {
    if (s.size() <= max) return s;
    QString cut = s.left(max);
    const auto space = cut.lastIndexOf(QLatin1Char(' '));
    if (space > max / 2) cut = cut.left(space);
    return cut.trimmed();
}

// A decimal number and nothing else: "0.8", "-1", ".5"; no blanks, no trailing text.
std::optional<double> strictDecimal(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

double talkativenessStep(double current, double wanted) {
    const double t = std::clamp(wanted, 0.2, 0.9);
    const double d = t - current;
    double next = t;
    if (d >= 0.05) next = current + 0.05;
    else if (d < -0.05) next = current - 0.05;
    return std::clamp(next, 0.2, 0.9);
}

}  // namespace

std::optional<QString> World::syncLineValue(const QString& line, const QString& key) {
    QString rest = trimSpacesTabs(line);
    qsizetype start = 0;
    while (start < rest.size() && isMarkOrBlank(rest[start])) ++start;
    const QString original = rest.mid(start);
    if (!original.toUpper().startsWith(key)) return std::nullopt;
    qsizetype i = key.size();
    bool colon = false;
    while (i < original.size()) {
        const QChar c = original[i];
        if (c == QLatin1Char(':')) colon = true;
        else if (c != QLatin1Char('*') && c != QLatin1Char(' ') && c != QLatin1Char('\t')) break;
        ++i;
    }
    if (!colon) return std::nullopt;
    QString value = original.mid(i);
    while (value.startsWith(QLatin1Char('*'))) value.remove(0, 1);
    while (value.endsWith(QLatin1Char('*'))) value.chop(1);
    return trimSpacesTabs(value);
}

std::optional<PersonalitySettings> World::parsePersonalitySync(const QString& text,
                                                               const PersonalitySettings& current) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty()) return std::nullopt;
    PersonalitySettings out = current;
    bool applied = false;
    for (const QString& line : lines) {
        if (const auto v = syncLineValue(line, QStringLiteral("PERSONALITY"))) {
            if (!v->isEmpty()) {
                out.personality = capped(*v, kMaxPersonalityChars);
                applied = true;
            }
        } else if (const auto v = syncLineValue(line, QStringLiteral("STYLE"))) {
            if (!v->isEmpty()) {
                out.style = capped(*v, kMaxStyleChars);
                applied = true;
            }
        } else if (const auto v = syncLineValue(line, QStringLiteral("INTERESTS"))) {
            QStringList items;
            for (const QString& piece : v->split(QLatin1Char(','))) {
                const QString t = trimSpacesTabs(piece);
                if (!t.isEmpty()) items << t;
            }
            if (items.size() >= 3) {
                QStringList kept;
                for (const QString& item : items.mid(0, kMaxInterests)) kept << capped(item, kMaxInterestChars);
                out.interests = kept;
                applied = true;
            }
        } else if (const auto v = syncLineValue(line, QStringLiteral("TALKATIVENESS"))) {
            const QStringList pieces = v->split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (pieces.isEmpty()) continue;
            QString first = pieces.first();
            first.replace(QLatin1Char(','), QLatin1Char('.'));
            if (const auto number = strictDecimal(first)) {
                out.talkativeness = talkativenessStep(current.talkativeness, *number);
                applied = true;
            }
        }
    }
    if (!applied) return std::nullopt;
    return out;
}

QString World::normalizedDiary(const QString& text) { return DiaryText::normalized(text); }

QString World::stripRelationshipSection(const QString& text) { return DiaryText::withoutRelationshipSection(text); }

bool World::needsFirstPersonalitySync(int syncs, const QString& diaryMD, const PersonalitySettings& personality) {
    if (syncs != 0) return false;
    const QString reference = normalizedDiary(TarbikMDStore::generateFrom(personality));
    const QString candidate = normalizedDiary(stripRelationshipSection(diaryMD));
    if (candidate.isEmpty()) return false;
    return candidate != reference;
}

void World::scheduleFirstPersonalitySyncIfNeeded() {
    QPointer<World> weak(this);
    QTimer::singleShot(int(kFirstSyncDelayMs), this, [weak] {
        if (!weak) return;
        if (!needsFirstPersonalitySync(weak->pet.stats.personalityJSONSyncs, weak->tarbikMD, weak->personality)) return;
        weak->services().eventLog->event(
            QStringLiteral("personality-sync"),
            QStringLiteral("primo sync all'avvio: diario diverso dal generato e mai sincronizzato"));
        weak->syncPersonalityFromDiary();
    });
}

QString World::personalitySyncPrompt(const QString& diary, const PersonalitySettings& p) {
    QStringList l;
    l << QStringLiteral("Tu sei ") + p.name + QStringLiteral(", un piccolo essere virtuale sul desktop dell'utente.")
      << QString() << QStringLiteral("Questo è il TUO DIARIO attuale (Markdown):") << QStringLiteral("===INIZIO_DIARIO===")
      << diary << QStringLiteral("===FINE_DIARIO===") << QString()
      << QStringLiteral("Questa è la TUA PERSONALITÀ STRUTTURATA attuale (JSON):") << QStringLiteral("===INIZIO_PERSONALITY===")
      << QStringLiteral("personality: ") + p.personality << QStringLiteral("style: ") + p.style
      << QStringLiteral("interests: ") + p.interests.join(QStringLiteral(", ")) << QStringLiteral("===FINE_PERSONALITY===")
      << QString() << QStringLiteral("COMPITO: fai EVOLVERE la tua personalità strutturata in modo COERENTE")
      << QStringLiteral("col tuo diario e GRADUALE. Un passo alla volta, ma un passo VERO: nel")
      << QStringLiteral("tempo deve NOTARSI che sei cresciuto/a. Costruisci su chi sei già —")
      << QStringLiteral("non resettare e non stravolgere, ma nemmeno restare identico/a.") << QString()
      << QStringLiteral("Output esatto, niente preamble né backtick:") << QString()
      << QStringLiteral("PERSONALITY: <una frase aggiornata, max 50 parole>")
      << QStringLiteral("STYLE: <una frase aggiornata, max 35 parole>")
      << QStringLiteral("INTERESTS: <lista di 5-8 interessi separati da virgola>")
      << QStringLiteral("TALKATIVENESS: <numero 0.0–1.0 = quanto sei diventato/a espansivo/a e chiacchierone/a, in base "
                        "al diario. ORA è ") +
             QString::number(p.talkativeness, 'f', 2) +
             QStringLiteral(". Spostalo di POCO, nella direzione coerente col diario>")
      << QString() << QStringLiteral("Regole:")
      << QStringLiteral("- COERENTE col diario e GRADUALE: evolvi, non stravolgere — ma un passo")
      << QStringLiteral("  che nel tempo si SENTE (non un cambiamento nullo)")
      << QStringLiteral("- STYLE descrive COME parli (tono, registro, lessico, cosa non dici")
      << QStringLiteral("  mai), MAI QUANTO scrivi: la lunghezza delle risposte è formato, la")
      << QStringLiteral("  decide il protocollo di chat, non il tuo carattere. Vietate parole")
      << QStringLiteral("  come \"esaustivamente\", \"in modo esauriente\", \"dettagliatamente\",")
      << QStringLiteral("  \"prolisso\", \"sintetico\", \"brevemente\" — se ci sono già, toglile.")
      << QStringLiteral("- INTERESTS: puoi aggiungere 1-2 nuovi e togliere 1 vecchio se non più")
      << QStringLiteral("  coerente, ma sempre 5-8 totali")
      << QStringLiteral("- TALKATIVENESS: muoviti di poco rispetto all'attuale (lo limito io a ±0.05)")
      << QStringLiteral("- Niente markdown, niente \"**\", niente backtick");
    return l.join(QLatin1Char('\n'));
}

namespace {

QCoro::Task<void> runPersonalitySync(QPointer<World> world, std::shared_ptr<LLMBackend> backend, QString prompt,
                                     PersonalitySettings asked, quint64 generation) {
    const std::optional<QString> reply = co_await backend->generateLong(std::move(prompt));
    if (!world) co_return;
    world->applyPersonalitySyncReply(reply, asked, generation);
}

}  // namespace

void World::syncPersonalityFromDiary() {
    const QString tag = QStringLiteral("personality-sync");
    if (evolution.personalitySyncInFlight) {
        services().eventLog->event(tag, QStringLiteral("skipped: a sync is already running"));
        return;
    }
    std::shared_ptr<LLMBackend> backend = services().router->backend(LLMTask::diaryEvolve);
    if (!backend || !backend->isReady() || LLMRouter::isZeroBrain(backend.get())) {
        services().eventLog->event(tag, QStringLiteral("skipped: no LLM backend ready (") +
                                            (backend ? backend->displayName() : QStringLiteral("nessuno")) +
                                            QStringLiteral(")"));
        return;
    }
    const PersonalitySettings asked = personality;
    const QString diary = stripRelationshipSection(tarbikMD);
    // The on-device model's window cannot hold the whole diary: it gets the shortened one.
    const bool compact = dynamic_cast<AppleIntelligenceBackend*>(backend.get()) != nullptr;
    const QString prompt = compact ? PromptBuilder::personalitySyncPromptCompact(asked.name, PromptBuilder::compactDiaryForSync(diary), asked)
                                   : personalitySyncPrompt(diary, asked);
    services().eventLog->event(tag, QStringLiteral("start via ") + backend->displayName() +
                                        (compact ? QStringLiteral(" (prompt compatto)") : QString()));
    evolution.personalitySyncInFlight = true;
    runPersonalitySync(QPointer<World>(this), std::move(backend), prompt, asked, evolution.lifeGeneration);
}

void World::applyPersonalitySyncReply(const std::optional<QString>& reply, const PersonalitySettings& asked,
                                      quint64 generation) {
    const QString tag = QStringLiteral("personality-sync");
    evolution.personalitySyncInFlight = false;
    if (generation != evolution.lifeGeneration) {
        services().eventLog->event(tag, QStringLiteral("answer after a reset — dropped"));
        return;
    }
    const QString trimmed = reply.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        services().eventLog->event(tag, QStringLiteral("no response from LLM"));
        return;
    }
    const auto parsed = parsePersonalitySync(trimmed, asked);
    if (!parsed) {
        services().eventLog->event(tag, QStringLiteral("could not parse response — keeping current personality"));
        return;
    }
    updatePersonality(*parsed);
    memory.addMilestone(Milestone{clock().wallNow(), QStringLiteral("🌱 la mia personalità è cresciuta: ") + parsed->personality},
                        100);
    MemoryStore::save(memory);
    pet.stats.personalityJSONSyncs += 1;
    pet.stats.lastPersonalitySyncAt = clock().wallNow();
    services().stats->save(pet.stats);
    const double delta = parsed->talkativeness - asked.talkativeness;
    QString line = QStringLiteral("sento che sto cambiando… la mia personalità si evolve 🌱");
    if (delta > 0.01) line = QStringLiteral("sento che sto cambiando… divento un po' più chiacchierone 🌱");
    else if (delta < -0.01) line = QStringLiteral("sento che sto cambiando… divento un po' più riservato 🌱");
    pet.showBubble(line, 5.0, true);
    if (services().voice->maySpeak()) services().voice->speakInternal(QStringLiteral("sento che sto cambiando"));
    services().eventLog->event(tag, QStringLiteral("interests: ") + parsed->interests.join(QStringLiteral(", ")));
    rewriteDiaryStyleFromPersonality(false);
}
