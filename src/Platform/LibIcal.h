/*
 * Keeps the libical functions in one macro list that both declares the struct's members and drives
 * their resolution in get(), so a name added here reaches both places. The "_r" form of the string
 * function is the one listed: its result belongs to the caller, who must free it, instead of
 * living in libical's reused buffers.
 */
#pragma once

#include <libical/ical.h>

// The libical functions the calendar folder needs, opened when the calendar is first read.
#define TARBIK_LIBICAL_FUNCTIONS(X) \
    X(icalcomponent_add_component) X(icalcomponent_add_property) X(icalcomponent_as_ical_string_r) \
    X(icalcomponent_free) X(icalcomponent_get_dtend) X(icalcomponent_get_dtstart) \
    X(icalcomponent_get_first_component) X(icalcomponent_get_first_property) \
    X(icalcomponent_get_next_component) X(icalcomponent_get_next_property) \
    X(icalcomponent_get_recurrenceid) X(icalcomponent_get_status) X(icalcomponent_get_summary) \
    X(icalcomponent_get_uid) X(icalcomponent_isa) X(icalcomponent_new) X(icalcomponent_remove_component) \
    X(icalcomponent_set_description) X(icalcomponent_set_dtend) X(icalcomponent_set_dtstamp) \
    X(icalcomponent_set_dtstart) X(icalcomponent_set_location) X(icalcomponent_set_summary) \
    X(icalcomponent_set_uid) X(icalparameter_get_tzid) X(icalparser_parse_string) \
    X(icalproperty_get_exdate) X(icalproperty_get_first_parameter) X(icalproperty_get_rrule) \
    X(icalproperty_new_prodid) X(icalproperty_new_version) X(icalrecur_iterator_free) \
    X(icalrecur_iterator_new) X(icalrecur_iterator_next) X(icalrecur_iterator_set_start) \
    X(icaltime_as_timet) X(icaltime_as_timet_with_zone) X(icaltime_from_timet_with_zone) \
    X(icaltime_is_null_time) X(icaltime_is_utc) X(icaltime_is_valid_time) \
    X(icaltimezone_get_utc_timezone)

#include "Platform/SharedLibrary.h"

// get() may return null, so a caller tests the pointer before calling through it. The soname's
// number must match the interface the included header describes.
struct LibIcal {
    TARBIK_LIBICAL_FUNCTIONS(TARBIK_LIBRARY_MEMBER)
    static constexpr const char* soname = "libical.so.3";
    // Nothing when the library is missing.
    static const LibIcal* get();
};
