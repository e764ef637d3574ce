#pragma once

#include <stop_token>

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QCoro/QCoroTask>

// Audio the user dropped, made small enough to send inline to a cloud model for transcription:
// transcoded by ffmpeg to mono 16 kHz AAC (48 kbit/s) in M4A, else the untouched file with a MIME
// type by extension, refused above 15 MiB. Each call owns and removes its own copy. A copy holds
// the user's words: it is made only in the program's own folder, which the user alone can open, and
// is the user's alone from the moment it exists.
namespace AudioPrep {

constexpr qint64 inlineCap = 15 * 1024 * 1024;
// ffmpeg is stopped after this long; a recording that takes longer is sent untouched, if it fits.
constexpr int transcodeTimeoutMs = 300'000;
// The longest wait for the copies' folder while another copy of the program holds it (its start's
// sweep of many leftovers takes seconds); past it the recording is sent untouched, if it fits.
constexpr int copiesFolderWaitMs = 30'000;

struct Prepared {
    // notRegular: a pipe, socket, device or folder bears the name; nothing was read from it.
    enum class Kind { inlineData, tooLarge, unreadable, notRegular };
    Kind kind = Kind::unreadable;
    QByteArray data;       // inlineData
    QString mimeType;      // inlineData
    qint64 megabytes = 0;  // tooLarge: whole mebibytes, rounded down
};

// A recording opened for reading only when it is a regular file. It is opened without waiting (a
// pipe in its place, with no writer, would hold the caller for good) and looked at once open, so
// that a file swapped for a pipe after an earlier look is still refused. Helper programs are
// handed procPath(): the very file that was looked at, never the name again.
class Input {
public:
    explicit Input(const QString& path);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    // A regular file, open.
    bool isOpen() const { return fd_ >= 0; }
    // Something that is not a regular file bears the name (nothing was read from it).
    bool notRegular() const { return notRegular_; }
    int fd() const { return fd_; }
    // Where another program of this user opens the same file while this one is alive.
    QString procPath() const;

private:
    int fd_ = -1;
    bool notRegular_ = false;
};

QCoro::Task<Prepared> prepareForInline(QString path);
// A new M4A copy in copiesFolder(), or empty on any failure (nothing left behind); only a regular
// file is converted. `ffmpeg` is the program's absolute path. The copy stays locked, so that a copy
// of the program starting meanwhile leaves it alone, until removeCopy(). The copy is made on a
// worker thread: the caller never waits for the copies' folder, which another process may hold;
// that wait ends after `folderWaitMs`, or when the program quits (stopBackgroundSweeps()), and the
// answer is empty then.
QCoro::Task<QString> transcodeToMono16kAAC(QString path, QString ffmpeg = QStringLiteral("/usr/bin/ffmpeg"),
                                           int timeoutMs = transcodeTimeoutMs, int folderWaitMs = copiesFolderWaitMs);
// Deletes a copy transcodeToMono16kAAC() made, and lets go of its lock.
void removeCopy(const QString& copy);
// Where the copies are made: the cache's "audio" folder, made 0700 (and set so again when it was
// left open to others). Empty when it cannot be made the user's alone: then no copy is made.
QString copiesFolder();
// Removes the copies a run stopped midway (a kill, a crash) left in `folder` (empty: the copies'
// folder, when it exists): only regular files of this user named as its copies, never one a
// running copy of the program holds. Returns the paths removed. Once `stop` is asked, the sweep
// ends before its next entry, and a wait for the folder another copy of the program holds ends too.
QStringList removeLeftovers(QString folder = QString(), std::stop_token stop = {});
// The same for the copies an older version made in the shared temporary folder, readable by
// others: this user's regular files named as its copies that no process holds open.
QStringList removeOlderVersionCopies(const QString& tempFolder, std::stop_token stop = {});
// Both sweeps on a worker thread, the copies' folder first: a crowded temporary folder, or another
// copy of the program sweeping or converting meanwhile, never holds the caller. The paths removed.
QFuture<QStringList> removeLeftoversInBackground(const QString& tempFolder);
// Ends the sweeps removeLeftoversInBackground() started, at their next entry, and the waits of the
// conversions under way for the copies' folder: the program is quitting, and a sweep of a crowded
// folder or a folder another process holds would hold its wait for the background jobs.
void stopBackgroundSweeps();
bool isCopyName(const QString& name);
QString mimeForExtension(const QString& ext);
// Reads the file only when it fits the cap; a larger one is measured, never loaded. Only a regular
// file is read.
Prepared readCapped(const QString& path, const QString& mimeType);

}  // namespace AudioPrep
