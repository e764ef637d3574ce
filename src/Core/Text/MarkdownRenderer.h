#pragma once

#include <QString>

#include "Core/Text/StyledText.h"

// The small Markdown dialect that the models and the diary write: code fences, rules, headings, quotes,
// bullet and numbered items and paragraphs, decided line by line; strong, emphasis, inline code and
// links inside a line. Pure functions, safe from any thread.
namespace MarkdownRenderer {

// Styled text for windows. Colours are roles; the window supplies the caller's colour.
StyledText attributed(const QString& markdown, double baseSize);

// Plain text for the speech bubble and the voice.
QString plain(const QString& markdown);

// Only these link targets become links: text written by a model must not open other schemes.
bool isOpenableLink(const QString& target);

}  // namespace MarkdownRenderer
