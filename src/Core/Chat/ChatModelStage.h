#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QString>

#include "Brain/LocalModelTier.h"
#include "Brain/Prompts/ChatPromptInput.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Core/World/World.h"

class ChatTracer;
class LLMBackend;
class EventLog;
class ModelRouter;
class SemanticMemory;

// What the router copies for a message that only a model can answer. Copies taken when the message
// arrived: later changes to the world do not reach a running model stage, which holds the world
// only weakly.
struct ChatModelRequest {
    bool isAntiRepetitionRetry = false;
    bool ollamaAvailable = false;
    QString text;
    // The chat backend is the no-model brain and may reuse an earlier cloud answer.
    bool zeroRetrieval = false;
    // The prompt's inputs from the world; the stage adds the recalled memories.
    ChatPromptInput prompt;
    bool isLocal = false;
    // When the chat backend is the local model server: its model's size class and the backend;
    // such a model gets a short system text of its class instead of the full prompt.
    std::optional<LocalModelTier> localTier;
    std::shared_ptr<LLMBackend> localBackend;
    // For the tiny class: the English personality file (absent when missing) and the mood word.
    std::optional<EnglishPersonalitySettings> englishPersonality;
    QString moodEnglish;
    bool supportsTools = false;
    bool isFallback = false;
    bool forceFirstTool = false;
    // Read on the main thread for the task: local embeddings are switched on.
    bool localEmbeddingsEnabled = false;
    // The user's line this answers.
    QString turnId;
    QPointer<World> world;
    std::shared_ptr<ModelRouter> router;
    std::shared_ptr<SemanticMemory> semantic;
    std::shared_ptr<EventLog> eventLog;
    std::shared_ptr<ChatTracer> tracer;
};

namespace ChatModelStage {

// Starts the model stage of one message and returns at once; the reply, or its absence, reaches
// World::deliverChatReply on the main thread if the world still exists.
void start(ChatModelRequest request);

}  // namespace ChatModelStage
