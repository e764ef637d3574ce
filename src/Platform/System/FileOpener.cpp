/*
 * Starts xdg-open as a detached-session child and turns its fate into one yes or no for the asker.
 * Exit, failure to start and a timer compete to answer through a shared record, and the first one
 * wins. The answer handlers are tied to the asker's context, while draining and deleting the
 * process are tied to the process itself, so clean-up goes on after the asker is gone.
 */
#include "Platform/System/FileOpener.h"

#include <memory>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "Platform/Log.h"
#include "Platform/System/ProcessRunner.h"

TARBIK_DEFINE_LOG(lcFileOpener, "FileOpener")

namespace FileOpener {

void open(const QString& path, QObject* context, std::function<void(bool opened)> done, double handOverSeconds) {
    if (!context) return;
    // Shared by the handlers below, which keep it alive. After the timer has said yes, a later
    // exit with code 3 changes nothing and is not logged.
    struct Pending {
        std::function<void(bool)> done;
        bool answered = false;
        QByteArray reason;  // what xdg-open said, for the log
        void answer(bool opened) {
            if (answered) return;
            answered = true;
            done(opened);
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);

    const auto xdgOpen = ProcessRunner::findProgram(QStringLiteral("xdg-open"));
    if (!xdgOpen) {
        qCWarning(lcFileOpener).noquote() << QStringLiteral("FileOpener: no xdg-open on this system");
        // Deferred to the event loop, so the caller never gets its answer while still inside this
        // call.
        QTimer::singleShot(0, context, [pending] { pending->answer(false); });
        return;
    }
    // Owned by the application rather than the asker: once it has handed over it may be the editor
    // itself, which must outlive the window that asked for it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(*xdgOpen);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // A session of its own: the application it starts is not the pet's to end.
    process->setChildProcessModifier([] { ::setsid(); });
    // Reads everything even past the cap, so the process object's buffer doesn't grow. With 2000
    // bytes kept, a chunk of 100 adds 48.
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, pending] {
        const QByteArray chunk = process->readAllStandardError();
        if (pending->reason.size() < 2048) pending->reason += chunk.left(2048 - pending->reason.size());
    });
    QObject::connect(process, &QProcess::finished, context, [pending, path](int code, QProcess::ExitStatus status) {
        const bool opened = status == QProcess::NormalExit && code == 0;
        if (!opened && !pending->answered)
            qCWarning(lcFileOpener).noquote() << QStringLiteral("FileOpener: xdg-open could not open %1 (exit %2): %3")
                                                     .arg(path)
                                                     .arg(code)
                                                     .arg(QString::fromUtf8(pending->reason).trimmed());
        pending->answer(opened);
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that failed to start never emits finished, so it needs its own deletion here.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [pending](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) pending->answer(false);
    });
    // The process may have been deleted by now, hence the guarded pointer. The default 3.0 gives
    // 3000 ms.
    QTimer::singleShot(int(handOverSeconds * 1000), context, [pending, process = QPointer<QProcess>(process)] {
        if (process && process->state() == QProcess::Running) pending->answer(true);
    });
    process->start();
}

}  // namespace FileOpener
