/*
 * Recognises a key by its outline alone; the lookarounds refuse a match with key characters on
 * either side.
 */
#include "Storage/ApiKeyShape.h"

#include <QRegularExpression>

namespace ApiKeyShape {

bool holdsKey(const QString& text) {
    static const QRegularExpression key(
        QStringLiteral("(?<![0-9A-Za-z_-])(?:AIza[0-9A-Za-z_-]{35}|tvly-[0-9A-Za-z_-]{20,})(?![0-9A-Za-z_-])"));
    return key.match(text).hasMatch();
}

}  // namespace ApiKeyShape
