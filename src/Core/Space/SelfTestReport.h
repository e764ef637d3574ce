#pragma once

#include <QString>

// The printing and counting shared by the command-line self-tests: one line per check, "  OK   "
// or "  FAIL ", written to standard output as it happens so a crash still shows how far it got.
class SelfTestReport {
public:
    static void line(const QString& text);

    // Passes when the two texts are equal; prints "name: got" or "name: got G, want W".
    bool check(const QString& name, const QString& got, const QString& want);
    void pass(const QString& text);
    void fail(const QString& text);

    int failures() const { return failures_; }

    static QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    // Rounded to the nearest whole number, halves away from zero.
    static QString roundedText(double v);
    // The shortest form that reads back as the same double, always with a fractional part.
    static QString shortestText(double v);

private:
    int failures_ = 0;
};
