// Commands whose features other parts of the program bring: each body hands over to their handlers.

#include "App/SettingsExternalActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "App/AppDelegate.h"
#include "App/HandlerPrompts.h"
#include "App/PetActionMenu.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Worker/CLIWorker.h"
#include "App/SkinHandlers.h"
#include "App/WorkerHandlers.h"
#include <QCoro/QCoroTask>
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "UI/Windows/Settings/SettingsWindow.h"

TARBIK_DEFINE_LOG(lcSettingsExternal, "SettingsExternalActions")

namespace SettingsExternalActions {

void notAvailableYet(World* world, const QString& feature) {
    qCInfo(lcSettingsExternal).noquote() << "SettingsExternalActions: not available yet:" << feature;
    if (world) world->pet.showBubble(PetActionMenu::notYetLine(), 3.0, false);
}

}  // namespace SettingsExternalActions


// ---- looks, skins and accessories --------------------------------------------------------------
void AppDelegate::pickAspetto(const QString& id) { if (auto* h = skinHandlers()) h->pickAspetto(id); }
void AppDelegate::toggleAlwaysPrimaryForm(bool on) { if (auto* h = skinHandlers()) h->toggleAlwaysPrimaryForm(on); }
void AppDelegate::toggleGadgetFromSettings(const QString& id) { if (auto* h = skinHandlers()) h->toggleGadgetFromSettings(id); }
void AppDelegate::clearGadgetsAction() { if (auto* h = skinHandlers()) h->clearGadgetsAction(); }
void AppDelegate::importSkinDialog() { if (auto* h = skinHandlers()) h->importSkinDialog(); }
void AppDelegate::performSkinImport(const QString& path) { if (auto* h = skinHandlers()) h->performSkinImport(path); }
void AppDelegate::manageImportedSkinsDialog() { if (auto* h = skinHandlers()) h->manageImportedSkinsDialog(); }

// ---- the work assistant ------------------------------------------------------------------------
// The readiness check runs on its own and reports in bubbles; nothing here waits for it.
void AppDelegate::checkWorkerReadiness() {
    if (auto* h = workerHandlers()) QCoro::connect(h->checkWorkerReadiness(), this, [] {});
}
// The login panel is here; the login attempts it drives come with the worker: set
// AgyLoginDriver::factory() to make them. Until then the panel says it cannot start the login.
void AppDelegate::presentAgyLoginPanel() { AgyLoginPanel::present(world(), {}); }

// The work assistant's switches are plain settings: they are stored here and read by the worker
// and the copilot when those run. The pet confirms only a value that really changed.
namespace SettingsExternalActions {

bool setWorkerSwitch(World& w, const QString& key, bool on, const QString& onLine, const QString& offLine) {
    Defaults& defaults = w.defaults();
    const bool wasSet = defaults.contains(key);
    const bool before = defaults.boolValue(key, !on);
    defaults.setBool(key, on);
    if (wasSet && before == on) return false;
    w.pet.showBubble(defaults.boolValue(key, !on) ? onLine : offLine, 2.5, false);
    return true;
}

bool setWorkerModel(World& w, const QString& engine, const QString& model) {
    Defaults& defaults = w.defaults();
    const QString key = QStringLiteral("worker.model.") + engine;
    if (defaults.contains(key) ? defaults.stringValue(key) == model : model.isEmpty()) return false;
    if (model.isEmpty())
        defaults.remove(key);
    else
        defaults.setString(key, model);
    w.pet.showBubble(model.isEmpty() ? QStringLiteral("worker ") + engine + QStringLiteral(": modello automatico")
                                     : QStringLiteral("worker ") + engine + QStringLiteral(": modello ") + model,
                     2.5, false);
    return true;
}

}  // namespace SettingsExternalActions

namespace SettingsWorkerKeys {
void setBool(AppDelegate& d, const char* key, bool on, const QString& onLine, const QString& offLine) {
    if (d.world()) SettingsExternalActions::setWorkerSwitch(*d.world(), QString::fromLatin1(key), on, onLine, offLine);
}
void setModel(AppDelegate& d, const QString& engine, const QString& model) {
    if (d.world() && SettingsExternalActions::setWorkerModel(*d.world(), engine, model)) SettingsWindow::reloadCurrent();
}
}  // namespace SettingsWorkerKeys

void AppDelegate::toggleWorkerEnabled(bool on) {
    SettingsWorkerKeys::setBool(*this, "worker.enabled", on, QStringLiteral("worker acceso 🛠️"), QStringLiteral("worker spento"));
}
void AppDelegate::toggleTranscribe(bool on) {
    SettingsWorkerKeys::setBool(*this, "transcribe.enabled", on, QStringLiteral("trascrizione audio accesa 🎙️"),
                                QStringLiteral("trascrizione audio spenta"));
}
void AppDelegate::toggleAmbient(bool on) {
    SettingsWorkerKeys::setBool(*this, "ambient.enabled", on, QStringLiteral("copilota acceso 👁️"),
                                QStringLiteral("copilota spento"));
    // An idea already on screen goes with the copilot.
    if (!on) hideAmbientPanel();
}
void AppDelegate::toggleAmbientDeepWorker(bool on) {
    SettingsWorkerKeys::setBool(*this, "ambient.deepWorker", on, QStringLiteral("azioni profonde col worker accese"),
                                QStringLiteral("azioni profonde col worker spente"));
}

void AppDelegate::pickWorkerCLI(const QString& identifier) {
    static const QStringList engines{QStringLiteral("antigravity"), QStringLiteral("claude"), QStringLiteral("gemini"),
                                     QStringLiteral("ollama")};
    if (!world() || !engines.contains(identifier)) return;
    Defaults& defaults = world()->defaults();
    if (defaults.stringValue(QStringLiteral("worker.cli")) == identifier) return;
    defaults.setString(QStringLiteral("worker.cli"), identifier);
    say(QStringLiteral("worker: ora uso ") + identifier, 2.5);
}

void AppDelegate::pickWorkerAntigravityModel(const QString& m) { SettingsWorkerKeys::setModel(*this, QStringLiteral("antigravity"), m); }
void AppDelegate::pickWorkerClaudeModel(const QString& m) { SettingsWorkerKeys::setModel(*this, QStringLiteral("claude"), m); }
void AppDelegate::pickWorkerOllamaModel(const QString& m) {
    QString model = m;
    if (model == QLatin1String("__custom__")) {
        const auto typed = prompts()->promptForText(QStringLiteral("Modello locale del worker"),
                                                    QStringLiteral("es. qwen2.5:7b"), QString());
        if (!typed) {
            SettingsWindow::reloadCurrent();  // the pop-up goes back to the model in force
            return;
        }
        model = *typed;
    }
    SettingsWorkerKeys::setModel(*this, QStringLiteral("ollama"), model);
}

void AppDelegate::openLavoriFolder() {
    const QString dir = CLIWorker::workerDir();
    QDir().mkpath(dir);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir))) say(QStringLiteral("non riesco ad aprire la cartella: ") + dir, 4.0);
}
