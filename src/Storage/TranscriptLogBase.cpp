/*
 * Turns text into masked, optionally stamped UTF-8 lines on the caller's thread and hands the
 * bytes to a serial queue, which appends them to the current file. After construction the current
 * path changes only on that queue, so queued lines and file changes keep their order. The folder
 * has its own mutex because callers read it directly.
 */
#include "Storage/TranscriptLogBase.h"

#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/LogFiles.h"
#include "Storage/TranscriptRedaction.h"

TranscriptLogBase::TranscriptLogBase(QString logsDir, const Clock& clock)
    : dir_(std::move(logsDir)), clock_(clock), current_(dir_ + QStringLiteral("/startup.log")) {
    Paths::ensureDir(dir_);
}

QString TranscriptLogBase::folder() const {
    std::lock_guard lock(dirMutex_);
    return dir_;
}

void TranscriptLogBase::follow(const QString& logsDir) {
    {
        std::lock_guard lock(dirMutex_);
        if (dir_ == logsDir) return;
        dir_ = logsDir;
    }
    Paths::ensureDir(logsDir);
    // The mutex is released before this wait, so a job on the queue may itself call folder().
    queue_.sync([this, logsDir] { current_ = logsDir + QStringLiteral("/startup.log"); });
}

QDateTime TranscriptLogBase::now() const { return clock_.wallNow().toLocalTime(); }

QString TranscriptLogBase::timeStamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString TranscriptLogBase::fileStamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

void TranscriptLogBase::write(const QString& text, bool stamped) {
    QString line = TranscriptRedaction::redactUrls(text);
    // The stamp is the time of the call, not of the later write.
    if (stamped) line = QLatin1Char('[') + timeStamp(now()) + QStringLiteral("] ") + line;
    QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    queue_.async([this, bytes = std::move(bytes)] { LogFiles::append(current_, bytes); });
}

void TranscriptLogBase::beginFile(const QString& path, const QByteArray& header) {
    FileUtil::writeAtomically(path, header);
    current_ = path;
}

void TranscriptLogBase::clearAll() { LogFiles::clearFolder(folder()); }

QString TranscriptLogBase::slugifyCore(const QString& text) {
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-_.");
    QString out;
    const QString lower = text.toLower();
    out.reserve(lower.size());
    // Whole code points, so an emoji becomes one dash rather than two.
    for (const char32_t c : lower.toUcs4()) {
        if (c < 128 && allowed.contains(QChar(char16_t(c)))) out += QChar(char16_t(c));
        else out += QLatin1Char('-');
    }
    while (out.contains(QLatin1String("--"))) out.replace(QLatin1String("--"), QLatin1String("-"));
    return out;
}
