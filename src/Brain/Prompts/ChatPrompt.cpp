// The prompt of a chat message for a model that takes one string: who the pet is, what it
// remembers and perceives, what it can do, how to shape this answer, and the message itself.

#include "Brain/Prompts/ChatPromptTexts.h"
#include "Brain/Prompts/PromptBuilder.h"

namespace {

QString chatPromptText(const char* text) { return QString::fromUtf8(text); }

bool chatPromptHasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

QString chatPromptHardwareBlock(const HardwareSnapshot& hw) {
    using namespace ChatPromptText;
    return QStringLiteral("\n\n") + chatPromptText(hardwareHeading) + hw.contextLine() + QStringLiteral(".\n") +
           chatPromptText(hardwareRuleBefore) + QString::number(qint64(hw.cpuPercent)) +
           chatPromptText(hardwareRuleAfter) + QLatin1Char('\n') + chatPromptText(hardwareAntiPattern);
}

QString chatPromptMoodBlock(const QString& mood) {
    if (mood.toLower().contains(QStringLiteral("abbiocco")))
        return QStringLiteral("\n\n") + chatPromptText(ChatPromptText::afterMealDrowsiness);
    return QStringLiteral("\n\nIl tuo umore in questo momento: **") + mood +
           QStringLiteral("**. Lascia trasparire questo umore nella risposta (es. se sei inquieto, sii più "
                          "nervoso; se giocoso, più scherzoso; se affamato, lamentati del cibo). Non dichiarare "
                          "esplicitamente \"sono X\", FALLO TRASPARIRE.");
}

}  // namespace

namespace PromptBuilder {

QString styleBlock(MessageKind kind) {
    const char* line = nullptr;
    switch (kind) {
    case MessageKind::translation: line = ChatPromptText::styleTranslation; break;
    case MessageKind::math: line = ChatPromptText::styleMath; break;
    case MessageKind::factualClosed: line = ChatPromptText::styleFactualClosed; break;
    case MessageKind::conversational: return {};
    }
    return QStringLiteral("\n\nSTILE DI RISPOSTA (regola ferrea per QUESTA domanda):\n") + chatPromptText(line);
}

QString attachedContextBlock(const std::optional<QString>& extraUserContext) {
    const QString attached = extraUserContext.value_or(QString()).trimmed();
    if (attached.isEmpty()) return {};
    return QStringLiteral("\n\nCONTESTO ALLEGATO ALLA RICHIESTA (testo/file fornito dall'utente, leggilo per "
                          "rispondere):\n") +
           attached + QStringLiteral("\n\n— fine contesto allegato —");
}

QString chatPrompt(const ChatPromptInput& in) {
    using namespace ChatPromptText;
    QString p = personalityPrefix(in.personality, in.stats, in.tarbikMD);
    p += relationshipBlock(in.affinityTier);
    p += QLatin1Char('\n');
    p += memoryBlock(in.memory, 5, 3, in.now);
    p += semanticMemoryBlock(in.relevantMemories, in.now);
    if (in.hardware) p += chatPromptHardwareBlock(*in.hardware);
    // The real-world block brings its own line breaks and headings.
    if (chatPromptHasText(in.realWorldContext)) p += *in.realWorldContext;
    if (chatPromptHasText(in.mood)) p += chatPromptMoodBlock(*in.mood);
    if (chatPromptHasText(in.calendarSnapshot)) {
        p += QStringLiteral("\n\n📆 AGENDA DELL'UTENTE (letta dal calendario di sistema in tempo reale):\n") +
             *in.calendarSnapshot + QStringLiteral("\n\n") + chatPromptText(calendarRule);
    }
    p += QStringLiteral("\n\n") + chatPromptText(capabilities);
    if (in.toolsAvailable) {
        p += QStringLiteral("\n\n") + chatPromptText(toolsOne) + QLatin1Char('\n');
        p += in.recentFilesBlock;
        p += QLatin1Char('\n') + chatPromptText(toolsTwo);
    }
    p += styleBlock(MessageClassifier::classify(in.userMessage));
    // The no-model brain finds the message by this exact line: keep its form.
    p += QStringLiteral("\n\nL'utente ti ha appena scritto: \"") + in.userMessage + QLatin1Char('"');
    p += attachedContextBlock(in.extraUserContext);
    p += QStringLiteral("\n\nRispondigli in italiano in modo naturale e coerente con la tua personalità e il tuo "
                        "diario. Se ti servono strumenti, usali.\n");
    p += QLatin1Char('\n') + chatPromptText(lengthRule);
    p += QLatin1Char('\n') + chatPromptText(formatRule);
    if (in.affinitySignal) p += QStringLiteral("\n\n") + chatPromptText(affinitySignal);
    return p;
}

}  // namespace PromptBuilder
