/*
 * Fills the libcrypto function table through SharedLibrary, resolving every listed name.
 */
#include "Platform/LibCrypto.h"

const LibCrypto* LibCrypto::get() {
    return SharedLibrary::table<LibCrypto>([](void* handle, LibCrypto& t, QString& why) {
        TARBIK_LIBCRYPTO_FUNCTIONS(TARBIK_LIBRARY_RESOLVE)
        return true;
    });
}
