#include "Brain/Router/RationedBackend.h"

RationedBackend::RationedBackend(std::shared_ptr<LLMBackend> primary, std::shared_ptr<LLMBackend> fallback,
                                 std::function<bool()> consume)
    : primary_(std::move(primary)), fallback_(std::move(fallback)), consume_(std::move(consume)) {}

std::shared_ptr<LLMBackend> RationedBackend::chosen() {
    return (consume_ && consume_()) ? primary_ : fallback_;
}

// The chosen backend is held by the coroutine frame, so it outlives the wait even if this
// wrapper does not.
QCoro::Task<std::optional<QString>> RationedBackend::generate(QString prompt) {
    const std::shared_ptr<LLMBackend> backend = chosen();
    co_return co_await backend->generate(std::move(prompt));
}

QCoro::Task<std::optional<QString>> RationedBackend::generateLong(QString prompt) {
    const std::shared_ptr<LLMBackend> backend = chosen();
    co_return co_await backend->generateLong(std::move(prompt));
}

QCoro::Task<std::optional<QString>> RationedBackend::generateMultimodal(QString prompt, std::optional<LLMImage> image) {
    const std::shared_ptr<LLMBackend> backend = chosen();
    co_return co_await backend->generateMultimodal(std::move(prompt), std::move(image));
}
