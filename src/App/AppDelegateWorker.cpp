// The work assistant's handlers, made on first use for the world of this run.

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include "App/AppDelegate.h"
#include "App/LocalModelHandlers.h"
#include "App/WorkerHandlers.h"

namespace {

QCoro::Task<bool> appDelegateWorkerEnsureModel(QPointer<AppDelegate> self, QString model) {
    if (!self || !self->localModels()) co_return false;
    const bool ok = co_await self->localModels()->ensureOllamaModel(model);
    co_return ok;
}

}  // namespace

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
        workers_ = std::make_unique<WorkerHandlers>(*world_, prompts(), std::move(hooks));
    }
    return workers_.get();
}
