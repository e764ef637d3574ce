/*
 * Fills the libical function table through SharedLibrary, resolving every listed name.
 */
#include "Platform/LibIcal.h"

const LibIcal* LibIcal::get() {
    return SharedLibrary::table<LibIcal>([](void* handle, LibIcal& t, QString& why) {
        TARBIK_LIBICAL_FUNCTIONS(TARBIK_LIBRARY_RESOLVE)
        return true;
    });
}
