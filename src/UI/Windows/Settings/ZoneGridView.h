#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "UI/Windows/Settings/ZoneGridGeometry.h"

// A small picture of the screen cut in 6 × 6 cells: a click toggles one cell, the zone is the
// rectangle around the picked cells, and the owner may refuse a new zone (the click is undone).
class ZoneGridView : public QWidget {
    Q_OBJECT
public:
    ZoneGridView(const PetZone::CellSet& cells, const Rect& screen, QWidget* parent = nullptr);

    // Receives the filled zone; true when it was accepted.
    std::function<bool(const PetZone::CellSet&)> onChange;
    // Shows the text in place of the caption for 4.5 s; a long one wraps and the band under the
    // grid grows for it.
    void showWarning(const QString& text);

    const PetZone::CellSet& picked() const { return picked_; }
    const std::optional<QString>& warning() const { return warning_; }
    const ZoneGridGeometry& geometry() const { return geometry_; }
    // A click at a point of the view in its own y-up coordinates (the mouse handler and tests).
    void clickAt(const Point& p);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRectF toQt(const Rect& r) const;
    QString captionText() const;
    QFont captionFont() const;
    // Makes the caption band tall enough for every line of the text it now shows.
    void fitCaption();
    ZoneGridGeometry geometry_;
    PetZone::CellSet picked_;
    std::optional<QString> warning_;
};
