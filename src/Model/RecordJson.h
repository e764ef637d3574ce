#pragma once

// Typed reading of the records' JSON, stricter than nlohmann's own conversions: a number field
// accepts only a JSON number (never a boolean), an integer field only a number with no fractional
// part that fits its type, a string field only a string. Anything else throws, so the record fails
// to decode as a whole and its store treats the file as unreadable.

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"

namespace RecordJson {

using json = nlohmann::json;

[[noreturn]] inline void fail(const json& j, const char* what) {
    throw json::type_error::create(302, what, &j);
}

// Records with their own from_json (nested records) decode through it; the specialisations below
// cover the scalar and container types.
template <class T>
struct Reader {
    static T read(const json& j) {
        T t;
        from_json(j, t);
        return t;
    }
};

template <class T>
T read(const json& j) {
    return Reader<T>::read(j);
}

template <>
struct Reader<bool> {
    static bool read(const json& j) {
        if (!j.is_boolean()) fail(j, "expected a boolean");
        return j.get<bool>();
    }
};

template <>
struct Reader<double> {
    static double read(const json& j) {
        if (!j.is_number()) fail(j, "expected a number");
        return j.get<double>();
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Reader<T> {
    static T read(const json& j) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<unsigned long long>();
            if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                fail(j, "integer out of range");
            return static_cast<T>(v);
        }
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                v > static_cast<long long>(std::numeric_limits<T>::max()))
                fail(j, "integer out of range");
            return static_cast<T>(v);
        }
        if (j.is_number_float()) {
            // 30.0 is an integer written by a tool that knows only doubles; 30.5 is not.
            const double d = j.get<double>();
            if (!std::isfinite(d) || std::trunc(d) != d ||
                d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= static_cast<double>(std::numeric_limits<T>::max()))
                fail(j, "expected an integer");
            return static_cast<T>(d);
        }
        fail(j, "expected an integer");
    }
};

template <>
struct Reader<QString> {
    static QString read(const json& j) {
        if (!j.is_string()) fail(j, "expected a string");
        return QString::fromStdString(j.get<std::string>());
    }
};

template <>
struct Reader<QDateTime> {
    static QDateTime read(const json& j) {
        if (!j.is_string()) fail(j, "expected a date");
        const auto d = JsonDate::parse(QString::fromStdString(j.get<std::string>()));
        if (!d) fail(j, "malformed date");
        return *d;
    }
};

template <>
struct Reader<QStringList> {
    static QStringList read(const json& j) {
        if (!j.is_array()) fail(j, "expected an array");
        QStringList out;
        out.reserve(qsizetype(j.size()));
        for (const auto& e : j) out << Reader<QString>::read(e);
        return out;
    }
};

template <class T>
struct Reader<std::vector<T>> {
    static std::vector<T> read(const json& j) {
        if (!j.is_array()) fail(j, "expected an array");
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& e : j) out.push_back(Reader<T>::read(e));
        return out;
    }
};

template <class T>
struct Reader<std::set<T>> {
    static std::set<T> read(const json& j) {
        if (!j.is_array()) fail(j, "expected an array");
        std::set<T> out;
        for (const auto& e : j) out.insert(Reader<T>::read(e));
        return out;
    }
};

template <class T>
struct Reader<std::map<QString, T>> {
    static std::map<QString, T> read(const json& j) {
        if (!j.is_object()) fail(j, "expected an object");
        std::map<QString, T> out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.emplace(QString::fromStdString(it.key()), Reader<T>::read(it.value()));
        return out;
    }
};

template <class T>
struct Reader<std::optional<T>> {
    static std::optional<T> read(const json& j) {
        if (j.is_null()) return std::nullopt;
        return Reader<T>::read(j);
    }
};

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

inline void requireObject(const json& j) {
    if (!j.is_object()) fail(j, "expected an object");
}

// Tolerant: a missing key or null keeps the field as it is; a wrong type throws.
template <class T>
void keep(const json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    field = Reader<T>::read(*it);
}

// Strict: the key must be present and not null (an optional field may be missing or null).
template <class T>
void require(const json& j, const char* key, T& field) {
    auto it = j.find(key);
    if constexpr (isOptional<T>) {
        if (it == j.end() || it->is_null()) {
            field.reset();
            return;
        }
    } else {
        if (it == j.end()) fail(j, "missing key");
    }
    field = Reader<T>::read(*it);
}

// A date as stored. An invalid date has no ISO form and would make the whole file unreadable on the
// next load, so it is written as the Unix epoch instead.
inline json date(const QDateTime& d) {
    return d.isValid() ? json(d) : json("1970-01-01T00:00:00Z");
}

// Writes an optional only when it holds a value: absent keys, never nulls.
template <class T>
void putOptional(json& j, const char* key, const std::optional<T>& v) {
    if constexpr (std::is_same_v<T, QDateTime>) {
        if (v) j[key] = date(*v);
    } else {
        if (v) j[key] = *v;
    }
}

}  // namespace RecordJson
