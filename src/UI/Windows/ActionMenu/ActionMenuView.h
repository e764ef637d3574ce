#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QWidget>

class QPainter;

// The ring of round buttons that opens around the pet. Geometry is y-up inside the view (the first
// button straight above the centre, the others clockwise); painting flips once to Qt's y-down.
class ActionMenuView : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QString symbol;
        QColor color;
        std::function<void()> action;
    };

    enum class ButtonShape { circle, hexagon, roundedSquare, droplet, leaf, gear, flameCircle, sticker };
    enum class ButtonDecor {
        none, circuit, facets, star, rune, ruled, stitch, vein, burstRing, scales, embers, whiskers,
        visor, mushroomCap, ki, lightning, paw, web, scope, boxingLaces, led, sparkleMagic,
    };

    struct MenuTheme {
        QColor fill;
        QColor border;
        std::optional<QColor> glow;
        QColor icon;
        bool glossy = false;
        double borderWidth = 1.8;
        ButtonShape shape = ButtonShape::circle;
        ButtonDecor decor = ButtonDecor::none;
        bool operator==(const MenuTheme&) const = default;
    };

    explicit ActionMenuView(QWidget* parent = nullptr);

    std::vector<Item> items;
    std::optional<int> hoverIdx;
    const double buttonRadius = 26;
    const double ringRadius = 138;
    std::optional<MenuTheme> theme;

    // Centre of button i among n, in the view's y-up points.
    QPointF buttonCenter(int i) const;
    // The first button whose circle of radius 26 holds the y-up point.
    std::optional<int> hitIndex(QPointF yUp) const;
    // The hover label's box for the hovered button, y-up; nothing without a valid hover.
    std::optional<QRectF> hoverLabelBox() const;
    // How many times the view asked to be redrawn (hover changes and refills).
    int redrawRequests() const { return redraws_; }
    void requestRedraw();

    // Pointer handling in y-up view points, shared by the mouse events and the tests.
    void pointerMoved(QPointF yUp);
    void pointerExited();
    void pointerPressed(QPointF yUp);
    // Closes the menu without running anything (a press with another button than the main one).
    void dismiss();

    // Draws the whole menu into a painter whose coordinates are already y-up view points.
    void drawMenu(QPainter& p) const;

    static std::optional<MenuTheme> themeForRegno(int regno);
    static std::optional<MenuTheme> themeForSkin(const QString& skin);
    static QPainterPath buttonPath(ButtonShape shape, QPointF c, double r);
    static void drawButtonDecor(ButtonDecor decor, QPointF c, double r, const QColor& k, QPainter& ctx);
    // Draws one button: body with its drop shadow, outline, gloss, decoration and icon.
    static void drawButton(QPainter& p, QPointF c, double r, const std::optional<MenuTheme>& theme,
                           const QColor& fill, const QString& symbol, bool hovered, double glowBlur);
    // The icon's text stand-in for a symbol name and whether it is a colour emoji (not tinted).
    static std::pair<QString, bool> symbolGlyph(const QString& symbol);
    static std::optional<QByteArray> renderThemesPreviewPNG();

signals:
    // Any press inside the view: the window orders itself out.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QPointF toYUp(QPointF qt) const { return {qt.x(), height() - qt.y()}; }
    int redraws_ = 0;
};
