#pragma once

#include <functional>
#include <optional>

#include <QString>

// The pet's voice. A behaviour speaks a line only when the voice is enabled and, unless its own
// rules say otherwise, when the suppress predicate does not veto and the voice is not busy.
class Voice {
public:
    virtual ~Voice() = default;
    virtual bool enabled() const = 0;
    virtual bool isBusy() const = 0;
    // Speaks one line; returns at once.
    virtual void speakInternal(const QString& line) = 0;
    virtual void stop() = 0;
    // When it answers true the world keeps quiet.
    virtual void setSuppressPredicate(std::function<bool()> predicate) = 0;
    virtual void setApiKeyProvider(std::function<std::optional<QString>()> provider) = 0;

    // The ordinary rule for a behaviour's line: enabled, not vetoed, not busy.
    bool maySpeak() const { return enabled() && !suppressed() && !isBusy(); }
    virtual bool suppressed() const = 0;
};

// A voice that stays silent; it still keeps what it is given, so callers behave the same.
class SilentVoice final : public Voice {
public:
    bool enabled() const override { return false; }
    bool isBusy() const override { return false; }
    void speakInternal(const QString&) override {}
    void stop() override {}
    void setSuppressPredicate(std::function<bool()> p) override { suppress_ = std::move(p); }
    void setApiKeyProvider(std::function<std::optional<QString>()> p) override { keys_ = std::move(p); }
    bool suppressed() const override { return suppress_ && suppress_(); }

private:
    std::function<bool()> suppress_;
    std::function<std::optional<QString>()> keys_;
};
