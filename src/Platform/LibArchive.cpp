/*
 * Fills the libarchive function table through SharedLibrary, resolving every name in the header's
 * list.
 */
#include "Platform/LibArchive.h"

const LibArchive* LibArchive::get() {
    return SharedLibrary::table<LibArchive>([](void* handle, LibArchive& t, QString& why) {
        TARBIK_LIBARCHIVE_FUNCTIONS(TARBIK_LIBRARY_RESOLVE)
        return true;
    });
}
