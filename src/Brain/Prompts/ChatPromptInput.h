#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Model/HardwareSnapshot.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Storage/VectorHit.h"

// Everything a chat prompt is made of, copied from the world when the message reaches the model
// stage, so the prompt can be built on any thread while the world moves on.
struct ChatPromptInput {
    QString userMessage;
    PersonalitySettings personality;
    PetStats stats;
    PetMemory memory;
    // The diary's Markdown; absent or empty switches the persona to the structured personality.
    std::optional<QString> tarbikMD;
    // Absent while the hardware reactions are switched off.
    std::optional<HardwareSnapshot> hardware;
    // The Italian mood word, or the after-meal drowsiness sentence.
    std::optional<QString> mood;
    std::optional<QString> calendarSnapshot;
    // Place and weather, with its own leading line breaks and headings.
    std::optional<QString> realWorldContext;
    // Whether the model is offered the pet's tools.
    bool toolsAvailable = false;
    // The workspace's recent-files block (FileTools' prompt block), empty when the workspace holds no
    // file; it goes between the tool rules, so it is read only with tools.
    QString recentFilesBlock;
    // The semantic memory's hits, most relevant first.
    std::optional<std::vector<VectorHit>> relevantMemories;
    // Text or files the user attached to this message.
    std::optional<QString> extraUserContext;
    // 0 (stranger) … 4 (accomplice); see PromptBuilder::affinityTier.
    int affinityTier = 0;
    // Ask the model for the last "[AFF: …]" line that tells how it felt treated.
    bool affinitySignal = false;
    // The ages of memories are measured from here.
    QDateTime now;
};
