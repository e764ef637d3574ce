#pragma once

#include <optional>
#include <utility>

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A condition line of a trigger: "* <get VAR> OP VALUE => REPLY".
struct RiveCondition {
    QString variable;
    QString op;  // "==", "!=", ">=", "<=", ">", "<"
    QString value;
    QString response;  // may be empty
};

// One compiled trigger: its text as written, the anchored case-insensitive pattern (absent when it
// failed to compile, and then the trigger never matches) and what it answers.
struct RiveTrigger {
    QString raw;
    std::optional<QRegularExpression> regex;
    QList<RiveCondition> conditions;
    QStringList responses;
    std::optional<QString> redirect;
    int specificity = 0;  // required words, arrays and groups
    int wildcards = 0;
};

// The compiled form of a set of rule scripts (the subset of the RiveScript format the pet speaks):
// per-topic trigger lists in matching order, arrays and word substitutions. Compiling never fails:
// lines it does not understand are skipped.
class RiveScript {
public:
    static inline const QString defaultTopic = QStringLiteral("random");

    static RiveScript compile(const QString& text);

    // The joined text of a folder's ".rive" files in natural name order ("2-a" before "10-b"),
    // separated by one empty line; nothing when the folder is missing or holds no readable script.
    static std::optional<QString> concatRiveFiles(const QString& folder);

    // Lower-cased, every character that is not a letter, mark or number turned into a space,
    // words substituted and joined by single spaces.
    QString normalize(const QString& message) const;

    // The pattern a trigger text compiles to with this script's arrays, without the anchors.
    QString compileTrigger(const QString& raw) const;

    const QList<RiveTrigger>& triggers(const QString& topic) const;
    int triggerCount() const;

    QHash<QString, QList<RiveTrigger>> topics;
    QHash<QString, QStringList> arrays;
    QList<std::pair<QString, QString>> subs;  // longest key first, file order among equal lengths

private:
    void parseDirective(const QString& line);
};
