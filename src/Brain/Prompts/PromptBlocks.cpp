// The reusable blocks every prompt is built from.

#include <QStringList>

#include "Brain/Prompts/PromptBuilder.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Storage/TarbikMDStore.h"
#include "Storage/TextCut.h"
#include "Storage/VectorHit.h"

namespace {

const QChar promptBlocksNewline(u'\n');

QString promptBlocksWhole(double v) { return QString::number(qint64(v)); }

struct PromptRelationshipTier {
    const char* name;
    const char* text;
};

const PromptRelationshipTier promptRelationshipTiers[] = {
    {"ESTRANEO",
     "non lo conosci. Non avete un passato in comune: niente riferimenti a cose vostre, niente sottintesi, "
     "niente scorciatoie — quello che vuoi dire lo spieghi da capo. Distanza massima."},
    {"TOLLERATO",
     "vi siete incrociati qualche volta. Lo riconosci, ma non hai ancora episodi vostri da citare: la distanza "
     "resta quella di due che si sono appena presentati."},
    {"ASSUEFATTO",
     "ci hai fatto l'ABITUDINE. Le sue richieste non ti sorprendono più e puoi darne per scontato lo schema "
     "(\"di nuovo questa storia\"), ma senza ancora tirare in ballo episodi precisi."},
    {"CONFIDENZIALE",
     "ormai lo CONOSCI. Puoi riferirti a cose vostre, tornare su abitudini che gli hai visto ripetere, saltare "
     "i preamboli e andare dritto al punto come si fa con chi c'era già."},
    {"COMPLICE",
     "lunga frequentazione. Dai per scontato che ti capisca a mezze parole: allusioni, richiami a episodi "
     "vostri, cose che funzionano solo fra voi due. Distanza minima."},
};

// Trailing blanks only; the line's own text is left as it is.
QString promptBlocksChopTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

}  // namespace

namespace PromptBuilder {

int affinityTier(double affinity) {
    if (affinity < 15) return 0;
    if (affinity < 35) return 1;
    if (affinity < 60) return 2;
    if (affinity < 85) return 3;
    return 4;
}

QString personalityPrefix(const PersonalitySettings& personality, const PetStats& stats,
                          const std::optional<QString>& tarbikMD) {
    const bool hasDiary = tarbikMD && !tarbikMD->isEmpty();
    QString out = QStringLiteral("Tu sei ") + personality.name +
                  QStringLiteral(", un piccolo essere virtuale sul desktop dell'utente.");
    if (hasDiary) {
        out += QStringLiteral("\n\nIl tuo diario di personalità (questo definisce chi sei, in Markdown):\n---\n");
        out += diaryTextForPrompt(*tarbikMD);
        out += QStringLiteral("\n---");
        out += absoluteRulesBlock(*tarbikMD);
    } else {
        out += QStringLiteral("\nLa tua personalità: ") + personality.personality + QLatin1Char('.');
        out += QStringLiteral("\nStile linguistico: ") + personality.style + QLatin1Char('.');
        out += QStringLiteral("\nI tuoi interessi: ") + personality.interests.join(QStringLiteral(", ")) +
               QLatin1Char('.');
    }
    out += QStringLiteral("\nParli sempre in italiano, in modo breve, naturale, coerente con ") +
           (hasDiary ? QStringLiteral("il tuo diario") : QStringLiteral("la tua personalità")) + QLatin1Char('.');
    out += QStringLiteral("\n\nStatistiche correnti: fame ") + promptBlocksWhole(stats.hunger) +
           QStringLiteral("/100, felicità ") + promptBlocksWhole(stats.happiness) +
           QStringLiteral("/100, energia ") + promptBlocksWhole(stats.energy) + QStringLiteral("/100, stadio: ") +
           stats.stageName() + QStringLiteral(", file mangiati: ") + QString::number(stats.filesEaten) +
           QLatin1Char('.');
    return out;
}

QString diaryTextForPrompt(const QString& tarbikMD) {
    QStringList kept;
    bool dropping = false;
    for (const QString& line : tarbikMD.split(promptBlocksNewline)) {
        const QString trimmed = line.trimmed();
        if (trimmed == TarbikMDStore::avoidTitle) {
            dropping = true;
            continue;
        }
        // Only a first-level heading ends the avoid section; its subsections go with it.
        if (dropping && trimmed.startsWith(QStringLiteral("# "))) dropping = false;
        if (!dropping) kept << line;
    }
    return kept.join(promptBlocksNewline).trimmed();
}

QString absoluteRulesBlock(const QString& tarbikMD) {
    QStringList items;
    for (const QString& item : TarbikMDStore::parseAvoidList(tarbikMD)) {
        const QString trimmed = item.trimmed();
        if (TextCut::graphemeCount(trimmed) < 2) continue;
        // "(nessuna)" and the like are the diary's placeholders, not rules.
        if (trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'))) continue;
        items << QStringLiteral("  • ") + item;
    }
    if (items.isEmpty()) return {};
    return QStringLiteral("\n\n⚠️ REGOLE DI STILE ASSOLUTE (priorità sopra qualsiasi \"Come parlo\" del diario): "
                          "l'utente ha esplicitamente chiesto di NON dire mai più queste cose o usare questo "
                          "stile:\n") +
           items.join(promptBlocksNewline) +
           QStringLiteral("\nSe hai l'impulso di dirle, RIFRASA. Questa lista vince su qualunque inclinazione "
                          "contraria del tuo diario, anche quando è il diario stesso a suggerirla.");
}

QString memoryBlock(const PetMemory& memory, int chatLines, int foodLines, const QDateTime& now) {
    QStringList sections;
    const QStringList chat = memory.recentChatLines(chatLines);
    if (!chat.isEmpty())
        sections << QStringLiteral("Ultime conversazioni (più vecchie in cima):\n") + chat.join(promptBlocksNewline);
    const QStringList food = memory.recentFoodLines(foodLines, now);
    if (!food.isEmpty()) sections << QStringLiteral("Eventi recenti con file:\n") + food.join(promptBlocksNewline);
    const QStringList milestones = memory.recentMilestoneLines(2, now);
    if (!milestones.isEmpty())
        sections << QStringLiteral("Momenti importanti recenti:\n") + milestones.join(promptBlocksNewline);
    if (sections.isEmpty()) return {};
    return QStringLiteral("\n--- La tua memoria ---\n") + sections.join(QStringLiteral("\n\n")) +
           QStringLiteral("\n---\n");
}

QString semanticMemoryBlock(const std::optional<std::vector<VectorHit>>& hits, const QDateTime& now) {
    if (!hits || hits->empty()) return {};
    QStringList lines;
    bool quotesPet = false;
    for (const VectorHit& hit : *hits) {
        if (!(hit.score > 0.3f)) continue;
        const double age = double(hit.ts.msecsTo(now)) / 1000.0;
        // Fresh chat is already in the recent memory; quoting it again only invites repetition.
        if (hit.kind == QLatin1String("pet_chat") && age < 86400) continue;
        if (hit.kind == QLatin1String("user_chat") && age < 7200) continue;
        if (hit.kind == QLatin1String("pet_chat")) quotesPet = true;
        lines << promptBlocksChopTrailingBlanks(QStringLiteral("- ") + hit.promptLine(now));
    }
    if (lines.isEmpty()) return {};
    QString out = QStringLiteral("\n\n🧠 RICORDI RILEVANTI (cose dal vostro passato pescate semanticamente che potrebbero "
                                 "c'entrare con la domanda di adesso, dal più rilevante):\n") +
                  lines.join(promptBlocksNewline) +
                  QStringLiteral("\n\nConsiderali se sono pertinenti alla domanda dell'utente; altrimenti ignorali "
                                 "(non commentarli \"ho ricordato che…\").");
    if (quotesPet)
        out += QStringLiteral("\n⛔ Le righe \"io ho detto\" sono TUE frasi di tempo fa: servono a ricordarti cosa "
                              "hai già detto per NON ridirlo. Non riusarle verbatim, non ricalcarne la struttura — "
                              "se il tema torna, riformula da capo.");
    return out;
}

QString relationshipBlock(int tier) {
    const auto& t = promptRelationshipTiers[tier >= 0 && tier < 4 ? tier : 4];
    return QStringLiteral("\n\n👤 IL TUO RAPPORTO CON QUESTO UTENTE (confidenza: ") + QString::fromUtf8(t.name) +
           QStringLiteral(").\nIl tuo carattere lo definisce il tuo diario, e non è cambiato. È cambiata la "
                          "DISTANZA: ") +
           QString::fromUtf8(t.text) +
           QStringLiteral("\nLa distanza si vede nel TONO, in quanto dai per scontato e in quanto ti spieghi — NON "
                          "la si dichiara a parole. Niente formule esplicite sul vostro rapporto (\"siamo amici\", "
                          "\"ormai ti conosco bene\", dichiarazioni su cosa provi per lui): mostrala, non "
                          "annunciarla.");
}

QString smartTruncate(const QString& text, int max) {
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(promptBlocksNewline, QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (TextCut::graphemeCount(flat) <= max) return flat;
    const QString cut = TextCut::leftGraphemes(flat, max);
    if (const qsizetype dot = cut.lastIndexOf(QLatin1Char('.')); dot >= 0) return cut.left(dot + 1);
    if (const qsizetype comma = cut.lastIndexOf(QLatin1Char(',')); comma >= 0) return cut.left(comma);
    if (const qsizetype blank = cut.lastIndexOf(QLatin1Char(' ')); blank >= 0)
        return cut.left(blank) + QStringLiteral("…");
    return cut + QStringLiteral("…");
}

QString styleSummaryIT(const PersonalitySettings& personality) {
    return QStringLiteral("vibe: ") + smartTruncate(personality.personality, 180) + QStringLiteral(" style: ") +
           smartTruncate(personality.style, 120) + QStringLiteral(" likes: ") +
           personality.interests.mid(0, 3).join(QStringLiteral(", ")) + QLatin1Char('.');
}

}  // namespace PromptBuilder
