#pragma once

#include <functional>

#include <QString>

// Files written on a thread of their own, one after another in the order asked, so that the pet's
// frames never wait for the disk (an atomic write ends with an fsync, which a busy disk can make
// last a tenth of a second). While a write of a file waits its turn, a newer one for the same file
// takes its place: only the newest bytes are written. Reading a file through FileUtil waits for
// its queued write first, so a reader always sees the newest bytes; the queue is emptied before the
// program ends.
namespace BackgroundWriter {

// Queues `job`, which writes `path` (and may touch the files beside it, e.g. a backup).
void write(const QString& path, std::function<void()> job);
// Returns once no write of `path` is queued or running.
void waitFor(const QString& path);
// Returns once every write queued so far is done.
void drain();

}  // namespace BackgroundWriter
