#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Brain/LLMBackend.h"

class Defaults;

// The brain that runs the user's own coding-agent program (`claude`, logged in with the user's
// plan) once per request: one-shot JSON mode, no tools, no settings, no saved conversation, the
// prompt on standard input, in its own working folder. The child runs in a process group of its
// own, is ended with the whole group when it runs past its time, and what it prints is read up to
// a cap. Output that is not the program's JSON result never becomes the pet's words.
class ClaudeCLIBackend final : public LLMBackend {
public:
    explicit ClaudeCLIBackend(std::optional<QString> effort = std::nullopt);

    QString model() const;
    void setModel(const QString& model);
    const std::optional<QString>& effort() const { return effort_; }

    QString displayName() const override;
    bool isReady() const override { return binaryPath().has_value(); }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateLong(QString prompt) override;
    void warmup() override {}

    static const QStringList& allowedModels();
    static QString normalizedModel(const std::optional<QString>& name);
    static QString modelLabel(const QString& name);
    static QString appendedSystemText();
    static QStringList arguments(const QString& model, const std::optional<QString>& effort);
    static std::optional<QString> preferredBinary(const QString& home, const std::function<bool(const QString&)>& isExecutable);
    // Where the program is; a miss is asked again after 60 s, a find lasts for the process.
    static std::optional<QString> binaryPath();
    // Forgets the last look (tests install and remove fake programs).
    static void forgetBinary();
    static QString workDir();
    static QDateTime launchedAt();

    // What is read back from the program at most, per stream.
    static constexpr qint64 outputCap = 4 * 1024 * 1024;
    // The line the pet says when the program answered something that is not its result.
    static QString unreadableReplyNote();

    // The program is quitting: a running child ends at once with everything it started (as on a
    // time-out, so its run answers nothing) and no run starts another.
    static void stopAll();

    // One generation with its own time-out; the usage totals go to `defaults` (the shared ones when null).
    QCoro::Task<std::optional<QString>> run(QString prompt, double timeoutSeconds, Defaults* defaults = nullptr);

private:
    mutable std::mutex modelLock_;
    QString model_ = QStringLiteral("haiku");
    const std::optional<QString> effort_;
};
