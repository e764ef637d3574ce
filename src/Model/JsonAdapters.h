#pragma once

// nlohmann::json adapters for the Qt types the records use, so plain structs can be stored with
// their field names as keys.
//
// Dates are ISO 8601 internet date-times in UTC with whole seconds and a trailing Z
// ("2024-05-01T09:30:00Z"). Reading accepts that form and a numeric offset ("+02:00"), and rejects
// anything else (fractional seconds included): a record with a malformed date fails to decode as a
// whole, which the stores treat as an unreadable file.

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace JsonDate {
// "yyyy-MM-ddTHH:mm:ssZ" in UTC; fractions of a second are dropped.
QString format(const QDateTime& dt);
// Nothing when the text is not an internet date-time with whole seconds.
std::optional<QDateTime> parse(const QString& text);
}  // namespace JsonDate

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const json& j, QString& s) { s = QString::fromStdString(j.get<std::string>()); }
};

template <>
struct adl_serializer<QStringList> {
    static void to_json(json& j, const QStringList& l) {
        j = json::array();
        for (const auto& s : l) j.push_back(s.toStdString());
    }
    static void from_json(const json& j, QStringList& l) {
        if (!j.is_array()) throw json::type_error::create(302, "expected an array of strings", &j);
        l.clear();
        for (const auto& e : j) l << QString::fromStdString(e.get<std::string>());
    }
};

template <>
struct adl_serializer<QDateTime> {
    static void to_json(json& j, const QDateTime& d) { j = JsonDate::format(d).toStdString(); }
    static void from_json(const json& j, QDateTime& d) {
        auto parsed = JsonDate::parse(QString::fromStdString(j.get<std::string>()));
        if (!parsed) throw json::type_error::create(302, "malformed date", &j);
        d = *parsed;
    }
};

template <class T>
struct adl_serializer<std::optional<T>> {
    static void to_json(json& j, const std::optional<T>& o) {
        if (o) j = *o;
        else j = nullptr;
    }
    static void from_json(const json& j, std::optional<T>& o) {
        if (j.is_null()) o.reset();
        else o = j.get<T>();
    }
};

}  // namespace nlohmann

namespace Json {

// Reads `key` into `field` when it is present and not null; a value of the wrong type throws, so the
// record fails to decode as a whole. Absent keys keep the field's default.
template <class T>
void get(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) field = it->template get<T>();
}

// Like get(), but a value of the wrong type also keeps the default: for records that must decode
// leniently.
template <class T>
void getLenient(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        field = it->template get<T>();
    } catch (const nlohmann::json::exception&) {
    }
}

// Writes an optional only when it holds a value (absent keys rather than nulls).
template <class T>
void putOptional(nlohmann::json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
}

// Why parse() gave nothing.
enum class ParseRefusal { none, malformed, tooDeep, tooManyValues };

// Parses bytes; nothing on malformed JSON, and nothing unparsed when they hold more than
// `maxValues` values and keys (-1: any number), which a parsed document would make a node each.
// `refusal`, when given, says why there was nothing.
std::optional<nlohmann::json> parse(const QByteArray& bytes, qsizetype maxValues = -1,
                                    ParseRefusal* refusal = nullptr);

// Compact and pretty-printed encodings as UTF-8 bytes. Non-ASCII stays as it is.
QByteArray compact(const nlohmann::json& j);
QByteArray pretty(const nlohmann::json& j);

}  // namespace Json
