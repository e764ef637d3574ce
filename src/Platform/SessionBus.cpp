#include "Platform/SessionBus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace SessionBus {

void preventAutolaunch() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString socket = runtime + QStringLiteral("/bus");
        if (QFileInfo(socket).exists()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).toLocal8Bit());
            return;
        }
    }
    // An address that connects nowhere: every connection fails at once instead of autolaunching.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarbik-no-session-bus");
}

}  // namespace SessionBus
