// ============================================================================================
// WORKER HAND-OFF — the one place where the copilot gives work to the coding-agent worker.
// This build has no worker yet: the user is told so, and nothing is written anywhere.
//
// To connect at merge, replace the body with:
//  1. look for "claude" off the main thread (the program finder blocks); not found: the bubble
//     "per le azioni sul contenuto delle finestre mi serve Claude Code (è l'unico motore con
//     permessi granulari — gli altri sarebbero un rischio su testo preso dal web). Installalo e
//     riprova 🔒" for 9 s and the same line in the chat (recordAmbient);
//  2. write `capturedText` (UTF-8, atomically) to AmbientAction::contentFileName(action) inside a
//     private (0700) temporary folder; on failure the bubble "non riesco a preparare il contenuto
//     per il worker 😕" for 5 s;
//  3. launch the restricted Claude Code job (model: the worker's model for claude) with `prompt`,
//     that file as its only input file and `userEcho`, and remove the temporary folder once the
//     job has copied the file into its own folder (also when the launch is refused), so the
//     captured text never stays behind in a temporary folder.
// ============================================================================================

#include "Core/World/World.h"

void World::handAmbientTaskToWorker(const QString& action, const QString& prompt, const QString& capturedText,
                                    const QString& userEcho) {
    Q_UNUSED(action);
    Q_UNUSED(prompt);
    Q_UNUSED(capturedText);
    Q_UNUSED(userEcho);
    pet.showBubble(QStringLiteral("🛠️ il worker non è ancora disponibile in questa versione"), 6, false);
}
