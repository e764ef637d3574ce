#pragma once

#include <openssl/evp.h>

// The few OpenSSL functions the update's Ed25519 signatures need, opened on first use.
#define TARBIK_LIBCRYPTO_FUNCTIONS(X)                                                            \
    X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_PKEY_free) X(EVP_PKEY_new_raw_public_key)           \
    X(EVP_PKEY_new_raw_private_key) X(EVP_DigestVerifyInit) X(EVP_DigestVerify) X(EVP_DigestSignInit) \
    X(EVP_DigestSign) X(EVP_PKEY_CTX_new_id) X(EVP_PKEY_keygen_init) X(EVP_PKEY_keygen)            \
    X(EVP_PKEY_CTX_free) X(EVP_PKEY_get_raw_private_key) X(EVP_PKEY_get_raw_public_key)

#include "Platform/SharedLibrary.h"

struct LibCrypto {
    TARBIK_LIBCRYPTO_FUNCTIONS(TARBIK_LIBRARY_MEMBER)
    static constexpr const char* soname = "libcrypto.so.3";
    // Nothing when the library is missing.
    static const LibCrypto* get();
};
