#include "Services/Audio/AudioPrep.h"

#include <csignal>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <QCoro/QCoroProcess>

namespace AudioPrep {

QString mimeForExtension(const QString& ext) {
    const QString e = ext.toLower();
    if (e == QLatin1String("mp3")) return QStringLiteral("audio/mp3");
    if (e == QLatin1String("m4a") || e == QLatin1String("mp4")) return QStringLiteral("audio/mp4");
    if (e == QLatin1String("aac")) return QStringLiteral("audio/aac");
    if (e == QLatin1String("flac")) return QStringLiteral("audio/flac");
    if (e == QLatin1String("ogg")) return QStringLiteral("audio/ogg");
    if (e == QLatin1String("aiff") || e == QLatin1String("aif")) return QStringLiteral("audio/aiff");
    return QStringLiteral("audio/wav");
}

Prepared readCapped(const QString& path, const QString& mimeType) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 size = f.size();
    if (size > inlineCap) return {Prepared::Kind::tooLarge, {}, {}, size / (1024 * 1024)};
    // One byte more than the cap tells a file that grew meanwhile from one that fits.
    QByteArray data = f.read(inlineCap + 1);
    if (f.error() != QFileDevice::NoError) return {};
    if (data.size() > inlineCap) return {Prepared::Kind::tooLarge, {}, {}, std::max(size, qint64(data.size())) / (1024 * 1024)};
    return {Prepared::Kind::inlineData, std::move(data), mimeType, 0};
}

QCoro::Task<QString> transcodeToMono16kAAC(QString path, QString ffmpeg, int timeoutMs) {
    if (!QFileInfo(ffmpeg).isExecutable() || !QFileInfo(path).isFile()) co_return QString();
    const QString out = QDir::tempPath() + QStringLiteral("/tarbik-stt-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a");
    QProcess process;
    process.setProgram(ffmpeg);
    // "-n": never overwrite; "-map 0:a:0": the first audio track only.
    process.setArguments({QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-n"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                          QStringLiteral("0:a:0"), QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"),
                          QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                          QStringLiteral("-b:a"), QStringLiteral("48k"), QStringLiteral("-f"), QStringLiteral("ipod"), out});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so a stop reaches every helper it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    auto p = qCoro(process);
    const bool started = co_await p.start();
    if (!started) co_return QString();
    const bool finished = co_await p.waitForFinished(std::chrono::milliseconds(timeoutMs));
    if (!finished) {
        const qint64 pid = process.processId();
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(2000);
        QFile::remove(out);
        co_return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || QFileInfo(out).size() <= 0) {
        QFile::remove(out);
        co_return QString();
    }
    co_return out;
}

QCoro::Task<Prepared> prepareForInline(QString path) {
    const QString transcoded = co_await transcodeToMono16kAAC(path);
    Prepared result = transcoded.isEmpty() ? readCapped(path, mimeForExtension(QFileInfo(path).suffix()))
                                           : readCapped(transcoded, QStringLiteral("audio/mp4"));
    if (!transcoded.isEmpty()) QFile::remove(transcoded);
    co_return result;
}

}  // namespace AudioPrep
