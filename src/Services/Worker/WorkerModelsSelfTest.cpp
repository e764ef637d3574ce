/*
 * Checks the parsing and resolution rules of the model catalogue against fixed strings and lists,
 * one printed line per rule. run() parses a sample of agy output first and then uses the result as
 * the known list for the antigravity cases, so a parsing failure can make later checks fail as
 * well. The failures are counted in a file-wide counter that decides the exit code.
 */
#include "Services/Worker/WorkerModelsSelfTest.h"

#include <cstdio>

#include "Services/Worker/WorkerModelCatalog.h"

namespace {

int workerModelsFails = 0;

// A failed check is counted and the run goes on, so one run shows every broken rule.
void workerModelsCheck(bool ok, const char* label) {
    std::printf("%s%s\n", ok ? "  OK   " : "  FAIL ", label);
    if (!ok) ++workerModelsFails;
}

}  // namespace

namespace WorkerModelsSelfTest {

int run() {
    using namespace WorkerModelCatalog;
    // Reset here so that a second call in the same process starts from zero.
    workerModelsFails = 0;
    std::printf("--- Worker models self-test ---\n");
    // The sample holds a progress line without a tab, two model lines and an empty line; only the
    // two names must come out.
    const QStringList agy = parseAgyModels(QStringLiteral(
        "Fetching available models...\ngemini-3.8-flash-medium\tGemini 3.8 Flash (Medium)\nclaude-sonnet-5-5-high\tClaude "
        "Sonnet 5.5 (High)\n\n"));
    workerModelsCheck(agy == QStringList{QStringLiteral("Gemini 3.8 Flash (Medium)"), QStringLiteral("Claude Sonnet 5.5 (High)")},
                      "agy models: righe con tab → nomi");
    workerModelsCheck(parseAgyModels(QString()).isEmpty(), "agy models: output vuoto");
    // The message holds both phrases that isUnknownModelError() looks for, so this check passes as
    // long as either one is still matched.
    workerModelsCheck(isUnknownModelError(QStringLiteral(
                          "Error: invalid model selection (--model \"Gemini 3.5 Flash (Medium)\" --effort \"\"): model "
                          "Gemini 3.5 Flash (Medium) is not recognized as a known model or custom model in settings")),
                      "errore modello sconosciuto riconosciuto");
    workerModelsCheck(!isUnknownModelError(QStringLiteral("Error: not logged in")), "errore qualsiasi non scambiato");

    workerModelsCheck(resolve(WorkerCLI::antigravity, std::nullopt, agy, {}).isEmpty(), "agy mai scelto → automatico");
    // The 3.5 name is missing from the parsed list, so the pin must give way to the empty,
    // automatic choice.
    workerModelsCheck(resolve(WorkerCLI::antigravity, QStringLiteral("Gemini 3.5 Flash (Medium)"), agy, {}).isEmpty(),
                      "agy vecchio nome ritirato → automatico");
    workerModelsCheck(resolve(WorkerCLI::antigravity, QStringLiteral("Claude Sonnet 5.5 (High)"), agy, {}) ==
                          QLatin1String("Claude Sonnet 5.5 (High)"),
                      "agy scelto e presente → quello");
    // The same retired name with an empty known list must be kept, since nothing proves it gone.
    workerModelsCheck(resolve(WorkerCLI::antigravity, QStringLiteral("Gemini 3.5 Flash (Medium)"), {}, {}) ==
                          QLatin1String("Gemini 3.5 Flash (Medium)"),
                      "agy scelto, lista non ancora letta → quello (riprova sul rifiuto)");
    workerModelsCheck(resolve(WorkerCLI::claude, std::nullopt, {}, {}) == QLatin1String("sonnet"), "claude mai scelto → sonnet");
    // An empty pin is a choice of its own and must not turn into "sonnet", as a missing pin does
    // in the check above.
    workerModelsCheck(resolve(WorkerCLI::claude, QString(), {}, {}).isEmpty(), "claude automatico → nessun --model");

    workerModelsCheck(resolve(WorkerCLI::ollama, QStringLiteral("qwen2.5:7b"), {},
                              {QStringLiteral("gemma4"), QStringLiteral("qwen2.5:7b")}) == QLatin1String("qwen2.5:7b"),
                      "ollama scelto e installato → quello");
    // gemma4 stands second in the list on purpose: it must win over the first installed model.
    workerModelsCheck(resolve(WorkerCLI::ollama, QStringLiteral("llama3:8b"), {},
                              {QStringLiteral("qwen2.5:7b"), QStringLiteral("gemma4:latest")}) == QLatin1String("gemma4:latest"),
                      "ollama scelto non installato → gemma4 installato");
    workerModelsCheck(resolve(WorkerCLI::ollama, std::nullopt, {}, {QStringLiteral("qwen2.5:7b")}) == QLatin1String("qwen2.5:7b"),
                      "ollama niente gemma4 → il primo installato");
    workerModelsCheck(resolve(WorkerCLI::ollama, std::nullopt, {}, {}) == QLatin1String("gemma4"),
                      "ollama niente installato → gemma4");

    if (workerModelsFails == 0) std::printf("--- Worker models: TUTTO OK ---\n");
    else std::printf("--- Worker models: %d FAIL ---\n", workerModelsFails);
    std::fflush(stdout);
    return workerModelsFails == 0 ? 0 : 1;
}

}  // namespace WorkerModelsSelfTest
