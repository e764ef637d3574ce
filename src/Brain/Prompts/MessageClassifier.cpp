#include "Brain/Prompts/MessageKind.h"

#include <array>
#include <initializer_list>

#include <QRegularExpression>

namespace {

struct MessageKindPatterns {
    MessageKind kind;
    std::initializer_list<const char*> patterns;
};

// Tried in this order; the first pattern that matches decides. Calculation comes before the closed
// questions so "quanto fa 7 per 8" is a sum, not a fact.
const std::array<MessageKindPatterns, 3> messageKindTable = {{
    {MessageKind::translation,
     {R"(come\s+si\s+(?:dice|traduce|scrive|chiama)\s+)", R"(\btradu(?:ci|cimi|zione)\b)",
      R"(\bcome\s+si\s+pronuncia\b)",
      R"(\bin\s+(?:inglese|francese|tedesco|spagnolo|portoghese|olandese|polacco|russo|cinese|giapponese|arabo|indonesiano|hindi|turco|swahili|vietnamita|svedese|norvegese|finlandese|greco|latino)\b)"}},
    {MessageKind::math,
     {R"(\bquanto\s+(?:fa|vale|è|sono)\b.*[\d])", R"(\bcalcola\b)", R"(^\s*[\d\.,\s\+\-\*\/×÷=()]+\?*\s*$)",
      R"(\bradice\s+(?:quadrata|cubica)\b)", R"(\b(?:per\s*cento|percento|percentuale)\b)"}},
    {MessageKind::factualClosed,
     {R"(\bchi\s+(?:è|era|fu|sono|sono\s+stati|sono\s+state|è\s+stato|è\s+stata)\b)", R"(\bcos['\s]+è\s+)",
      R"(\bche\s+cos['\s]+è\b)", R"(\bcosa\s+(?:significa|vuol\s+dire)\b)", R"(\bdove\s+(?:si\s+trova|sta|è)\b)",
      R"(\bquando\s+(?:è|fu|nasce|nacque|muore|morì|è\s+nato|è\s+morto)\b)",
      R"(\bquanti?\s+(?:anni|abitanti|giorni|metri|km|chilometri|gradi)\b)", R"(\bqual['\s]+è\s+la\s+capitale\b)"}},
}};

}  // namespace

QString messageKindRawValue(MessageKind kind) {
    switch (kind) {
    case MessageKind::translation: return QStringLiteral("translation");
    case MessageKind::math: return QStringLiteral("math");
    case MessageKind::factualClosed: return QStringLiteral("factualClosed");
    case MessageKind::conversational: break;
    }
    return QStringLiteral("conversational");
}

std::optional<MessageKind> messageKindFromRawValue(const QString& raw) {
    for (auto kind : {MessageKind::translation, MessageKind::math, MessageKind::factualClosed,
                      MessageKind::conversational}) {
        if (messageKindRawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

namespace MessageClassifier {

MessageKind classify(const QString& message) {
    const QString lower = message.toLower();
    // Unicode properties make \b, \s and \d see "è" and other accented letters as the words they are.
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    for (const auto& group : messageKindTable) {
        for (const char* pattern : group.patterns) {
            const QRegularExpression re(QString::fromUtf8(pattern), options);
            if (!re.isValid()) continue;
            if (re.match(lower).hasMatch()) return group.kind;
        }
    }
    return MessageKind::conversational;
}

}  // namespace MessageClassifier
