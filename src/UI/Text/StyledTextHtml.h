#pragma once

#include <QColor>
#include <QString>

#include "Core/Text/StyledText.h"

class QTextDocument;

// Turns styled runs into Qt's rich text. Text is inserted as text, never parsed as markup, so whatever
// a model wrote cannot inject tags.
namespace StyledTextHtml {

void fill(QTextDocument& doc, const StyledText& text, const QColor& callerColor);
QString toHtml(const StyledText& text, const QColor& callerColor);

}  // namespace StyledTextHtml
