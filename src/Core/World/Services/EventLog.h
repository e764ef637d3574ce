#pragma once

#include <QString>

// The daily event log: one line per start, stop or firing of a behaviour, under a kebab-case tag.
class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void event(const QString& tag, const QString& text) = 0;
};

// The program's daily event log file.
class DailyEventLog final : public EventLog {
public:
    void event(const QString& tag, const QString& text) override;
};

class NullEventLog final : public EventLog {
public:
    void event(const QString&, const QString&) override {}
};
