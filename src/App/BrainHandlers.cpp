#include "App/BrainHandlers.h"
#include "Core/Pet/OwedAnswers.h"
#include "Model/JsonParse.h"
#include "App/LocalBrainWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include "Brain/Gemini/GeminiBackend.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"

#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/LLMBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Storage/LLMSettingsStore.h"

TARBIK_DEFINE_LOG(lcBrainHandlers, "BrainHandlers")

namespace {
// This build has no on-device system model.
const QString kAppleMissing = QStringLiteral(
    "Apple Intelligence non c'è: Questa versione di Tarbik non include il cervello Apple Intelligence.");
const QString kCheckingModels = QStringLiteral("controllo i modelli disponibili…");

HttpHeaders keyHeader(const QString& key) { return {{QByteArray("x-goog-api-key"), key.toUtf8()}}; }

// The outcome replaces the waiting line, also when it was still queued behind another one.
void dropWaitingLine(World& w) {
    w.pet.bubble.reset();
    std::erase_if(w.pet.bubbleQueue, [](const SpeechBubble& b) { return b.text == kCheckingModels; });
}
void logListFailure(const HttpResponse& reply) {
    qCWarning(lcBrainHandlers).noquote() << "List models HTTP" << reply.status << ":" << QString::fromUtf8(reply.body);
}
}  // namespace

BrainHandlers::BrainHandlers(World& world, std::function<void()> refreshPanel,
                             std::function<void(const LLMSettings&)> saveSettings)
    : world_(world), refreshPanel_(std::move(refreshPanel)), saveSettings_(std::move(saveSettings)) {
    if (!saveSettings_) saveSettings_ = [](const LLMSettings& s) { LLMSettingsStore::save(s); };
}

LLMRouter* BrainHandlers::router() const { return dynamic_cast<LLMRouter*>(world_.services().router.get()); }

void BrainHandlers::say(const QString& text, double seconds) { OwedAnswers::showNow(world_.pet, text, seconds); }

void BrainHandlers::update(const std::function<void(LLMSettings&)>& change) {
    LLMRouter* r = router();
    if (!r) return;
    LLMSettings s = r->settings();
    change(s);
    r->setSettings(s);
    r->syncClaudeModel(s);
    saveSettings_(s);
    if (refreshPanel_) refreshPanel_();
}

void BrainHandlers::warmUp() {
    LLMRouter* r = router();
    if (!r) return;
    if (auto b = r->resolvedBackend(r->geminiModel(LLMTask::chat))) b->warmup();
}

QString BrainHandlers::noCloudKeyLine() const {
    // Where the key would go, as the vault stands: never a keyring that is not there.
    QString where;
    switch (keyPlace ? keyPlace().kind : KeyPlace::Kind::nowhere) {
    case KeyPlace::Kind::keyring: where = QStringLiteral(" (la tengo nel portachiavi)"); break;
    case KeyPlace::Kind::privateFile: where = QStringLiteral(" (la tengo in un file privato, leggibile solo da te)"); break;
    case KeyPlace::Kind::nowhere: break;
    }
    return QStringLiteral("Per pensare nel cloud mi serve la tua chiave: mettila in Impostazioni → Cervello") + where +
           QStringLiteral(".");
}

BrainHandlers::Outcome BrainHandlers::switchTo(LLMBackendKind kind, bool speak) {
    LLMRouter* r = router();
    Outcome out;
    bool warm = false;
    if (!r && kind != LLMBackendKind::apple) {
        out = {false, QStringLiteral("non riesco a cambiare cervello in questo momento"), 2.0};
    } else {
        switch (kind) {
        case LLMBackendKind::auto_:
            update([](LLMSettings& s) { s.backend = LLMBackendKind::auto_; });
            if (r->hasCloudAccess())
                out = {true, QStringLiteral("uso il cloud 🥕"), 2.0};
            else if (r->localBrainUsable())
                out = {true, QStringLiteral("uso Ollama (locale)"), 2.0};
            else
                out = {true, QStringLiteral("uso il cervello Zero"), 2.0};
            warm = true;
            break;
        case LLMBackendKind::gemini:
            if (!r->hasCloudAccess()) {
                out = {false, noCloudKeyLine(), 5.0};
                break;
            }
            update([](LLMSettings& s) { s.backend = LLMBackendKind::gemini; });
            out = {true, QStringLiteral("ora penso nel cloud 🥕"), 2.0};
            break;
        case LLMBackendKind::ollama:
            update([](LLMSettings& s) { s.backend = LLMBackendKind::ollama; });
            out = {true, QStringLiteral("ora penso in locale"), 2.0};
            warm = true;
            break;
        case LLMBackendKind::zero:
            update([](LLMSettings& s) { s.backend = LLMBackendKind::zero; });
            out = {true, QStringLiteral("ora uso il cervello Zero (gratis, semplice)"), 2.5};
            break;
        case LLMBackendKind::apple:
            out = {false, kAppleMissing, 3.5};
            break;
        case LLMBackendKind::claudeCLI:
            if (!ClaudeCLIBackend::binaryPath()) {
                out = {false, QStringLiteral("serve Claude Code installato e un piano Claude"), 3.5};
                break;
            }
            update([](LLMSettings& s) { s.backend = LLMBackendKind::claudeCLI; });
            out = {true, QStringLiteral("ora penso con Claude ") + r->claudeCLIModelLabel() + QStringLiteral(" 🧠"), 2.0};
            break;
        }
    }
    if (speak) say(out.line, out.seconds);
    if (warm) warmUp();
    // A server started after the pet is looked for again now, and a missing model is told, also
    // when it was told before: the user has just chosen a brain that cannot answer.
    if (out.switched && kind == LLMBackendKind::ollama)
        if (auto* watch = world_.findChild<LocalBrainWatch*>()) watch->localBrainChosen();
    return out;
}

std::optional<QString> BrainHandlers::switchAsked(LLMBackendKind kind) {
    const Outcome out = switchTo(kind, false);
    if (out.switched) return std::nullopt;
    return out.line;
}

void BrainHandlers::setBackendAuto() { switchTo(LLMBackendKind::auto_, true); }
void BrainHandlers::setBackendGemini() { switchTo(LLMBackendKind::gemini, true); }
void BrainHandlers::setBackendOllama() { switchTo(LLMBackendKind::ollama, true); }
void BrainHandlers::setBackendZero() { switchTo(LLMBackendKind::zero, true); }
void BrainHandlers::setBackendApple() { switchTo(LLMBackendKind::apple, true); }
void BrainHandlers::setBackendClaudeCLI() { switchTo(LLMBackendKind::claudeCLI, true); }

void BrainHandlers::pickBackend(const QString& identifier) {
    const auto kind = llmBackendKindFromRaw(identifier);
    if (!kind) return;
    switch (*kind) {
    case LLMBackendKind::ollama: setBackendOllama(); break;
    case LLMBackendKind::gemini: setBackendGemini(); break;
    case LLMBackendKind::auto_: setBackendAuto(); break;
    case LLMBackendKind::zero: setBackendZero(); break;
    case LLMBackendKind::apple: setBackendApple(); break;
    case LLMBackendKind::claudeCLI: setBackendClaudeCLI(); break;
    }
    // The radio moved on the click even when the switch was refused (no key, no program) and stored
    // nothing: what shows the brain is redrawn so that it shows the one in force again.
    LLMRouter* r = router();
    if (r && r->effectiveBackendKind() != *kind && refreshPanel_) refreshPanel_();
}

void BrainHandlers::pickClaudeCLIModel(const QString& represented) {
    QString model = represented.trimmed().toLower();
    if (model != u"haiku" && model != u"sonnet") model = QStringLiteral("haiku");
    update([&](LLMSettings& s) { s.claudeCLIModel = model; });
    LLMRouter* r = router();
    if (r && r->effectiveBackendKind() == LLMBackendKind::claudeCLI)
        say(QStringLiteral("ora penso con Claude ") + r->claudeCLIModelLabel() + QStringLiteral(" 🧠"), 2.0);
}

void BrainHandlers::toggleAIForBackground() {
    Defaults& d = world_.defaults();
    d.setBool(QStringLiteral("LLMRouter.aiForBackgroundChatter"), !LLMRouter::aiForBackgroundChatter(d));
    if (refreshPanel_) refreshPanel_();
    say(LLMRouter::aiForBackgroundChatter(d) ? QStringLiteral("spontanee con AI: ATTIVE")
                                             : QStringLiteral("spontanee con AI: SPENTE (cervello zero)"),
        2.5);
}

void BrainHandlers::saveGeminiKey(const QString& typed) {
    const QString key = typed.trimmed();
    update([&](LLMSettings& s) {
        if (key.isEmpty()) {
            s.geminiApiKey.reset();
            return;
        }
        s.geminiApiKey = key;
        if (s.backend == LLMBackendKind::ollama) s.backend = LLMBackendKind::auto_;
    });
    if (key.isEmpty()) {
        say(QStringLiteral("nessuna API key salvata"), 2.0);
        return;
    }
    // With neither a keyring nor a private file the key serves this run only: never "salvata".
    if (keyPlace && keyPlace().kind == KeyPlace::Kind::nowhere) {
        say(QStringLiteral("API key in uso, ma non riesco a salvarla da nessuna parte: al prossimo avvio dovrai rimetterla"),
            5.0);
        return;
    }
    say(QStringLiteral("API key salvata!"), 2.0);
}

void BrainHandlers::removeGeminiKey() {
    update([](LLMSettings& s) {
        s.geminiApiKey.reset();
        if (s.backend == LLMBackendKind::gemini) s.backend = LLMBackendKind::auto_;
    });
    say(QStringLiteral("API key rimossa"), 2.0);
}

void BrainHandlers::pickGeminiModelInSettings(const QString& represented) {
    const auto refresh = std::move(refreshPanel_);
    refreshPanel_ = {};
    update([&](LLMSettings& s) {
        if (represented == u"auto")
            s.geminiModel.reset();
        else
            s.geminiModel = represented;
    });
    refreshPanel_ = refresh;
    say(QStringLiteral("modello: ") + represented, 2.0);
}

void BrainHandlers::setGeminiModel(const QString& title) {
    update([&](LLMSettings& s) { s.geminiModel = title; });
    say(QStringLiteral("modello: ") + title, 2.0);
}

std::optional<QStringList> BrainHandlers::generatingModels(const QByteArray& body) {
    const auto json = Json::parseOrDiscarded(body);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    QStringList ids;
    const auto models = json.find("models");
    if (models == json.end()) return ids;
    if (!models->is_array()) return std::nullopt;
    for (const auto& m : *models) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) return std::nullopt;
        bool generates = false;
        if (const auto methods = m.find("supportedGenerationMethods"); methods != m.end() && methods->is_array())
            for (const auto& v : *methods) generates = generates || (v.is_string() && v.get<std::string>() == "generateContent");
        if (!generates) continue;
        ids << QString::fromStdString(m["name"].get<std::string>()).remove(QStringLiteral("models/"));
    }
    return ids;
}

std::optional<QString> BrainHandlers::pickGeminiModel(const QStringList& ids) {
    for (const char* preferred : {"gemini-3.1-flash-lite", "gemini-3.6-flash", "gemini-3.5-flash"})
        if (ids.contains(QLatin1String(preferred))) return QString::fromLatin1(preferred);
    for (const QString& id : ids)
        if (id.contains(QLatin1String("flash"))) return id;
    if (!ids.isEmpty()) return ids.first();
    return std::nullopt;
}

QCoro::Task<void> BrainHandlers::autoPickGeminiModel() {
    LLMRouter* r = router();
    const QString key = r ? r->settings().geminiApiKey.value_or(QString()) : QString();
    if (key.isEmpty()) {
        say(QStringLiteral("prima inserisci la API key"), 2.0);
        co_return;
    }
    say(kCheckingModels, 25.0);
    const QPointer<World> world(&world_);
    const QString base = GeminiBackend::configuredBaseUrl();
    auto pick = runAutoPick(world, key, base, refreshPanel_, saveSettings_);
    co_await pick;
}

QCoro::Task<void> BrainHandlers::runAutoPick(QPointer<World> world, QString key, QString baseUrl,
                                             std::function<void()> refreshPanel,
                                             std::function<void(const LLMSettings&)> saveSettings) {
    while (baseUrl.endsWith(QLatin1Char('/'))) baseUrl.chop(1);
    // The key travels in the request header, as for every other request of the cloud model: in the
    // address it would end up in proxy and server logs, and odd characters could change the query.
    const QUrl url(baseUrl + QStringLiteral("/v1beta/models"));
    const HttpHeaders headers = keyHeader(key);
    // Named before awaiting: a temporary inside the awaiting expression is freed twice by this compiler.
    auto request = HttpClient::get(url, 15.0, headers);
    const HttpResponse reply = co_await request;
    if (!world) co_return;
    World& w = *world;
    dropWaitingLine(w);
    if (reply.transportFailed()) {
        w.pet.showBubble(QStringLiteral("errore: ") + reply.error, 3.0, false);
        co_return;
    }
    if (!reply.ok()) {
        logListFailure(reply);
        w.pet.showBubble(QStringLiteral("non riesco a contattare Google (HTTP %1)").arg(reply.status), 4.0, false);
        co_return;
    }
    const QStringList ids = generatingModels(reply.body).value_or(QStringList());
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(ids.join(QLatin1Char('\n')));
    const auto model = pickGeminiModel(ids);
    if (!model) {
        w.pet.showBubble(QStringLiteral("nessun modello disponibile per la tua key"), 4.0, false);
        co_return;
    }
    if (auto* r = dynamic_cast<LLMRouter*>(w.services().router.get())) {
        LLMSettings s = r->settings();
        s.geminiModel = *model;
        r->setSettings(s);
        saveSettings(s);
    }
    if (refreshPanel) refreshPanel();
    w.pet.showBubble(QStringLiteral("uso ") + *model + QStringLiteral(" (lista negli appunti)"), 4.0, false);
}
