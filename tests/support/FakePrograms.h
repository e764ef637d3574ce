#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A folder of fake programs put first on PATH for the life of the object; PATH is restored after.
class FakePrograms {
public:
    FakePrograms() : oldPath_(qgetenv("PATH")) {
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + oldPath_);
    }
    ~FakePrograms() { qputenv("PATH", oldPath_); }
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    // Writes an executable shell script named `name` with `body` after the #! line.
    QString add(const QString& name, const QByteArray& body) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\n" + body);
            f.close();
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Hides a real program of that name: a script that always fails.
    void missing(const QString& name) { add(name, "exit 127\n"); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

// A PipeWire mixer: the volume lives in the file "volume" beside the script (0.00…1.00, with
// " [MUTED]" while muted).
inline void addFakeWpctl(FakePrograms& p, const QByteArray& start = "0.40") {
    const QByteArray state = p.file("volume").toLocal8Bit();
    QFile f(p.file("volume"));
    if (f.open(QIODevice::WriteOnly)) f.write(start);
    p.add("wpctl", "S='" + state + "'\n"
                   "case \"$1\" in\n"
                   "get-volume) printf 'Volume: %s\\n' \"$(cat \"$S\")\";;\n"
                   "set-volume) printf '%s' \"$3\" > \"$S\";;\n"
                   "set-mute) v=$(cut -d' ' -f1 \"$S\"); if [ \"$3\" = 1 ]; then printf '%s [MUTED]' \"$v\" > \"$S\"; "
                   "else printf '%s' \"$v\" > \"$S\"; fi;;\n"
                   "*) exit 1;;\n"
                   "esac\n");
}
