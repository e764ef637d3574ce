#include "Model/JsonAdapters.h"
#include "Model/JsonParse.h"

#include <QRegularExpression>

// Dates that an offset moves outside the years 1–9999 are clamped to that range on reading and on
// writing, so every written date reads back.
namespace JsonDate {

namespace {
// The years a four-digit date can hold; an offset or a later addition must not leave them, or the
// date would be written as "10000-…" and refused when read back.
const QDateTime& earliest() {
    static const QDateTime d(QDate(1, 1, 1), QTime(0, 0, 0), Qt::UTC);
    return d;
}
const QDateTime& latest() {
    static const QDateTime d(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    return d;
}
QDateTime clamped(const QDateTime& utc) {
    if (utc < earliest()) return earliest();
    if (utc > latest()) return latest();
    return utc;
}
}  // namespace

QString format(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QDateTime utc = clamped(dt.toUTC());
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> parse(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    int offset = 0;
    if (m.captured(7).isEmpty()) {
        offset = (m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60) *
                 (m.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    QDateTime dt(date, time, Qt::UTC);
    return clamped(dt.addSecs(-offset));
}

}  // namespace JsonDate

namespace Json {

namespace {

// Arrays and objects nested deeper than this make a document unreadable: copying, comparing or
// writing one recurses once per level, and no file of ours comes near this.
constexpr int kMaxDepth = 256;

// Refused when arrays and objects nest deeper than `depthLimit` anywhere in the bytes, or when they
// hold more than `valueLimit` values and keys (counted by their separators, so a number or a string
// of any length counts once).
ParseRefusal shapeRefusal(const QByteArray& bytes, int depthLimit, qsizetype valueLimit) {
    // Brackets inside strings do not count; escapes are skipped so "\"" does not end a string.
    int depth = 0;
    qsizetype values = 0;
    bool inString = false;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') ++p;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > depthLimit) return ParseRefusal::tooDeep;
            [[fallthrough]];
        case ',':
        case ':':
            if (valueLimit >= 0 && ++values > valueLimit) return ParseRefusal::tooManyValues;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return ParseRefusal::none;
}

}  // namespace

std::optional<nlohmann::json> parse(const QByteArray& bytes, qsizetype maxValues, ParseRefusal* refusal) {
    ParseRefusal why = shapeRefusal(bytes, kMaxDepth, maxValues);
    std::optional<nlohmann::json> out;
    if (why == ParseRefusal::none) {
        auto j = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                       /*allow_exceptions=*/false);
        if (j.is_discarded()) why = ParseRefusal::malformed;
        else out = std::move(j);
    }
    if (refusal) *refusal = why;
    return out;
}

nlohmann::json parseOrDiscarded(const QByteArray& bytes) {
    if (auto j = parse(bytes)) return std::move(*j);
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

QByteArray compact(const nlohmann::json& j) {
    return QByteArray::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QByteArray pretty(const nlohmann::json& j) {
    return QByteArray::fromStdString(j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace Json
