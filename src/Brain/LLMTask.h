#pragma once

// What a model request is for; it decides the backend and the model. Never stored.
enum class LLMTask {
    chat,
    fileDescribe,
    diaryEvolve,
    search,
    spontaneous,
    activeWindow,
};
