#pragma once

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

// Things named like recordings that are no files: a named pipe with no writer, a folder, a socket
// and a link to a device.
struct NonRegularFiles {
    QString fifo, folder, socket, device;

    explicit NonRegularFiles(const QString& dir, const QString& ext = QStringLiteral("wav"))
        : fifo(dir + "/coda." + ext), folder(dir + "/cartella." + ext), socket(dir + "/presa." + ext),
          device(dir + "/nulla." + ext) {
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QDir().mkpath(folder);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(socket);
        std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
        ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(s);
        QFile::link(QStringLiteral("/dev/null"), device);
    }
    QStringList all() const { return {fifo, folder, socket, device}; }
};
