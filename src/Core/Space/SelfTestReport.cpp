/*
 * Prints check results and counts the failures, and turns doubles into text for the self-tests.
 * The count rises only in fail, which check also goes through, so an exit status can rest on it.
 */
#include "Core/Space/SelfTestReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void SelfTestReport::line(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool SelfTestReport::check(const QString& name, const QString& got, const QString& want) {
    if (got == want) {
        pass(name + QStringLiteral(": ") + got);
        return true;
    }
    fail(name + QStringLiteral(": got ") + got + QStringLiteral(", want ") + want);
    return false;
}

void SelfTestReport::pass(const QString& text) { line(QStringLiteral("  OK   ") + text); }

void SelfTestReport::fail(const QString& text) {
    ++failures_;
    line(QStringLiteral("  FAIL ") + text);
}

QString SelfTestReport::roundedText(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("nan") : (v > 0 ? "inf" : "-inf");
    return QString::number(static_cast<long long>(std::round(v)));
}

QString SelfTestReport::shortestText(double v) {
    // NaN has to be sorted out before the sign test, since v > 0 is false for it and would give
    // "-inf".
    if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("nan") : (v > 0 ? "inf" : "-inf");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    // 34 comes out of to_chars as "34" and becomes "34.0"; a text with an exponent is left alone.
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}
