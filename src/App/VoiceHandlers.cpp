#include "App/VoiceHandlers.h"

#include "Core/Pet/OwedAnswers.h"
#include "App/HandlerPrompts.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Tools/WebSearchTool.h"
#include "Core/World/Services/PetVoice.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Storage/LLMSettingsStore.h"

namespace {
std::optional<QString> representedText(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}
std::optional<QString> idOrNone(const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); }
}  // namespace

VoiceHandlers::VoiceHandlers(World& world, PetVoice& voice, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks)
    : world_(world), voice_(voice), prompts_(std::move(prompts)), hooks_(std::move(hooks)) {
    if (!hooks_.saveSettings) hooks_.saveSettings = [](const LLMSettings& s) { LLMSettingsStore::save(s); };
    if (!hooks_.tavilyKey) hooks_.tavilyKey = [] { return TavilySettings::apiKey(); };
    if (!hooks_.setTavilyKey) hooks_.setTavilyKey = [](const std::optional<QString>& k) { return TavilySettings::setApiKey(k); };
    if (!hooks_.keyPlace) hooks_.keyPlace = [] { return KeyPlace::current(); };
}

void VoiceHandlers::refresh() const {
    if (hooks_.refreshPanel) hooks_.refreshPanel();
}
void VoiceHandlers::say(const QString& text, double seconds) const { OwedAnswers::showNow(world_.pet, text, seconds); }
void VoiceHandlers::sample(const QString& line) {
    if (voice_.enabled()) voice_.speakInternal(line);
}

void VoiceHandlers::pickMacVoiceInSettings(const QVariant& represented) {
    const auto id = representedText(represented);
    if (!id) return;
    voice_.setVoice(idOrNone(*id));
    refresh();
    sample(QStringLiteral("ciao, ora uso questa voce"));
}

void VoiceHandlers::pickGoogleVoiceInSettings(const QVariant& represented) {
    const auto id = representedText(represented);
    if (!id) return;
    voice_.setGoogleVoice(idOrNone(*id));
    refresh();
    if (!id->isEmpty()) sample(QStringLiteral("ciao, ora uso una voce Google"));
}

void VoiceHandlers::pickSystemVoice() {
    voice_.setVoice(std::nullopt);
    voice_.setGoogleVoice(std::nullopt);
    world_.defaults().remove(QStringLiteral("PetVoice.googleVoice"));
    refresh();
    sample(QStringLiteral("ciao, ora uso la voce di sistema"));
}

void VoiceHandlers::pickGoogleVoice(const QVariant& represented) {
    const auto id = representedText(represented);
    if (!id) return;
    voice_.setGoogleVoice(idOrNone(*id));
    refresh();
    sample(QStringLiteral("ciao, ora uso una voce Google"));
}

void VoiceHandlers::pickVoice(const QVariant& represented) {
    const auto id = representedText(represented);
    if (!id) return;
    voice_.setVoice(idOrNone(*id));
    refresh();
    sample(QStringLiteral("ciao, sono io con la mia voce nuova"));
}

void VoiceHandlers::toggleVoice() {
    const bool on = !voice_.enabled();
    voice_.setEnabled(on);
    world_.defaults().setBool(QStringLiteral("PetVoice.enabled"), voice_.enabled());
    if (!voice_.enabled()) voice_.stop();
    refresh();
    if (voice_.enabled() && !voice_.suppressed() && !voice_.isBusy())
        voice_.speakInternal(QStringLiteral("ciao, ora puoi sentirmi"));
    say(voice_.enabled() ? QStringLiteral("ora puoi sentirmi parlare") : QStringLiteral("ora taccio"), 2.0);
}

void VoiceHandlers::setTTSKey(const std::optional<QString>& key) {
    auto* router = dynamic_cast<LLMRouter*>(world_.services().router.get());
    if (!router) return;
    LLMSettings s = router->settings();
    s.googleTTSApiKey = key;
    router->setSettings(s);
    hooks_.saveSettings(s);
}

void VoiceHandlers::promptSetGoogleTTSKey() {
    auto* router = dynamic_cast<LLMRouter*>(world_.services().router.get());
    if (!router) return;
    HandlerAlert alert;
    alert.message = QStringLiteral("🔑 API key Google Cloud TTS");
    alert.informative = QStringLiteral(
                            "Incolla qui la API key DEDICATA per Google Cloud Text-to-Speech.\n\nQuesta key è separata "
                            "dalla Gemini key — utile quando la tua key Gemini è ristretta. Non viene mai inviata "
                            "altrove.\n") +
                        KeyPlace::dialogLine(hooks_.keyPlace());
    alert.buttons = {QStringLiteral("Salva"), QStringLiteral("Annulla")};
    alert.bringToFront = false;
    alert.field = router->settings().googleTTSApiKey.value_or(QString());
    alert.placeholder = QStringLiteral("AIza…");
    alert.fieldWidth = 380;
    alert.secret = true;
    const HandlerAnswer answer = prompts_->run(alert);
    if (answer.button != 0) return;
    const QString key = answer.field.trimmed();
    setTTSKey(idOrNone(key));
    refresh();
    if (!key.isEmpty()) say(QStringLiteral("🔑 key TTS salvata — prova a parlarmi"), 3.0);
}

void VoiceHandlers::removeGoogleTTSKey() {
    setTTSKey(std::nullopt);
    refresh();
    say(QStringLiteral("🔑 key TTS rimossa — uso la Gemini key come fallback"), 3.0);
}

void VoiceHandlers::handleGoogleTTSForbidden() {
    if (googleTTSForbiddenShown_) return;
    googleTTSForbiddenShown_ = true;
    world_.pet.bubble.reset();
    say(QStringLiteral("🔒 voce Google bloccata (403). devi abilitare l'API Cloud Text-to-Speech sul Google Cloud "
                       "Console, oppure scegli una voce di sistema."),
        12.0);
}

void VoiceHandlers::handleVoiceModuleMissing() {
    world_.pet.bubble.reset();
    say(QStringLiteral("🔇 la voce e i suoni non sono disponibili: manca il modulo tarbik-voice accanto al programma. "
                       "Reinstalla Tarbik per riaverli."),
        12.0);
}

void VoiceHandlers::showTavilyKeyDialog() {
    const std::optional<QString> present = hooks_.tavilyKey();
    const bool hasKey = present && !present->isEmpty();
    HandlerAlert alert;
    alert.message = QStringLiteral("API key Tavily Search");
    alert.informative =
        QStringLiteral("Incolla qui la tua API key di Tavily (https://api-dashboard.search.brave.com per Brave o "
                       "https://tavily.com per Tavily).\nFree tier: 1000 ricerche/mese.\n") +
        KeyPlace::dialogLine(hooks_.keyPlace());
    alert.buttons = {QStringLiteral("Salva"), QStringLiteral("Annulla")};
    if (hasKey) alert.buttons << QStringLiteral("Rimuovi");
    alert.field = present.value_or(QString());
    alert.placeholder = QStringLiteral("tvly-...");
    alert.fieldWidth = 380;
    alert.secret = true;
    const HandlerAnswer answer = prompts_->run(alert);
    const bool remove = hasKey && answer.button == 2;
    if (answer.button != 0 && !remove) return;
    const QString key = remove ? QString() : answer.field.trimmed();
    if (!hooks_.setTavilyKey(idOrNone(key))) {
        say(QStringLiteral("non riesco a salvare la key nel portachiavi: nessuna modifica fatta"), 5.0);
        return;
    }
    refresh();
    say(key.isEmpty() ? QStringLiteral("key Tavily rimossa") : QStringLiteral("API key Tavily salvata!"), 2.0);
}
