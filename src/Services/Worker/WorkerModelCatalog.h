#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Services/Worker/WorkerCLI.h"

// Which models each worker engine can be asked for: the menus, the resolution of the user's pinned
// choice into a job's model argument, and the agy program's list refreshed in the background.
namespace WorkerModelCatalog {

// (label, id); an empty id is the engine's own automatic choice.
using Option = std::pair<QString, QString>;

// Returns at once; a call while a refresh runs is dropped (its onChange never runs). onChange
// runs on the main thread when something changed.
void refreshInBackground(std::function<void()> onChange = {});
// Whether the engine was found installed at the last refresh; none before the first. The local
// engine is installed when the local server answered with models: at the last look (noteLocalModels),
// or whoever read the list last found some.
std::optional<bool> installed(WorkerCLI cli);
// The local server was just asked for its models and gave these (none: no models, or no answer).
void noteLocalModels(const QStringList& models);
std::vector<Option> options(WorkerCLI cli);
// The model argument of a job; pure.
QString resolve(WorkerCLI cli, const std::optional<QString>& pinned, const QStringList& agyKnown,
                const QStringList& ollamaInstalled);
// The installed local model that a chosen name stands for: the same name, or for a name without a
// tag one of its tagged copies (":latest" first), as the local server itself reads it.
std::optional<QString> installedLocalModel(const QString& name, const QStringList& installed);
// The display names of `agy models` output (lines with a tab: id, tab, name).
QStringList parseAgyModels(const QString& text);
// The agy program refused the model it was given.
bool isUnknownModelError(const QString& text);

}  // namespace WorkerModelCatalog
