#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "Brain/Tools/ToolSchema.h"

// The pet's tools as the function-calling models get them: each entry pairs a declaration with
// an asynchronous run function from the model's arguments to a result object. A run function
// never throws: a failure comes back in its result, as a rule {"error": "<Italian text>"}, and
// the backend hands any result to the model unchanged.
//
// The entries are fixed when the registry is made; the three handlers through which some tools
// reach the world are set while the world is created, before any chat message reaches a backend.
//
// Run functions and handlers are std::functions returning a task: never make them capturing
// lambda coroutines (the captures die while the coroutine sleeps). Capture in a plain lambda that
// calls a free coroutine function with its arguments by value.
class ToolRegistry {
public:
    using Result = nlohmann::json;
    using Exec = std::function<QCoro::Task<Result>(nlohmann::json arguments)>;
    struct Entry {
        ToolSchema schema;
        Exec exec;
    };
    // Hands a task to the worker, optionally in a folder.
    using DelegateHandler = std::function<QCoro::Task<Result>(QString task, std::optional<QString> folder)>;
    // Changes one setting.
    using SettingsHandler = std::function<QCoro::Task<Result>(QString cosa, QString valore)>;
    // Writes one line into a section of the pet's diary.
    using DiaryHandler = std::function<QCoro::Task<Result>(QString sezione, QString riga)>;

    // Builds the entries, which may hold the registry weakly to reach its handlers when they run.
    using EntriesBuilder = std::function<std::vector<Entry>(std::weak_ptr<ToolRegistry> registry)>;
    static std::shared_ptr<ToolRegistry> make(const EntriesBuilder& build);

    // One schema per entry, in no particular order.
    QList<ToolSchema> schemas() const;
    // The entry of a tool, or null when the registry has no such tool.
    const Entry* entry(const QString& name) const;
    const std::map<QString, Entry>& entries() const { return entries_; }

    DelegateHandler delegateHandler;
    SettingsHandler settingsHandler;
    DiaryHandler diaryHandler;

private:
    ToolRegistry() = default;
    std::map<QString, Entry> entries_;
};
