#pragma once

#include <QString>

// The desktop notifications the world posts.
class Notifier {
public:
    virtual ~Notifier() = default;
    // At most once per 30 minutes.
    virtual void notifyHunger(const QString& petName) = 0;
    // At most once per minute.
    virtual void notifyEvolution(const QString& petName, const QString& summary) = 0;
};

class NullNotifier final : public Notifier {
public:
    void notifyHunger(const QString&) override {}
    void notifyEvolution(const QString&, const QString&) override {}
};
