#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "App/HandlerPrompts.h"

// Answers the handlers' dialogs from a script and records what was asked. An unscripted dialog
// is answered as closed (button -1).
class ScriptedPrompts final : public HandlerPrompts {
public:
    std::deque<HandlerAnswer> answers;
    std::vector<HandlerAlert> asked;
    // What else happens while a dialog waits for its answer.
    std::function<void()> meanwhile;

    void press(int button, QString field = {}) { answers.push_back({button, std::move(field)}); }

    HandlerAnswer run(const HandlerAlert& alert) override {
        asked.push_back(alert);
        if (meanwhile) meanwhile();
        if (answers.empty()) return {};
        HandlerAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};
