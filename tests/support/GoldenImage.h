#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <QFont>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include "TestPaths.h"

// Reference pictures under tests/fixtures/, which a reviewer can open. A test renders afresh and
// compares with a small per-pixel tolerance; TARBIK_UPDATE_GOLDEN=1 writes (or rewrites) the
// reference. A missing reference fails: a check that passes against nothing checks nothing.
namespace GoldenImage {

inline QString fixturePath(const QString& name) {
    return QDir::cleanPath(QStringLiteral(TARBIK_TEST_DATA "/../fixtures/") + name + QStringLiteral(".png"));
}

// Pixels whose channels differ by more than `tolerance` (0–255) count as different; the images
// match when at most `maxDifferent` of all pixels differ.
inline ::testing::AssertionResult matches(const QImage& rendered, const QString& name, int tolerance = 40,
                                          double maxDifferent = 0.003) {
    const QString path = fixturePath(name);
    const QImage img = rendered.convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIntValue("TARBIK_UPDATE_GOLDEN") == 1) {
        std::fprintf(stderr, "GoldenImage: wrote the reference %s; review and commit it\n", qPrintable(path));
        QDir().mkpath(QFileInfo(path).path());
        if (!img.save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    if (!QFileInfo::exists(path)) {
        img.save(QDir::tempPath() + QStringLiteral("/") + name + QStringLiteral("-actual.png"));
        return ::testing::AssertionFailure() << "no reference " << path.toStdString()
                                             << " (TARBIK_UPDATE_GOLDEN=1 writes it; the new render is in "
                                             << QDir::tempPath().toStdString() << ")";
    }
    QImage ref(path);
    if (ref.isNull())
        return ::testing::AssertionFailure() << "no reference " << path.toStdString()
                                             << " (TARBIK_UPDATE_GOLDEN=1 writes it)";
    ref = ref.convertToFormat(QImage::Format_ARGB32);
    if (ref.size() != img.size())
        return ::testing::AssertionFailure() << "size differs from " << path.toStdString();
    qint64 different = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > tolerance || std::abs(qGreen(a[x]) - qGreen(b[x])) > tolerance ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > tolerance || std::abs(qAlpha(a[x]) - qAlpha(b[x])) > tolerance)
                ++different;
        }
    }
    const double fraction = double(different) / (double(img.width()) * img.height());
    if (fraction > maxDifferent) {
        img.save(QDir::tempPath() + QStringLiteral("/") + name + QStringLiteral("-actual.png"));
        return ::testing::AssertionFailure() << different << " pixels differ from " << path.toStdString()
                                             << "; the new render is in " << QDir::tempPath().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// A grid of labelled cells on a light background; each cell's drawing gets a painter in world
// coordinates (y up) with the origin at the cell's bottom-left corner.
class ContactSheet {
public:
    ContactSheet(int columns, int cellW, int cellH) : columns_(columns), w_(cellW), h_(cellH) {}
    void add(const QString& label, std::function<void(QPainter&)> draw) { cells_.push_back({label, std::move(draw)}); }

    QImage render() const {
        const int rows = (int(cells_.size()) + columns_ - 1) / columns_;
        const int labelH = 14;
        QImage sheet(columns_ * w_, rows * (h_ + labelH), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(236, 240, 244));
        QPainter p(&sheet);
        for (int i = 0; i < int(cells_.size()); ++i) {
            const int cx = (i % columns_) * w_, cy = (i / columns_) * (h_ + labelH);
            p.setPen(QColor(200, 205, 212));
            p.drawRect(cx, cy, w_ - 1, h_ + labelH - 1);
            p.setPen(QColor(60, 60, 60));
            QFont f = p.font();
            f.setPixelSize(10);
            p.setFont(f);
            p.drawText(QRect(cx + 3, cy + h_, w_ - 6, labelH), Qt::AlignLeft | Qt::AlignVCenter, cells_[i].label);
            p.save();
            p.setClipRect(cx, cy, w_, h_);
            p.translate(cx, cy + h_);
            p.scale(1, -1);
            cells_[i].draw(p);
            p.restore();
        }
        return sheet;
    }

private:
    struct Cell {
        QString label;
        std::function<void(QPainter&)> draw;
    };
    int columns_, w_, h_;
    std::vector<Cell> cells_;
};

}  // namespace GoldenImage
