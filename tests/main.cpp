#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "UI/Text/EmojiText.h"

// One application object for every test; widget tests run on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session's runtime folder, Qt and the sound libraries would make their own in the
    // shared temporary folder and leave it there; the run gets one of its own that goes with it.
    // Likewise a home of the run's own beneath every test's TempHome: whatever runs between two
    // tests (a late reply, a store's last save) never reaches the real home or the shared folder.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tarbik-home-XXXXXX"));
    if (home.isValid()) {
        qputenv("HOME", home.path().toLocal8Bit());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) qunsetenv(name);
    }
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace(QDir::tempPath() + QStringLiteral("/tarbik-run-XXXXXX"));
        if (runtime->isValid()) {
            QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The fonts the program itself draws with.
    EmojiText::installFallback();
    return RUN_ALL_TESTS();
}
