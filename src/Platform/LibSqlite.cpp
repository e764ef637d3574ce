/*
 * Fills the SQLite function table through SharedLibrary, resolving every listed name.
 */
#include "Platform/LibSqlite.h"

const LibSqlite* LibSqlite::get() {
    return SharedLibrary::table<LibSqlite>([](void* handle, LibSqlite& t, QString& why) {
        TARBIK_LIBSQLITE_FUNCTIONS(TARBIK_LIBRARY_RESOLVE)
        return true;
    });
}
