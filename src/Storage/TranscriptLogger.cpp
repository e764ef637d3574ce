/*
 * Starts one transcript file per conversation and formats what goes into it. startSession chooses
 * the path at once and queues the header; section and jsonSafe go through write and the same
 * queue, so lines sent after startSession land behind that header.
 */
#include "Storage/TranscriptLogger.h"

#include "Platform/Clock.h"
#include "Platform/Paths.h"
#include "Storage/TranscriptRedaction.h"

TranscriptLogger& TranscriptLogger::shared() {
    static TranscriptLogger logger(logsDir(), Clock::system());
    // The static is built once, so the folder is checked again on each call.
    logger.follow(logsDir());
    return logger;
}

QString TranscriptLogger::logsDir() { return Paths::dataFile(QStringLiteral("llm-logs")); }

namespace {

QString strip(QString s, const QString& chars) {
    while (!s.isEmpty() && chars.contains(s.front())) s.remove(0, 1);
    while (!s.isEmpty() && chars.contains(s.back())) s.chop(1);
    return s;
}

}  // namespace

QString TranscriptLogger::startSession(const QString& kind, const QString& label) {
    // Stripped after the cut, since cutting at 50 can leave a dash at the end. A label of "!!!"
    // becomes "-" and then an empty slug.
    const QString slug = strip(slugifyCore(label).left(50), QStringLiteral("-_."));
    const QString path = folder() + QLatin1Char('/') + fileStamp(now()) + QLatin1Char('_') + kind + QLatin1Char('_') +
                         slug + QStringLiteral(".log");
    queue_.async([this, path, kind, label] {
        // The header's time is when the file is begun.
        const QString header = QStringLiteral("=== LOG ") + kind.toUpper() + QStringLiteral(" ===\n") +
                               QStringLiteral("inizio: ") + timeStamp(now()) + QLatin1Char('\n') +
                               QStringLiteral("label : ") + label + QStringLiteral("\n\n");
        beginFile(path, header.toUtf8());
    });
    return path;
}

void TranscriptLogger::section(const QString& title) {
    const QString rule(70, QLatin1Char('='));
    write(QLatin1Char('\n') + rule, false);
    write(title, true);
    write(rule, false);
}

void TranscriptLogger::jsonSafe(const std::optional<nlohmann::json>& value) {
    if (!value) {
        write(QStringLiteral("(nil)"), false);
        return;
    }
    const nlohmann::json safe = TranscriptRedaction::redact(*value);
    if (safe.is_string()) {
        // A bare string is written as plain text, without JSON quotes or escapes.
        write(QString::fromStdString(safe.get<std::string>()), false);
        return;
    }
    // Member names are copied unchanged by redact; the replace handler keeps dump from throwing if
    // one holds invalid UTF-8.
    write(QString::fromStdString(safe.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)), false);
}
