#pragma once

#include <optional>

#include <QDateTime>
#include <QWidget>

#include "Model/ChatMessage.h"

class QLabel;

// One message of the conversation: the user's on the right in a tinted bubble, the pet's on the left as
// rendered Markdown, with a caption telling how long ago and, for the pet, which brain answered.
class BubbleRow : public QWidget {
    Q_OBJECT
public:
    BubbleRow(const ChatMessage& message, const std::optional<QString>& footer, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    QLabel* timeLabel() const { return time_; }
    bool isPet() const { return isPet_; }

    struct SavedFile {
        QString name;
        QString folder;
        bool operator==(const SavedFile&) const = default;
    };
    // A file the pet says it saved, and the folder the link opens.
    static std::optional<SavedFile> savedFileName(const ChatMessage& message);
    // "ora", "5 min fa", "3 ore fa", "ieri", "2 g fa", or the date.
    static QString relativeTime(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());
    static QString sourceLabel(const QString& source);
    static QColor userBubbleColor();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* text_;
    QLabel* time_;
    bool isPet_;
};
