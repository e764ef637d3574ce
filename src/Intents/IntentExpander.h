#pragma once

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "Intents/Intent.h"

class GeneratedPhrasingsStore;
class ModelRouter;

// A counting semaphore for coroutines on the main thread: permits go to waiters in arrival order.
class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int value) : value_(value) {}

    struct Awaiter {
        AsyncSemaphore* semaphore;
        bool await_ready() noexcept {
            if (semaphore->value_ < 1) return false;
            --semaphore->value_;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { semaphore->waiters_.push_back(h); }
        void await_resume() noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    // The oldest waiter gets the permit (it resumes from the event loop, never inside this call).
    void signal();
    int value() const { return value_; }
    int waiting() const { return int(waiters_.size()); }

private:
    int value_;
    std::deque<std::coroutine_handle<>> waiters_;
};

// Grows the local intent recogniser with a language model: asks for thirty more Italian ways of
// asking each intent, cleans the answer and merges it into the generated phrasings.
namespace IntentExpander {

// done so far, total, the intent just finished, the phrasings its answer gave.
using Progress = std::function<void(int done, int total, const QString& intentId, int phrasings)>;
using EventLine = std::function<void(const QString& tag, const QString& text)>;

struct Sources {
    std::optional<QList<Intent>> intents;  // none: the registry's at the start of the run
    GeneratedPhrasingsStore* store;        // never null
};
Sources sharedSources();

// Every intent, at most four requests in flight; `progress` once per intent as requests finish,
// then `completion` with the store's total of generated phrasings. With no intents, `completion`
// runs at once with 0.
void expandAll(std::shared_ptr<ModelRouter> router, Progress progress, std::function<void(int total)> completion,
               Sources sources = sharedSources());
// The `count` intents with the fewest generated phrasings, one request after the other, when the
// chat's brain is ready; `event` receives the closing event-log line.
void expandSubsetAfterEvolution(std::shared_ptr<ModelRouter> router, int count, EventLine event,
                                Sources sources = sharedSources());

QString buildPrompt(const Intent& intent);
QStringList parseResponse(const QString& answer, const QStringList& seeds);

}  // namespace IntentExpander
