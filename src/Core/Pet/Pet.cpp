#include "Core/Pet/Pet.h"

#include <algorithm>

#include <QPointer>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"

Pet::Pet(const Clock& clock) : clock_(&clock) {}

Pet::Pet() : Pet(Clock::system()) {}

void Pet::showBubble(const QString& text, double duration, bool spontaneous) {
    const double now = clock_->now();
    SpeechBubble line{text, now, duration, spontaneous};
    if (!bubble) {
        bubble = std::move(line);
        return;
    }
    if (int(bubbleQueue.size()) >= maxQueuedBubbles) {
        // The pet's own musings give way to answers, never the other way round.
        if (spontaneous) return;
        makeRoomForAnswer();
    }
    bubbleQueue.push_back(std::move(line));
}

void Pet::makeRoomForAnswer() {
    auto victim = std::find_if(bubbleQueue.begin(), bubbleQueue.end(), [](const SpeechBubble& b) { return b.isSpontaneous; });
    if (victim == bubbleQueue.end()) victim = bubbleQueue.begin();
    bubbleQueue.erase(victim);
}

void Pet::showBubbleAfterCurrent(const QString& text, double duration) {
    const double now = clock_->now();
    // Lines queued for later (a greeting's second line) still come first.
    if (!bubble && bubbleQueue.empty()) {
        bubble = SpeechBubble{text, now, duration, false};
        return;
    }
    if (int(bubbleQueue.size()) >= maxQueuedBubbles) makeRoomForAnswer();
    double at = now;
    if (bubble) at = std::max(at, bubble->startTime + bubble->duration);
    for (const SpeechBubble& b : bubbleQueue) at = std::max(at, b.startTime + b.duration);
    bubbleQueue.push_back(SpeechBubble{text, at, duration, false});
}

void Pet::setState(PetState newState, double duration) {
    if (newState.is(PetState::Kind::relaxing)) {
        // settling on a perch keeps it
    } else if (newState.is(PetState::Kind::jump)) {
        perching = false;
    } else {
        perching = false;
        pendingPerch = false;
    }
    heroLandingPreplayStart.reset();
    state = newState;
    stateTimer = 0;
    stateDuration = duration;
}

void Pet::pruneStaleBubbles() {
    const double now = clock_->now();
    std::erase_if(bubbleQueue, [now](const SpeechBubble& b) {
        return b.isSpontaneous && now - b.startTime > staleBubbleAge;
    });
}

void Pet::advanceBubble() {
    const double now = clock_->now();
    if (bubble && !bubbleFrozen && now - bubble->startTime > bubble->duration) bubble.reset();
    if (bubble || bubbleQueue.empty()) return;
    pruneStaleBubbles();
    while (!bubble && !bubbleQueue.empty()) {
        SpeechBubble next = std::move(bubbleQueue.front());
        bubbleQueue.erase(bubbleQueue.begin());
        if (next.isSpontaneous) {
            // Shown for a single frame it would only flicker.
            if (now - next.startTime > next.duration) continue;
        } else {
            // Something the user did or asked is answered for as long as the answer was meant to
            // stay, not for what is left of it after waiting behind other lines.
            next.startTime = std::max(next.startTime, now);
        }
        bubble = std::move(next);
    }
}

void Pet::setBubbleFrozen(bool frozen) {
    if (bubbleFrozen == frozen) return;
    bubbleFrozen = frozen;
    if (!frozen && bubble) bubble->startTime = clock_->now();
}

namespace {

struct SkinActiveCache {
    bool active = false;
    double at = -1.0;
    // Guarded, so a store destroyed and another made at the same address is not mistaken for it.
    QPointer<const Defaults> source;
    quint64 generation = 0;
};

SkinActiveCache& skinActiveCache() {
    static SkinActiveCache cache;
    return cache;
}

}  // namespace

bool Pet::skinIsActive(const Clock& clock, const Defaults& defaults) {
    auto& cache = skinActiveCache();
    const double now = clock.now();
    // A change of the user defaults (seen as a new generation) makes the cached answer stale at
    // once, as does a different store or a clock that reads earlier than the last read.
    const bool stale = cache.at < 0 || cache.source.data() != &defaults ||
                       cache.generation != defaults.generation() || now < cache.at ||
                       now - cache.at > 1.0;
    if (stale) {
        cache.active = !defaults.stringValue(QStringLiteral("skin.active")).isEmpty();
        cache.at = now;
        cache.source = &defaults;
        cache.generation = defaults.generation();
    }
    return cache.active;
}

bool Pet::skinIsActive() { return skinIsActive(Clock::system(), Defaults::shared()); }
