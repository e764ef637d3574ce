#pragma once

#include <QByteArray>

// Which files other processes hold open, as far as /proc shows this user.
namespace OpenFiles {

// Whether a process other than this one has the file at `canonical` (a canonical path) open. The
// descriptors' links name the files they hold, and only links are read: a process's other files,
// perhaps on a network or FUSE file system that hangs, are never looked at. True when /proc cannot
// be read: nothing can be proved then.
bool openElsewhere(const QByteArray& canonical);

}  // namespace OpenFiles
