#pragma once

#include <memory>

#include <QTest>

#include "Brain/Router/LLMRouter.h"
#include "support/WorldFakes.h"

// The pet's real router, its local server at `baseUrl`, after one look at the server: whether it is
// up and which models it lists are known, as after the pet's own watch. The router serves the
// harness's world.
inline std::shared_ptr<LLMRouter> probedLocalRouter(WorldHarness& h, const QString& baseUrl) {
    h.home.defaults().setString("ollama.baseURL", baseUrl);
    LLMSettings settings;
    settings.backend = LLMBackendKind::auto_;
    auto router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &h.home.defaults(), &h.clock);
    h.router = router;
    auto look = router->probeOllama();
    // A look that never ends leaves the server unknown, which the caller's checks then show.
    [[maybe_unused]] const bool looked = QTest::qWaitFor([&] { return look.isReady(); }, 10000);
    return router;
}
