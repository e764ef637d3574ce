/*
 * Tells which copy is running by reading the version.json beside its bin folder and turning the
 * recorded values into a version, build, channel and display text. The record is read again on
 * each request, nothing is cached, and missing or malformed data falls back to defaults instead of
 * failing.
 */
#include "Services/Update/AppVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "Services/Utilities/RegularFile.h"

namespace AppVersion {
namespace {
QJsonObject versionRecord() {
    const auto root = installRoot();
    if (!root) return {};
    // A user's installation lives in the home folder, where a pipe can take the record's name.
    const auto bytes = RegularFile::head(*root + QStringLiteral("/version.json"), 64 * 1024).bytes;
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}
}  // namespace

std::optional<QString> installRoot() {
    // The executable's folder is only known once the application object exists; before that the
    // copy reads as one without a record.
    if (!QCoreApplication::instance()) return std::nullopt;
    const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    if (QFileInfo(root + QStringLiteral("/version.json")).isFile()) return root;
    return std::nullopt;
}

std::optional<QString> shortVersion() {
    const QJsonValue v = versionRecord().value(QStringLiteral("version"));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

qint64 build() { return build(versionRecord().value(QStringLiteral("build"))); }
QString channel() { return channel(versionRecord().value(QStringLiteral("channel"))); }
QString identifier() { return versionRecord().value(QStringLiteral("identifier")).toString(); }

qint64 build(const QJsonValue& value) {
    if (!value.isString()) return 0;
    // The pattern is stricter than toLongLong, which would accept spaces around the digits. The
    // record must hold a text: "42" gives 42, the JSON number 42 gives 0, unlike in the update
    // manifest. Digits too large for 64 bits also give 0.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch()) return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

QString channel(const QJsonValue& value) {
    if (value.isString() && value.toString().trimmed().toLower() == QLatin1String("beta")) return QStringLiteral("beta");
    return QStringLiteral("stable");
}

// Version 1.2.0 with build 42 reads "1.2.0 beta (build 42)" on beta and "1.2.0 (build 42)"
// otherwise. A version without a positive build still shows "dev".
QString display(const std::optional<QString>& shortVersion, qint64 build, const QString& channel) {
    if (!shortVersion || build < 1) return QStringLiteral("dev");
    if (channel == QLatin1String("beta")) return *shortVersion + QStringLiteral(" beta (build %1)").arg(build);
    return *shortVersion + QStringLiteral(" (build %1)").arg(build);
}

QString display() { return display(shortVersion(), build(), channel()); }

}  // namespace AppVersion
