#include "Services/Voice/Desktop/QtSpeechSynth.h"

#include <algorithm>

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcQtSpeechSynth, "QtSpeechSynth")

class QtSpeechSynth::Worker : public QObject {
public:
    explicit Worker(QtSpeechSynth& owner) : owner_(owner) {}

    void ensureEngine() {
        if (tts_ || failed_) return;
        tts_ = new QTextToSpeech(QStringLiteral("speechd"), this);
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
            std::lock_guard lock(owner_.mutex_);
            owner_.voices_ = found;
        }
        connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
            if (s == QTextToSpeech::Ready) next();
            else owner_.speaking_ = s == QTextToSpeech::Speaking || !queue_.empty();
        });
    }

    void enqueue(const Utterance& u) {
        ensureEngine();
        if (failed_) {
            owner_.speaking_ = false;
            return;
        }
        queue_.push_back(u);
        owner_.speaking_ = true;
        if (tts_->state() != QTextToSpeech::Speaking) next();
    }

    void next() {
        if (queue_.empty()) {
            owner_.speaking_ = tts_ && tts_->state() == QTextToSpeech::Speaking;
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
        owner_.speaking_ = true;
        tts_->say(u.text);
    }

    void stopNow() {
        queue_.clear();
        if (tts_) tts_->stop();
        owner_.speaking_ = false;
    }

private:
    QtSpeechSynth& owner_;
    QTextToSpeech* tts_ = nullptr;
    bool failed_ = false;
    std::deque<Utterance> queue_;
};

QtSpeechSynth::QtSpeechSynth(bool warmUp) {
    worker_ = new Worker(*this);
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("speech"));
    thread_.start(QThread::LowPriority);
    // Warm up off the main thread, so the first line does not wait for the engine.
    if (warmUp) QMetaObject::invokeMethod(worker_, [w = worker_] { w->ensureEngine(); }, Qt::QueuedConnection);
}

QtSpeechSynth::~QtSpeechSynth() {
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->stopNow(); }, Qt::QueuedConnection);
    thread_.quit();
    thread_.wait(5000);
}

void QtSpeechSynth::speak(const QString& text, const QString& voiceId, double rate, double pitch) {
    speaking_ = true;
    const Utterance u{text, voiceId, rate, pitch};
    QMetaObject::invokeMethod(worker_, [w = worker_, u] { w->enqueue(u); }, Qt::QueuedConnection);
}

void QtSpeechSynth::stop() {
    speaking_ = false;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->stopNow(); }, Qt::QueuedConnection);
}

QList<SpeechSynth::VoiceInfo> QtSpeechSynth::voices() const {
    std::lock_guard lock(mutex_);
    return voices_;
}
