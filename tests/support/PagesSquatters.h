#pragma once

#include <optional>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Silent connections of the same user to the pages socket. For the life of the object the runtime
// folder is a private one of its own, watched by a process that, as soon as a pages socket appears
// there, connects to it `count` times, never says a word, and then leaves a file "squatting" beside
// the socket.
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

    // Every connection is made and still open.
    bool inPlace() const { return QFile::exists(dir_.filePath(QStringLiteral("squatting"))); }

private:
    static constexpr const char* kScript = R"PY(
import glob, os, socket, sys, time
count, folder = int(sys.argv[1]), sys.argv[2]
found = []
while not found:
    found = glob.glob(os.path.join(folder, "tarbik-pages-*"))
    time.sleep(0.002)
held = []
for _ in range(count):
    s = socket.socket(socket.AF_UNIX)
    s.connect(found[0])
    held.append(s)
open(os.path.join(folder, "squatting"), "w").close()
time.sleep(120)
)PY";
    QTemporaryDir dir_;
    std::optional<QByteArray> saved_;
    QProcess process_;
};
