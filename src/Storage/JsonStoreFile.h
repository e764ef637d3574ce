#pragma once

#include <optional>

#include <QString>
#include <nlohmann/json_fwd.hpp>

// The read side shared by the JSON stores of the data folder: a missing file gives nothing; a file
// that exists but cannot be read gives nothing, is logged and stays held (no save replaces it this
// run); a file that was read but does not decode is moved aside as "<name>.corrupt-<unix seconds>"
// (and logged) so that the next save cannot overwrite what the user had, or held when it cannot be
// moved. A file over its store's ceiling is not even read: it is set aside as
// "<name>.toolarge-<unix seconds>" the same way (see FileUtil::read), and so is one that holds more
// values than its store reads (it is not called corrupt: it may be a valid record, only too large).
namespace JsonStoreFile {

enum class Outcome { decoded, missing, unreadable, movedAside };

// Reads `path` when it is at most `maxBytes` long and hands the parsed JSON to `decode`, which throws
// a JSON exception when the content is not a valid record. `logPrefix` opens the log line, e.g.
// "MemoryStore.load". A file of more than `maxValues` JSON values (-1: any number) is set aside
// unparsed.
template <class T, class Decode>
std::optional<T> load(const QString& path, const char* logPrefix, qint64 maxBytes, Decode decode,
                      Outcome* outcome = nullptr, qsizetype maxValues = -1);

// Moves an undecodable file aside and writes "<prefix>: <name> corrotto → spostato in <new name>".
void quarantine(const QString& path, const char* logPrefix);
// Moves a file of more than `maxValues` values aside as too large to read, and says so in the log.
void setAsideOverfull(const QString& path, const char* logPrefix, qsizetype maxValues);

// Bytes of the file, nothing when missing or unreadable.
std::optional<QByteArray> readBytes(const QString& path);
// Parsed JSON, nothing when the bytes are not JSON or hold more than `maxValues` values (then
// `tooManyValues`, when given, is set).
std::optional<nlohmann::json> parse(const QByteArray& bytes, qsizetype maxValues = -1, bool* tooManyValues = nullptr);

}  // namespace JsonStoreFile

#include <nlohmann/json.hpp>

#include "Platform/FileUtil.h"

template <class T, class Decode>
std::optional<T> JsonStoreFile::load(const QString& path, const char* logPrefix, qint64 maxBytes, Decode decode,
                                     Outcome* outcome, qsizetype maxValues) {
    if (outcome) *outcome = Outcome::missing;
    auto read = FileUtil::readDetailed(path, maxBytes);
    if (!read.bytes) {
        if (outcome && !read.missing) *outcome = read.setAsideTo.isEmpty() ? Outcome::unreadable : Outcome::movedAside;
        return std::nullopt;
    }
    bool overfull = false;
    auto j = parse(*read.bytes, maxValues, &overfull);
    // A large record's bytes are not kept beside its parsed form while it is decoded.
    read.bytes.reset();
    if (j) {
        try {
            T value = decode(*j);
            if (outcome) *outcome = Outcome::decoded;
            return value;
        } catch (const nlohmann::json::exception&) {
        }
    }
    if (overfull) setAsideOverfull(path, logPrefix, maxValues);
    else quarantine(path, logPrefix);
    if (outcome) *outcome = Outcome::movedAside;
    return std::nullopt;
}
