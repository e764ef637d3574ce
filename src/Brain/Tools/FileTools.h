#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "Brain/Tools/ToolSchema.h"

class ToolRegistry;

// The pet's workspace (the documents folder's Tarbik) and the five tools that create, extend,
// read, list and open files there for a model. Every path is checked twice: as text (no "..", no
// absolute path outside) and where the file system leads, so a symbolic link inside the workspace
// cannot carry a read or a write outside it, not even to a file that does not exist yet. What is
// written, added to or read is opened name by name from the workspace folder and never through a
// link, so a name swapped meanwhile cannot carry it out either; what is opened for the user goes
// to the desktop as the file held open, not by its name. Run functions work off the main thread
// and never throw: a failure is {"error": "<Italian text>"}.
namespace FileTools {

QString workspacePath();

// A listing names at most this many entries of a folder and counts the rest under "omessi".
inline constexpr int listLimit = 200;
// The walk for the recent files reads at most this many entries in all, this many of one folder,
// and goes no deeper than this many folders.
inline constexpr int recentWalkEntries = 10000;
inline constexpr int recentWalkPerFolder = 1000;
inline constexpr int recentWalkDepth = 16;

// The file a model's relative path names inside the workspace, or nothing when it is refused.
std::optional<QString> resolve(const QString& relative);

QCoro::Task<nlohmann::json> executeWrite(nlohmann::json args);
QCoro::Task<nlohmann::json> executeAppend(nlohmann::json args);
QCoro::Task<nlohmann::json> executeRead(nlohmann::json args);
QCoro::Task<nlohmann::json> executeList(nlohmann::json args);
QCoro::Task<nlohmann::json> executeOpen(nlohmann::json args);

// The workspace's newest regular files, newest first; hidden items and node_modules folders are
// left out with everything inside them. Files beyond the walk's bounds are not looked at.
QStringList recentRelativeFiles(int limit);
// Names the workspace's newest files for a prompt; empty when it holds none.
QString recentFilesPromptBlock();

ToolSchema writeSchema();
ToolSchema appendSchema();
ToolSchema readSchema();
ToolSchema listSchema();
ToolSchema openSchema();
ToolSchema delegaSchema();
ToolSchema cambiaImpostazioneSchema();
ToolSchema scriviNelDiarioSchema();

// The pet's nine tools; the worker, settings and diary handlers are left for the world to set.
std::shared_ptr<ToolRegistry> makeRegistry();

}  // namespace FileTools

// The line the pet shows while a tool runs.
namespace ToolMessages {
QString bubble(const QString& toolName);
}
