#pragma once

#include <optional>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Silent connections of the same user to the pages socket. For the life of the object the runtime
// folder is a private one of its own, watched by a process that, as soon as a pages socket appears
// there, connects to it `count` times, leaves a file "squatting" beside the socket, and from then on
// takes again at once every connection that is closed on it. It never says a word.
class PagesSquatters {
public:
    explicit PagesSquatters(int count) {
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        process_.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript),
                                                   QString::number(count), dir_.path()});
        process_.waitForStarted();
    }
    ~PagesSquatters() {
        process_.kill();
        process_.waitForFinished(5000);
        if (saved_) qputenv("XDG_RUNTIME_DIR", *saved_);
        else qunsetenv("XDG_RUNTIME_DIR");
    }
    PagesSquatters(const PagesSquatters&) = delete;
    PagesSquatters& operator=(const PagesSquatters&) = delete;

    // The first `count` connections were made.
    bool inPlace() const { return QFile::exists(dir_.filePath(QStringLiteral("squatting"))); }

private:
    static constexpr const char* kScript = R"PY(
import glob, os, select, socket, sys, time
count, folder = int(sys.argv[1]), sys.argv[2]
found = []
while not found:
    found = glob.glob(os.path.join(folder, "tarbik-pages-*"))
    time.sleep(0.002)
def seat():
    try:
        s = socket.socket(socket.AF_UNIX)
        s.connect(found[0])
        return s
    except OSError:
        return None
held = [s for s in (seat() for _ in range(count)) if s]
open(os.path.join(folder, "squatting"), "w").close()
# A seat taken away is taken again at once, for as long as the socket is there.
while True:
    ready = select.select(held, [], [], 0.5)[0] if held else []
    for s in ready:
        try:
            gone = not s.recv(1)
        except OSError:
            gone = True
        if gone:
            held.remove(s)
            s.close()
    while len(held) < count:
        s = seat()
        if not s:
            time.sleep(0.05)
            break
        held.append(s)
)PY";
    QTemporaryDir dir_;
    std::optional<QByteArray> saved_;
    QProcess process_;
};
