#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

// Which copy of the program is running. A release is a self-contained install folder (bin/tarbik,
// share/tarbik, version.json); its version.json says the short version, the build number (the only
// value compared between copies, written as a text of digits) and the update channel. A copy
// without one (a build tree, a system package) has build 0 and shows "dev".
namespace AppVersion {

// The folder of the running copy's version.json: the executable's folder's parent when it holds
// one; nothing otherwise.
std::optional<QString> installRoot();

std::optional<QString> shortVersion();
qint64 build();
QString channel();
QString identifier();

// --- Pure rules -------------------------------------------------------------------------------
// The build from the recorded value: a text of an optional sign and digits, else 0.
qint64 build(const QJsonValue& value);
// "beta" for a text that trims and lowers to beta, "stable" for everything else.
QString channel(const QJsonValue& value);
QString display(const std::optional<QString>& shortVersion, qint64 build, const QString& channel);
// The running copy's text.
QString display();

// The identifier every release carries.
inline const QString kIdentifier = QStringLiteral("it.gorvantile.tarbik");

}  // namespace AppVersion
