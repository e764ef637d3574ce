/*
 * Turns a line of text into MP3 bytes, from a folder of earlier answers when it can and from
 * Google's text-to-speech service otherwise. synthesize() trims the text, rewrites it for Italian
 * voices, derives the file name from the voice and the final text, and looks there before it posts
 * a request. A new answer is decoded, written under that name and followed by a pruning on a pool
 * thread. A file's modification time is the shared record of last use: a cache hit renews it and
 * the pruning deletes by it.
 */
#include "Services/Voice/GoogleTTS.h"

#include <algorithm>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtConcurrent>
#include <QCoro/QCoroNetworkReply>

#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Utilities/RegularFile.h"

TARBIK_DEFINE_LOG(lcGoogleTTS, "GoogleTTS")

namespace GoogleTTS {
namespace {

// A list and not a map, because preprocessForItalianVoice() applies the pairs in this order, each
// on the output of the one before. A replacement must therefore not contain a word that stands
// further down, or it would be rewritten again.
const std::vector<std::pair<QString, QString>>& interjectionMap() {
    static const std::vector<std::pair<QString, QString>> map = {
        {"Ugh", "Uff"},          {"Argh", "Arg"},          {"Bleh", "Beh"},          {"Hmm", "Mh"},
        {"Hmmm", "Mmm"},         {"Uhm", "Ehm"},           {"Umm", "Ehm"},           {"Yay", "Evvai"},
        {"Yeah", "Già"},         {"Yep", "Sì"},            {"Nope", "No"},           {"Lol", "ahah"},
        {"LOL", "ahah"},         {"Lmao", "ahahah"},       {"Omg", "Oddio"},         {"OMG", "Oddio"},
        {"Wtf", "ma cosa"},      {"Idk", "non so"},        {"IDK", "non so"},        {"Btw", "tra l'altro"},
        {"BTW", "tra l'altro"},  {"Tbh", "onestamente"},   {"TBH", "onestamente"},   {"Brb", "torno subito"},
        {"Imo", "secondo me"},   {"IMO", "secondo me"},
    };
    return map;
}

// Kept out of the coroutine: the logging macro's locals must not live in its frame.
void logInfo(const QString& line) { qCInfo(lcGoogleTTS).noquote() << line; }

QNetworkAccessManager& network() {
    // One per thread that asks: a manager must live on the thread that uses it.
    // Never destroyed: a manager that outlives the application must not run its destructor.
    static thread_local auto* manager = new QNetworkAccessManager;
    return *manager;
}

}  // namespace

QString Error::description() const {
    switch (kind) {
    case Kind::httpError: return QStringLiteral("Google TTS HTTP ") + QString::number(status) + QStringLiteral(": ") + message;
    case Kind::decoding: return QStringLiteral("Google TTS decoding: ") + message;
    case Kind::missingAPIKey: return QStringLiteral("Google Cloud TTS richiede una API key (la stessa di Gemini)");
    case Kind::noAudio: return QStringLiteral("Google TTS: risposta senza audio");
    case Kind::network: return message;
    }
    return {};
}

QString baseURL(const Defaults& defaults) {
    return defaults.stringValue(QStringLiteral("GoogleTTS.baseURL"), QStringLiteral("https://texttospeech.googleapis.com"));
}

QString cacheDir() {
    const QString dir = Paths::dataDir() + QStringLiteral("/tts-cache");
    Paths::ensureDir(dir);
    return dir;
}

// The digest covers the whole voice name and text, so names that look alike once cut or cleaned
// still get different files: "a/b" and "a_b" both start with "a_b__" but go on with different
// digits. The result is at most 64 + 2 + 16 = 82 characters long.
QString cacheKeyFor(const QString& voiceID, const QString& text) {
    const QByteArray digest =
        QCryptographicHash::hash((voiceID + QLatin1Char('|') + text).toUtf8(), QCryptographicHash::Sha256).toHex();
    QString safe;
    for (const QChar c : voiceID.left(64)) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        safe += ok ? c : QLatin1Char('_');
    }
    return safe + QStringLiteral("__") + QString::fromLatin1(digest.left(16));
}

QString preprocessForItalianVoice(const QString& text) {
    QString out = text;
    // Whole words match in any case, and the replacement keeps the table's own spelling: "LOL,
    // nope" first becomes "LOL, No" and then "ahah, No". The word boundaries keep "Hmm" from
    // matching inside "Hmmm".
    for (const auto& [word, replacement] : interjectionMap()) {
        const QRegularExpression re(QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        out.replace(re, replacement);
    }
    return out;
}

CacheStats cacheStats() {
    CacheStats stats;
    const QFileInfoList entries = QDir(cacheDir()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        ++stats.count;
        stats.bytes += e.size();
    }
    return stats;
}

void pruneCacheIfNeeded(qint64 maxBytes) {
    QFileInfoList entries = QDir(cacheDir()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    qint64 total = 0;
    for (const QFileInfo& e : entries) total += e.size();
    if (total <= maxBytes) return;
    // Oldest first, then deleted until the total fits: files of 8, 7 and 9 MiB under a 20 MiB
    // limit add up to 24, and removing the first leaves 16, so the other two stay. A file that
    // can't be removed stays in the total, and the next one is tried.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo& e : entries) {
        if (total <= maxBytes) break;
        if (QFile::remove(e.absoluteFilePath())) total -= e.size();
    }
}

// The arguments are taken by value because the coroutine goes on after the caller's own strings
// may be gone.
QCoro::Task<Result> synthesize(QString text, QString voiceID, QString apiKey, QString baseUrl) {
    QString line = text.trimmed();
    if (line.isEmpty()) co_return Result{{}, Error{Error::Kind::noAudio}};
    // Before the cache: without a key no cached audio is handed out either.
    if (apiKey.isEmpty()) co_return Result{{}, Error{Error::Kind::missingAPIKey}};
    const bool italian = voiceID.startsWith(QLatin1String("it-"));
    if (italian) line = preprocessForItalianVoice(line);
    // The name is made from the rewritten line, so with an Italian voice "Yep" and "Sì" share one
    // file, and a changed table entry can't bring back audio made with the old wording.
    const QString file = cacheDir() + QLatin1Char('/') + cacheKeyFor(voiceID, line) + QStringLiteral(".mp3");
    const QString preview = line.left(40);

    // A pipe or a device in a cached line's place, like a folder, is no cached line: it is never
    // waited on or read, and never written through (a link to a device would take the new line).
    bool cacheable = true;
    {
        QFile cached;
        // Read-only: a miss must not leave an empty file behind.
        const FileUtil::Kind kind = RegularFile::open(cached, file);
        if (kind == FileUtil::Kind::other) {
            cacheable = false;
            logInfo(QStringLiteral("[TTS-cache] ") + QFileInfo(file).fileName() + QStringLiteral(": ") +
                    RegularFile::notRegularText() + QStringLiteral(", la frase non va in cache"));
        }
        const QByteArray bytes = kind == FileUtil::Kind::regular ? cached.readAll() : QByteArray();
        // An empty file counts as a miss and goes on to the request. On a hit only the
        // modification time is set to now; the access time is left alone.
        if (!bytes.isEmpty()) {
            // The pruning keeps the lines used last.
            const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
            ::futimens(cached.handle(), times);
            logInfo(QStringLiteral("[TTS-cache HIT] ") + voiceID + QLatin1Char(' ') +
                                                 QString::number(bytes.size()) + QStringLiteral("B '") + preview +
                                                 QLatin1Char('\''));
            co_return Result{bytes, std::nullopt};
        }
    }
    logInfo(QStringLiteral("[TTS-cache MISS] ") + voiceID + QLatin1Char(' ') +
                                         QString::number(line.size()) + QStringLiteral(" chars → API call '") + preview +
                                         QLatin1Char('\''));

    // Encoding and speaking rate are not part of the cache key, so after a change to either here,
    // files made with the old values would still be handed out.
    QJsonObject body{
        {QStringLiteral("input"), QJsonObject{{QStringLiteral("text"), line}}},
        {QStringLiteral("voice"), QJsonObject{{QStringLiteral("languageCode"), italian ? QStringLiteral("it-IT") : QStringLiteral("en-US")},
                                              {QStringLiteral("name"), voiceID}}},
        {QStringLiteral("audioConfig"), QJsonObject{{QStringLiteral("audioEncoding"), QStringLiteral("MP3")},
                                                    {QStringLiteral("speakingRate"), 1.0}}},
    };
    QNetworkRequest request(QUrl(baseUrl + QStringLiteral("/v1/text:synthesize")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The key travels in a header so that it never shows up in an address a proxy or log keeps.
    request.setRawHeader("X-Goog-Api-Key", apiKey.toUtf8());
    // In milliseconds: a transfer that stands still this long is aborted, which also ends the wait
    // below. If no status has arrived by then, it is reported as a network error.
    request.setTransferTimeout(15000);
    std::unique_ptr<QNetworkReply> reply(network().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    // The status is present once an HTTP answer arrived, which separates a failed connection from
    // a refusal by the service; a refusal carries the start of its body as the message.
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray answer = reply->readAll();
    if (!statusAttr.isValid()) {
        co_return Result{{}, Error{Error::Kind::network, 0, reply->errorString()}};
    }
    const int status = statusAttr.toInt();
    if (status != 200) co_return Result{{}, Error{Error::Kind::httpError, status, QString::fromUtf8(answer).left(200)}};
    // A body that is not a JSON object gives an empty object here, so it ends as noAudio, like an
    // answer without the field.
    const QJsonObject json = QJsonDocument::fromJson(answer).object();
    const QJsonValue audio = json.value(QStringLiteral("audioContent"));
    if (!audio.isString()) co_return Result{{}, Error{Error::Kind::noAudio}};
    // By default Qt skips characters that are not base64; aborting instead keeps a damaged answer
    // from being cached as if it were sound.
    const auto decoded = QByteArray::fromBase64Encoding(audio.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) co_return Result{{}, Error{Error::Kind::noAudio}};
    const QByteArray mp3 = decoded.decoded;
    if (!cacheable) co_return Result{mp3, std::nullopt};
    FileUtil::writeAtomically(file, mp3);
    logInfo(QStringLiteral("[TTS-cache WRITE] ") + voiceID + QLatin1Char(' ') +
                                         QString::number(mp3.size()) + QStringLiteral("B saved → ") + QFileInfo(file).fileName());
    (void)QtConcurrent::run([] { pruneCacheIfNeeded(); });
    co_return Result{mp3, std::nullopt};
}

}  // namespace GoogleTTS
