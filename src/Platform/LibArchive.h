/*
 * Names the libarchive functions the program calls in one macro list, which is expanded twice:
 * with the member macro inside the struct, and with the resolve macro in get(). A function is
 * added by adding its name here, and the two expansions cannot drift apart. The library's own
 * headers supply the types and prototypes.
 */
#pragma once

#include <archive.h>
#include <archive_entry.h>

// The libarchive functions the skin packages and update releases need, opened on first use.
#define TARBIK_LIBARCHIVE_FUNCTIONS(X)                                                                       \
    X(archive_entry_filetype) X(archive_entry_free) X(archive_entry_hardlink) X(archive_entry_new)             \
    X(archive_entry_pathname) X(archive_entry_pathname_utf8) X(archive_entry_perm) X(archive_entry_set_filetype) \
    X(archive_entry_set_mtime) X(archive_entry_set_pathname) X(archive_entry_set_perm) X(archive_entry_set_size) \
    X(archive_entry_set_symlink) X(archive_entry_size) X(archive_entry_size_is_set) X(archive_entry_symlink_utf8) \
    X(archive_error_string) X(archive_read_data) X(archive_read_data_skip) X(archive_read_free)                 \
    X(archive_read_new) X(archive_read_next_header) X(archive_read_open_fd) X(archive_read_open_filename)     \
    X(archive_read_support_filter_bzip2) X(archive_read_support_filter_gzip) X(archive_read_support_filter_xz)  \
    X(archive_read_support_filter_zstd) X(archive_read_support_format_gnutar) X(archive_read_support_format_tar) \
    X(archive_read_support_format_zip_seekable) X(archive_write_add_filter_gzip) X(archive_write_close)        \
    X(archive_write_data) X(archive_write_free) X(archive_write_header) X(archive_write_new)                   \
    X(archive_write_open_filename) X(archive_write_set_format_pax_restricted) X(archive_write_set_format_zip)

#include "Platform/SharedLibrary.h"

// Callers go through the pointer from get() and must check it for null first. The soname carries
// the library's binary interface number, so it has to agree with the headers this is built
// against.
struct LibArchive {
    TARBIK_LIBARCHIVE_FUNCTIONS(TARBIK_LIBRARY_MEMBER)
    static constexpr const char* soname = "libarchive.so.13";
    // Nothing when the library is missing.
    static const LibArchive* get();
};
