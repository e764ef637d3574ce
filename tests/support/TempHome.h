#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include "Platform/BackgroundWriter.h"
#include "Platform/Defaults.h"
#include "Storage/SerialQueue.h"

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object, and gives
// the process-wide Defaults a private file there. Restores everything afterwards.
class TempHome {
public:
    TempHome() {
        saveEnv("HOME");
        saveEnv("XDG_DATA_HOME");
        saveEnv("XDG_CONFIG_HOME");
        saveEnv("XDG_CACHE_HOME");
        const QString root = dir_.path();
        qputenv("HOME", root.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit());
        defaults_ = std::make_unique<Defaults>(root + "/config/Tarbik/defaults.json");
        Defaults::setShared(defaults_.get());
    }
    ~TempHome() {
        // Nothing may still be on its way into the folder that is about to go.
        BackgroundWriter::drain();
        SerialQueue::drainAll();
        Defaults::setShared(nullptr);
        defaults_.reset();
        for (auto& [name, value] : saved_) {
            if (value) qputenv(name, *value);
            else qunsetenv(name);
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    Defaults& defaults() { return *defaults_; }

private:
    void saveEnv(const char* name) {
        if (qEnvironmentVariableIsSet(name)) saved_.emplace_back(name, qgetenv(name));
        else saved_.emplace_back(name, std::nullopt);
    }
    QTemporaryDir dir_;
    std::unique_ptr<Defaults> defaults_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};
