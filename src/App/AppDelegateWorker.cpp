// The work assistant's handlers, made on first use for the world of this run, and the commands of
// the settings' worker tab, which hand over to them.

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QCoro/QCoroTask>

#include "App/AppDelegate.h"
#include "App/LocalModelHandlers.h"
#include "App/WorkerHandlers.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "UI/Windows/Settings/SettingsWindow.h"

namespace {

QCoro::Task<bool> appDelegateWorkerEnsureModel(QPointer<AppDelegate> self, QString model) {
    if (!self || !self->localModels()) co_return false;
    const bool ok = co_await self->localModels()->ensureOllamaModel(model);
    co_return ok;
}

}  // namespace

namespace AppDelegateWorkerTab {
// New engines or models show at once, but only in the worker section: rebuilding another section
// would throw away what the user is doing there.
void reloadIfShown() {
    SettingsWindow* open = SettingsWindow::current();
    if (!open) return;
    const int i = open->selectedSectionIndex();
    const auto& sections = SettingsWindow::sections();
    if (i >= 0 && i < int(sections.size()) && sections[size_t(i)].title == u"Worker") open->reloadTabs();
}
}  // namespace AppDelegateWorkerTab

WorkerHandlers* AppDelegate::workerHandlers() {
    if (!workers_ && world_) {
        WorkerHandlers::Hooks hooks;
        const QPointer<AppDelegate> self(this);
        hooks.refreshPanel = [self] {
            if (self) self->refreshStatusPanel();
        };
        hooks.openFolder = [](const QString& dir) { return QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); };
        hooks.ensureOllamaModel = [self](QString model) { return appDelegateWorkerEnsureModel(self, std::move(model)); };
        hooks.hideAmbientPanel = [self] {
            if (self) self->hideAmbientPanel();
        };
        hooks.reloadWorkerTab = [] { AppDelegateWorkerTab::reloadIfShown(); };
        workers_ = std::make_unique<WorkerHandlers>(*world_, prompts(), std::move(hooks));
    }
    return workers_.get();
}

void AppDelegate::toggleWorkerEnabled(bool on) { if (auto* h = workerHandlers()) h->toggleWorkerEnabled(on); }
void AppDelegate::toggleTranscribe(bool on) { if (auto* h = workerHandlers()) h->toggleTranscribe(on); }
void AppDelegate::toggleAmbient(bool on) { if (auto* h = workerHandlers()) h->toggleAmbient(on); }
void AppDelegate::toggleAmbientDeepWorker(bool on) { if (auto* h = workerHandlers()) h->toggleAmbientDeepWorker(on); }
void AppDelegate::pickWorkerCLI(const QString& identifier) { if (auto* h = workerHandlers()) h->pickWorkerCLI(identifier); }
void AppDelegate::pickWorkerAntigravityModel(const QString& m) { if (auto* h = workerHandlers()) h->pickWorkerAntigravityModel(m); }
void AppDelegate::pickWorkerClaudeModel(const QString& m) { if (auto* h = workerHandlers()) h->pickWorkerClaudeModel(m); }
void AppDelegate::pickWorkerOllamaModel(const QString& m) { if (auto* h = workerHandlers()) h->pickWorkerOllamaModel(m); }
void AppDelegate::openLavoriFolder() { if (auto* h = workerHandlers()) h->openLavoriFolder(); }

// The readiness check runs on its own and reports in an alert; nothing here waits for it.
void AppDelegate::checkWorkerReadiness() {
    if (auto* h = workerHandlers()) QCoro::connect(h->checkWorkerReadiness(), this, [] {});
}

void AppDelegate::presentAgyLoginPanel() { AgyLoginPanel::present(world(), {}); }

void AppDelegate::refreshWorkerCatalogue() { WorkerModelCatalog::refreshInBackground(AppDelegateWorkerTab::reloadIfShown); }
