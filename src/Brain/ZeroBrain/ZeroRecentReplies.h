#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>
#include <QStringList>

#include "Platform/Random.h"

// Picks canned replies without repeating one the pet said a moment ago. The memory holds texts, not
// lists: the same line picked from two different pools counts as one reply. Shared by every canned
// chat answer (rule scripts, chat rules, deflections); never saved.
class ZeroRecentReplies {
public:
    static constexpr int cap = 6;

    // Owns `random`; a system-seeded source when none is given.
    explicit ZeroRecentReplies(std::unique_ptr<Random> random = nullptr);
    ~ZeroRecentReplies();

    static ZeroRecentReplies& shared();

    // One of `candidates`, chosen uniformly among those not picked recently (among all of them
    // when every one was); nothing for an empty list. The choice is remembered.
    std::optional<QString> pick(const QStringList& candidates);

    // The remembered replies, oldest first.
    QStringList recent() const;

private:
    mutable std::mutex lock_;
    std::deque<QString> recent_;
    std::unique_ptr<Random> random_;
};
