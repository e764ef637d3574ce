#pragma once

#include <optional>

#include <QString>

#include "Core/Space/SelfTestReport.h"
#include "Geometry/Point.h"

class IntentRegistry;

// The check lines shared by the chase and laser self-tests, on top of the common report: booleans,
// points rounded to whole points, the intent checks against a private table of the built-in
// intents, and the verdict line.
class PursuitSelfTestReport : public SelfTestReport {
public:
    PursuitSelfTestReport();
    ~PursuitSelfTestReport();

    void checkBool(const QString& label, bool got, bool want) { check(label, boolText(got), boolText(want)); }
    void checkPoint(const QString& label, Point got, Point want) { check(label, pointText(got), pointText(want)); }
    void checkIntent(const QString& text, const QString& want);
    void checkNotIntent(const QString& text, const QString& id);
    // Prints the verdict line; the process status it calls for (0 or 1).
    int verdict();

    static QString pointText(Point p);

private:
    std::optional<QString> matchedId(const QString& text);
    struct Intents;
    Intents* intents_ = nullptr;
};
