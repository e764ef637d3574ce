#include "Brain/ZeroBrain/ZeroRecentReplies.h"

#include <algorithm>

#include "Platform/Random.h"

ZeroRecentReplies::ZeroRecentReplies(std::unique_ptr<Random> random)
    : random_(random ? std::move(random) : std::make_unique<SeededRandom>()) {}

ZeroRecentReplies::~ZeroRecentReplies() = default;

ZeroRecentReplies& ZeroRecentReplies::shared() {
    static ZeroRecentReplies instance;
    return instance;
}

std::optional<QString> ZeroRecentReplies::pick(const QStringList& candidates) {
    if (candidates.isEmpty()) return std::nullopt;
    std::lock_guard guard(lock_);
    QStringList fresh;
    for (const QString& c : candidates) {
        if (std::find(recent_.begin(), recent_.end(), c) == recent_.end()) fresh << c;
    }
    const QStringList& pool = fresh.isEmpty() ? candidates : fresh;
    QString choice = pool.at(qsizetype(random_->index(size_t(pool.size()))));
    recent_.push_back(choice);
    while (recent_.size() > size_t(cap)) recent_.pop_front();
    return choice;
}

QStringList ZeroRecentReplies::recent() const {
    std::lock_guard guard(lock_);
    return QStringList(recent_.begin(), recent_.end());
}
