#include "Brain/Prompts/SpontaneousPrompt.h"

#include "Brain/Prompts/PromptBuilder.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Storage/TarbikMDStore.h"

#include <QLocale>

namespace {

QString spontaneousItalianTask(SpontaneousKind kind, const PetMemory& memory, const QDateTime& now) {
    switch (kind) {
    case SpontaneousKind::desire:
        return QStringLiteral(
            "Inventa adesso un desiderio breve, originale, un po' bizzarro. Massimo 12 parole italiane, UNA sola frase, "
            "nel tono del tuo diario.\n⛔ ANTI-FOTOCOPIA: nel diario, sezione \"# Cosa sogno\", ci sono i desideri che "
            "hai già espresso. Quelli sono lo SCHELETRO DA NON RIUSARE. Cambia l'IMPIANTO della frase, non le parole: se "
            "gli ultimi cominciano con \"Vorrei che…\", questo NON deve cominciare così; se hanno la forma \"X si "
            "trasforma in Y\", questo deve avere un'altra forma (un'immagine sola, una domanda, un ricordo storto, "
            "un'assurdità concreta). Sostituire un verbo o un aggettivo NON è un desiderio nuovo: è la stessa frase "
            "truccata.");
    case SpontaneousKind::observation:
        return QStringLiteral("Fai adesso un piccolo commento osservativo, sul tempo che passa, sulla luce, sul desktop, "
                              "qualunque cosa noti. Massimo 12 parole italiane, una frase.");
    case SpontaneousKind::reflection:
        return QStringLiteral("Fai adesso una piccola riflessione, dal tuo punto di vista di tarbik virtuale. Massimo 12 "
                              "parole italiane, UNA frase.");
    case SpontaneousKind::hungerComplaint:
        return QStringLiteral("Esprimi che hai fame, in modo originale e dal tuo punto di vista. Massimo 10 parole italiane.");
    case SpontaneousKind::tiredComment: return QStringLiteral("Esprimi che sei stanco. Massimo 10 parole italiane.");
    case SpontaneousKind::greeting:
        return QStringLiteral("Saluta l'utente che è appena tornato a guardarti. Una frase breve, max 10 parole italiane, "
                              "nel tono del tuo diario.");
    case SpontaneousKind::sageWisdom:
        return QStringLiteral("Emetti una breve riflessione di ampio respiro: il tempo, il ciclo delle cose, quello che "
                              "hai visto passare. Massimo 12 parole italiane. UNA frase, nel tono del tuo diario.");
    case SpontaneousKind::sharedMemory: {
        const QString food = memory.recentFoodLines(4, now).join(QLatin1Char('\n'));
        const QString milestones = memory.recentMilestoneLines(3, now).join(QLatin1Char('\n'));
        QStringList parts;
        if (!food.isEmpty()) parts << food;
        if (!milestones.isEmpty()) parts << milestones;
        const QString episodes = parts.isEmpty()
                                     ? QStringLiteral("(poco materiale: ripiega su un dettaglio qualunque della vostra storia)")
                                     : parts.join(QLatin1Char('\n'));
        return QStringLiteral("Tira fuori DA SOLO un episodio VERO del vostro passato (lo trovi qui sotto) e ricordalo "
                              "all'utente, nel tono del tuo diario. UNA frase, max 22 parole. Cita un DETTAGLIO concreto "
                              "dell'episodio, non un ricordo generico. Il rapporto lo mostri col tono, non lo dichiari a "
                              "parole.\nEpisodi reali fra voi due:\n") +
               episodes;
    }
    case SpontaneousKind::playProposal:
        return QStringLiteral("Sei TU, ora, a proporre un gioco rapido (un dado, una moneta, o un numero a caso). Invito "
                              "BREVE, max 14 parole, UNA frase, nel tono del tuo diario.");
    }
    return {};
}

QString spontaneousEnglishTask(SpontaneousKind kind) {
    switch (kind) {
    case SpontaneousKind::desire:
        return QStringLiteral("Invent a short, original, slightly bizarre wish. Max 12 English words, ONE sentence, in "
                              "your own voice. Do NOT reuse the shape of the wishes already in your diary — change the "
                              "whole structure, not just a word.");
    case SpontaneousKind::observation:
        return QStringLiteral("Make a tiny observational comment — about the passing of time, the light, the desktop, "
                              "anything you notice. Max 12 English words, one sentence.");
    case SpontaneousKind::reflection:
        return QStringLiteral("Make a small reflection from your virtual-pet perspective. Max 12 English words, one sentence.");
    case SpontaneousKind::hungerComplaint:
        return QStringLiteral("Express that you're hungry, in an original way. Max 10 English words.");
    case SpontaneousKind::tiredComment: return QStringLiteral("Express that you're tired. Max 10 English words.");
    case SpontaneousKind::greeting:
        return QStringLiteral("Greet the user who just came back to look at you. One short sentence, max 10 English "
                              "words, in your own voice.");
    case SpontaneousKind::sageWisdom:
        return QStringLiteral("Emit a brief wide-angle reflection: time, the cycle of things, what you have seen pass. "
                              "Max 12 English words. ONE sentence, in your own voice.");
    case SpontaneousKind::sharedMemory:
        return QStringLiteral("Recall a REAL past moment between you two, in your own voice. One sentence, max 18 "
                              "English words. Cite a concrete detail; show the bond through tone, never state it.");
    case SpontaneousKind::playProposal:
        return QStringLiteral("YOU propose a quick game now (a die, a coin, or a random number). Short invite, max 12 "
                              "English words, ONE sentence, in your own voice.");
    }
    return {};
}

bool spontaneousHas(const std::optional<QString>& s) { return s && !s->isEmpty(); }

QString spontaneousJoinLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

}  // namespace

namespace PromptBuilder {

QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD, const QDateTime& now) {
    return personalityPrefix(personality, stats, tarbikMD) + QLatin1Char('\n') + memoryBlock(memory, 2, 2, now) +
           QStringLiteral("\n\n") + spontaneousItalianTask(kind, memory, now);
}

QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD,
                          std::optional<LocalModelTier> tier, const std::optional<EnglishPersonalitySettings>& english,
                          const QString& moodEnglish, const QDateTime& now) {
    if (!tier) return spontaneousPrompt(kind, personality, stats, memory, tarbikMD, now);
    if (*tier == LocalModelTier::tiny) {
        QString out = QStringLiteral("You are ") + personality.name +
                      QStringLiteral(", a tiny virtual pet on the user's desktop.\n");
        if (english) {
            QStringList identity;
            if (spontaneousHas(english->personality))
                identity << QStringLiteral("vibe: ") + smartTruncate(*english->personality, 100);
            if (spontaneousHas(english->style)) identity << QStringLiteral("style: ") + smartTruncate(*english->style, 80);
            if (!identity.isEmpty()) out += QStringLiteral("Identity — ") + identity.join(QStringLiteral(". ")) + QStringLiteral(". ");
        }
        return out + QStringLiteral("Mood right now: ") + moodEnglish +
               QStringLiteral(".\nReply in English (your italian brain is too small for this body), lowercase, finish "
                              "your thought.\n\nTask: ") +
               spontaneousEnglishTask(kind);
    }
    QString out;
    if (*tier == LocalModelTier::small) {
        out = QStringLiteral("Sei ") + personality.name + QStringLiteral(", un piccolo pet virtuale sul desktop dell'utente.\n") +
              QStringLiteral("Tua identità: ") + styleSummaryIT(personality);
    } else {
        out = QStringLiteral("Sei ") + personality.name +
              QStringLiteral(", un piccolo pet virtuale sul desktop Linux dell'utente.\nPersonalità: ") +
              smartTruncate(personality.personality, 200) + QStringLiteral("\nStile: ") +
              smartTruncate(personality.style, 160) + QStringLiteral("\nInteressi: ") +
              personality.interests.mid(0, 3).join(QStringLiteral(", "));
    }
    const QString task = kind == SpontaneousKind::desire
                             ? QStringLiteral("Inventa adesso un desiderio breve, originale, un po' bizzarro: massimo 12 "
                                              "parole, UNA sola frase, senza titolo né elenco. Non cominciare con «Vorrei "
                                              "che»: usa un'immagine concreta, una domanda o un'assurdità.")
                             : spontaneousItalianTask(kind, memory, now);
    return out + QStringLiteral("\nUmore: ") + moodEnglish + QStringLiteral(".\n\n") + task;
}

QString tinyEnglishSystem(const QString& name, const std::optional<EnglishPersonalitySettings>& english,
                          const QString& mood) {
    QStringList identity;
    if (english) {
        if (spontaneousHas(english->personality)) identity << QStringLiteral("vibe: ") + smartTruncate(*english->personality, 140);
        if (spontaneousHas(english->style)) identity << QStringLiteral("style: ") + smartTruncate(*english->style, 100);
        if (english->interests && !english->interests->isEmpty())
            identity << QStringLiteral("likes: ") + smartTruncate(english->interests->mid(0, 3).join(QStringLiteral(", ")), 80);
    }
    const QString identityLine =
        identity.isEmpty() ? QString() : QStringLiteral("Identity: ") + identity.join(QStringLiteral(". ")) + QStringLiteral(".\n");
    return QStringLiteral("You are ") + name +
           QStringLiteral(", a tiny ~500M-parameter virtual pet on the user's Linux desktop.\nYou KNOW your brain is "
                          "tiny and you never hide it — how you feel about that is up to you.\n") +
           identityLine + QStringLiteral("Mood right now: ") + mood +
           QStringLiteral(".\nReply in English (your italian brain is too small for this body),\nlowercase, 1–3 short "
                          "sentences (~30–60 words MAX), finish your thought!\nNo markdown, no \"as an AI\", no \"as a "
                          "model\".");
}

QString evolutionDeltaPrompt(const QString& currentMD, const PersonalitySettings& personality, const PetMemory& memory,
                             const std::optional<PetStats>& stats, const std::optional<QString>& stomachSnippet,
                             const QDateTime& now) {
    QStringList sections;
    for (const QStringList& lines : {memory.recentChatLines(80), memory.recentFoodLines(20, now),
                                     memory.recentMilestoneLines(15, now)}) {
        const QString joined = spontaneousJoinLines(lines);
        if (!joined.isEmpty()) sections << joined;
    }
    const QString interactions = sections.isEmpty() ? QStringLiteral("(nessuna ancora)") : sections.join(QStringLiteral("\n\n"));
    QStringList avoid;
    for (const QString& item : TarbikMDStore::parseAvoidList(currentMD)) avoid << QStringLiteral("- ") + item;
    const QString avoidText =
        avoid.isEmpty() ? QStringLiteral("(nessuna regola di stile esplicita)") : spontaneousJoinLines(avoid);

    QString statsBlock;
    if (stats) {
        const qint64 days = stats->bornAt.isValid() ? std::max<qint64>(0, stats->bornAt.secsTo(now) / 86400) : 0;
        const QString last = stats->lastEvolutionAt
                                 ? QLocale(QStringLiteral("it_IT")).toString(stats->lastEvolutionAt->toLocalTime(),
                                                                              QStringLiteral("d MMM HH:mm"))
                                 : QStringLiteral("mai");
        statsBlock = QStringLiteral("\nSTATO ATTUALE DEL TARBIK (vita reale fino a oggi):") +
                     QStringLiteral("\n- Età: ") + QString::number(days) +
                     (days == 1 ? QStringLiteral(" giorno") : QStringLiteral(" giorni")) +
                     QStringLiteral(" di vita digitale\n- Stadio di crescita: ") + stats->stageName() +
                     QStringLiteral(" (XP totale: ") + QString::number(stats->xp) +
                     QStringLiteral(")\n- File mangiati nella sua intera vita: ") + QString::number(stats->filesEaten) +
                     QStringLiteral("\n- Carote raccolte (premi di deep-work dell'utente): ") + QString::number(stats->carrots) +
                     QStringLiteral("\n- Evoluzioni passate: ") + QString::number(stats->evolutionCount) +
                     QStringLiteral(" (tentativi vuoti: ") + QString::number(stats->evolutionNoOpCount) +
                     QStringLiteral(")\n- Sync personality.json: ") + QString::number(stats->personalityJSONSyncs) +
                     QStringLiteral("\n- Ultima evoluzione: ") + last;
    }
    const QString interests = personality.interests.isEmpty()
                                  ? QString()
                                  : QStringLiteral("\nInteressi configurati in personality.json: ") +
                                        personality.interests.join(QStringLiteral(", "));
    QString out = QStringLiteral("Tu sei ") + personality.name + QStringLiteral(", un piccolo essere virtuale.\n\n") +
                  QStringLiteral("Diario attuale (intero, per contesto):\n===INIZIO_DIARIO===\n") + currentMD +
                  QStringLiteral("\n===FINE_DIARIO===\n") + statsBlock + interests +
                  QStringLiteral("\n\nRegole di stile FERREE che l'utente ti ha già chiesto di rispettare (estratto della "
                                 "sezione \"# Da evitare\"):\n===INIZIO_DA_EVITARE===\n") +
                  avoidText +
                  QStringLiteral("\n===FINE_DA_EVITARE===\n\nInterazioni recenti con l'utente (le tue VERE conversazioni — "
                                 "leggi attentamente, soprattutto lamentele, richieste di cambiamento, ripetizioni "
                                 "dell'utente):\n===INIZIO_INTERAZIONI===\n") +
                  interactions + QStringLiteral("\n===FINE_INTERAZIONI===\n");
    if (stomachSnippet) {
        out += QStringLiteral("\n🗑️ COSA C'È NEL CESTINO DELL'UTENTE (la tua \"pancia\" — non hai mangiato tu questi file, "
                              "è l'umano che li ha buttati, ma è materiale prezioso per dedurre che tipo è): ") +
               *stomachSnippet +
               QStringLiteral("\nUsa questa info SOLO per inferire qualcosa sull'umano in `## ADD: Cosa ho imparato` (es. "
                              "\"butta tanti .pdf, sembra un creativo che cambia idea\"). NON dire \"ho mangiato\" perché "
                              "non l'hai mangiato tu.\n");
    }
    out += QStringLiteral(
        "\nCOMPITO: aggiorna il diario in modo che rifletta DAVVERO la relazione recente con l'utente e la sua maturità "
        "attuale. Hai TUTTO lo spazio che ti serve: prenditi il tempo di pensare bene. Puoi sia AGGIUNGERE righe nuove "
        "(sezioni `## ADD:`) sia RISCRIVERE intere sezioni se serve (sezioni `## REWRITE:`).\n"
        "\n"
        "Cerca SOPRATTUTTO:\n"
        "- Lamentele ripetute dell'utente sullo stile (\"smettila col carissimo\", \"sei ripetitivo\", \"mi dà fastidio "
        "quando…\", \"ti ho già detto\", \"perché continui a…\") → DEVI rispondere con `## ADD: Da evitare` E `## "
        "REWRITE: Come parlo`.\n"
        "- Cose nuove apprese sull'utente (gusti, abitudini, momenti di vita) → `## ADD: Cosa ho imparato`.\n"
        "- Sogni / desideri coerenti col mood emerso → `## ADD: Cosa sogno`.\n"
        "- Discrepanze fra il tuo \"Come parlo\" attuale e le regole \"# Da evitare\" → DEVI riscrivere \"Come parlo\" "
        "coerente.\n"
        "- Se l'utente ti ha riconfigurato la personalità (vedi `personality` qui sotto) e il diario non corrisponde → "
        "riscrivi anche \"Chi sono\".\n"
        "\n"
        "Formato esatto richiesto, niente altro. Ometti completamente i blocchi che non ti servono:\n"
        "\n"
        "## ADD: Cosa ho imparato\n"
        "- [riga nuova 1, osservazione concreta sulla relazione]\n"
        "- [riga nuova 2 opzionale]\n"
        "\n"
        "## ADD: Cosa sogno\n"
        "- [riga nuova opzionale]\n"
        "\n"
        "## ADD: Da evitare\n"
        "- [nuova regola di stile derivata da lamentele dell'utente, opzionale]\n"
        "\n"
        "## REWRITE: Come parlo\n"
        "[paragrafo nuovo che sostituisce INTERAMENTE la sezione \"Come parlo\". MAX 4 righe.]\n"
        "\n"
        "## REWRITE: Chi sono\n"
        "[paragrafo nuovo che sostituisce INTERAMENTE la sezione \"Chi sono\". MAX 4 righe.]\n"
        "\n"
        "Regole (rispettale SEMPRE):\n"
        "1. ADD \"Cosa ho imparato\": max 3 righe NUOVE per evoluzione, sempre concrete e basate sulle interazioni "
        "recenti (non ripetere cose già lì).\n"
        "2. ADD \"Cosa sogno\": max 2 righe, opzionali, solo se ti vengono sogni coerenti.\n"
        "3. ADD \"Da evitare\": SE l'utente si è lamentato di uno stile/parola/abitudine (\"smettila col X\", \"non dire "
        "più X\", \"mi dà fastidio quando…\", \"ti ho già detto X\", \"perché continui a Y\") AGGIUNGI una regola corta "
        "in italiano (es. \"non aprire con 'Oh, che domanda…'\"). Puoi anche aggiungere più righe se ci sono più "
        "lamentele distinte. Salta se non ci sono lamentele nuove.\n"
        "4. REWRITE \"Come parlo\": usalo OGNI volta che il \"Come parlo\" attuale del diario contraddice anche solo UNA "
        "regola di \"# Da evitare\" (corrente o appena aggiunta). DEVI riscriverlo. Togli SOLO ciò che la regola vieta e "
        "lascia intatto il resto della voce (esempio: se \"Da evitare\" dice \"non dire carissimo\" e \"Come parlo\" "
        "prescrive aperture affettuose, riscrivi la stessa voce senza quelle aperture — non cambiarle carattere). "
        "Allinea al `personality.style` qui sotto.\n"
        "5. REWRITE \"Chi sono\": usalo SE l'identità di base del tarbik è cambiata (l'utente ha riscritto "
        "personality.json, ha chiesto un cambio di carattere) O se il diario è incoerente con `personality.personality` "
        "qui sotto.\n"
        "6. Se NULLA è degno di nota, restituisci stringa vuota.\n"
        "7. Niente preamble, niente backtick, niente commenti — solo il formato qui sopra.\n"
        "\n"
        "Riferimento personalità configurata (USALA quando riscrivi \"Chi sono\" o \"Come parlo\" — è la fonte di "
        "verità):\n"
        "- personality: ");
    return out + personality.personality + QStringLiteral("\n- style: ") + personality.style;
}

QString compactDiaryForSync(const QString& diaryMD) {
    struct Section {
        QString title;
        QStringList lines;
    };
    std::vector<Section> sections;
    for (const QString& raw : diaryMD.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("# "))) {
            sections.push_back({line, {}});
            continue;
        }
        if (sections.empty() || line.isEmpty()) continue;
        sections.back().lines << line;
    }
    QStringList out;
    for (const Section& s : sections) {
        QStringList kept;
        if (s.title == u"# Chi sono" || s.title == u"# Come parlo" || s.title == u"# I miei interessi" ||
            s.title == u"# Da evitare")
            kept = s.lines;
        else if (s.title == u"# Cosa ho imparato")
            kept = s.lines.mid(std::max<qsizetype>(0, s.lines.size() - 8));
        else if (s.title == u"# Cosa sogno")
            kept = s.lines.mid(std::max<qsizetype>(0, s.lines.size() - 3));
        else
            continue;
        out << s.title;
        out << kept;
        out << QString();
    }
    return out.join(QLatin1Char('\n')).trimmed();
}

QString personalitySyncPromptCompact(const QString& name, const QString& diaryMD, const PersonalitySettings& current) {
    return QStringLiteral("Tu sei ") + name + QStringLiteral(", un piccolo essere virtuale sul desktop dell'utente.\n\n") +
           QStringLiteral("Il tuo diario (ridotto):\n===INIZIO_DIARIO===\n") + diaryMD +
           QStringLiteral("\n===FINE_DIARIO===\n\nLa tua personalità strutturata attuale:\npersonality: ") +
           current.personality + QStringLiteral("\nstyle: ") + current.style + QStringLiteral("\ninterests: ") +
           current.interests.join(QStringLiteral(", ")) +
           QStringLiteral("\n\nCOMPITO: riscrivi la personalità strutturata in modo COERENTE col diario (il diario vince: "
                          "com'è scritto lì, così sei). Quattro righe, formato esatto, niente altro:\n"
                          "PERSONALITY: <chi sei, una frase, max 40 parole, in prima persona>\n"
                          "STYLE: <come parli: tono, registro, lessico, cosa non dici mai; una frase, max 30 parole; MAI "
                          "quanto scrivi>\n"
                          "INTERESTS: <5-8 interessi separati da virgola>\n"
                          "TALKATIVENESS: <numero fra 0.0 e 1.0; ora è ") +
           QString::asprintf("%.2f", current.talkativeness) + QStringLiteral("; spostalo di poco>");
}

}  // namespace PromptBuilder
