#include "Brain/Router/LLMRouter.h"

// The model backends built into this program. None yet: every request falls back to the zero brain.
LLMRouterBackends LLMRouterBackends::standard() {
    return {};
}
