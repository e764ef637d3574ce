#include "App/LocalBrainWatch.h"

#include "Brain/LLMTask.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

LocalBrainWatch::LocalBrainWatch(World& world, QObject* parent, int intervalMs) : QObject(parent), world_(&world) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { probe(false); });
    timer_.start();
    // A local feature switched on while the server was left alone is found at once, not a minute later.
    connect(&world.defaults(), &Defaults::changed, this, [this](const QString& key) {
        if (key == u"f4.localEnabled" || key == u"worker.cli" || key == u"LLMRouter.localEnabled") probe(false);
    });
}

QString LocalBrainWatch::missingModelLine(const QString& model) {
    return QStringLiteral("Ollama risponde ma non ha il modello \"") + model +
           QStringLiteral("\": scaricalo con \"ollama pull ") + model +
           QStringLiteral("\" o scegline un altro in Impostazioni → Cervello 🧠");
}

void LocalBrainWatch::localBrainChosen() {
    // A probe already on its way tells it when it lands.
    told_.clear();
    probe(true);
}

QCoro::Task<void> LocalBrainWatch::probe(bool warm) {
    if (probing_ || !world_) co_return;
    auto* router = dynamic_cast<LLMRouter*>(world_->services().router.get());
    // Nothing the user chose needs the server: it is not asked at all.
    if (!router || !router->localInUse()) co_return;
    probing_ = true;
    QPointer<LocalBrainWatch> self(this);
    // The router outlives no world: hold the world weakly and look the router up again after.
    co_await router->probeOllama();
    if (!self) co_return;
    probing_ = false;
    if (!world_) co_return;
    router = dynamic_cast<LLMRouter*>(world_->services().router.get());
    if (!router) co_return;
    const bool usable = router->localBrainUsable();
    // A server that came up (or a model that arrived) changes what chat runs on: load it now.
    if (warm || usable != localWasUsable_) {
        if (auto b = router->resolvedBackend(router->geminiModel(LLMTask::chat))) b->warmup();
    }
    localWasUsable_ = usable;
    const QString model = router->localModelId();
    if (router->settings().backend == LLMBackendKind::ollama && router->localModelMissing() && !told_.contains(model)) {
        told_.insert(model);
        world_->pet.showBubble(missingModelLine(model), 8.0, false);
        if (world_->services().eventLog)
            world_->services().eventLog->event(QStringLiteral("local-model-missing"), model);
    }
}
