// The diary's "who I am" and "how I speak" follow the structured personality; a new name reaches
// the diary; a new personality is installed everywhere it is held.

#include "Brain/Router/ModelRouter.h"
#include "Core/Evolution/DiaryText.h"
#include "Core/World/Services/DiaryStore.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"
#include "Storage/PersonalityStore.h"

// Keeps the saved diary, its copy in tarbikMD and the structured personality in step. The style
// rewrite and the rename both build a new text from tarbikMD and stop when it comes out the same,
// so an empty change costs no save and no count. updatePersonality installs new settings but
// leaves the diary alone; bringing the diary into line takes a separate call.
void World::storeDiary(const QString& text) {
    services().diary->save(text);
    tarbikMD = text;
}

QString World::diarySectionBody(const QString& diary, const QString& sectionTitle) {
    return DiaryText::sectionBody(diary, sectionTitle);
}

// countAsUpdate decides whether the update counter rises and whether the outcome, success or not,
// is also written to the chat. The bubble is shown either way.
void World::rewriteDiaryStyleFromPersonality(bool countAsUpdate) {
    const QString who = QStringLiteral("Sono ") + personality.name + QStringLiteral(". ") + personality.personality;
    const QString updated = DiaryText::rewriteStyleSections(tarbikMD, who, personality.style);
    if (updated == tarbikMD) {
        const QString line = QStringLiteral("il mio diario è già allineato alla personalità");
        pet.showBubble(line, 3.0, false);
        if (countAsUpdate) echoRewriteStyleToChat(line);
        return;
    }
    // tarbikMD is replaced only after the save succeeds. On failure it still holds the old text,
    // so a later call sees the difference again and retries.
    if (!services().diary->save(updated)) {
        const QString line = QStringLiteral("non sono riuscito a riscrivere il mio diario 😿");
        pet.showBubble(line, 3.0, false);
        if (countAsUpdate) echoRewriteStyleToChat(line);
        return;
    }
    tarbikMD = updated;
    if (countAsUpdate) {
        pet.stats.tarbikMDUpdates += 1;
        services().stats->save(pet.stats);
    }
    memory.addMilestone(
        Milestone{clock().wallNow(), QStringLiteral("ho riscritto Chi sono + Come parlo dal mio file di personalità")}, 100);
    MemoryStore::save(memory);
    const QString line = QStringLiteral("ho riallineato il mio stile alla personalità ✍️");
    pet.showBubble(line, 4.0, false);
    if (countAsUpdate) echoRewriteStyleToChat(line);
    if (services().voice->maySpeak()) services().voice->speakInternal(QStringLiteral("ho riallineato il mio stile"));
    services().eventLog->event(QStringLiteral("rewrite-style"),
                               QStringLiteral("synced 'Chi sono' + 'Come parlo' from personality.json"));
}

// The line is saved before the post, so a listener that reloads the chat finds it there.
void World::echoRewriteStyleToChat(const QString& line) {
    memory.addChat(ChatMessage{clock().wallNow(), false, line, QStringLiteral("zero")}, 300);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
}

void World::renameInDiary(const QString& oldName, const QString& newName) {
    const QString updated = DiaryText::renamed(tarbikMD, oldName, newName);
    if (updated == tarbikMD) return;
    storeDiary(updated);
    pet.stats.tarbikMDUpdates += 1;
    services().stats->save(pet.stats);
}

// The bounded settings are installed first, so the saved file, the next spontaneous timing and the
// router's name all draw on the same values.
void World::updatePersonality(const PersonalitySettings& settings) {
    // As the file will hold it.
    personality = settings.bounded();
    PersonalityStore::save(personality);
    scheduleNextSpontaneous();
    const QString name = personality.name;
    services().router->updateZero([&](ModelRouter::ZeroBrainView& z) { z.petName = name; });
}
