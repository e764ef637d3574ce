#include "Services/Voice/Desktop/QtSpeechSynth.h"

#include <algorithm>
#include <deque>

#include <QElapsedTimer>
#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcQtSpeechSynth, "QtSpeechSynth")

class QtSpeechSynth::Worker : public QObject {
public:
    Worker(std::shared_ptr<QtSpeechSynth::State> owner, QString engine)
        : owner_(std::move(owner)), engine_(std::move(engine)) {
        // A child of the worker, so it moves to the speech thread with it: a timer can only be
        // started from the thread it lives in, and the lines are timed there.
        watchdog_.setParent(this);
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, &Worker::lineTimedOut);
    }

    void ensureEngine() {
        if (tts_ || failed_) return;
        tts_ = new QTextToSpeech(engine_, this);
        if (tts_->state() == QTextToSpeech::Error) {
            failed_ = true;
            qCInfo(lcQtSpeechSynth).noquote() << QStringLiteral("QtSpeechSynth: no speech service (") + tts_->errorString() +
                                                     QStringLiteral("); the synthesizer stays silent.");
            return;
        }
        QList<SpeechSynth::VoiceInfo> found;
        const QLocale original = tts_->locale();
        for (const QLocale& locale : tts_->availableLocales()) {
            if (locale.language() != QLocale::Italian) continue;
            tts_->setLocale(locale);
            for (const QVoice& v : tts_->availableVoices())
                found << SpeechSynth::VoiceInfo{v.name(), v.name(), locale.bcp47Name(), SpeechSynth::VoiceInfo::Quality::standard};
        }
        tts_->setLocale(original);
        {
            std::lock_guard lock(owner_->mutex);
            owner_->voices = found;
        }
        connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
            if (s == QTextToSpeech::Speaking) started_ = true;
            if (s == QTextToSpeech::Ready || s == QTextToSpeech::Error) {
                watchdog_.stop();
                next();
            } else {
                owner_->speaking = s == QTextToSpeech::Speaking || !queue_.empty();
            }
        });
    }

    // A line that never finished: it ends as failed. When the service never even started it, the
    // service is wedged (no audio server): the pet stays silent from now on rather than wait.
    void lineTimedOut() {
        if (!tts_) return;
        if (!started_) {
            failed_ = true;
            queue_.clear();
            qCInfo(lcQtSpeechSynth).noquote()
                << "QtSpeechSynth: the speech service never started a line (no audio?); the synthesizer stays silent.";
            owner_->speaking = false;
            return;
        }
        qCInfo(lcQtSpeechSynth).noquote() << "QtSpeechSynth: a line took too long and ends as failed.";
        tts_->stop();
        next();
    }

    void enqueue(const Utterance& u) {
        ensureEngine();
        if (failed_) {
            owner_->speaking = false;
            return;
        }
        queue_.push_back(u);
        owner_->speaking = true;
        if (!watchdog_.isActive() && tts_->state() != QTextToSpeech::Speaking) next();
    }

    void next() {
        if (failed_ || queue_.empty()) {
            owner_->speaking = !failed_ && tts_ && tts_->state() == QTextToSpeech::Speaking;
            return;
        }
        const Utterance u = queue_.front();
        queue_.pop_front();
        bool voiceSet = false;
        if (!u.voiceId.isEmpty()) {
            for (const QLocale& locale : tts_->availableLocales()) {
                if (locale.language() != QLocale::Italian) continue;
                tts_->setLocale(locale);
                for (const QVoice& v : tts_->availableVoices()) {
                    if (v.name() == u.voiceId) {
                        tts_->setVoice(v);
                        voiceSet = true;
                        break;
                    }
                }
                if (voiceSet) break;
            }
        }
        if (!voiceSet) tts_->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
        // 0.5 is the normal pace; Qt counts from -1 to 1 around 0.
        tts_->setRate(std::clamp((u.rate - 0.5) * 2, -1.0, 1.0));
        tts_->setPitch(std::clamp(u.pitch - 1.0, -1.0, 1.0));
        owner_->speaking = true;
        started_ = false;
        watchdog_.start(QtSpeechSynth::lineDeadlineMs(u.text));
        tts_->say(u.text);
    }

    // Makes the engine when nothing has made it yet (that reads the voices), then reports back on
    // the synthesizer's thread, through whatever still receives there.
    void gatherVoices(std::function<void()> done) {
        ensureEngine();
        std::lock_guard lock(owner_->mutex);
        if (QObject* r = owner_->receiver) QMetaObject::invokeMethod(r, std::move(done), Qt::QueuedConnection);
    }

    void stopNow() {
        queue_.clear();
        watchdog_.stop();
        if (tts_ && !failed_) tts_->stop();
        owner_->speaking = false;
    }

private:
    std::shared_ptr<QtSpeechSynth::State> owner_;
    const QString engine_;
    QTextToSpeech* tts_ = nullptr;
    bool failed_ = false;
    bool started_ = false;
    QTimer watchdog_;
    std::deque<Utterance> queue_;
};

int QtSpeechSynth::lineDeadlineMs(const QString& text) {
    // Italian speech runs at about 15 characters a second; twice that time and 4 s to start.
    return int(std::min<qsizetype>(4000 + text.size() * 130, 120'000));
}

QtSpeechSynth::QtSpeechSynth(bool warmUp, const QString& engine) {
    state_->receiver = receiver_.get();
    thread_ = new QThread;
    worker_ = new Worker(state_, engine);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->setObjectName(QStringLiteral("speech"));
    thread_->start(QThread::LowPriority);
    // Warm up off the main thread, so the first line does not wait for the engine.
    if (warmUp) QMetaObject::invokeMethod(worker_, [w = worker_] { w->ensureEngine(); }, Qt::QueuedConnection);
}

QtSpeechSynth::~QtSpeechSynth() {
    {
        // Voices found from now on are reported to nobody.
        std::lock_guard lock(state_->mutex);
        state_->receiver = nullptr;
    }
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->stopNow(); }, Qt::QueuedConnection);
    thread_->quit();
    // The thread may be inside the speech service (creating the engine takes seconds, a wedged
    // service never answers): quitting does not wait for it. A thread left running keeps its
    // worker and the shared state; the process ends it on exit.
    if (thread_->wait(kShutdownWaitMs)) {
        delete thread_;
        return;
    }
    qCInfo(lcQtSpeechSynth).noquote() << "QtSpeechSynth: the speech service is busy; quitting without waiting for it.";
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
}

namespace {
qint64 qtSpeechNowMs() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
}  // namespace

bool QtSpeechSynth::isSpeaking() const {
    return state_->speaking.load() && qtSpeechNowMs() < state_->busyUntilMs.load();
}

void QtSpeechSynth::speak(const QString& text, const QString& voiceId, double rate, double pitch) {
    // Starting the engine can take seconds: that time counts too.
    const qint64 now = qtSpeechNowMs();
    state_->busyUntilMs = std::max(state_->busyUntilMs.load(), now + 6000) + lineDeadlineMs(text);
    state_->speaking = true;
    const Utterance u{text, voiceId, rate, pitch};
    QMetaObject::invokeMethod(worker_, [w = worker_, u] { w->enqueue(u); }, Qt::QueuedConnection);
}

void QtSpeechSynth::stop() {
    state_->speaking = false;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->stopNow(); }, Qt::QueuedConnection);
}

void QtSpeechSynth::gatherVoices(std::function<void()> done) {
    QMetaObject::invokeMethod(worker_, [w = worker_, done = std::move(done)]() mutable { w->gatherVoices(std::move(done)); },
                              Qt::QueuedConnection);
}

QList<SpeechSynth::VoiceInfo> QtSpeechSynth::voices() const {
    std::lock_guard lock(state_->mutex);
    return state_->voices;
}
