#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QStyle>

#include <vector>

// Whether the room a laid-out label's text asks for fits the room it was given: its height at its
// width for a wrapping label, its width otherwise.
inline ::testing::AssertionResult fitsItsRoom(QLabel* label) {
    const std::string what = label->text().toStdString();
    const QSize size = label->size();
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(size.width());
        if (needed > size.height())
            return ::testing::AssertionFailure() << "\"" << what << "\" needs " << needed << " px of height, has "
                                                 << size.height();
    } else if (label->sizeHint().width() > size.width()) {
        return ::testing::AssertionFailure() << "\"" << what << "\" needs " << label->sizeHint().width()
                                             << " px, has " << size.width();
    }
    return ::testing::AssertionSuccess();
}

// Whether a laid-out label shows its text whole: it fits its room, and drawn on its own nothing it
// draws touches the edge where a cut text would end (the right one for text set on the left, the
// left one for text set on the right, both for centred text).
inline ::testing::AssertionResult showsWholeText(QLabel* label) {
    if (auto fits = fitsItsRoom(label); !fits) return fits;
    const std::string what = label->text().toStdString();
    const QSize size = label->size();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    label->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    std::vector<int> edges;
    if (!(a & Qt::AlignLeft)) edges.push_back(0);
    if (!(a & Qt::AlignRight)) edges.push_back(size.width() - 1);
    for (int x : edges)
        for (int y = 0; y < size.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 60)
                return ::testing::AssertionFailure() << "\"" << what << "\" is drawn up to its edge at x " << x;
    return ::testing::AssertionSuccess();
}
