// ============================================================================================
// WORKER HAND-OFF — the one place where the copilot gives work to the coding-agent worker.
// This build has no worker yet: the user is told so and nothing is written anywhere. At merge,
// the worker's launch goes here: write `capturedText` to AmbientAction::contentFileName(action)
// in a private (0700) temporary folder, launch the restricted Claude Code job with that file as
// its only input, and remove the folder as soon as the job has copied the file.
// ============================================================================================

#include "Core/World/World.h"

void World::handAmbientTaskToWorker(const QString& prompt, const QString& capturedText, const QString& userEcho) {
    Q_UNUSED(prompt);
    Q_UNUSED(capturedText);
    Q_UNUSED(userEcho);
    pet.showBubble(QStringLiteral("🛠️ il worker non è ancora disponibile in questa versione"), 6, false);
}
