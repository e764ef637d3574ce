#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Libraries only a few features use (signature checks, archives, calendars, the memory database)
// are opened when one of those features is first used, not linked into the program: the pet does
// not carry them in memory all day. Each such library has a small table of the functions it is
// called through (LibCrypto, LibArchive, LibIcal, LibSqlite); the headers still come from the
// library's development package, but nothing refers to its symbols at link time.
namespace SharedLibrary {

// Opens a system library by its soname (RTLD_NOW | RTLD_LOCAL); it stays open until the program
// ends. Nothing, with the loader's reason in `error`, when it is missing or cannot be loaded.
// A soname listed in the environment variable TARBIK_UNAVAILABLE_LIBRARIES (comma-separated)
// counts as missing: tests try a machine without it that way.
void* open(const char* soname, QString* error);
bool markedUnavailable(const char* soname);
// Replaces the list read from the environment (unit tests only, before other threads use it).
void setUnavailableForTests(const QList<QByteArray>& sonames);
void* symbol(void* handle, const char* name);

template <class F>
bool resolve(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(symbol(handle, name));
    return out != nullptr;
}

void logFailure(const char* soname, const QString& why);

// The table of `Api` (one member per function, see TARBIK_LIBRARY_MEMBER), opened and resolved once;
// nothing when the library or one of its functions is missing (said once in the log).
template <class Api, class Resolver>
const Api* table(Resolver resolver) {
    if (markedUnavailable(Api::soname)) {
        static const bool said = (logFailure(Api::soname, QStringLiteral("marked unavailable")), true);
        (void)said;
        return nullptr;
    }
    static const Api* api = [&]() -> const Api* {
        QString why;
        void* handle = open(Api::soname, &why);
        if (!handle) {
            logFailure(Api::soname, why);
            return nullptr;
        }
        auto* t = new Api;
        if (!resolver(handle, *t, why)) {
            logFailure(Api::soname, why);
            delete t;
            return nullptr;
        }
        return t;
    }();
    return api;
}

}  // namespace SharedLibrary

// One function pointer per library function, named like the function and typed from its header.
#define TARBIK_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
// Resolves one member inside a resolver taking (void* handle, Api& t, QString& why).
#define TARBIK_LIBRARY_RESOLVE(name)                                                         \
    if (!SharedLibrary::resolve(handle, #name, t.name)) {                                      \
        why = QStringLiteral("missing function ") + QLatin1String(#name);                     \
        return false;                                                                          \
    }
