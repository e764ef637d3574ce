#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QString>

#include "Core/Model/EnglishPersonalitySettings.h"
#include "Core/Model/PersonalitySettings.h"
#include "Core/Model/PetMemory.h"
#include "Core/Model/PetStats.h"
#include "Core/World/World.h"

class ChatTracer;
class FallbackBrain;
class LLMBackend;
class ModelRouter;
class SemanticMemory;

// What the router copies for a message that only a model can answer. Copies taken when the message
// arrived: later changes to the world do not reach a running model stage, which holds the world
// only weakly.
struct ChatModelRequest {
    bool isAntiRepetitionRetry = false;
    bool ollamaAvailable = false;
    QString text;
    bool zeroRetrieval = false;
    PersonalitySettings personality;
    PetStats stats;
    PetMemory memory;
    QString tarbikMD;
    QString moodText;
    std::optional<QString> calendarSnapshot;
    QString realWorldContext;
    std::optional<QString> extraUserContext;
    bool isLocal = false;
    std::optional<EnglishPersonalitySettings> englishPersonality;
    World::Mood mood = World::Mood::sereno;
    bool supportsTools = false;
    bool isFallback = false;
    QPointer<World> world;
    std::shared_ptr<FallbackBrain> zero;
    std::shared_ptr<ModelRouter> router;
    bool forceFirstTool = false;
    // Read on the main thread for the task: local embeddings are switched on.
    bool localEmbeddingsEnabled = false;
    std::shared_ptr<SemanticMemory> semantic;
    std::shared_ptr<ChatTracer> tracer;
};

namespace ChatModelStage {

// Starts the model stage of one message and returns at once; the reply, or its absence, reaches
// World::deliverChatReply on the main thread if the world still exists.
void start(ChatModelRequest request);

// The affinity tier 0…4 of an affinity value.
int affinityTier(double affinity);
// The English word for a mood, for the smallest local models.
QString englishMoodWord(World::Mood mood);

}  // namespace ChatModelStage
