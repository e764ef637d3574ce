#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/Router/ModelRouter.h"

std::shared_ptr<FallbackBrain> ModelRouter::zeroBrain(const ZeroBrainView& view) {
    auto brain = std::make_shared<FallbackBrain>(view);
    // A view nobody filled in keeps the zero brain's own name and mood.
    const FallbackBrain defaults;
    if (brain->petName.isEmpty()) brain->petName = defaults.petName;
    if (brain->moodWord.isEmpty()) brain->moodWord = defaults.moodWord;
    return brain;
}

std::shared_ptr<LLMBackend> BasicModelRouter::chatBackend() { return zeroBrain(zero()); }
