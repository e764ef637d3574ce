#pragma once

#include <optional>

#include <QString>

// Chat arithmetic: + - * / ^ % with parentheses, "×", "÷", "x" for times and a decimal comma.
namespace MathEvaluator {

struct Outcome {
    enum class Kind { value, notArithmetic, divisionByZero, overflow, undefined, tooDeep };
    Kind kind = Kind::notArithmetic;
    QString text;  // the value written out (kind value only)
};

// The value written out ("1024", "3.33333"), or nothing when the text is no computable expression
// or the value is not a finite number.
std::optional<QString> evaluate(const QString& text);

// The same, telling a division by zero or a value out of range apart from a text that is no
// arithmetic at all.
Outcome evaluateDetailed(const QString& text);

// How a finite value is written: whole numbers below 10^15 as integers, the rest with "%g".
QString format(double value);

}  // namespace MathEvaluator
