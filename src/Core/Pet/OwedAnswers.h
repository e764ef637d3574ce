#pragma once

#include <vector>

#include <QString>

#include "Core/Pet/SpeechBubble.h"

class Pet;

// Answers to what the user asked or did. Each is shown once, while it is new: a newer answer
// takes the place of the line on show at once (a line that has been up has been said, and the
// chat window keeps it), and an answer not yet shown waits its turn in the queue, within its cap.
// The pet's own lines and the lines that only held the place of an answer still to come (the
// thinking dots, "wait, I'm on it") give way to any answer, and never take the place of one: they
// wait behind it.
namespace OwedAnswers {

// Whether the user is still owed this line while it waits in the queue.
bool owed(const SpeechBubble& line);
// Says an answer, or the confirmation of a control just used, at once; the answers waiting in the
// queue, never shown yet, follow it. A line on show to be read in full keeps its time: the answer
// comes right after it.
void showNow(Pet& pet, const QString& text, double duration);
// As showNow, and the line is read in full: an answer that comes while it is up follows it.
void showNowInFull(Pet& pet, const QString& text, double duration);
// Says an answer after every answer shown or waiting, each read for its whole time; the pet's own
// lines and the place holders give way to it. For an outcome that must not cut short what the user
// was just told about the same request.
void showAfterAnswers(Pet& pet, const QString& text, double duration);
// Says at once a line that holds the place of an answer to come; the waiting answers follow it.
// An answer on show keeps its time: the line waits behind everything queued, and is left out when
// the queue is full of answers.
void showWaitingNow(Pet& pet, const QString& text, double duration);
// Queues a line that holds the place of an answer, as showBubble queues any line.
void showWaiting(Pet& pet, const QString& text, double duration);
// Says a line of the pet's own: its earlier own lines give way to it, and it goes behind
// everything else shown or waiting, or is not said when the queue is full.
void sayOwn(Pet& pet, const QString& text, double duration);
// One of the pet's own lines after every line already on show or waiting, for its own time from
// when theirs is over; a full queue leaves it out.
void sayAfterLinesAhead(Pet& pet, const QString& text, double duration);
// Drops the pet's own lines and the place holders, shown or queued; an answer on show keeps its
// time and the waiting answers keep their turn.
void dropOwnLines(Pet& pet);
// Empties the bubble and the queue and hands back the answers that were waiting, never shown,
// oldest first.
std::vector<SpeechBubble> take(Pet& pet);
// Queues answers set aside by take() behind everything shown and queued now, within the cap.
void follow(Pet& pet, std::vector<SpeechBubble> answers);

}  // namespace OwedAnswers
