#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

class Defaults;

// One line of text to MP3 through Google Cloud text-to-speech with the user's own key, cached on
// disk by voice and text (tts-cache in the data folder, trimmed to 20 MiB, least recently used
// first). Italian voices get English interjections rewritten first.
namespace GoogleTTS {

struct Error {
    enum class Kind { httpError, decoding, missingAPIKey, noAudio, network };
    Kind kind = Kind::noAudio;
    int status = 0;          // httpError
    QString message;         // httpError: the body's first 200 characters; decoding, network: the reason
    QString description() const;
};

struct Result {
    QByteArray mp3;
    std::optional<Error> error;
    bool ok() const { return !error; }
};

// "https://texttospeech.googleapis.com" unless "GoogleTTS.baseURL" names another (tests).
QString baseURL(const Defaults& defaults);

// Never throws; the key is sent in a header, never in the address.
QCoro::Task<Result> synthesize(QString text, QString voiceID, QString apiKey, QString baseUrl);

QString cacheDir();
struct CacheStats {
    qint64 count = 0;
    qint64 bytes = 0;
};
CacheStats cacheStats();
// Trims the cache to maxBytes, oldest use first.
void pruneCacheIfNeeded(qint64 maxBytes = 20 * 1024 * 1024);

// The cache file's name without ".mp3": voice, "__", 16 hex digits of SHA-256(voice|text). A voice
// name with characters other than letters, digits and "-" has them replaced, so it can never
// lead outside the cache folder.
QString cacheKeyFor(const QString& voiceID, const QString& text);
QString preprocessForItalianVoice(const QString& text);

}  // namespace GoogleTTS
