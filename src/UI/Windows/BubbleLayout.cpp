/*
 * Turns a text and a pet's position into the balloon's rectangle. compute() picks the screen from
 * the anchor point, takes the wrap width from that screen, measures the shortened text, then
 * centres the padded box over the pet and clamps it into the visible frame. Coordinates are y-up
 * throughout, so currentScreens() converts Qt's before anything else sees them. The font and the
 * last measurement live in statics without a lock, so calls must stay on the GUI thread. The
 * self-test at the end covers the clamping alone.
 */
#include "UI/Windows/BubbleLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>

#include "Core/Pet/Pet.h"
#include "Core/Skins/RenderDefaults.h"
#include "UI/Skins/SpriteSkin.h"

#include <cmath>
#include <cstdio>

namespace BubbleLayout {

namespace {
struct SizeCache {
    QString text;
    // No real request has this width, as widthBudget() never returns less than 80, so the first
    // call always measures.
    double budget = -1;
    Size size;
};
SizeCache g_sizeCache;
}  // namespace

const QFont& font() {
    // Built on the first call, so the application object must exist by then; a later change of the
    // system font is not picked up.
    static const QFont f = [] {
        QFont f = QGuiApplication::font();
        f.setPointSizeF(13);
        f.setWeight(QFont::Medium);
        return f;
    }();
    return f;
}

double widthBudget(double screenWidth) {
    // 1440 wide gives 648, so 340; 700 gives 315, so 295; 200 gives 90, and the 70 left is raised
    // to 80.
    const double a = 0.45 * screenWidth;
    if (a < 360) return std::max(a - 20, 80.0);
    return 340;
}

Point clampedOrigin(Point desired, Size box, const Rect& screen) {
    // The lower limit is applied last, which is why it wins for an oversized box: 1500 wide on a
    // 1440 screen has an upper limit of -64, and max(4, -64) gives 4. std::clamp would be
    // undefined with the limits crossed like this.
    const double x = std::max(screen.minX() + 4, std::min(desired.x, screen.maxX() - box.width - 4));
    const double y = std::max(screen.minY() + 4, std::min(desired.y, screen.maxY() - box.height - 4));
    return {x, y};
}

Rect hostScreenFrame(Point p, const std::vector<ScreenFrames>& screens) {
    if (screens.empty()) return Rect(0, 0, 1200, 800);
    for (const auto& s : screens) {
        const Rect& f = s.frame;
        // Closed on every edge, as a point on a screen's border belongs to it.
        if (p.x >= f.minX() && p.x <= f.maxX() && p.y >= f.minY() && p.y <= f.maxY()) return s.visible;
    }
    const ScreenFrames* best = nullptr;
    double bestD = 0;
    for (const auto& s : screens) {
        // Distance to the frame along one axis, 0 when p lies within its span: x = 1500 against a
        // frame ending at 1440 gives 60. Squared distances order the screens just as well without
        // a root.
        const double dx = std::max({0.0, s.frame.minX() - p.x, p.x - s.frame.maxX()});
        const double dy = std::max({0.0, s.frame.minY() - p.y, p.y - s.frame.maxY()});
        const double d = dx * dx + dy * dy;
        if (!best || d < bestD) {
            best = &s;
            bestD = d;
        }
    }
    return best->visible;
}

std::vector<ScreenFrames> currentScreens() {
    std::vector<ScreenFrames> out;
    const auto* primary = QGuiApplication::primaryScreen();
    if (!primary) return out;
    // The primary screen's height is used to flip all the screens, not each one's own, so that
    // they share one global space.
    const double h = primary->geometry().height();
    for (const auto* s : QGuiApplication::screens()) {
        const QRect g = s->geometry(), v = s->availableGeometry();
        out.push_back({Rect::fromTopLeft(g.x(), g.y(), g.width(), g.height(), h),
                       Rect::fromTopLeft(v.x(), v.y(), v.width(), v.height(), h)});
    }
    return out;
}

Rect hostScreenFrame(Point p) { return hostScreenFrame(p, currentScreens()); }

QString shownText(const QString& text) {
    if (text.size() <= kMaxShownChars) return text;
    // One place is kept for the "…", so the result stays within the limit.
    qsizetype cut = kMaxShownChars - 1;
    // A cut between the halves of a surrogate pair would leave a broken character, so the first
    // half goes too and the result is one unit shorter.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QStringLiteral("…");
}

Size measuredTextSize(const QString& text, double budget) {
    if (g_sizeCache.budget == budget && g_sizeCache.text == text) return g_sizeCache.size;
    const QFontMetricsF fm(font());
    const QRectF r = fm.boundingRect(QRectF(0, 0, budget, 4000), Qt::AlignHCenter | Qt::TextWordWrap, text);
    // Rounded up, since a box even a fraction too narrow could wrap the last word onto a line that
    // was not measured.
    const Size size(std::ceil(r.width()), std::ceil(r.height()));
    g_sizeCache = {text, budget, size};
    return size;
}

Box compute(const QString& text, const Anchor& anchor, const std::vector<ScreenFrames>& screens) {
    const Rect screen = hostScreenFrame(anchor.point, screens);
    const Size text_ = measuredTextSize(shownText(text), widthBudget(screen.width()));
    // On the ceiling the head hangs below the feet, so the higher of the two points is the feet
    // themselves. On the floor, feet at 100 and a head of 66 put the box's lower edge at 196 with
    // a gap of 30. On the ceiling the box starts out above the surface, and the clamp brings it
    // back into the screen.
    const double y0 = anchor.onCeiling ? anchor.point.y - anchor.headHeight : anchor.point.y + anchor.headHeight;
    const double top = std::max(anchor.point.y, y0);
    // Twice the margins of 11 and 10 that BubbleTextView puts around its text; change them
    // together or the text wraps differently from its measurement.
    const Size box(text_.width + 22, text_.height + 20);
    const Point desired(anchor.point.x - box.width / 2, top + anchor.gap);
    const Point o = clampedOrigin(desired, box, screen);
    return {o.x, o.y, box.width, box.height};
}

Anchor anchorFor(const Pet& pet) {
    Anchor a;
    a.point = {pet.x, pet.y};
    a.onCeiling = pet.orientation == Orientation::ceiling;
    const bool skinActive = Pet::skinIsActive();
    const double stageRadius = pet.stats.stageRadius();
    const double base = skinActive ? 52.8 : 1.6 * stageRadius;
    RenderDefaults::refreshIfStale();
    const auto name = RenderDefaults::skinActive();
    // Stays null when no skin is named or the cache returns none, and the fixed heights below then
    // apply.
    std::shared_ptr<SpriteSkin> skin;
    if (name && !name->isEmpty()) skin = SpriteSkin::cachedSkin(*name);
    if (skin) {
        a.headHeight = SpriteSkin::feelKnob(QStringLiteral("scale"), skin->name) * base * skin->tuning.scale;
        a.gap = skin->name == QLatin1String("zevevodo") ? 8 : 30;
    } else {
        // Both fallbacks are the base above times 1.25: 52.8 gives 66, and 1.6 radii give 2.
        a.headHeight = skinActive ? 66 : 2 * stageRadius;
        a.gap = 30;
    }
    return a;
}

Box compute(const QString& text, const Pet& pet) { return compute(text, anchorFor(pet), currentScreens()); }

}  // namespace BubbleLayout

namespace BubbleLayoutSelfTest {

int run() {
    struct Case {
        const char* name;
        Size box;
        Point desired;
        Point want;
    };
    // The limits follow from the 1440x900 screen below: for a 200x60 box, x ends at 1440 - 200 - 4
    // = 1236 and y at 900 - 60 - 4 = 836.
    const Case cases[] = {
        {"centro (nessun clamp)", {200, 60}, {620, 450}, {620, 450}},
        {"bordo destro → segue fino al margine", {200, 60}, {1330, 450}, {1236, 450}},
        {"bordo sinistro → segue fino al margine", {200, 60}, {-90, 450}, {4, 450}},
        {"angolo basso-destra (entrambi gli assi clampati)", {200, 60}, {1330, 1}, {1236, 4}},
        {"angolo alto-sinistra (Y non esce più dal bordo alto)", {200, 60}, {-90, 895}, {4, 836}},
        {"bolla larga (più dello schermo) → nessun crash, margine sx", {1500, 60}, {-30, 450}, {4, 450}},
        {"bolla stretta sul bordo sinistro", {60, 40}, {-26, 450}, {4, 450}},
    };
    const Rect screen(0, 0, 1440, 900);
    auto fmt = [](Point p) {
        return QStringLiteral("(%1,%2)").arg(qRound64(p.x)).arg(qRound64(p.y));
    };
    QTextStream out(stdout);
    out << "--- BubbleLayout.clampedOrigin self-test ---\n";
    int failures = 0;
    for (const auto& c : cases) {
        const Point got = BubbleLayout::clampedOrigin(c.desired, c.box, screen);
        const bool ok = std::abs(got.x - c.want.x) <= 0.01 && std::abs(got.y - c.want.y) <= 0.01;
        if (ok) {
            out << "  OK   " << QString::fromUtf8(c.name) << ": " << fmt(got) << "\n";
        } else {
            ++failures;
            out << "  FAIL " << QString::fromUtf8(c.name) << ": got " << fmt(got) << ", want " << fmt(c.want)
                << "\n";
        }
    }
    if (failures == 0) out << "--- Esito: TUTTO OK ---\n";
    else out << "--- Esito: " << failures << " FALLIMENTI ---\n";
    out.flush();
    return failures == 0 ? 0 : 1;
}

}  // namespace BubbleLayoutSelfTest
