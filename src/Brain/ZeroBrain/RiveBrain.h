#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include <QHash>
#include <QString>

#include "Brain/ZeroBrain/RiveScript.h"

class ZeroRecentReplies;

using RiveVars = QHash<QString, QString>;

// The rule-script engine of the zero brain: answers a chat message from the pet's rule scripts, or
// gives nothing so the message falls through to the other brains. The current topic is one per
// process and moves only through a "{topic=…}" tag in a reply (or a console reset). Replies are
// serialised by one lock; the scripts load on the first reply and never again.
class RiveBrain {
public:
    // Where the script text comes from: nothing means no scripts.
    using Loader = std::function<std::optional<QString>()>;

    struct Reply {
        QString text;     // still holding the caller's markers ("{name}", …)
        QString trigger;  // the raw trigger the message matched
    };

    // `picker` chooses among responses and random alternatives; the shared one when null.
    explicit RiveBrain(Loader loader, ZeroRecentReplies* picker = nullptr);

    // The process-wide engine, reading the installed scripts.
    static RiveBrain& shared();

    // The installed scripts: the "rive" folder of the resources, else the resources folder itself.
    static std::optional<QString> loadRiveText();

    std::optional<QString> reply(const QString& message, const RiveVars& vars);
    // The same, with the trigger of this very reply (no other reply can come in between).
    std::optional<Reply> replyWithTrigger(const QString& message, const RiveVars& vars);

    QString currentTopic() const;
    void setCurrentTopic(const QString& topic);
    std::optional<QString> lastMatchedTrigger() const;

    // Loads the scripts now if not yet done; false when there are none or they hold no trigger.
    bool ensureLoaded();
    // The compiled scripts (empty before loading).
    const RiveScript& script() const { return script_; }

private:
    bool ensureLoadedLocked();
    std::optional<QString> match(const QString& text, const QString& topic, const RiveVars& vars,
                                 int depth);
    std::optional<QString> resolve(const RiveTrigger& trigger, const RiveVars& vars, int depth);
    QString process(const QString& reply);
    QString replaceRandomBlocks(QString text, const QRegularExpression& rx);
    static bool evaluate(const RiveCondition& c, const RiveVars& vars);

    mutable std::recursive_mutex lock_;
    QString currentTopic_ = RiveScript::defaultTopic;
    std::optional<QString> lastMatchedTrigger_;
    RiveScript script_;
    bool loaded_ = false;
    bool loadFailed_ = false;
    Loader loader_;
    ZeroRecentReplies* picker_;
};
