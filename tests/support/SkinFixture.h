#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Paths.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

// Builds skin packages on disk for tests and benchmarks: PNG frames per action, a manifest, stray
// files. Each generated frame is filled with a colour whose red channel is the frame's number, so a
// drawn or decoded frame tells which one it was.
class SkinFixture {
public:
    // Packages go under `root`; by default the user's skin folder of the current (temporary) home.
    explicit SkinFixture(QString root = Paths::appSupport() + QStringLiteral("/Tarbik/skins"))
        : root_(std::move(root)) {}

    QString root() const { return root_; }
    QString package(const QString& skin) const { return root_ + QLatin1Char('/') + skin; }

    static QImage frameImage(int number, QSize size = {32, 32}) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor(number % 256, 100, 200));
        return img;
    }

    // Writes frames <action>_00.png … of one action.
    void frames(const QString& skin, const QString& action, int count, QSize size = {32, 32}) const {
        for (int i = 0; i < count; ++i)
            image(skin, QStringLiteral("actions/%1/%1_%2.png").arg(action).arg(i, 2, 10, QLatin1Char('0')),
                  frameImage(i, size));
    }
    // Writes one image at a path inside the package.
    void image(const QString& skin, const QString& relPath, const QImage& img) const {
        const QString path = package(skin) + QLatin1Char('/') + relPath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        img.save(path, "PNG");
    }
    void file(const QString& skin, const QString& relPath, const QByteArray& bytes) const {
        const QString path = package(skin) + QLatin1Char('/') + relPath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    void manifest(const QString& skin, const QByteArray& json) const { file(skin, QStringLiteral("manifest.json"), json); }
    void actionsFolder(const QString& skin) const { QDir().mkpath(package(skin) + QStringLiteral("/actions")); }

private:
    QString root_;
};

// A private home, a private resources folder and a fresh render snapshot, for tests that load skins.
class SkinTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        hadResources_ = qEnvironmentVariableIsSet("TARBIK_RESOURCES");
        savedResources_ = qgetenv("TARBIK_RESOURCES");
        resources_ = home_.path() + "/resources";
        QDir().mkpath(resources_);
        qputenv("TARBIK_RESOURCES", resources_.toLocal8Bit());
        RenderDefaults::setClock(&clock_);
        RenderDefaults::invalidate();
        // The skin the tests share by name: an instance cached by an earlier test (from another
        // home) would shadow this test's files.
        SkinPackage::invalidateCache(QStringLiteral("s"));
    }
    void TearDown() override {
        RenderDefaults::invalidate();
        RenderDefaults::setClock(nullptr);
        if (hadResources_) qputenv("TARBIK_RESOURCES", savedResources_);
        else qunsetenv("TARBIK_RESOURCES");
    }
    TempHome home_;
    FakeClock clock_;
    QString resources_;
    SkinFixture user_;
    QByteArray savedResources_;
    bool hadResources_ = false;
};
