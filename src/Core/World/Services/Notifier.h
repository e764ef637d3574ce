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
    // A session bus is there at all, and a notification service on it: only with both does a
    // notification reach the user.
    virtual bool isBundled() const = 0;
    virtual bool authorized() const = 0;
};

class NullNotifier final : public Notifier {
public:
    void notifyHunger(const QString&) override {}
    void notifyEvolution(const QString&, const QString&) override {}
    bool isBundled() const override { return false; }
    bool authorized() const override { return false; }
};
