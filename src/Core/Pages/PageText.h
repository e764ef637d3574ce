#pragma once

#include <QString>
#include <QStringList>

// Text that enters a page, written safely for the place it lands in.
namespace PageText {

// For element content and attribute values: & < > " ' become entities.
QString html(const QString& text);
// A JavaScript string literal in double quotes, also safe inside an inline <script>: quotes,
// backslashes and control characters are escaped, and so are < > & and the two line separators,
// so no text can close the script or start a comment.
QString jsString(const QString& text);
// A JavaScript array of string literals, without white space.
QString jsStringArray(const QStringList& items);
// A number with three decimals ("0.550"); not-a-number and infinities become 0.
QString fixed3(double value);

}  // namespace PageText
