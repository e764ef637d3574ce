#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// One pattern-and-template chat rule: the first rule whose pattern is found in the lower-cased
// message answers with one of its templates.
struct ChatbotRule {
    QString pattern;
    QStringList responses;
};

namespace ChatbotRules {

// The rules in match order; the order is part of the behaviour ("ciao ciao" is a greeting).
const QList<ChatbotRule>& defaults();

// The patterns of `defaults()`, compiled once (case-insensitive, Unicode classes); a pattern that
// does not compile is an invalid expression and is skipped by the caller.
const QList<QRegularExpression>& compiled();

}  // namespace ChatbotRules
