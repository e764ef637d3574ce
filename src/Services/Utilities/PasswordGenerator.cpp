/*
 * Draws each character independently from one alphabet, so a password need not contain a digit or
 * a symbol even when symbols are allowed.
 */
#include "Services/Utilities/PasswordGenerator.h"

#include <algorithm>

#include <QRandomGenerator>

namespace PasswordGenerator {

QString generate(int length, bool symbols) {
    // I, O, l, o, 0 and 1 are left out, which leaves 56 characters, or 69 with the symbols.
    QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    if (symbols) alphabet += QStringLiteral("!@#$%^&*-_=+?");
    const int n = std::clamp(length, 4, 128);
    QString out;
    out.reserve(n);
    // bounded() rejects the draws that would favour some characters.
    for (int i = 0; i < n; ++i) out += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return out;
}

}  // namespace PasswordGenerator
