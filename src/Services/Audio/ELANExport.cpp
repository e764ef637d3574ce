/*
 * Turns a speaker-labelled transcript into timed segments and saves them as text, JSON and ELAN
 * files in a folder of their own. Parsing yields segments in the form the export takes; the export
 * makes the folder, writes the text and the JSON, and then has python3 convert that JSON to EAF.
 * The order matters, because the converter reads the JSON from disk. The conversion runs
 * synchronously, so the calling thread waits for it.
 */
#include "Services/Audio/ELANExport.h"

#include <set>

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "Platform/FileUtil.h"
#include "Platform/Paths.h"

namespace ELANExport {
namespace {

// Strips spaces and tabs only, unlike QString::trimmed(), which takes off other whitespace too. A
// string of nothing but blanks gives b == e and so an empty result.
QString trimSpacesTabs(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
    return s.mid(b, e - b);
}

// A group that does not convert counts as 0: the stamp pattern's \d also matches digits of other
// scripts.
int asInt(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// A new folder, the owner's alone from the moment it exists; false when the name is taken.
bool makeExportFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // mkdir() both tests and claims the name in one step, so two exports at once cannot get the
    // same folder. The chmod after it restores owner permissions that the umask may have removed.
    if (::mkdir(native.constData(), 0700) != 0) return false;
    ::chmod(native.constData(), 0700);
    return true;
}

// Blocks for up to 10 seconds for the start and 60 for the run. Success needs a normal exit, a
// zero code and the EAF file in place.
bool runConverter(const QString& jsonPath, const QString& eafPath, const QString& mediaName) {
    const QString python = findPython3();
    if (python.isEmpty()) return false;
    const QString script = scriptsDir() + QStringLiteral("/segments_to_eaf.py");
    const auto installed = FileUtil::read(script);
    // The installed script is rewritten only when it is absent or differs from the built-in text,
    // so an update of the program replaces an old one at its next export.
    if (!installed || QString::fromUtf8(*installed) != converterScript()) {
        if (!FileUtil::writeAtomically(script, converterScript().toUtf8())) return false;
    }
    QProcess process;
    process.setProgram(python);
    // The arguments go as a list with no shell between, so spaces and quotes in file names need no
    // escaping.
    process.setArguments({script, jsonPath, eafPath, QStringLiteral("--media"), mediaName});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000)) return false;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && QFileInfo::exists(eafPath);
}

}  // namespace

QString scriptsDir() {
    const QString dir = Paths::dataDir() + QStringLiteral("/scripts");
    Paths::ensureDir(dir);
    return dir;
}

QString transcriptionsDir() { return Paths::documentsDir() + QStringLiteral("/trascrizioni"); }

QString findPython3() {
    // The first executable file in this order wins; PATH is not consulted.
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3", "/opt/homebrew/bin/python3"}) {
        const QFileInfo info(QString::fromLatin1(candidate));
        if (info.isFile() && info.isExecutable()) return info.filePath();
    }
    return {};
}

// A label with digits becomes a numbered one, from all its digits run together: "Speaker 1" gives
// SPEAKER_01 and "Speaker 1 2" gives SPEAKER_12. Without digits only the spaces change: "Anna
// Maria" gives Anna_Maria.
QString normalizeSpeaker(const QString& raw) {
    const QString trimmed = trimSpacesTabs(raw);
    QString digits;
    for (const QChar c : trimmed)
        if (c.isNumber()) digits += c;
    if (!digits.isEmpty()) {
        bool ascii = true;
        for (const QChar c : digits) ascii = ascii && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        // isNumber() also accepts characters such as superscripts, and a long run of digits can
        // overflow; in both cases ok stays false and the label is kept as a name.
        const qlonglong n = ascii ? digits.toLongLong(&ok) : 0;
        if (ok) return QString::asprintf("SPEAKER_%02lld", n);
    }
    return QString(trimmed).replace(QLatin1Char(' '), QLatin1Char('_'));
}

std::vector<Segment> parseDiarized(const QString& text, double audioDuration) {
    // Matches "[MM:SS] speaker: text" or "[HH:MM:SS] speaker: text". The third group decides
    // which: "[12:34]" is 754 seconds, "[01:02:03]" is 3723.
    static const QRegularExpression line(
        QStringLiteral("^\\s*\\[(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\]\\s*([^:]+?):\\s*(.*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Segment> segments;
    for (QString l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A transcript with Windows line ends reads the same.
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch()) {
            const double t = m.capturedLength(3) > 0
                                 ? asInt(m.captured(1)) * 3600.0 + asInt(m.captured(2)) * 60.0 + asInt(m.captured(3))
                                 : asInt(m.captured(1)) * 60.0 + asInt(m.captured(2));
            const QString speaker = m.capturedLength(4) > 0 ? m.captured(4) : QStringLiteral("Speaker 1");
            // The end is only a placeholder here; it is set once the next segment's start is
            // known.
            segments.push_back({t, t, trimSpacesTabs(m.captured(5)), normalizeSpeaker(speaker)});
        } else if (!segments.empty()) {
            // A line without a stamp and speaker continues the segment before it. Lines ahead of
            // the first match are dropped, unless nothing matches at all.
            const QString rest = trimSpacesTabs(l);
            if (!rest.isEmpty()) segments.back().text += QLatin1Char(' ') + rest;
        }
    }
    // With no stamped line the whole text becomes one segment from 0, at least 2 seconds long even
    // when the duration is 0.
    if (segments.empty()) {
        const QString whole = text.trimmed();
        if (whole.isEmpty()) return {};
        return {Segment{0, std::max(2.0, audioDuration), whole, QStringLiteral("default")}};
    }
    // Each segment ends where the next starts. The max covers stamps that go backwards: starts of
    // 10 and 5 give the first an end of 10, not 5.
    for (size_t i = 0; i + 1 < segments.size(); ++i) segments[i].end = std::max(segments[i].start, segments[i + 1].start);
    Segment& last = segments.back();
    // The last one runs to the end of the audio; if it starts at 10 and the duration is unknown
    // (0), it ends at 12.
    last.end = last.start < audioDuration ? audioDuration : last.start + 2;
    return segments;
}

Result exportTranscript(const std::vector<Segment>& segments, const QString& sourcePath,
                        const std::optional<QString>& language) {
    const QFileInfo source(sourcePath);
    const QString name = source.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "my talk.v2.wav" gives "my-talk.v2". A name whose only dot
    // comes first, such as ".wav", is kept whole.
    const QString safeBase = QString(dot > 0 ? name.left(dot) : name).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
    const QString parent = transcriptionsDir();
    Paths::ensureDir(parent);

    Result result;
    result.segmentCount = int(segments.size());
    std::set<QString> speakers;
    for (const Segment& s : segments) speakers.insert(s.speaker);
    result.speakerCount = int(speakers.size());

    // A folder of its own: an earlier export in the same minute is never overwritten.
    QString folderName = stamp + QLatin1Char('_') + safeBase;
    bool made = makeExportFolder(parent + QLatin1Char('/') + folderName);
    // Later tries add _2, _3 and so on up to _999. A missing parent ends the loop at once, since
    // no suffix could help.
    for (int n = 2; !made && n < 1000; ++n) {
        if (!QDir(parent).exists()) break;
        folderName = stamp + QLatin1Char('_') + safeBase + QLatin1Char('_') + QString::number(n);
        made = makeExportFolder(parent + QLatin1Char('/') + folderName);
    }
    result.folderName = folderName;
    // The result still carries the counts and the last name tried, but nothing has been written.
    if (!made) return result;
    const QString folder = parent + QLatin1Char('/') + folderName + QLatin1Char('/');

    QStringList lines;
    for (const Segment& s : segments) lines << QLatin1Char('[') + s.speaker + QStringLiteral("] ") + s.text;
    FileUtil::writeAtomically(folder + safeBase + QStringLiteral(".txt"), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                              0600);

    QJsonArray array;
    for (const Segment& s : segments)
        array.append(QJsonObject{{QStringLiteral("start"), s.start}, {QStringLiteral("end"), s.end},
                                 {QStringLiteral("text"), s.text}, {QStringLiteral("speaker"), s.speaker}});
    QJsonObject root{{QStringLiteral("media_file"), source.fileName()}, {QStringLiteral("segments"), array}};
    if (language) root.insert(QStringLiteral("language"), *language);
    // Slashes escaped as "\/", as the common segment schema's other writers do; '/' occurs only
    // inside strings in JSON, so the replacement cannot touch anything else.
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented).replace("/", "\\/");
    const QString jsonPath = folder + safeBase + QStringLiteral(".json");
    // The converter needs this file, so a failed write ends the export before it runs. If only the
    // conversion fails, the JSON stays in the folder.
    if (!FileUtil::writeAtomically(jsonPath, json, 0600)) return result;
    result.eafOK = runConverter(jsonPath, folder + safeBase + QStringLiteral(".eaf"), source.fileName());
    return result;
}

}  // namespace ELANExport
