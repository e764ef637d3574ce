#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QDateTime>
#include <QString>

#include "Services/Copilot/AmbientIdea.h"
#include "Services/Copilot/AmbientWatcher.h"

// The ambient copilot's throttles and memory of what it already evaluated.
struct AmbientState {
    std::shared_ptr<AmbientWatcher> ambientWatcher = std::make_shared<AmbientWatcher>();
    std::optional<AmbientIdea::Idea> pendingAmbientIdea;
    std::optional<AmbientWatcher::Moment> pendingAmbientMoment;
    // When the current read started (monotonic seconds).
    double ambientReadStartedAt = 0;
    // The test-only proposal ("ambient.testIdeaTeaser") was looked for this run.
    bool testIdeaPosted = false;
    bool ambientBusy = false;
    double ambientThrottle = 0;
    bool ambientReadInFlight = false;
    std::set<QString> ambientBlocklist = defaultBlocklist();
    std::map<QString, QString> lastEvaluatedText;
    static constexpr double ambientSimilarityCeiling = 0.85;
    QDateTime lastCommentAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    static constexpr double ambientCommentCooldown = 300;
    std::optional<QString> ambientChatContext;
    int ambientContextTurns = 0;

    // Applications the copilot never reads: the program itself, terminals, settings, the file manager.
    static std::set<QString> defaultBlocklist();
};
