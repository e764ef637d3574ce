#pragma once

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

// Audio the user dropped, made small enough to send inline to a cloud model for transcription:
// transcoded by ffmpeg to mono 16 kHz AAC (48 kbit/s) in M4A, else the untouched file with a MIME
// type by extension, refused above 15 MiB. Each call owns and removes its own temporary file.
namespace AudioPrep {

constexpr qint64 inlineCap = 15 * 1024 * 1024;
// ffmpeg is stopped after this long; a recording that takes longer is sent untouched, if it fits.
constexpr int transcodeTimeoutMs = 300'000;

struct Prepared {
    enum class Kind { inlineData, tooLarge, unreadable };
    Kind kind = Kind::unreadable;
    QByteArray data;       // inlineData
    QString mimeType;      // inlineData
    qint64 megabytes = 0;  // tooLarge: whole mebibytes, rounded down
};

QCoro::Task<Prepared> prepareForInline(QString path);
// A new temporary M4A beside the user's temporary files, or empty on any failure (nothing left
// behind). `ffmpeg` is the program's absolute path.
QCoro::Task<QString> transcodeToMono16kAAC(QString path, QString ffmpeg = QStringLiteral("/usr/bin/ffmpeg"),
                                           int timeoutMs = transcodeTimeoutMs);
QString mimeForExtension(const QString& ext);
// Reads the file only when it fits the cap; a larger one is measured, never loaded.
Prepared readCapped(const QString& path, const QString& mimeType);

}  // namespace AudioPrep
