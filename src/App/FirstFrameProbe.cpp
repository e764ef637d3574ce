#include "App/FirstFrameProbe.h"

#include <ctime>

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include "Platform/Log.h"
#include "UI/PetView/PetView.h"

TARBIK_DEFINE_LOG(lcFirstFrameProbe, "FirstFrameProbe")

FirstFrameProbe::FirstFrameProbe(QWidget* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
    // The pet view puts its frames on the screen itself, without a paint event, where it can.
    if (auto* pet = qobject_cast<PetView*>(view))
        connect(pet, &PetView::firstFrameUploaded, this, [this] { frameShown(); });
}

double FirstFrameProbe::millisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces: the fields we want come after its closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the whole line (start time, clock ticks after boot) is the 20th after the name.
    if (fields.size() < 20) return -1;
    bool ok = false;
    const double startTicks = fields.at(19).toDouble(&ok);
    if (!ok) return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

bool FirstFrameProbe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Paint) frameShown();
    return QObject::eventFilter(watched, event);
}

void FirstFrameProbe::frameShown() {
    if (done_) return;
    done_ = true;
    view_->removeEventFilter(this);
    // After this event the frame is flushed to the display: measure once the loop is back.
    QTimer::singleShot(0, this, [this] {
        qCDebug(lcFirstFrameProbe).noquote()
            << QStringLiteral("FirstFrameProbe: primo fotogramma dopo %1 ms dall'avvio")
                   .arg(millisecondsSinceProcessStart(), 0, 'f', 0);
        deleteLater();
    });
}
