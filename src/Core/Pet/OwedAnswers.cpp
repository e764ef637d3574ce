#include "Core/Pet/OwedAnswers.h"

#include <algorithm>

#include "Core/Pet/Pet.h"
#include "Platform/Clock.h"

namespace OwedAnswers {

bool owed(const SpeechBubble& line) { return !line.isSpontaneous && !line.holdsPlace; }

std::vector<SpeechBubble> take(Pet& pet) {
    std::vector<SpeechBubble> kept;
    if (pet.bubble && owed(*pet.bubble)) kept.push_back(std::move(*pet.bubble));
    for (SpeechBubble& b : pet.bubbleQueue)
        if (owed(b)) kept.push_back(std::move(b));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    return kept;
}

void follow(Pet& pet, std::vector<SpeechBubble> answers) {
    // Each gets its whole time once everything before it has had its own, however long it waited.
    double at = pet.clock().now();
    if (pet.bubble) at = std::max(at, pet.bubble->startTime + pet.bubble->duration);
    for (const SpeechBubble& b : pet.bubbleQueue) at = std::max(at, b.startTime + b.duration);
    for (SpeechBubble& b : answers) {
        b.startTime = at;
        at += b.duration;
        if (!pet.bubble && pet.bubbleQueue.empty()) pet.bubble = std::move(b);
        else pet.bubbleQueue.push_back(std::move(b));
    }
}

namespace {
void showAtOnce(Pet& pet, const QString& text, double duration, bool holdsPlace) {
    std::vector<SpeechBubble> kept = take(pet);
    pet.bubble = SpeechBubble{text, pet.clock().now(), duration, false, holdsPlace};
    follow(pet, std::move(kept));
}
}  // namespace

void showNow(Pet& pet, const QString& text, double duration) { showAtOnce(pet, text, duration, false); }

void showWaitingNow(Pet& pet, const QString& text, double duration) { showAtOnce(pet, text, duration, true); }

void showWaiting(Pet& pet, const QString& text, double duration) {
    // A line that is not the pet's own always finds a place: shown, or last in the queue.
    const bool shownAtOnce = !pet.bubble;
    pet.showBubble(text, duration, false);
    (shownAtOnce ? *pet.bubble : pet.bubbleQueue.back()).holdsPlace = true;
}

void dropOwnLines(Pet& pet) { follow(pet, take(pet)); }

}  // namespace OwedAnswers
