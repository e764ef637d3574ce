#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Core/Pet/PetState.h"

// The world's side of the chat entry: which typed lines are being answered and by what.
struct ChatEntryState {
    // Lines whose answer a model is writing now, oldest first.
    struct ReplyInFlight {
        QString id;
        bool typed = false;  // the user typed the line
        // A tool has acted for it (a file written, a setting changed): asking again would act twice.
        bool toolsRan = false;
    };
    std::vector<ReplyInFlight> repliesInFlight;
    // Local answers that come later, by the token their work carries, with the line each answers.
    struct DeferredAnswer {
        QString token;
        QString turnId;
    };
    std::vector<DeferredAnswer> deferredAnswers;
    // The waiting line being answered this moment: a stage that sends it back to the queue puts it
    // first again, ahead of the lines typed after it.
    std::optional<QString> drainingId;
    // The pet's own yes/no question while typed lines are answered: it comes back after each
    // answer for as long as the question waits for its buttons.
    struct HeldQuestion {
        PetState::Kind kind = PetState::Kind::askingSelfSnack;
        QString text;
    };
    std::optional<HeldQuestion> heldQuestion;
};
