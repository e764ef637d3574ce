/*
 * Gives the process one shared logger for local transcripts and opens a new file, with its header,
 * for each session. The write goes through the logger's queue.
 */
#include "Storage/LocalTranscriptLogger.h"

#include "Platform/Clock.h"
#include "Platform/Paths.h"

LocalTranscriptLogger& LocalTranscriptLogger::shared() {
    static LocalTranscriptLogger logger(logsDir(), Clock::system());
    // The static is built once, so the current folder is handed over again on each call.
    logger.follow(logsDir());
    return logger;
}

QString LocalTranscriptLogger::logsDir() { return Paths::dataFile(QStringLiteral("local-logs")); }

QString LocalTranscriptLogger::startSession(const QString& label) {
    QString slug = slugifyCore(label);
    while (slug.startsWith(QLatin1Char('-'))) slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-'))) slug.chop(1);
    slug = slug.left(40);
    // Read once, so file name and header carry the same moment.
    const QDateTime t = now();
    const QString path = folder() + QLatin1Char('/') + fileStamp(t) + QStringLiteral("_local_") + slug + QStringLiteral(".log");
    const QString header = QStringLiteral("=== LOG LOCALE (Apple Intelligence / Ollama) ===\n") +
                           QStringLiteral("inizio: ") + timeStamp(t) + QLatin1Char('\n') +
                           QStringLiteral("label : ") + label + QStringLiteral("\n\n");
    // The lambda borrows locals by reference, which holds because sync waits for it.
    queue_.sync([&] { beginFile(path, header.toUtf8()); });
    return path;
}
