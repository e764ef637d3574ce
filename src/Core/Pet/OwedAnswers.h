#pragma once

#include <vector>

#include <QString>

#include "Core/Pet/SpeechBubble.h"

class Pet;

// An answer to something the user asked, or a confirmation of something the user did, is never
// thrown away by another answer: the new one is shown at once and the earlier ones follow it, each
// for its whole time. The pet's own lines may go, and so may the lines that only held the place of
// an answer still to come (the thinking dots, "wait, I'm on it"), which the answer replaces.
namespace OwedAnswers {

// Whether the user is still owed this line.
bool owed(const SpeechBubble& line);
// Says an answer at once; the answers still owed follow it.
void showNow(Pet& pet, const QString& text, double duration);
// Says at once a line that holds the place of an answer to come; the answers still owed follow it.
void showWaitingNow(Pet& pet, const QString& text, double duration);
// Queues a line that holds the place of an answer, as showBubble queues any line.
void showWaiting(Pet& pet, const QString& text, double duration);
// Drops the pet's own lines and the place holders, shown or queued; the answers still owed stay,
// one after the other from now, each for its whole time.
void dropOwnLines(Pet& pet);
// Empties the bubble and the queue and hands back the answers still owed, oldest first.
std::vector<SpeechBubble> take(Pet& pet);
// Queues answers set aside to follow everything shown and queued now, each for its whole time.
void follow(Pet& pet, std::vector<SpeechBubble> answers);

}  // namespace OwedAnswers
