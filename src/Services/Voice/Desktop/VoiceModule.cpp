#include "Services/Voice/Desktop/VoiceModule.h"

#include <atomic>

#include <QCoreApplication>
#include <QMetaObject>

#include "Platform/ProgramModule.h"

namespace VoiceModule {
namespace {

std::function<void()>& missingHandler() {
    static std::function<void()> handler;
    return handler;
}

// The flag is set before the handler is looked at, so the handler must be installed before the
// first failed load. The call is queued on the application object, so it runs on the main thread
// from the event loop, never inside speak() or play().
void reportMissing() {
    static std::atomic<bool> said{false};
    if (said.exchange(true) || !missingHandler() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { missingHandler()(); }, Qt::QueuedConnection);
}

template <class F>
F voiceFactory(const char* symbol) {
    QString why;
    auto f = reinterpret_cast<F>(ProgramModule::resolve(QString::fromLatin1(kName), symbol, &why));
    if (!f) reportMissing();
    return f;
}

class VoiceModuleSynth final : public SpeechSynth {
public:
    explicit VoiceModuleSynth(bool warmUp) : warmUp_(warmUp) {
        if (warmUp) real();
    }
    void speak(const QString& text, const QString& voiceId, double rate, double pitch) override {
        if (SpeechSynth* r = real()) r->speak(text, voiceId, rate, pitch);
    }
    // Neither stopping nor asking whether it speaks loads the module: nothing spoke yet.
    void stop() override {
        if (real_) real_->stop();
    }
    bool isSpeaking() const override { return real_ && real_->isSpeaking(); }
    QList<VoiceInfo> voices() const override {
        const SpeechSynth* r = real();
        return r ? r->voices() : QList<VoiceInfo>{};
    }
    void gatherVoices(std::function<void()> done) override {
        if (SpeechSynth* r = real()) r->gatherVoices(std::move(done));
    }

private:
    // Const, with mutable members, because voices() may be the call that loads the module. tried_
    // is set before the attempt, so a missing module costs one lookup and later calls get null.
    SpeechSynth* real() const {
        if (!real_ && !tried_) {
            tried_ = true;
            if (auto make = voiceFactory<TarbikVoiceSynthFactory>("tarbikVoiceCreateSpeechSynth")) real_.reset(make(warmUp_));
        }
        return real_.get();
    }
    bool warmUp_;
    mutable bool tried_ = false;
    mutable std::unique_ptr<SpeechSynth> real_;
};

class VoiceModuleOutput final : public AudioOutput {
public:
    std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished,
                                    QString* error) override {
        if (!real_ && !tried_) {
            tried_ = true;
            if (auto make = voiceFactory<TarbikVoiceOutputFactory>("tarbikVoiceCreateAudioOutput")) real_.reset(make());
        }
        if (!real_) {
            if (error) *error = QStringLiteral("manca il modulo della voce (tarbik-voice)");
            return nullptr;
        }
        return real_->play(bytes, mimeType, std::move(finished), error);
    }

private:
    bool tried_ = false;
    std::unique_ptr<AudioOutput> real_;
};

}  // namespace

void setMissingHandler(std::function<void()> handler) { missingHandler() = std::move(handler); }

std::shared_ptr<SpeechSynth> speechSynth(bool warmUp) { return std::make_shared<VoiceModuleSynth>(warmUp); }

std::shared_ptr<AudioOutput> audioOutput() { return std::make_shared<VoiceModuleOutput>(); }

}  // namespace VoiceModule
