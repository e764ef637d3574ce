#include "Core/Pet/OwedAnswers.h"

#include <algorithm>

#include "Core/Pet/Pet.h"
#include "Platform/Clock.h"

namespace OwedAnswers {

bool owed(const SpeechBubble& line) { return !line.isSpontaneous && !line.holdsPlace; }

namespace {

void dropQueuedOwnLines(Pet& pet) {
    std::erase_if(pet.bubbleQueue, [](const SpeechBubble& b) { return !owed(b); });
}

bool stillBeingRead(const Pet& pet) {
    const auto& b = pet.bubble;
    return b && b->readInFull && !b->isSpontaneous && !b->holdsPlace &&
           (pet.bubbleFrozen || pet.clock().now() - b->startTime <= b->duration);
}

void showAtOnce(Pet& pet, const QString& text, double duration, bool holdsPlace, bool readInFull = false) {
    dropQueuedOwnLines(pet);
    SpeechBubble line{text, pet.clock().now(), duration, false, holdsPlace, readInFull};
    if (!stillBeingRead(pet)) {
        pet.bubble = std::move(line);
        return;
    }
    // Next in line, right behind the line on show.
    if (int(pet.bubbleQueue.size()) >= Pet::maxQueuedBubbles) pet.makeRoomForAnswer();
    pet.bubbleQueue.insert(pet.bubbleQueue.begin(), std::move(line));
}

}  // namespace

std::vector<SpeechBubble> take(Pet& pet) {
    dropQueuedOwnLines(pet);
    std::vector<SpeechBubble> waiting = std::move(pet.bubbleQueue);
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    return waiting;
}

void follow(Pet& pet, std::vector<SpeechBubble> answers) {
    for (SpeechBubble& b : answers) {
        if (!pet.bubble) pet.bubble = std::move(b);
        else {
            if (int(pet.bubbleQueue.size()) >= Pet::maxQueuedBubbles) pet.makeRoomForAnswer();
            pet.bubbleQueue.push_back(std::move(b));
        }
    }
    // A line that waited is shown for its whole time once its turn comes.
    if (pet.bubble) pet.bubble->startTime = std::max(pet.bubble->startTime, pet.clock().now());
}

void showNow(Pet& pet, const QString& text, double duration) { showAtOnce(pet, text, duration, false); }

void showNowInFull(Pet& pet, const QString& text, double duration) {
    // Behind another line still to be read in full it waits its turn as any answer does.
    showAtOnce(pet, text, duration, false, true);
}

void showAfterAnswers(Pet& pet, const QString& text, double duration) {
    dropOwnLines(pet);
    if (!pet.bubble && pet.bubbleQueue.empty()) {
        showAtOnce(pet, text, duration, false);
        return;
    }
    if (int(pet.bubbleQueue.size()) >= Pet::maxQueuedBubbles) pet.makeRoomForAnswer();
    // Its whole time counts from when its turn comes (advanceBubble), not from now.
    pet.bubbleQueue.push_back(SpeechBubble{text, pet.clock().now(), duration, false});
}

void showWaitingNow(Pet& pet, const QString& text, double duration) {
    if (!pet.bubble || !owed(*pet.bubble)) {
        showAtOnce(pet, text, duration, true);
        return;
    }
    // The answer on show is read to its end; an older place holder is outdated by this one.
    dropQueuedOwnLines(pet);
    if (int(pet.bubbleQueue.size()) >= Pet::maxQueuedBubbles) return;
    pet.bubbleQueue.push_back(SpeechBubble{text, pet.clock().now(), duration, false, true});
}

void sayOwn(Pet& pet, const QString& text, double duration) {
    if (pet.bubble && pet.bubble->isSpontaneous) pet.bubble.reset();
    std::erase_if(pet.bubbleQueue, [](const SpeechBubble& b) { return b.isSpontaneous; });
    sayAfterLinesAhead(pet, text, duration);
}

void sayAfterLinesAhead(Pet& pet, const QString& text, double duration) {
    if (!pet.bubble && pet.bubbleQueue.empty()) {
        pet.showBubble(text, duration, true);
        return;
    }
    if (int(pet.bubbleQueue.size()) >= Pet::maxQueuedBubbles) return;
    // Its time counts from when the lines ahead of it have had theirs, or it would run out unseen
    // while it waits.
    double at = pet.clock().now();
    if (pet.bubble) at = std::max(at, pet.bubble->startTime + pet.bubble->duration);
    for (const SpeechBubble& b : pet.bubbleQueue) at = std::max(at, b.startTime) + b.duration;
    pet.bubbleQueue.push_back(SpeechBubble{text, at, duration, true});
}

void showWaiting(Pet& pet, const QString& text, double duration) {
    // A line that is not the pet's own always finds a place: shown, or last in the queue.
    const bool shownAtOnce = !pet.bubble;
    pet.showBubble(text, duration, false);
    (shownAtOnce ? *pet.bubble : pet.bubbleQueue.back()).holdsPlace = true;
}

void dropOwnLines(Pet& pet) {
    if (pet.bubble && !owed(*pet.bubble)) pet.bubble.reset();
    // The next frame brings a waiting answer in, unless an answer to come takes the place first.
    dropQueuedOwnLines(pet);
}

}  // namespace OwedAnswers
