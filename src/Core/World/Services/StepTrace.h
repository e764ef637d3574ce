#pragma once

// Sees each stage of a world step as it runs, by name ("updateStats", "stepWalk", "updateBubble", …).
// For diagnostics and tests; a world without one pays a null check per stage.
class StepTrace {
public:
    virtual ~StepTrace() = default;
    virtual void enter(const char* stage) = 0;
};
