#include "Core/Pet/OwedAnswers.h"

#include <algorithm>

#include "Core/Pet/Pet.h"
#include "Platform/Clock.h"

namespace {

// The texts of the place holders said lately (main thread only). A handful is plenty: a place
// holder lives until its answer comes, and few answers are awaited at once.
constexpr std::size_t kRememberedWaitingLines = 16;

std::vector<QString>& waitingLines() {
    static std::vector<QString> lines;
    return lines;
}

void rememberWaiting(const QString& text) {
    auto& lines = waitingLines();
    std::erase(lines, text);
    lines.push_back(text);
    if (lines.size() > kRememberedWaitingLines) lines.erase(lines.begin());
}

bool holdsPlace(const QString& text) {
    // The thinking dots, whoever put them up.
    if (text == QStringLiteral("…") || text == QStringLiteral("...")) return true;
    const auto& lines = waitingLines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace

namespace OwedAnswers {

bool owed(const SpeechBubble& line) { return !line.isSpontaneous && !holdsPlace(line.text); }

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

void showNow(Pet& pet, const QString& text, double duration) {
    std::vector<SpeechBubble> kept = take(pet);
    pet.bubble = SpeechBubble{text, pet.clock().now(), duration, false};
    follow(pet, std::move(kept));
}

void showWaitingNow(Pet& pet, const QString& text, double duration) {
    rememberWaiting(text);
    showNow(pet, text, duration);
}

void showWaiting(Pet& pet, const QString& text, double duration) {
    rememberWaiting(text);
    pet.showBubble(text, duration, false);
}

void dropOwnLines(Pet& pet) { follow(pet, take(pet)); }

}  // namespace OwedAnswers
