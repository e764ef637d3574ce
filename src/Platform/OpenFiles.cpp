/*
 * Walks the numbered folders of /proc and compares each descriptor's link text with the wanted
 * path, stopping at the first match.
 */
#include "Platform/OpenFiles.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace OpenFiles {

bool openElsewhere(const QByteArray& canonical) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return true;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    bool found = false;
    while (!found) {
        const dirent* pid = ::readdir(proc);
        if (!pid) break;
        const QByteArray name(pid->d_name);
        // Only all-digit names are processes; this process's own descriptors do not count.
        if (name.isEmpty() || name == self || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const QByteArray fdDir = "/proc/" + name + "/fd";
        DIR* fds = ::opendir(fdDir.constData());
        // A process that has ended, or whose descriptors this user may not list, is passed over.
        if (!fds) continue;
        char target[4096];
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            const ssize_t n = ::readlinkat(::dirfd(fds), fd->d_name, target, sizeof target);
            // readlinkat adds no closing zero, so the returned length bounds the comparison.
            if (n == canonical.size() && canonical == QByteArray::fromRawData(target, qsizetype(n))) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

}  // namespace OpenFiles
