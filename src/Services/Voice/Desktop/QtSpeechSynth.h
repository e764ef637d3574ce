#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include <QObject>
#include <QThread>

#include "Services/Voice/SpeechEngines.h"

class QTextToSpeech;

// The system synthesizer through Qt's text-to-speech on speech-dispatcher. The engine is created on
// its own thread, because creating it blocks for seconds; until it is ready lines wait in order.
// A machine without a speech service stays silent and says so once in the log.
class QtSpeechSynth final : public SpeechSynth {
public:
    // `warmUp`: start the engine now (the voice is on); otherwise at the first line, so a silent
    // pet never starts the speech service.
    explicit QtSpeechSynth(bool warmUp);
    ~QtSpeechSynth() override;

    void speak(const QString& text, const QString& voiceId, double rate, double pitch) override;
    void stop() override;
    bool isSpeaking() const override { return speaking_.load(); }
    QList<VoiceInfo> voices() const override;

private:
    struct Utterance {
        QString text, voiceId;
        double rate = 0.5, pitch = 1.0;
    };
    class Worker;
    QThread thread_;
    Worker* worker_ = nullptr;
    std::atomic<bool> speaking_{false};
    mutable std::mutex mutex_;
    QList<VoiceInfo> voices_;
    friend class Worker;
};
