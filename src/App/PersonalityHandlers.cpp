/*
 * Carries out the commands on the pet's name, diary and personality. The running copies live in
 * the world and their files in the stores, so a command that restores or rereads a file also
 * renews the world's copy before the pet answers in a bubble. The translation takes the longest
 * path: a prompt is built from the running personality, sent through the router, and the reply is
 * parsed and saved in a store of its own. During that wait it holds a guarded world pointer and a
 * copy of the hooks, not the handler.
 */
#include "App/PersonalityHandlers.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "Core/Pet/OwedAnswers.h"
#include "App/HandlerPrompts.h"
#include "Brain/LLMTask.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Model/PersonalitySettings.h"
#include "Platform/FileUtil.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"

namespace {
// runTranslation() finds this line in the bubble queue by comparing the whole text, so showing and
// removing it must use the same constant.
const QString kTranslatingLine = QStringLiteral("traduco la mia personalità in inglese…");

void personalitySay(World& w, const QString& text, double seconds) { OwedAnswers::showNow(w.pet, text, seconds); }
}  // namespace

PersonalityHandlers::PersonalityHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks)
    : world_(world), prompts_(std::move(prompts)), hooks_(std::move(hooks)) {}

void PersonalityHandlers::refresh() const {
    if (hooks_.refreshPanel) hooks_.refreshPanel();
}
void PersonalityHandlers::say(const QString& text, double seconds) const { personalitySay(world_, text, seconds); }

void PersonalityHandlers::showRenameDialog() {
    HandlerAlert alert;
    alert.message = QStringLiteral("Come si chiama il tarbik?");
    alert.informative = QStringLiteral("Scegli un nome. Lo userà quando ti parla.");
    alert.buttons = {QStringLiteral("Salva"), QStringLiteral("Annulla")};
    alert.field = world_.personality.name;
    alert.fieldWidth = 280;
    const HandlerAnswer answer = prompts_->run(alert);
    if (answer.button != 0) return;
    // The tests below look at the bounded name, not at what was typed: if it comes out empty or
    // equal to the present one, the dialog ends without any change or bubble.
    const QString name = PersonalitySettings::boundedName(answer.field);
    // Copied before the update, because the diary needs the old name to find what to replace and
    // by then the world holds the new one.
    const QString old = world_.personality.name;
    if (name.isEmpty() || name == old) return;
    PersonalitySettings renamed = world_.personality;
    renamed.name = name;
    world_.updatePersonality(renamed);
    world_.renameInDiary(old, name);
    refresh();
    say(QStringLiteral("ciao, ora sono ") + name + QStringLiteral("!"), 2.5);
}

// Both outcomes go through one callback, which may run after this method has returned. It
// therefore owns copies of the path and the line, and does nothing once the world is gone.
void PersonalityHandlers::openForEditing(const QString& path, const QString& line, double seconds) {
    // The hint to edit and reload only once an editor has the file: with no application for its
    // type the user learns where it is instead.
    auto answer = [world = QPointer<World>(&world_), path, line, seconds](bool opened) {
        if (!world) return;
        if (opened) personalitySay(*world, line, seconds);
        else personalitySay(*world, QStringLiteral("non riesco ad aprire il file: ") + QDir::toNativeSeparators(path), 6.0);
    };
    // Without a hook nothing can open the file; this counts as a failed opening, so the user still
    // gets the path.
    if (!hooks_.openFile) return answer(false);
    hooks_.openFile(path, std::move(answer));
}

void PersonalityHandlers::openPersonalityJSON() {
    // An editor cannot open a file that was never written (a pet still on its built-in self).
    if (!QFileInfo::exists(PersonalityStore::url())) PersonalityStore::save(world_.personality);
    openForEditing(PersonalityStore::url(), QStringLiteral("modifica, salva, poi 'Ricarica personalità' dal menu"), 4.0);
}

void PersonalityHandlers::openTarbikMD() {
    const QString path = QDir(TarbikMDStore::baseDir()).filePath(QStringLiteral("tarbik.md"));
    // For a missing diary the world takes the text loaded here, so the editor and the running pet
    // start from the same content.
    if (!QFileInfo::exists(path)) world_.tarbikMD = TarbikMDStore::loadOrCreate(world_.personality);
    openForEditing(path, QStringLiteral("modifica, salva, poi 'Ricarica diario' dal menu"), 3.5);
}

void PersonalityHandlers::syncNameInDiary() {
    const QString name = world_.personality.name;
    // The name to replace is the fixed word "Tarbik", not an earlier name of the pet: this serves
    // a diary that still uses it after the pet was named otherwise.
    world_.renameInDiary(QStringLiteral("Tarbik"), name);
    say(QStringLiteral("diario aggiornato col mio nome (") + name + QStringLiteral(")"), 3.0);
}

void PersonalityHandlers::reloadTarbikMD() {
    world_.tarbikMD = TarbikMDStore::loadOrCreate(world_.personality);
    say(QStringLiteral("diario ricaricato — mi sento aggiornato"), 2.5);
}

void PersonalityHandlers::restoreBackup(const QString& backupPath) {
    // Only an entry of the diary's own backup folder: a menu item's value never names another
    // file. One that vanished since the menu was made is still answered (as a failure).
    if (backupPath.isEmpty()) return;
    const QFileInfo wanted(backupPath);
    // Both sides are cleaned so that "." and ".." are folded before comparing. With backups in
    // /d/backups, the path /d/backups/../tarbik.md has the folder /d and is refused without an
    // answer; a file in a subfolder is refused too, as the folders must be equal.
    if (QDir::cleanPath(wanted.absolutePath()) != QDir::cleanPath(QFileInfo(TarbikMDStore::backupsDir()).absoluteFilePath()))
        return;
    if (TarbikMDStore::restoreBackup(backupPath)) {
        // Without this reread the running pet would go on with the diary it had before the
        // restore.
        world_.tarbikMD = TarbikMDStore::loadOrCreate(world_.personality);
        refresh();
        say(QStringLiteral("ripristinata versione precedente del diario"), 3.0);
    } else {
        say(QStringLiteral("non riesco a ripristinare quel backup"), 3.0);
    }
}

void PersonalityHandlers::evolveNow() { world_.evolvePersonality(QStringLiteral("manuale")); }

void PersonalityHandlers::toggleAutoEvolve() {
    world_.diary.autoEvolveEnabled = !world_.diary.autoEvolveEnabled;
    refresh();
    say(world_.diary.autoEvolveEnabled ? QStringLiteral("auto-evoluzione attiva") : QStringLiteral("auto-evoluzione spenta"),
        2.0);
}

void PersonalityHandlers::rewriteDiaryStyle() { world_.rewriteDiaryStyleFromPersonality(true); }

void PersonalityHandlers::reloadPersonality() {
    // Through the door: a pipe or a device in the file's place reads as no file, like a folder.
    const auto read = FileUtil::readAtMost(PersonalityStore::url(), PersonalityStore::maxFileBytes);
    // Having no file to read counts as a successful reload: the pet returns to its built-in
    // personality, and the closing line gives that name.
    if (!read.bytes) {
        world_.personality = PersonalitySettings{};
    } else {
        const QByteArray& bytes = *read.bytes;
        try {
            // Parsing and conversion both come before the assignment, so an exception from either
            // leaves the running personality untouched.
            world_.personality = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size())
                                     .get<PersonalitySettings>();
        } catch (const std::exception& e) {
            // The running personality stays; the user sees where the hand edit went wrong.
            say(QStringLiteral("JSON personalità rotto: ") + QString::fromUtf8(e.what()).left(140), 6.0);
            return;
        }
    }
    refresh();
    say(QStringLiteral("personalità ricaricata: ora sono ") + world_.personality.name, 3.0);
}

// Asks for the three keys that the English record is read from. The pet's own texts are joined on
// with + and not through arg(), so a "%1" in them goes out as written. Interests are parted by
// bars: "mare" and "gatti" become "mare | gatti".
QString PersonalityHandlers::translationPrompt(const PersonalitySettings& p) {
    return QStringLiteral("Translate this Italian pet personality into natural English, keeping\n"
                          "the vibe and tone faithful. Output ONLY a JSON object with these keys\n"
                          "(no markdown, no backticks, no preamble):\n\n"
                          "{\n"
                          "  \"personality\": \"<one paragraph, natural English>\",\n"
                          "  \"style\": \"<one sentence about how the pet speaks, English>\",\n"
                          "  \"interests\": [\"interest1 in English\", \"interest2 in English\", \"...\"]\n"
                          "}\n\n"
                          "Italian source:\n- personality: ") +
           p.personality + QStringLiteral("\n- style: ") + p.style + QStringLiteral("\n- interests: ") +
           p.interests.join(QStringLiteral(" | ")) + QStringLiteral("\n\nEnglish JSON output:");
}

// Needs a trimmed reply, since a fence is looked for only at the very first character. A fenced
// reply loses its first and last line: "```json", "{...}", "```" leaves "{...}". A lone "```"
// leaves no lines at all, hence the second emptiness test, and the empty text then fails to parse
// and gives nothing.
std::optional<EnglishPersonalitySettings> PersonalityHandlers::parseTranslation(const QString& trimmedReply) {
    QString text = trimmedReply;
    if (text.startsWith(QStringLiteral("```"))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty()) lines.removeFirst();
        if (!lines.isEmpty()) lines.removeLast();
        text = lines.join(QLatin1Char('\n'));
    }
    const QByteArray bytes = text.toUtf8();
    try {
        const auto j = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
        // A number, a string or an array is valid JSON too, so the kind is checked before the
        // conversion. Whatever the conversion throws ends in the same empty result.
        if (!j.is_object()) return std::nullopt;
        return j.get<EnglishPersonalitySettings>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<void> PersonalityHandlers::translatePersonalityToEnglish() {
    // runTranslation() uses the router without testing it, so this check has to come first.
    if (!world_.services().router || !world_.services().router->hasCloudAccess()) {
        say(QStringLiteral("serve API key Gemini per tradurre"), 3.0);
        co_return;
    }
    const QString prompt = translationPrompt(world_.personality);
    say(kTranslatingLine, 30.0);
    auto task = runTranslation(QPointer<World>(&world_), prompt, hooks_);
    co_await task;
}

QCoro::Task<void> PersonalityHandlers::runTranslation(QPointer<World> world, QString prompt, Hooks hooks) {
    // The task starts running inside the call, so the world is still there for this line. The
    // shared pointer keeps the router alive through the wait even if the world goes.
    std::shared_ptr<ModelRouter> router = world->services().router;
    auto request = router->generate(std::move(prompt), LLMTask::diaryEvolve);
    const std::optional<QString> reply = co_await request;
    if (!world) co_return;
    World& w = *world;
    w.pet.bubble.reset();
    // The outcome takes the place of the waiting line wherever it still is: queued behind another
    // line, or held behind the door of a hiding pet, it would come back before the outcome.
    std::erase_if(w.pet.bubbleQueue, [](const SpeechBubble& b) { return b.text == kTranslatingLine; });
    // No reply and a reply of blanks become the same empty text and get the same failure line.
    // parseTranslation() relies on this trimming as well.
    const QString trimmed = reply ? reply->trimmed() : QString();
    if (trimmed.isEmpty()) {
        personalitySay(w, QStringLiteral("traduzione fallita, riprova"), 3.0);
        co_return;
    }
    const auto english = parseTranslation(trimmed);
    EventLog* log = w.services().eventLog.get();
    if (!english) {
        personalitySay(w, QStringLiteral("non sono riuscito a leggere la traduzione"), 4.0);
        // The start of the reply goes to the log, if there is one, to show what could not be
        // parsed. Nothing is saved on this path, so an earlier translation stays.
        if (log) log->event(QStringLiteral("personality-translate"), QStringLiteral("parse-failed, raw: ") + trimmed.left(200));
        co_return;
    }
    EnglishPersonalityStore::save(*english);
    if (hooks.refreshPanel) hooks.refreshPanel();
    // An absent list of interests is logged as 0, like an empty one.
    if (log)
        log->event(QStringLiteral("personality-translate"),
                   QStringLiteral("saved, interests=") +
                       QString::number(english->interests ? english->interests->size() : 0));
    personalitySay(w, QStringLiteral("ho salvato la mia personalità in inglese 🌐"), 3.5);
    if (w.services().voice && w.services().voice->enabled())
        w.services().voice->speakInternal(QStringLiteral("personalità inglese salvata"));
}

void PersonalityHandlers::toggleSpontaneous() {
    // The change is made on a copy and handed over through updatePersonality(). The bubble then
    // reads the world's value, so it tells the state that was kept.
    PersonalitySettings changed = world_.personality;
    changed.spontaneousEnabled = !changed.spontaneousEnabled;
    world_.updatePersonality(changed);
    refresh();
    say(world_.personality.spontaneousEnabled ? QStringLiteral("comportamenti spontanei: attivi")
                                              : QStringLiteral("comportamenti spontanei: spenti"),
        2.0);
}

void PersonalityHandlers::showLastSpontaneous() {
    Voice* voice = world_.services().voice.get();
    const auto& last = world_.spontaneous.lastSpontaneousText;
    // Before the first spontaneous line the pet says that it has none yet, for 2.5 seconds instead
    // of 5; the voice speaks whichever line was chosen.
    const QString line = last ? *last : QStringLiteral("non ho ancora detto niente di mio");
    world_.pet.showBubble(line, last ? 5.0 : 2.5, last.has_value());
    if (voice && voice->maySpeak()) voice->speakInternal(line);
}
