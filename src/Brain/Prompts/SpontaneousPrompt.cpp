#include "Brain/Prompts/SpontaneousPrompt.h"

#include "Brain/Prompts/PromptBuilder.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"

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

}  // namespace

namespace PromptBuilder {

QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD, const QDateTime& now) {
    return personalityPrefix(personality, stats, tarbikMD) + QLatin1Char('\n') + memoryBlock(memory, 2, 2, now) +
           QStringLiteral("\n\n") + spontaneousItalianTask(kind, memory, now);
}

}  // namespace PromptBuilder
