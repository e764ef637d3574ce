/*
 * Subtracts and adds overlay origins on known coordinates and prints whether the results match.
 * run() passes each mapped point or rectangle to one Checks object, which compares it, prints a
 * line and counts the misses. That count then chooses both the verdict line and the exit status.
 */
#include "UI/PetView/OverlayCoordinateSpaceSelfTest.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "UI/PetView/OverlayCoordinateSpace.h"

namespace OverlayCoordinateSpaceSelfTest {

QString formatNumber(double v) {
    if (v == 0) v = 0;  // no "-0.0"
    char buf[64];
    // Without a precision this gives the shortest digits that read back as the same double,
    // whatever the locale. It writes no terminating zero, so the string is built up to res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // 960 comes out as "960" and becomes "960.0"; "-77.25" and exponent forms such as "1e+30" stay
    // as they are.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return QString::fromStdString(s);
}

namespace {

constexpr double kTolerance = 0.01;

QString pointText(Point p) {
    return QStringLiteral("(%1,%2)").arg(formatNumber(p.x), formatNumber(p.y));
}
QString spacedPointText(Point p) {
    return QStringLiteral("(%1, %2)").arg(formatNumber(p.x), formatNumber(p.y));
}
QString rectText(const Rect& r) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(formatNumber(r.minX()), formatNumber(r.minY()), formatNumber(r.width()),
             formatNumber(r.height()));
}

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

class Checks {
public:
    void point(const QString& label, Point got, Point want) {
        // Each axis is judged on its own, and the test asks for closeness, so a NaN coordinate
        // compares false and counts as a failure.
        if (std::abs(got.x - want.x) <= kTolerance && std::abs(got.y - want.y) <= kTolerance) {
            say(QStringLiteral("  OK   ") + label + QStringLiteral(": ") + pointText(got));
        } else {
            ++failures_;
            say(QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + pointText(got) +
                QStringLiteral(", want ") + pointText(want));
        }
    }
    void rect(const QString& label, const Rect& got, const Rect& want) {
        // Width and height are compared as well as the corner, so a mapping that moved the corner
        // rightly but changed the size fails.
        const bool ok = std::abs(got.minX() - want.minX()) <= kTolerance &&
                        std::abs(got.minY() - want.minY()) <= kTolerance &&
                        std::abs(got.width() - want.width()) <= kTolerance &&
                        std::abs(got.height() - want.height()) <= kTolerance;
        if (ok) {
            say(QStringLiteral("  OK   ") + label + QStringLiteral(": ") + rectText(got));
        } else {
            ++failures_;
            say(QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + rectText(got) +
                QStringLiteral(", want ") + rectText(want));
        }
    }
    int failures() const { return failures_; }

private:
    int failures_ = 0;
};

}  // namespace

int run() {
    using namespace OverlayCoordinateSpace;
    say(QStringLiteral("--- OverlayCoordinateSpace self-test ---"));
    Checks c;

    const Point zero{0, 0}, negative{-51, -900}, positive{1920, 300};
    struct Case {
        Point origin;
        const char* label;
        Point global;
        Point local;
    };
    // The local points are written out by hand, which pins the direction of the shift: with origin
    // (-51, -900), global (700, -450) gives 700 + 51 = 751 and -450 + 900 = 450.
    const Case cases[] = {
        {zero, "origine zero: pet al centro resta invariato", {960, 540}, {960, 540}},
        {negative, "origine negativa reale: pet a centro-schermo → dentro i bounds locali",
         {700, -450}, {751, 450}},
        {negative, "origine negativa reale: angolo in basso a sx dello schermo → locale (0,0)",
         {-51, -900}, {0, 0}},
        {negative, "origine negativa reale: angolo in alto a dx (1389,0) → locale (1440,900)",
         {1389, 0}, {1440, 900}},
        {positive, "origine positiva strana: angolo in basso a sx → locale (0,0)", {1920, 300},
         {0, 0}},
        {positive, "origine positiva strana: punto interno mappato correttamente", {2200, 500},
         {280, 200}},
    };
    for (const auto& k : cases) c.point(QString::fromUtf8(k.label), toLocal(k.global, k.origin), k.local);

    const Point probe{123.5, -77.25};
    // A round trip shows only that the two mappings undo each other; the same sign error in both
    // would cancel out here.
    for (Point origin : {zero, negative, positive}) {
        c.point(QStringLiteral("round-trip globale↔locale (origin ") + spacedPointText(origin) +
                    QStringLiteral(")"),
                toGlobal(toLocal(probe, origin), origin), probe);
    }

    // Only the corner moves: 650 + 51 = 701 and -500 + 900 = 400, while the size stays 120 by 120.
    c.rect(QStringLiteral("dirty-rect globale→locale: stessa size, origine traslata"),
           toLocal(Rect{650, -500, 120, 120}, negative), Rect{701, 400, 120, 120});

    if (c.failures() == 0) {
        say(QStringLiteral("--- Esito: TUTTO OK ---"));
    } else {
        say(QStringLiteral("--- Esito: %1 FALLIMENTI ---").arg(c.failures()));
    }
    std::fflush(stdout);
    // The count itself is not returned: Unix keeps only the low eight bits of an exit status, so
    // 256 failures would read as success.
    return c.failures() == 0 ? 0 : 1;
}

}  // namespace OverlayCoordinateSpaceSelfTest
