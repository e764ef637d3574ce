#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "UI/Windows/ActionMenu/ActionMenuView.h"

namespace {

using Shape = ActionMenuView::ButtonShape;

std::unique_ptr<ActionMenuView> viewWith(int n, std::vector<int>* calls = nullptr) {
    auto v = std::make_unique<ActionMenuView>();
    v->resize(380, 380);
    for (int i = 0; i < n; ++i)
        v->items.push_back({QStringLiteral("voce %1").arg(i), QStringLiteral("heart.fill"),
                           QColor::fromRgbF(0.2f + 0.04f * i, 0.5f, 0.9f - 0.04f * i),
                           [calls, i] {
                               if (calls) calls->push_back(i);
                           }});
    return v;
}

double angleOf(const ActionMenuView& v, int i) {
    const QPointF d = v.buttonCenter(i) - QPointF(190, 190);
    return std::atan2(d.y(), d.x()) * 180 / M_PI;
}

}  // namespace

TEST(ActionMenuView, RingStartsAtTheTopAndRunsClockwise) {
    auto holder = viewWith(15);
    ActionMenuView& v = *holder;
    EXPECT_NEAR(v.buttonCenter(0).x(), 190, 1e-9);
    EXPECT_NEAR(v.buttonCenter(0).y(), 190 + 138, 1e-9);
    EXPECT_NEAR(angleOf(v, 1), 90 - 24, 1e-9);
    auto holder17 = viewWith(17);
    ActionMenuView& w = *holder17;
    EXPECT_NEAR(angleOf(w, 1), 90 - 360.0 / 17, 1e-9);
}

TEST(ActionMenuView, HitTestIsTheButtonCircleEvenWhileHovered) {
    std::vector<int> calls;
    auto holder = viewWith(15, &calls);
    ActionMenuView& v = *holder;
    const QPointF c = v.buttonCenter(3);
    EXPECT_EQ(v.hitIndex(c + QPointF(26, 0)), 3);
    v.pointerMoved(c);
    EXPECT_EQ(v.hoverIdx, 3);
    EXPECT_EQ(v.hitIndex(c + QPointF(27, 0)), std::nullopt);

    // Moving within one button does not redraw; to another button once; off all buttons once.
    const int before = v.redrawRequests();
    v.pointerMoved(c + QPointF(5, 5));
    EXPECT_EQ(v.redrawRequests(), before);
    v.pointerMoved(v.buttonCenter(4));
    EXPECT_EQ(v.redrawRequests(), before + 1);
    v.pointerMoved({190, 190});
    EXPECT_FALSE(v.hoverIdx);
    EXPECT_EQ(v.redrawRequests(), before + 2);
    v.pointerExited();
    EXPECT_EQ(v.redrawRequests(), before + 2);

    // A click on the empty centre only closes; a click on a button runs it once, then closes.
    int closes = 0;
    QObject::connect(&v, &ActionMenuView::closeRequested, [&] { ++closes; });
    v.pointerPressed({190, 190});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(closes, 1);
    v.pointerPressed(v.buttonCenter(7));
    EXPECT_EQ(calls, std::vector<int>{7});
    EXPECT_EQ(closes, 2);
}

TEST(ActionMenuView, ClosesBeforeTheActionAndOnARightClickButTakesNoKeys) {
    auto holder = viewWith(15);
    ActionMenuView& v = *holder;
    int closes = 0, closesSeenByAction = -1;
    QObject::connect(&v, &ActionMenuView::closeRequested, [&] { ++closes; });
    v.items[1].action = [&] { closesSeenByAction = closes; };  // e.g. the file dialog
    v.pointerPressed(v.buttonCenter(1));
    EXPECT_EQ(closesSeenByAction, 1);

    // Real events: keys, Esc among them, leave the menu open; a right-click on a button closes it
    // without running anything, a left click runs the button.
    closes = 0;
    std::vector<int> calls;
    auto other = viewWith(15, &calls);
    QObject::connect(other.get(), &ActionMenuView::closeRequested, [&] { ++closes; });
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(other.get(), &esc);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(other.get(), &letter);
    EXPECT_EQ(closes, 0);
    const QPointF onButton(other->buttonCenter(3).x(), 380 - other->buttonCenter(3).y());
    QMouseEvent right(QEvent::MouseButtonPress, onButton, onButton, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other.get(), &right);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(calls.empty());
    QMouseEvent left(QEvent::MouseButtonPress, onButton, onButton, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other.get(), &left);
    EXPECT_EQ(calls, std::vector<int>{3});
}

TEST(ActionMenuView, HoverLabelSitsOnTheRingSideAndStaysInside) {
    auto holder = viewWith(15);
    ActionMenuView& v = *holder;
    v.hoverIdx = 0;  // above the middle: the box hangs below
    auto box = v.hoverLabelBox();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->bottom(), v.buttonCenter(0).y() - 38.68, 1e-6);  // y-up: the box's top edge
    v.hoverIdx = 8;  // below the middle: the box stands above
    box = v.hoverLabelBox();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->top(), v.buttonCenter(8).y() + 38.68, 1e-6);  // its bottom edge
    v.items[4].label = QString(12, QLatin1Char('m'));  // a long label on the right edge
    v.hoverIdx = 4;
    EXPECT_NEAR(v.hoverLabelBox()->right(), 380 - 2, 1e-6);
    v.items[11].label = QString(12, QLatin1Char('m'));
    v.hoverIdx = 11;
    EXPECT_NEAR(v.hoverLabelBox()->left(), 2, 1e-6);
    v.hoverIdx = 15;  // a stale index draws no label
    EXPECT_FALSE(v.hoverLabelBox());
}

TEST(ActionMenuView, ThemeTables) {
    EXPECT_FALSE(ActionMenuView::themeForRegno(17));
    EXPECT_FALSE(ActionMenuView::themeForRegno(-1));
    ASSERT_TRUE(ActionMenuView::themeForRegno(6));
    EXPECT_EQ(ActionMenuView::themeForRegno(6)->shape, Shape::sticker);
    EXPECT_DOUBLE_EQ(ActionMenuView::themeForRegno(6)->borderWidth, 3.2);
    for (int i = 0; i <= 16; ++i) EXPECT_TRUE(ActionMenuView::themeForRegno(i)) << i;
    EXPECT_FALSE(ActionMenuView::themeForSkin(QStringLiteral("Goku")));
    EXPECT_EQ(ActionMenuView::themeForSkin(QStringLiteral("spiderman-arcade")), ActionMenuView::themeForSkin(QStringLiteral("spiderman")));
    EXPECT_EQ(ActionMenuView::themeForSkin(QStringLiteral("robot"))->shape, Shape::roundedSquare);
}

TEST(ActionMenuView, ButtonShapes) {
    const QPointF c(100, 100);
    const double r = 20;
    const QPainterPath gear = ActionMenuView::buttonPath(Shape::gear, c, r);
    EXPECT_EQ(gear.elementCount(), 19);  // 18 corners and the closing line
    EXPECT_NEAR(gear.elementAt(0).x, 100, 1e-9);
    EXPECT_NEAR(gear.elementAt(0).y, 80, 1e-9);
    const QPainterPath hex = ActionMenuView::buttonPath(Shape::hexagon, c, r);
    EXPECT_NEAR(hex.elementAt(1).x, 100, 1e-9);
    EXPECT_NEAR(hex.elementAt(1).y, 120, 1e-9);
    EXPECT_NEAR(ActionMenuView::buttonPath(Shape::droplet, c, r).boundingRect().bottom(), 124, 1e-6);
    // y-up: the flame's middle tongue peaks 0.64 r above the centre.
    EXPECT_NEAR(ActionMenuView::buttonPath(Shape::flameCircle, c, r).boundingRect().bottom(), 112.8, 0.05);
    EXPECT_NEAR(ActionMenuView::buttonPath(Shape::roundedSquare, c, r).boundingRect().width(), 34, 1e-6);
}

TEST(ActionMenuView, PlainMenuPaintsEachButtonInItsColour) {
    auto holder = viewWith(15);
    ActionMenuView& v = *holder;
    QImage img(380, 380, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.translate(0, 380);
        p.scale(1, -1);
        v.drawMenu(p);
    }
    for (int i = 0; i < 15; ++i) {
        // Below the icon and off the gloss: the body's own colour.
        const QPointF c = v.buttonCenter(i) + QPointF(0, -0.72 * 26);
        const QColor got = img.pixelColor(int(c.x()), int(380 - c.y()));
        const QColor want = v.items[size_t(i)].color;
        EXPECT_NEAR(got.red(), want.red(), 6) << i;
        EXPECT_NEAR(got.green(), want.green(), 6) << i;
        EXPECT_NEAR(got.blue(), want.blue(), 6) << i;
        EXPECT_EQ(got.alpha(), 255) << i;
    }
    EXPECT_EQ(img.pixelColor(190, 190).alpha(), 0);  // the ring's centre stays clear
}

TEST(ActionMenuView, PreviewSheetHasEveryThemeInItsCell) {
    const auto png = ActionMenuView::renderThemesPreviewPNG();
    ASSERT_TRUE(png);
    QImage img;
    ASSERT_TRUE(img.loadFromData(*png, "PNG"));
    ASSERT_EQ(img.width(), 1584);
    ASSERT_EQ(img.height(), 1672);
    const double H = 836;
    const auto px = [&](double x, double y) { return img.pixelColor(int(x * 2), int((H - y) * 2)); };
    const auto cellCenter = [&](int i) { return QPointF(66 + 132.0 * (i % 6), H - 44 - 132.0 * (i / 6) - 72); };
    EXPECT_NEAR(px(2, 2).red(), 128, 2);  // the grey background
    // Themes without gloss or decoration show their fill below the icon (blended over the grey).
    struct Case { int sample; int regno; };
    for (const Case k : {Case{4, 2}, Case{9, 7}, Case{10, 8}}) {
        const auto theme = ActionMenuView::themeForRegno(k.regno);
        const QPointF c = cellCenter(k.sample) + QPointF(0, -0.72 * 26);
        const QColor got = px(c.x(), c.y());
        const double a = theme->fill.alphaF();
        EXPECT_NEAR(got.redF(), theme->fill.redF() * a + 0.5 * (1 - a), 0.03) << k.sample;
        EXPECT_NEAR(got.greenF(), theme->fill.greenF() * a + 0.5 * (1 - a), 0.03) << k.sample;
        EXPECT_NEAR(got.blueF(), theme->fill.blueF() * a + 0.5 * (1 - a), 0.03) << k.sample;
    }
    // Sample 7, "5 🏺 Ancient", sits in the second row and second column.
    EXPECT_EQ(cellCenter(7), QPointF(198, H - 248));
    // The star icon is drawn in the theme's icon colour at the centre of a Cyber cell.
    bool cyanIcon = false;
    const QPointF c0 = cellCenter(0);
    for (int dx = -6; dx <= 6 && !cyanIcon; ++dx)
        for (int dy = -6; dy <= 6 && !cyanIcon; ++dy) {
            const QColor g = px(c0.x() + dx, c0.y() + dy);
            cyanIcon = g.blue() > 200 && g.green() > 180 && g.red() < 140;
        }
    EXPECT_TRUE(cyanIcon);
}

// "come stai?" and "torna su" have glyphs that the desktop's text fonts carry in black and white, not
// in colour: on the dark themes they must take the theme's icon colour, or they vanish into the fill.
TEST(ActionMenuView, TextFontIconsReadOnTheDarkThemes) {
    const auto luma = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    for (const int regno : {1, 12}) {  // Cyber, Drago
        const auto theme = ActionMenuView::themeForRegno(regno);
        ASSERT_TRUE(theme);
        for (const char* symbol : {"heart.fill", "arrow.up.circle.fill"}) {
            // The same button drawn with and without its icon: the pixels that differ are the icon's.
            const auto render = [&](const QString& s) {
                QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.translate(0, 80);
                p.scale(1, -1);
                ActionMenuView::drawButton(p, QPointF(40, 40), 26, theme, QColor(Qt::gray), s, false, 6);
                return img;
            };
            const QImage with = render(QLatin1String(symbol));
            const QImage without = render(QStringLiteral("no.such.symbol"));
            int icon = 0, readable = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 80; ++x) {
                    const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
                    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30)
                        continue;
                    ++icon;
                    if (std::abs(luma(a) - luma(b)) > 0.4) ++readable;
                }
            EXPECT_GT(icon, 20) << regno << " " << symbol;
            EXPECT_GT(readable, 15) << regno << " " << symbol << ": the icon does not stand out from the fill";
        }
    }
}
