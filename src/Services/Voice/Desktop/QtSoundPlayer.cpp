/*
 * Plays a short named sound by one of two routes and returns without waiting for it to end. The
 * first choice is a command-line player run on a pool thread. When none is found, or one has
 * failed to start, the sound is read into memory and played through the voice module's output. The
 * pool tasks report back through shared atomics, which play() reads on its next call.
 */
#include "Services/Voice/Desktop/QtSoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QThreadPool>

#include "Platform/ChildProcess.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Voice/Desktop/VoiceModule.h"

TARBIK_DEFINE_LOG(lcSoundPlayer, "QtSoundPlayer")

namespace {
void soundPlayerLogOnce(const QString& line) {
    // One flag for every message: after the first missing sound, others are not logged.
    static bool said = false;
    if (said) return;
    said = true;
    qCInfo(lcSoundPlayer).noquote() << line;
}
}  // namespace

QString QtSoundPlayer::childPlayer() {
    // An unset value means not looked up yet, an empty string means nothing was found, so the
    // search runs once. The failure flag is read on every call and overrides a path that was
    // found.
    if (!childPlayer_) {
        childPlayer_ = QString();
        for (const char* name : {"paplay", "pw-play", "aplay"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!found.isEmpty()) {
                childPlayer_ = QFileInfo(found).absoluteFilePath();
                break;
            }
        }
    }
    return childFailed_->load() ? QString() : *childPlayer_;
}

void QtSoundPlayer::play(const QString& name) {
    // Only our own names: never a path.
    static const QStringList known{"Pop", "Tink", "Funk", "Basso", "Hero", "Glass"};
    if (!known.contains(name)) return;
    const QString path = Paths::resourcesDir() + QStringLiteral("/sounds/") + name + QStringLiteral(".wav");
    if (const QString player = childPlayer(); !player.isEmpty()) {
        if (childrenPlaying_->load() >= maxAtOnce) return;
        if (!QFileInfo::exists(path)) {
            soundPlayerLogOnce(QStringLiteral("QtSoundPlayer: sound ") + name + QStringLiteral(" missing"));
            return;
        }
        // Counted before the task is queued, so calls in quick succession already see it: with two
        // sounds pending, a third is dropped.
        ++*childrenPlaying_;
        // The counters are captured as shared pointers, not through `this`, so a task may outlive
        // the player object.
        QThreadPool::globalInstance()->start([player, path, playing = childrenPlaying_, failed = childFailed_] {
            ChildSpec spec;
            spec.program = player;
            spec.arguments = {path};
            spec.timeoutSeconds = 10;
            spec.outputCap = 64 * 1024;
            const ChildResult r = ChildProcess::run(spec);
            // A player that cannot start is not tried again: the next sounds go through Qt.
            if (!r.started()) failed->store(true);
            --*playing;
        });
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        soundPlayerLogOnce(QStringLiteral("QtSoundPlayer: sound ") + name + QStringLiteral(" missing"));
        return;
    }
    if (!output_) output_ = VoiceModule::audioOutput();
    // Finished clips are dropped whenever a new one starts: a handful at most lives at once.
    std::erase_if(playing_, [](const std::unique_ptr<AudioClip>& c) { return !c->isPlaying(); });
    // The clip has to be kept while it sounds, since its owner dropping it ends the playback. A
    // null clip, as for an empty file, is not stored.
    if (auto clip = output_->play(f.readAll(), QStringLiteral("audio/wav"), [] {}, nullptr)) playing_.push_back(std::move(clip));
}
