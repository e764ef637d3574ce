// The small updaters that keep the pet alive between chats: a word when the user has been away,
// remarks on copied text, the offer to eat its own old logs, kaomoji while it walks.

#include <algorithm>

#include <QUrl>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Pasteboard.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/DesktopSource.h"
#include "Platform/Random.h"
#include "Storage/ApiKeyShape.h"
#include "Storage/ClipboardHistoryStore.h"

namespace {

constexpr double idlenessCheckEvery = 30;
constexpr double clipboardCheckEvery = 3;
constexpr double clipboardCommentGap = 90;
constexpr int clipboardRemarkMaxChars = 1000;
constexpr double logSnackCheckEvery = 60;
constexpr double logSnackAskGap = 21600;
constexpr double logSnackAskSeconds = 120;
constexpr double kaomojiCheckEvery = 12;
constexpr double kaomojiGap = 35;

struct IdleBucket {
    int threshold;
    const char* line;
};
const IdleBucket idleBuckets[] = {
    {3600, "ti sei addormentato? mi annoio io qui!"},
    {1200, "ehilà, ci sei? il mouse si è impolverato"},
    {300, "respira, prenditi una carota"},
};

const char* const logSnackOffers[] = {
    "ho un sacco di log vecchi, ne mangio {n}?",
    "i miei log sono cresciuti, ne faccio fuori {n}?",
    "vedo {n} log polverosi, me li sgranocchio?",
    "{n} log vecchiotti mi fissano… li mangio?",
    "posso mangiarmi {n} log antichi?",
};

bool isBlankText(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            return false;
    return true;
}

}  // namespace

bool World::petIsFree() const { return pet.state.isIdle() || pet.state.is(PetState::Kind::walk); }

double World::userIdleSeconds() const {
    return services_.desktop->secondsSinceLastInput().value_or(0);
}

void World::sayLine(const QString& line) {
    if (services_.voice->maySpeak()) services_.voice->speakInternal(line);
}

void World::updateIdleness(double dt) {
    if (!FeatureSwitches::idlenessEnabled(defaults())) return;
    idleness.idlenessCheckAccum += dt;
    if (idleness.idlenessCheckAccum < idlenessCheckEvery) return;
    idleness.idlenessCheckAccum = 0;
    if (services_.voice->isBusy() || pet.bubble) return;

    const int idle = int(userIdleSeconds());
    if (idle >= 60) {
        const IdleBucket* due = nullptr;
        for (const IdleBucket& b : idleBuckets) {
            if (b.threshold <= idle && b.threshold > idleness.idlenessLastBuckedFired) {
                due = &b;
                break;
            }
        }
        if (!due || !petIsFree()) return;
        const QString line = QString::fromUtf8(due->line);
        pet.showBubble(line, 4.0, true);
        sayLine(line);
        idleness.idlenessLastBuckedFired = due->threshold;
        return;
    }
    if (idleness.idlenessLastBuckedFired > 0) {
        std::erase_if(pet.bubbleQueue, [](const SpeechBubble& b) { return b.isSpontaneous; });
        services_.voice->stop();
        services_.eventLog->event(QStringLiteral("p12-drain"),
                                  QStringLiteral("user back after idle bucket=%1min → drained queue")
                                      .arg(idleness.idlenessLastBuckedFired / 60));
    }
    idleness.idlenessLastBuckedFired = 0;
}

void World::updateClipboardPeek(double dt) {
    clipboard.clipboardCheckAccum += dt;
    if (clipboard.clipboardCheckAccum < clipboardCheckEvery) return;
    clipboard.clipboardCheckAccum = 0;

    const Pasteboard& board = *services_.pasteboard;
    const int count = board.changeCount();
    if (count == clipboard.clipboardLastChangeCount) return;
    clipboard.clipboardLastChangeCount = count;
    // A copy a password manager marks as secret is never kept nor read back in a bubble, and
    // neither is a key of a kind the program asks for, copied to be pasted into its dialog. A text
    // too long to be kept or remarked on needs no look.
    if (board.holdsSecret()) return;
    static_assert(clipboardRemarkMaxChars < ClipboardHistoryStore::maxTextLength);
    if (const std::optional<QString> copied = board.plainText();
        copied && copied->size() < ClipboardHistoryStore::maxTextLength && ApiKeyShape::holdsKey(*copied))
        return;

    const double now = clock().now();
    if (FeatureSwitches::clipboardHistoryEnabled(defaults()) && now > clipboard.clipboardSelfPasteUntil) {
        const std::optional<QString> text = board.plainText();
        if (text && !isBlankText(*text) && text->size() < ClipboardHistoryStore::maxTextLength)
            clipboard.clipboardHistory = ClipboardHistoryStore::add(*text);
    }

    if (!FeatureSwitches::clipboardPeekEnabled(defaults())) return;
    if (!petIsFree() || pet.bubble || services_.voice->isBusy()) return;
    if (clipboard.lastClipboardCommentAt > 0 && now - clipboard.lastClipboardCommentAt < clipboardCommentGap) return;
    if (!random().chance(0.5)) return;
    const std::optional<QString> text = board.plainText();
    if (!text || isBlankText(*text) || text->size() > clipboardRemarkMaxChars) return;
    const QString line = CannedPool::clipboardPhrase(*text);
    pet.showBubble(line, 3.5, true);
    sayLine(line);
    clipboard.lastClipboardCommentAt = now;
}

void World::updateLogSnack(double dt) {
    if (!FeatureSwitches::autoSnackEnabled(defaults()) || game.gameModeActive) return;
    logSnack.logSnackAccum += dt;
    if (logSnack.logSnackAccum < logSnackCheckEvery) return;
    logSnack.logSnackAccum = 0;
    if (!petIsFree()) return;
    const double now = clock().now();
    if (logSnack.lastSnackAskAt > 0 && now - logSnack.lastSnackAskAt < logSnackAskGap) return;
    if (!pet.pendingFiles.empty() || !pet.pendingLogSnack.empty()) return;

    const QStringList logs = listLogsByDateAscending();
    if (logs.size() < logSnack.snackThreshold || logs.size() < 2) return;
    const qsizetype offered = logs.size() / 2;
    pet.pendingLogSnack.clear();
    for (qsizetype i = 0; i < offered; ++i) pet.pendingLogSnack.push_back(QUrl::fromLocalFile(logs.at(i)));
    logSnack.lastSnackAskAt = now;

    const QString line =
        QString::fromUtf8(random().pick(logSnackOffers)).replace(QStringLiteral("{n}"), QString::number(offered));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(line, logSnackAskSeconds, false);
    putStateDirect(PetState::askingSelfSnack, logSnackAskSeconds);
    sayLine(line);
}

void World::updateKaomojiBubbles(double dt) {
    if (!FeatureSwitches::kaomojiBubblesEnabled(defaults())) return;
    if (pet.bubble || !pet.bubbleQueue.empty() || services_.voice->isBusy()) return;
    if (pet.state != PetState::walk || petIsHunting()) return;
    kaomoji.kaomojiAccum += dt;
    if (kaomoji.kaomojiAccum < kaomojiCheckEvery) return;
    kaomoji.kaomojiAccum = 0;
    const double now = clock().now();
    if (now - kaomoji.lastKaomojiAt < kaomojiGap) return;
    if (!random().chance(0.35)) return;
    pet.showBubble(pickKaomoji(), 2.4, true);
    kaomoji.lastKaomojiAt = now;
}
