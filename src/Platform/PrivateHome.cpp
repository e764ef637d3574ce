#include "Platform/PrivateHome.h"

#include <QDir>
#include <QThreadPool>

#include "Platform/BackgroundWriter.h"
#include "Platform/Defaults.h"

PrivateHome::PrivateHome() : dir_(QDir::tempPath() + QStringLiteral("/tarbik-selftest-XXXXXX")) {
    if (!dir_.isValid()) return;
    const QString root = dir_.path();
    const std::pair<const char*, QString> folders[] = {
        {"HOME", root},
        {"XDG_DATA_HOME", root + QStringLiteral("/data")},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/config")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/cache")},
        {"XDG_STATE_HOME", root + QStringLiteral("/state")},
    };
    for (const auto& [name, value] : folders) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        qputenv(name, value.toLocal8Bit());
    }
    defaults_ = std::make_unique<Defaults>(root + QStringLiteral("/config/Tarbik/defaults.json"));
    Defaults::setShared(defaults_.get());
}

PrivateHome::~PrivateHome() {
    // Work the run started in the background (a world refreshing a store's record) writes into this
    // home: it ends, and its writes land, before the folder goes, or it would make the folder again.
    QThreadPool::globalInstance()->waitForDone();
    BackgroundWriter::drain();
    if (defaults_) Defaults::setShared(nullptr);
    defaults_.reset();
    for (const auto& [name, value] : saved_) {
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
}
