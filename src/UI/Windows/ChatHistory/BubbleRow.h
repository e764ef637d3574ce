#pragma once

#include <optional>

#include <QColor>
#include <QDateTime>
#include <QString>

#include "Core/Text/StyledText.h"
#include "Model/ChatMessage.h"

// What one message of the conversation shows: the user's on the right in a tinted bubble, the pet's
// on the left as rendered Markdown, with a caption telling how long ago and, for the pet, which brain
// answered. The chat history's delegate draws it.
namespace BubbleRow {

struct SavedFile {
    QString name;
    QString folder;
    bool operator==(const SavedFile&) const = default;
};
// A file the pet says it saved, and the folder the link opens.
std::optional<SavedFile> savedFileName(const ChatMessage& message);
// "ora", "5 min fa", "3 ore fa", "ieri", "2 g fa", or the date.
QString relativeTime(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());
QString sourceLabel(const QString& source);
QColor userBubbleColor();
// The line under a message: the footer when given, else the time and, for the pet, the brain.
QString caption(const ChatMessage& message, const std::optional<QString>& footer,
                const QDateTime& now = QDateTime::currentDateTimeUtc());
// The pet's message as rich text in `textColor`: its Markdown rendered, markup typed by a model kept
// as text, and the first mention of a saved file linked to its folder.
QString petHtml(const ChatMessage& message, const QColor& textColor);
// The same as styled runs, for a caller that lays them out itself.
StyledText petStyled(const ChatMessage& message);
// Opens a link of a pet's message: safe schemes, and file links.
void openLink(const QString& href);

// The most of a message a row lays out; a longer text (one kept by an older program) ends in "…".
inline constexpr qsizetype kMaxShownLength = ChatMessage::kMaxTextLength;
// The text with an invisible break opportunity every few characters inside runs too long to be
// words (a pasted hash, a title of one letter repeated): wrapping an unbroken run costs the layout
// time that grows with the square of its length, and such a run is cut anywhere when it wraps
// anyway. Ordinary words, and every emoji or accented letter, are left whole.
QString withBreakOpportunities(const QString& text);

// The text as it is drawn: at most kMaxMarksOnACharacter combining marks stacked on one character,
// the rest left out. Past a few, marks pile up above the line where none can be told apart, while
// each one costs the layout as much as a letter; the stored text keeps them all.
inline constexpr int kMaxMarksOnACharacter = 30;
QString withBoundedMarks(const QString& text);

// Point sizes of the message text and of its caption; widths and gaps of the layout.
inline constexpr double kTextPointSize = 14;
inline constexpr double kCaptionPointSize = 10;
inline constexpr int kPetRightGap = 40;
inline constexpr int kUserBubbleMaxWidth = 268;

}  // namespace BubbleRow
