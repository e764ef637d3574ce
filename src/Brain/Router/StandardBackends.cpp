#include "Brain/Router/LLMRouter.h"

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"

namespace {

// The request names the model now; the backend may go once it is sent on its way.
QCoro::Task<void> standardBackendsUnloadLocal(const QString& model) {
    return OllamaBackend(OllamaBackend::defaultEndpoint(), model).unload();
}

}  // namespace

// The model backends built into this program. The on-device system model is not in this build: its
// backend reports so and is never available, so the router never picks it.
LLMRouterBackends LLMRouterBackends::standard() {
    LLMRouterBackends b;
    b.apple = std::make_shared<AppleIntelligenceBackend>();
    b.appleAvailable = [] { return AppleIntelligenceBackend::availability().isAvailable(); };
    b.ollama = [] { return std::make_shared<OllamaBackend>(); };
    b.cachedInstalledModels = [] { return OllamaBackend::cachedInstalledModels(); };
    b.storeInstalledModels = [](QStringList models) { OllamaBackend::setCachedInstalledModels(std::move(models)); };
    b.isDaemonUp = [] { return OllamaSetup::isDaemonUp(); };
    b.startDaemon = [] { return OllamaSetup::startDaemon(); };
    b.listInstalledModels = [] { return OllamaSetup::listInstalledModels(); };
    b.unloadLocal = [](QString model) { return standardBackendsUnloadLocal(model); };
    b.makeCloud = [](QString model, LLMSettings settings) -> std::shared_ptr<LLMBackend> {
        return std::make_shared<GeminiBackend>(settings.geminiApiKey.value_or(QString()), model);
    };
    // One pair of coding-agent instances for the process: the router sets their model.
    static const auto chat = std::make_shared<ClaudeCLIBackend>();
    static const auto background = std::make_shared<ClaudeCLIBackend>(QStringLiteral("low"));
    b.claudeCLI = chat;
    b.claudeCLIBackground = background;
    b.claudeBinaryPath = [] { return ClaudeCLIBackend::binaryPath(); };
    b.setClaudeModel = [](LLMBackend& instance, QString model) {
        if (auto* claude = dynamic_cast<ClaudeCLIBackend*>(&instance)) claude->setModel(model);
    };
    return b;
}
