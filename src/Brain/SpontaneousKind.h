#pragma once

// The kinds of spontaneous lines the pet says by itself; they key prompts and grown lines.
enum class SpontaneousKind {
    desire,
    observation,
    reflection,
    hungerComplaint,
    tiredComment,
    greeting,
    sageWisdom,
    sharedMemory,
    playProposal,
};
