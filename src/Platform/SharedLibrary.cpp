#include "Platform/SharedLibrary.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QList>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcSharedLibrary, "SharedLibrary")

namespace SharedLibrary {

namespace {
// Read once: the check runs on every use of a library's table.
QList<QByteArray>& unavailableNames() {
    static QList<QByteArray> names = [] {
        QList<QByteArray> out;
        for (const QByteArray& name : qgetenv("TARBIK_UNAVAILABLE_LIBRARIES").split(','))
            if (!name.trimmed().isEmpty()) out << name.trimmed();
        return out;
    }();
    return names;
}
}  // namespace

bool markedUnavailable(const char* soname) {
    const QList<QByteArray>& names = unavailableNames();
    if (names.isEmpty()) return false;
    for (const QByteArray& name : names)
        if (name == soname) return true;
    return false;
}

void setUnavailableForTests(const QList<QByteArray>& sonames) { unavailableNames() = sonames; }

void* open(const char* soname, QString* error) {
    if (markedUnavailable(soname)) {
        if (error) *error = QStringLiteral("marked unavailable");
        return nullptr;
    }
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* why = ::dlerror();
        *error = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot be loaded");
    }
    return handle;
}

void* symbol(void* handle, const char* name) { return handle ? ::dlsym(handle, name) : nullptr; }

void logFailure(const char* soname, const QString& why) {
    qCWarning(lcSharedLibrary).noquote() << "SharedLibrary: cannot load" << soname << "(" + why + "); the features that need it are off.";
}

}  // namespace SharedLibrary
