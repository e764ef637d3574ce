#pragma once

#include <optional>
#include <variant>

#include <QString>
#include <QStringList>

// Reads one chat sentence and tells whether it sets a standing style rule ("evita le risposte
// lunghe"), asks for the rule list, or drops a rule; pure, no model, no files.
namespace AvoidRuleParser {

struct Removal {
    enum class Kind { index, subject, soft };
    Kind kind = Kind::index;
    int number = 0;   // index: 1-based, as typed
    QString text;     // subject / soft
    bool operator==(const Removal&) const = default;
    static Removal byIndex(int n) { return {Kind::index, n, {}}; }
    static Removal bySubject(const QString& s) { return {Kind::subject, 0, s}; }
    static Removal softly(const QString& s) { return {Kind::soft, 0, s}; }
};

std::optional<QString> parseStyleRule(const QString& text);
QString correctingTypos(const QString& text);
bool withinOneEdit(const QString& a, const QString& b);
bool isListRequest(const QString& text);
std::optional<Removal> parseRemoval(const QString& text);
// 0-based position of the rule the subject means, or none.
std::optional<int> resolve(const QString& subject, const QStringList& rules);

}  // namespace AvoidRuleParser
