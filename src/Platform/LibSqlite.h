#pragma once

#include <sqlite3.h>

// The SQLite functions the semantic memory store needs, opened when the store first opens.
#define TARBIK_LIBSQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_blob) X(sqlite3_bind_double) X(sqlite3_bind_int) X(sqlite3_bind_int64) \
    X(sqlite3_bind_null) X(sqlite3_bind_text) X(sqlite3_busy_timeout) X(sqlite3_close) \
    X(sqlite3_close_v2) X(sqlite3_column_blob) X(sqlite3_column_bytes) X(sqlite3_column_double) \
    X(sqlite3_column_int) X(sqlite3_column_int64) X(sqlite3_column_text) X(sqlite3_column_type) \
    X(sqlite3_errmsg) X(sqlite3_exec) X(sqlite3_finalize) X(sqlite3_last_insert_rowid) \
    X(sqlite3_open_v2) X(sqlite3_prepare_v2) X(sqlite3_step)

#include "Platform/SharedLibrary.h"

struct LibSqlite {
    TARBIK_LIBSQLITE_FUNCTIONS(TARBIK_LIBRARY_MEMBER)
    static constexpr const char* soname = "libsqlite3.so.0";
    // Nothing when the library is missing.
    static const LibSqlite* get();
};
