#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QRegularExpressionMatch>
#include <QString>

#include "Brain/LLMBackend.h"
#include "Brain/LLMSettings.h"
#include "Brain/ZeroBrain/RiveBrain.h"

// The brain that needs no model: answers chat messages from the rule scripts and the chat rules, and
// any prompt written for a model by the marker phrases the prompt builders write (chat, file
// description, spontaneous lines). Always ready, never fails: every path ends in text.
class FallbackBrain final : public LLMBackend {
public:
    QString petName = QStringLiteral("Tarbo");
    QString moodWord = QStringLiteral("sereno");
    int carrotCount = 0;
    int logCount = 0;
    int affinityScale = 0;
    // The brain the user chose, when this one answers because that one is missing; nothing when
    // the user chose no model.
    std::optional<LLMBackendKind> standsInFor;

    QString displayName() const override { return QStringLiteral("Zero (canned)"); }
    bool isReady() const override { return true; }
    bool supportsTools() const override { return false; }
    bool isLocal() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    void warmup() override {}

    // The answer to a prompt written for a model, found by its markers (what generate returns).
    QString answer(const QString& prompt) const;

    // The rule scripts' or a chat rule's reply with its markers filled, or nothing.
    std::optional<QString> tryMatchSimpleChat(const QString& message) const;
    // The same, else a deflection line: always text.
    QString chatReply(const QString& message) const;

    // The eleven variables the rule scripts read, for the given moment.
    RiveVars riveVariables(const QDateTime& now) const;
    std::optional<QString> matchChatRules(const QString& message) const;
    QString substituteMarkers(const QString& reply) const;
    QString substituteTemplate(const QString& templ, const QRegularExpressionMatch& match,
                               const QString& text) const;

    // "mattina" (6-12), "pomeriggio" (13-17), "sera" (18-22) or "notte".
    static QString daypart(const QDateTime& now);
    static QString weekdayIT(const QDate& date);
    // The meteorological season, shifted six months south of the equator.
    static QString season(const QDate& date, std::optional<double> latitude);
    // The catch-all greeting trigger gives way to a real question that merely begins with a greeting.
    static bool isGreetingHijack(const std::optional<QString>& trigger, const QString& message);
    static std::optional<QString> extractQuoted(const QString& marker, const QString& text);

    // The deflection lines, speaking of the brain the user chose rather than of one they did not.
    static QStringList deflectionLines(std::optional<LLMBackendKind> chosen);

    // The active skin as the scripts name it: lower case, "_" read as a space, "nessuna" when none.
    static QString skinText();

    // Where each chat answer's path is recorded (the chat trace); nothing by default.
    static void setTraceStep(std::function<void(const QString&)> step);
    // The latitude of the user's saved place, for the season; none by default.
    static void setLatitudeProvider(std::function<std::optional<double>()> provider);

    // The engine consulted first; the shared one unless a test points elsewhere.
    RiveBrain* rive = nullptr;

private:
    RiveBrain& engine() const { return rive ? *rive : RiveBrain::shared(); }
    QString carrotsWord() const;
};
