/*
 * Turns a line of chat arithmetic into a written value or a reason why there is none. The text is
 * first normalised to plain operators and decimal points, then turned away early if it holds a
 * letter or lacks a digit or an operator. Simple powers are rewritten as pow(a, b) calls, which
 * the parser reads as one more kind of operand. The parser computes while it descends and leaves
 * two flags behind, and these are read before the value itself, because a division by zero or an
 * excessive nesting would otherwise pass for another outcome.
 */
#include "Services/Utilities/MathEvaluator.h"

#include <cmath>

#include <QRegularExpression>

namespace {

// Recursive descent over the normalised text; doubles throughout, so nothing wraps around.
class MathParser {
public:
    explicit MathParser(const QString& text) : s_(text) {}

    // The whole text must be used up: "2+3)" computes 5 but leaves ")" unread, so it gives
    // nothing.
    std::optional<double> parseAll() {
        auto v = expr();
        skipSpaces();
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }
    // A zero divisor sets this flag and parsing goes on, so a syntax error further along still
    // makes the text no arithmetic. Once set it stays: 1/(1/0) comes out as a finite 0 and is
    // still reported as a division by zero.
    bool dividedByZero = false;
    bool tooDeep = false;

private:
    // Every nesting (a parenthesis, a sign) costs a stack frame: a pasted wall of parentheses must
    // get an answer, not exhaust the stack.
    static constexpr int kMaxDepth = 256;
    // Counts one level for as long as it lives, so every early return gives the level back. A
    // parenthesis passes through both expr() and unary() and costs two levels, a sign costs one:
    // 127 nested parentheses around a number reach 2 + 2 * 127 = 256 and pass, 128 do not. tooDeep
    // is never reset, so the whole parse unwinds.
    struct Nest {
        MathParser& p;
        explicit Nest(MathParser& parser) : p(parser) {
            if (++p.depth_ > kMaxDepth) p.tooDeep = true;
        }
        ~Nest() { --p.depth_; }
    };

    void skipSpaces() {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
    }
    bool eat(QChar c) {
        skipSpaces();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // The loop folds each term into `left` as it comes, which groups from the left: 10-4-3 is 6-3
    // = 3, not 10-1.
    std::optional<double> expr() {
        const Nest nest(*this);
        if (tooDeep) return std::nullopt;
        auto left = term();
        if (!left) return std::nullopt;
        for (;;) {
            if (eat(u'+')) {
                auto r = term();
                if (!r) return std::nullopt;
                *left += *r;
            } else if (eat(u'-')) {
                auto r = term();
                if (!r) return std::nullopt;
                *left -= *r;
            } else {
                return left;
            }
        }
    }
    std::optional<double> term() {
        auto left = unary();
        if (!left) return std::nullopt;
        for (;;) {
            if (eat(u'*')) {
                auto r = unary();
                if (!r) return std::nullopt;
                *left *= *r;
            } else if (eat(u'/')) {
                auto r = unary();
                if (!r) return std::nullopt;
                if (*r == 0) dividedByZero = true;
                *left /= *r;
            } else if (eat(u'%')) {
                // fmod keeps the sign of the left operand, and the sign is read before the
                // operator: -7%3 gives -1.
                auto r = unary();
                if (!r) return std::nullopt;
                if (*r == 0) dividedByZero = true;
                *left = std::fmod(*left, *r);
            } else {
                return left;
            }
        }
    }
    // A sign binds tighter than * and / but looser than a power, which is already a single pow()
    // operand by now: -2^2 is -pow(2, 2) = -4.
    std::optional<double> unary() {
        const Nest nest(*this);
        if (tooDeep) return std::nullopt;
        if (eat(u'-')) {
            auto v = unary();
            if (!v) return std::nullopt;
            return -*v;
        }
        if (eat(u'+')) return unary();
        return primary();
    }
    std::optional<double> primary() {
        skipSpaces();
        if (eat(u'(')) {
            auto v = expr();
            if (!v || !eat(u')')) return std::nullopt;
            return v;
        }
        // Only the rewriting of ^ can put this text here, since evaluateDetailed turns away typed
        // letters.
        if (s_.mid(pos_, 4) == QLatin1String("pow(")) {
            pos_ += 4;
            auto base = expr();
            if (!base || !eat(u',')) return std::nullopt;
            auto exponent = expr();
            if (!exponent || !eat(u')')) return std::nullopt;
            return std::pow(*base, *exponent);
        }
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
        if (pos_ == start) return std::nullopt;
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) return std::nullopt;
        return v;
    }

    QString s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

}  // namespace

namespace MathEvaluator {

QString format(double value) {
    // The bound keeps the cast to qint64 in range, and the finite check comes first because
    // infinity equals its own floor. From 10^15 on, %g takes over: 1e15 is written "1e+15".
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::asprintf("%g", value);
}

Outcome evaluateDetailed(const QString& input) {
    Outcome out;
    QString t = input;
    t.replace(QStringLiteral("×"), QStringLiteral("*"));
    // Has to come before the letter check below, which would refuse "3x4".
    t.replace(QLatin1Char('x'), QLatin1Char('*'));
    t.replace(QStringLiteral("÷"), QStringLiteral("/"));
    // Has to come before powers are rewritten: from then on a comma can only separate the two
    // arguments of pow(). "1,5^2" becomes "1.5^2", then "pow(1.5, 2)".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype b = 0, e = t.size();
    while (b < e && (t[b] == u' ' || t[b] == u'\t')) ++b;
    while (e > b && (t[e - 1] == u' ' || t[e - 1] == u'\t')) --e;
    t = t.mid(b, e - b);

    bool hasOperator = false, hasDigit = false;
    for (const QChar c : t) {
        if (QStringLiteral("+-*/^%").contains(c)) hasOperator = true;
        if (c.isDigit()) hasDigit = true;
        if (c.isLetter()) return out;
    }
    // A bare number is not taken as a sum: "42" stays notArithmetic, while "-42" has an operator
    // and is computed.
    if (!hasOperator || !hasDigit) return out;

    // Both sides must be plain unsigned numbers. In "(1+1)^2" or "2^3^2" a ^ is left with a
    // parenthesis before it, the loop breaks, and the parser stops at that ^, so the text counts
    // as no arithmetic.
    static const QRegularExpression power(QStringLiteral(R"((\d+(?:\.\d+)?)\^(\d+(?:\.\d+)?))"));
    while (t.contains(QLatin1Char('^'))) {
        const auto m = power.match(t);
        if (!m.hasMatch()) break;
        t.replace(m.capturedStart(0), m.capturedLength(0),
                  QStringLiteral("pow(") + m.captured(1) + QStringLiteral(", ") + m.captured(2) + QLatin1Char(')'));
    }

    MathParser parser(t);
    const auto v = parser.parseAll();
    // Asked before the missing value, which too deep a nesting also causes and which would read as
    // notArithmetic.
    if (parser.tooDeep) {
        out.kind = Outcome::Kind::tooDeep;
        return out;
    }
    if (!v) return out;
    if (parser.dividedByZero) {
        out.kind = Outcome::Kind::divisionByZero;
        return out;
    }
    // Reached without a zero divisor when infinities meet, as in 10^400-10^400; 10^400 alone is
    // the overflow below.
    if (std::isnan(*v)) {
        out.kind = Outcome::Kind::undefined;
        return out;
    }
    if (!std::isfinite(*v)) {
        out.kind = Outcome::Kind::overflow;
        return out;
    }
    out.kind = Outcome::Kind::value;
    out.text = format(*v);
    return out;
}

std::optional<QString> evaluate(const QString& text) {
    const Outcome o = evaluateDetailed(text);
    if (o.kind != Outcome::Kind::value) return std::nullopt;
    return o.text;
}

}  // namespace MathEvaluator
