#include "Services/Voice/Desktop/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcAudioOutput, "QtAudioOutput")

namespace {

void logOnce(const QString& line) {
    static bool said = false;
    if (said) return;
    said = true;
    qCInfo(lcAudioOutput).noquote() << line;
}

class MediaClip final : public AudioClip {
public:
    MediaClip(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished)
        : data_(bytes), finished_(std::move(finished)) {
        buffer_.setData(data_);
        buffer_.open(QIODevice::ReadOnly);
        player_.setAudioOutput(&audio_);
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia) end();
        });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_, [this](QMediaPlayer::Error, const QString& why) {
            logOnce(QStringLiteral("QtAudioOutput: cannot play (") + why + QStringLiteral("); sounds stay silent."));
            end();
        });
        const QString ext = mimeType.contains(QLatin1String("mpeg")) ? QStringLiteral("mp3") : QStringLiteral("wav");
        player_.setSourceDevice(&buffer_, QUrl(QStringLiteral("clip.") + ext));
        player_.play();
        // Without a sound device or a plug-in the player can stay "playing" for ever with its
        // position stuck: a clip that does not move for a few seconds has failed.
        stall_.setInterval(2000);
        QObject::connect(&stall_, &QTimer::timeout, &player_, [this] {
            const qint64 at = player_.position();
            if (player_.playbackState() != QMediaPlayer::PlayingState) {
                if (player_.mediaStatus() == QMediaPlayer::EndOfMedia || player_.mediaStatus() == QMediaPlayer::NoMedia) end();
                return;
            }
            if (at == lastPosition_ && ++stalledTicks_ >= 2) {
                logOnce(QStringLiteral("QtAudioOutput: playback does not advance; sounds stay silent."));
                player_.stop();
                end();
                return;
            }
            if (at != lastPosition_) stalledTicks_ = 0;
            lastPosition_ = at;
        });
        stall_.start();
    }
    ~MediaClip() override {
        finished_ = nullptr;
        QObject::disconnect(&player_, nullptr, &player_, nullptr);
        stall_.stop();
        player_.stop();
        // Qt 6.4's GStreamer player still hears its decoder's outputs go while its own destructor
        // tears the pipeline down, after it has freed what it keeps about them: a clip dropped
        // once it had opened its source read freed memory and now and then took the pet with it.
        // Dropping the source here lets the decoder go while the player is still whole.
        player_.setSourceDevice(nullptr);
    }
    bool isPlaying() const override { return !ended_ && player_.playbackState() == QMediaPlayer::PlayingState; }
    void stop() override {
        finished_ = nullptr;
        player_.stop();
        ended_ = true;
    }

private:
    void end() {
        stall_.stop();
        if (ended_) return;
        ended_ = true;
        if (auto f = std::move(finished_)) f();
    }
    QByteArray data_;
    QBuffer buffer_;
    QAudioOutput audio_;
    QMediaPlayer player_;
    QTimer stall_;
    qint64 lastPosition_ = -1;
    int stalledTicks_ = 0;
    std::function<void()> finished_;
    bool ended_ = false;
};

}  // namespace

QtAudioOutput::QtAudioOutput() {
    // Qt 6.4's FFmpeg backend crashes without a sound device; GStreamer is the one to use.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

std::unique_ptr<AudioClip> QtAudioOutput::play(const QByteArray& bytes, const QString& mimeType,
                                               std::function<void()> finished, QString* error) {
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("nessun dato audio");
        return nullptr;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        logOnce(QStringLiteral("QtAudioOutput: no sound device; sounds and voice stay silent."));
    }
    return std::make_unique<MediaClip>(bytes, mimeType, std::move(finished));
}
