#include "Model/JsonAdapters.h"

#include <QRegularExpression>

namespace JsonDate {

QString format(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QDateTime utc = dt.toUTC();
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
    return dt.addSecs(-offset);
}

}  // namespace JsonDate

namespace Json {

std::optional<nlohmann::json> parse(const QByteArray& bytes) {
    auto j = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                   /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

QByteArray compact(const nlohmann::json& j) {
    return QByteArray::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QByteArray pretty(const nlohmann::json& j) {
    return QByteArray::fromStdString(j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace Json
