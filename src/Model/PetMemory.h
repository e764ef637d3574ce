#pragma once

#include <vector>

#include <QDateTime>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

#include "Model/ChatMessage.h"
#include "Model/FoodEvent.h"
#include "Model/Milestone.h"

// The pet's short readable memory: chat lines, offered files and life events, each oldest first and
// capped by its caller to the newest entries.
struct PetMemory {
    // The caps every caller uses.
    static constexpr int chatLimit = 300;
    static constexpr int foodLimit = 200;
    static constexpr int milestoneLimit = 100;

    std::vector<ChatMessage> chat;
    std::vector<FoodEvent> food;
    std::vector<Milestone> milestones;

    bool operator==(const PetMemory&) const = default;

    // Append, then drop the oldest entries until at most `limit` remain (0 empties the list).
    void addChat(const ChatMessage& m, int limit);
    void addFood(const FoodEvent& e, int limit);
    void addMilestone(const Milestone& m, int limit);

    // Up to the last n chat lines, oldest first: UTENTE: "…" or IO: "…" (quotes left unescaped).
    QStringList recentChatLines(int n) const;
    // Up to the last n food events: <minutes> min fa: ho mangiato "<file>" (<description>).
    QStringList recentFoodLines(int n, const QDateTime& now) const;
    // Up to the last n milestones: <hours>h fa: <text>.
    QStringList recentMilestoneLines(int n, const QDateTime& now) const;
};

void to_json(nlohmann::json& j, const PetMemory& m);
// Strict: the three lists must be present and every element must decode.
void from_json(const nlohmann::json& j, PetMemory& m);
