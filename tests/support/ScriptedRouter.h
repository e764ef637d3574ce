#pragma once

#include <memory>

#include "Brain/Router/ModelRouter.h"
#include "support/FakeLLMBackend.h"

// A router whose every task is answered by one scripted backend (the zero brain when none is set).
class ScriptedRouter final : public BasicModelRouter {
public:
    std::shared_ptr<FakeLLMBackend> backendForAll;
    std::shared_ptr<LLMBackend> backend(LLMTask) override {
        if (backendForAll) return backendForAll;
        return chatBackend();
    }
};
