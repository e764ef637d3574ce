#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>

#include "Services/Voice/SpeechEngines.h"

class QThread;

// The system synthesizer through Qt's text-to-speech on speech-dispatcher. The engine is created on
// its own thread, because creating it blocks for seconds; until it is ready lines wait in order.
// A machine without a speech service stays silent and says so once in the log. A line that is not
// spoken within a time fitting its length ends as failed (a speech service with no audio server
// never finishes one), and the engine is then left alone for good: silence never holds the pet.
class QtSpeechSynth final : public SpeechSynth {
public:
    // `warmUp`: start the engine now (the voice is on); otherwise at the first line, so a silent
    // pet never starts the speech service.
    // `engine`: Qt's text-to-speech engine by name.
    explicit QtSpeechSynth(bool warmUp, const QString& engine = QStringLiteral("speechd"));
    ~QtSpeechSynth() override;

    void speak(const QString& text, const QString& voiceId, double rate, double pitch) override;
    void stop() override;
    // Also false once the lines asked for are well past their time, whatever the service does.
    bool isSpeaking() const override;
    QList<VoiceInfo> voices() const override;
    // Makes the engine on the speech thread when nothing has yet (seconds), so the voices are known
    // also on a pet that has not spoken through the synthesizer.
    void gatherVoices(std::function<void()> done) override;

    // How long a line may take before it counts as failed.
    static int lineDeadlineMs(const QString& text);
    // How long quitting waits for the speech thread before leaving it behind.
    static constexpr unsigned long kShutdownWaitMs = 400;

    // What the speech thread shares with the synthesizer; it outlives the synthesizer when the
    // thread is still stuck inside the speech service at quit.
    struct State {
        std::atomic<bool> speaking{false};
        std::mutex mutex;
        QList<VoiceInfo> voices;
        // Where the speech thread posts what it reports; none once the synthesizer is going.
        QObject* receiver = nullptr;
        // Monotonic milliseconds by which every line asked for should have ended.
        std::atomic<qint64> busyUntilMs{0};
    };

private:
    struct Utterance {
        QString text, voiceId;
        double rate = 0.5, pitch = 1.0;
    };
    class Worker;
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    // Lives on the synthesizer's thread and runs what the speech thread reports.
    std::unique_ptr<QObject> receiver_ = std::make_unique<QObject>();
};
