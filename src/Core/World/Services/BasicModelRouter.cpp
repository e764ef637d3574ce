#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Core/World/Services/ModelRouter.h"

std::shared_ptr<FallbackBrain> ModelRouter::zeroBrain(const ZeroBrainView& view) {
    auto brain = std::make_shared<FallbackBrain>();
    brain->petName = view.petName.isEmpty() ? brain->petName : view.petName;
    brain->moodWord = view.moodWord.isEmpty() ? brain->moodWord : view.moodWord;
    brain->carrotCount = view.carrotCount;
    brain->logCount = view.logCount;
    brain->affinityScale = view.affinityScale;
    return brain;
}

std::shared_ptr<LLMBackend> BasicModelRouter::chatBackend() { return zeroBrain(zero()); }
