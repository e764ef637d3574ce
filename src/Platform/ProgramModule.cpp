#include "Platform/ProgramModule.h"

#include <map>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcProgramModule, "ProgramModule")

namespace ProgramModule {

QString folder() {
    const QString override = qEnvironmentVariable("TARBIK_MODULE_DIR");
    if (!override.isEmpty()) return override;
    return QCoreApplication::applicationDirPath();
}

QString path(const QString& name) { return QDir(folder()).absoluteFilePath(name + QStringLiteral(".so")); }

void* resolve(const QString& name, const char* symbol, QString* error) {
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    std::lock_guard guard(mutex);
    const QString file = path(name);
    auto& lib = loaded[file];
    if (!lib) {
        lib = std::make_unique<QLibrary>(file);
        if (!lib->load()) {
            const QString why = lib->errorString();
            qCWarning(lcProgramModule).noquote() << "ProgramModule: cannot load" << name << "(" + why + ")";
            if (error) *error = why;
            lib.reset();  // tried again at the next use: the module may have been installed meanwhile
            return nullptr;
        }
    }
    void* f = reinterpret_cast<void*>(lib->resolve(symbol));
    if (!f && error) *error = QStringLiteral("missing ") + QLatin1String(symbol);
    return f;
}

}  // namespace ProgramModule
