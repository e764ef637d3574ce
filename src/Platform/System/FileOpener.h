#pragma once

#include <functional>

#include <QString>

class QObject;

// Opens a file with the desktop's default application (xdg-open) and tells whether it did. Qt's own
// opener answers yes as soon as xdg-open starts, even when xdg-open then finds no application.
// xdg-open's exit status says whether it opened the file; on a desktop it does not know, it runs the
// application itself and waits for it to quit, so an opener still running after `handOverSeconds`
// has found one (and is left running). `done` runs once, later, on `context`'s thread, and not at
// all once `context` is gone.
namespace FileOpener {

void open(const QString& path, QObject* context, std::function<void(bool opened)> done, double handOverSeconds = 3.0);

}  // namespace FileOpener
