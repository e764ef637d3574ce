#pragma once

#include <QString>

// Passwords from the system's secure random source, without look-alike characters.
namespace PasswordGenerator {
// `length` is clamped to 4…128; `symbols` adds "!@#$%^&*-_=+?" to the letters and digits.
QString generate(int length, bool symbols);
}  // namespace PasswordGenerator
