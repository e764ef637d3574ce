#include "Services/Voice/Desktop/QtAudioOutput.h"

#include <atomic>
#include <mutex>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcAudioOutput, "QtAudioOutput")

namespace {

void logOnce(const QString& line) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    qCInfo(lcAudioOutput).noquote() << line;
}

// The thread on which every Qt Multimedia object of the pet is made, played and dropped. Making the
// first player loads GStreamer and its plug-ins and looks for a sound server, which takes seconds on
// a machine without one; a player only ever answers on the thread that made it. One for the whole
// process, so Qt Multimedia's own shared objects (made with the first player) keep a living thread;
// it ends with the application.
class AudioThread {
public:
    static QThread* get() {
        static QThread* const thread = [] {
            auto* t = new QThread;
            t->setObjectName(QStringLiteral("audio"));
            t->start();
            qAddPostRoutine(&AudioThread::finish);
            return t;
        }();
        return thread;
    }

private:
    // A player stuck in GStreamer (a sound server that never answers) is left behind rather than
    // waited for: the process ends it.
    static void finish() {
        QThread* t = get();
        t->quit();
        if (!t->wait(kShutdownWaitMs))
            qCInfo(lcAudioOutput).noquote() << "QtAudioOutput: the player is busy; quitting without waiting for it.";
    }
    static constexpr unsigned long kShutdownWaitMs = 1000;
};

// What a clip's player on the audio thread shares with the clip on the main thread: where to report
// the end. The clip forgets it under the lock before it goes, so an end is never posted to an object
// that is gone.
struct ClipLink {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

// Lives on the main thread; the audio thread posts the clip's end to it.
class ClipEnd final : public QObject {
public:
    std::function<void()> ended;
};

// One clip's player, living on the audio thread from its start to its end.
class ClipPlayer final : public QObject {
public:
    ClipPlayer(const QByteArray& bytes, const QString& mimeType, std::shared_ptr<ClipLink> link)
        : data_(bytes), mimeType_(mimeType), link_(std::move(link)) {}

    ~ClipPlayer() override {
        if (!player_) return;
        QObject::disconnect(player_.get(), nullptr, this, nullptr);
        stall_->stop();
        player_->stop();
        // Qt 6.4's GStreamer player still hears its decoder's outputs go while its own destructor
        // tears the pipeline down, after it has freed what it keeps about them: a clip dropped
        // once it had opened its source read freed memory and now and then took the pet with it.
        // Dropping the source here lets the decoder go while the player is still whole.
        player_->setSourceDevice(nullptr);
    }

    void start() {
        if (stopped_) return;
        if (QMediaDevices::audioOutputs().isEmpty())
            logOnce(QStringLiteral("QtAudioOutput: no sound device; sounds and voice stay silent."));
        buffer_.setData(data_);
        buffer_.open(QIODevice::ReadOnly);
        audio_ = std::make_unique<QAudioOutput>();
        player_ = std::make_unique<QMediaPlayer>();
        stall_ = std::make_unique<QTimer>();
        player_->setAudioOutput(audio_.get());
        connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia) end();
        });
        connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& why) {
            logOnce(QStringLiteral("QtAudioOutput: cannot play (") + why + QStringLiteral("); sounds stay silent."));
            end();
        });
        const QString ext = mimeType_.contains(QLatin1String("mpeg")) ? QStringLiteral("mp3") : QStringLiteral("wav");
        player_->setSourceDevice(&buffer_, QUrl(QStringLiteral("clip.") + ext));
        player_->play();
        // Without a sound device or a plug-in the player can stay "playing" for ever with its
        // position stuck: a clip that does not move for a few seconds has failed.
        stall_->setInterval(2000);
        connect(stall_.get(), &QTimer::timeout, this, [this] {
            const qint64 at = player_->position();
            if (player_->playbackState() != QMediaPlayer::PlayingState) {
                if (player_->mediaStatus() == QMediaPlayer::EndOfMedia || player_->mediaStatus() == QMediaPlayer::NoMedia) end();
                return;
            }
            if (at == lastPosition_ && ++stalledTicks_ >= 2) {
                logOnce(QStringLiteral("QtAudioOutput: playback does not advance; sounds stay silent."));
                player_->stop();
                end();
                return;
            }
            if (at != lastPosition_) stalledTicks_ = 0;
            lastPosition_ = at;
        });
        stall_->start();
    }

    // The clip already counts as ended on the main thread: nothing is reported.
    void stop() {
        stopped_ = true;
        ended_ = true;
        if (!player_) return;
        stall_->stop();
        player_->stop();
    }

private:
    void end() {
        stall_->stop();
        if (ended_) return;
        ended_ = true;
        std::lock_guard lock(link_->mutex);
        if (QObject* r = link_->receiver)
            QMetaObject::invokeMethod(r, [r] {
                if (auto f = static_cast<ClipEnd*>(r)->ended) f();
            }, Qt::QueuedConnection);
    }

    QByteArray data_;
    const QString mimeType_;
    std::shared_ptr<ClipLink> link_;
    QBuffer buffer_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QTimer> stall_;
    qint64 lastPosition_ = -1;
    int stalledTicks_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
};

// The main thread's side of a clip: it asks the audio thread to play, stop and drop the player, and
// hears the end from it. Nothing here waits for the audio thread.
class MediaClip final : public AudioClip {
public:
    MediaClip(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished)
        : finished_(std::move(finished)) {
        end_->ended = [this] {
            if (ended_) return;
            ended_ = true;
            if (auto f = std::move(finished_)) f();
        };
        link_->receiver = end_;
        player_ = new ClipPlayer(bytes, mimeType, link_);
        player_->moveToThread(AudioThread::get());
        QMetaObject::invokeMethod(player_, [p = player_] { p->start(); }, Qt::QueuedConnection);
    }
    ~MediaClip() override {
        {
            std::lock_guard lock(link_->mutex);
            link_->receiver = nullptr;
        }
        // Later, not now: this clip may be dropped from inside its own end.
        end_->ended = nullptr;
        end_->deleteLater();
        player_->deleteLater();
    }
    bool isPlaying() const override { return !ended_; }
    void stop() override {
        finished_ = nullptr;
        ended_ = true;
        QMetaObject::invokeMethod(player_, [p = player_] { p->stop(); }, Qt::QueuedConnection);
    }

private:
    std::function<void()> finished_;
    bool ended_ = false;
    std::shared_ptr<ClipLink> link_ = std::make_shared<ClipLink>();
    ClipEnd* end_ = new ClipEnd;
    ClipPlayer* player_ = nullptr;
};

}  // namespace

QtAudioOutput::QtAudioOutput() {
    // Qt 6.4's FFmpeg backend crashes without a sound device; GStreamer is the one to use.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    AudioThread::get();
}

std::unique_ptr<AudioClip> QtAudioOutput::play(const QByteArray& bytes, const QString& mimeType,
                                               std::function<void()> finished, QString* error) {
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("nessun dato audio");
        return nullptr;
    }
    return std::make_unique<MediaClip>(bytes, mimeType, std::move(finished));
}
