// A text-to-speech engine for the tests, loaded by Qt as the "tarbikfake" engine: it starts every
// line and never finishes one, like a speech service with no audio server behind it. Each line it
// is given is appended to the file named by TARBIK_FAKE_TTS_LOG, one per line.

#include <QFile>
#include <QLocale>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QVoice>

class FakeSpeechEngine final : public QTextToSpeechEngine {
public:
    explicit FakeSpeechEngine(QObject* parent) : QTextToSpeechEngine(parent) {}

    QList<QLocale> availableLocales() const override { return {QLocale(QLocale::Italian, QLocale::Italy)}; }
    QList<QVoice> availableVoices() const override { return {}; }
    void say(const QString& text) override {
        QFile log(qEnvironmentVariable("TARBIK_FAKE_TTS_LOG"));
        if (log.open(QIODevice::Append)) log.write(text.toUtf8() + '\n');
        setState(QTextToSpeech::Speaking);
    }
    void stop(QTextToSpeech::BoundaryHint) override { setState(QTextToSpeech::Ready); }
    void pause(QTextToSpeech::BoundaryHint) override {}
    void resume() override {}
    double rate() const override { return 0; }
    bool setRate(double) override { return true; }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return true; }
    QLocale locale() const override { return QLocale(QLocale::Italian, QLocale::Italy); }
    bool setLocale(const QLocale&) override { return true; }
    double volume() const override { return 1; }
    bool setVolume(double) override { return true; }
    QVoice voice() const override { return {}; }
    bool setVoice(const QVoice&) override { return true; }
    QTextToSpeech::State state() const override { return state_; }
    QTextToSpeech::ErrorReason errorReason() const override { return QTextToSpeech::ErrorReason::NoError; }
    QString errorString() const override { return {}; }

private:
    void setState(QTextToSpeech::State s) {
        if (s == state_) return;
        state_ = s;
        emit stateChanged(s);
    }
    QTextToSpeech::State state_ = QTextToSpeech::Ready;
};

class FakeSpeechPlugin : public QObject, public QTextToSpeechPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "FakeSpeechPlugin.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap&, QObject* parent, QString*) const override {
        return new FakeSpeechEngine(parent);
    }
};

#include "FakeSpeechPlugin.moc"
