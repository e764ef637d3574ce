#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

// The state of the local model server for set-up screens.
struct OllamaStatus {
    enum class Kind { installedNotRunning, running, notInstalled };
    Kind kind = Kind::notInstalled;
    QString path;  // the executable found, for installedNotRunning

    bool operator==(const OllamaStatus& o) const {
        return kind == o.kind && (kind != Kind::installedNotRunning || path == o.path);
    }
};

// What a model download reports after each event of the server's stream.
struct OllamaPullProgress {
    QString status;
    std::optional<qint64> total;
    std::optional<qint64> completed;
};

// Making the local model server usable: finding its program, telling whether it answers, starting
// it, listing its models and downloading one with progress. Stateless.
namespace OllamaSetup {

// The server's executable at its usual Linux places, or nothing.
std::optional<QString> findBinary();
// Answers the tags request with status 200 within 2 s.
QCoro::Task<bool> isDaemonUp();
// Starts "<server> serve" detached from this program and waits until it answers (about 10 s at most).
QCoro::Task<bool> startDaemon();
QCoro::Task<OllamaStatus> status();
// Installed model names in the server's order; empty on any failure.
QCoro::Task<QStringList> listInstalledModels();
// Models loaded in the server's memory now (/api/ps); empty on any failure.
QCoro::Task<QStringList> listLoadedModels();
// Whether the server holds the model: the id itself, or an untagged id under one of its tags, so
// "gemma4" is found as "gemma4:latest" (first) or "gemma4:e2b". An empty id is never installed.
QCoro::Task<bool> isModelInstalled(QString id);
bool installedListHolds(const QStringList& installedNames, const QString& id);
// The installed name that serves `id` by the same rule, or nothing.
std::optional<QString> installedModelNamed(const QStringList& installedNames, const QString& id);
// Downloads a model; `progress` runs on the caller's (main) thread after each event. True only
// when the server's stream reported success: an error event, a broken or short stream is false.
QCoro::Task<bool> pullModel(QString id, std::function<void(const OllamaPullProgress&)> progress);

// One line of the pull stream as an event, or nothing when the line is not one.
std::optional<nlohmann::json> decodePullEvent(const QByteArray& line);

}  // namespace OllamaSetup
