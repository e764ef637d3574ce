#include "Brain/Trace/ChatTrace.h"

#include <mutex>

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTimer>

#include "Storage/ChatUpdates.h"
#include "Platform/Clock.h"
#include "Storage/DodeVevedEraruz.h"

struct ChatTrace::State {
    struct Entry {
        int id = 0;
        QDateTime start;
        double startClock = 0;
        QString text;
        QStringList steps;
        bool awaitingAsync = false;
        bool chatNotified = false;
    };

    const Clock& clock;
    Scheduler scheduler;
    Sink sink;

    std::mutex lock;
    std::optional<Entry> current;
    int seq = 0;
    ProbeFunction probe;

    State(const Clock& c, Scheduler s, Sink k) : clock(c), scheduler(std::move(s)), sink(std::move(k)) {}
};

namespace ChatTraceDetail {

using State = ChatTrace::State;

// Cuts to `limit` user-perceived characters plus "…", after showing line feeds as " ⏎ ".
QString quoted(QString text, int limit) {
    text.replace(u'\n', QStringLiteral(" ⏎ "));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype cutAt = -1;
    for (qsizetype at = graphemes.toNextBoundary(); at >= 0; at = graphemes.toNextBoundary()) {
        ++count;
        if (count == limit) cutAt = at;
        if (count > limit) {
            text = text.left(cutAt) + QStringLiteral("…");
            break;
        }
    }
    return u'"' + text + u'"';
}

// Builds and writes the line of a closed trace. Never called under the lock.
void emitLine(State& state, const State::Entry& entry, const std::optional<QString>& reply,
              const std::optional<QString>& note, const ChatTrace::ProbeFunction& probe) {
    ChatTrace::Probe p;
    if (probe) p = probe(entry.start);
    std::optional<QString> shown = reply;
    if (!shown) shown = p.petReplyInMemory;
    if (!shown) shown = p.bubbleText;

    QStringList parts;
    parts << QStringLiteral("#%1 q:").arg(entry.id) + quoted(entry.text, 120);
    parts << entry.steps;
    parts << (shown ? QStringLiteral("r:") + quoted(*shown, 160) : QStringLiteral("r:—"));

    const QString bubble = (reply || p.bubbleText) ? QStringLiteral("sì") : QStringLiteral("no");
    QString chat = QStringLiteral("NO");
    if (p.petReplyInMemory) chat = entry.chatNotified ? QStringLiteral("sì") : QStringLiteral("solo-memoria");

    QString line = parts.join(QStringLiteral(" → ")) + QStringLiteral(" | bolla=") + bubble +
                   QStringLiteral(" chat=") + chat + u' ' +
                   QString::asprintf("%.1fs", state.clock.now() - entry.startClock);
    if (note) line += QStringLiteral(" (") + *note + u')';
    if (state.sink) state.sink(line);
}

void arm(const std::shared_ptr<State>& state, int id, double seconds);

void timeoutFired(const std::weak_ptr<State>& weak, int id, double seconds) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    State::Entry entry;
    ChatTrace::ProbeFunction probe;
    {
        std::lock_guard guard(state->lock);
        if (!state->current || state->current->id != id) return;
        // A message that went to a model is only closed by the long time-out.
        if (state->current->awaitingAsync && seconds < ChatTrace::asyncTimeout) return;
        entry = std::move(*state->current);
        state->current.reset();
        probe = state->probe;
    }
    emitLine(*state, entry, std::nullopt, QStringLiteral("chiusa dal timeout"), probe);
}

void arm(const std::shared_ptr<State>& state, int id, double seconds) {
    if (!state->scheduler) return;
    std::weak_ptr<State> weak = state;
    state->scheduler(seconds, [weak, id, seconds] { timeoutFired(weak, id, seconds); });
}

void mainThreadSchedule(double seconds, std::function<void()> fire) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const int ms = int(seconds * 1000);
    if (QThread::currentThread() == app->thread()) {
        QTimer::singleShot(ms, app, std::move(fire));
        return;
    }
    QMetaObject::invokeMethod(
        app, [app, ms, fire = std::move(fire)] { QTimer::singleShot(ms, app, fire); }, Qt::QueuedConnection);
}

}  // namespace ChatTraceDetail

ChatTrace::ChatTrace(const Clock& clock, Scheduler scheduler, Sink sink)
    : state_(std::make_shared<State>(clock, std::move(scheduler), std::move(sink))) {}

ChatTrace::~ChatTrace() = default;

ChatTrace& ChatTrace::shared() {
    // Never destroyed: time-outs and the notification may still arrive while the process exits.
    static ChatTrace* const instance = [] {
        auto* trace = new ChatTrace(Clock::system(), &ChatTraceDetail::mainThreadSchedule, [](const QString& line) {
            DodeVevedEraruz::shared().event(QStringLiteral("chat-trace"), line);
        });
        std::weak_ptr<State> weak = trace->state_;
        QObject::connect(
            &ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &ChatUpdates::shared(),
            [weak] {
                if (const auto state = weak.lock()) {
                    std::lock_guard guard(state->lock);
                    if (state->current) state->current->chatNotified = true;
                }
            },
            Qt::DirectConnection);
        return trace;
    }();
    return *instance;
}

void ChatTrace::begin(const QString& text, ProbeFunction probe) {
    std::optional<State::Entry> interrupted;
    ProbeFunction interruptedProbe;
    int id = 0;
    {
        std::lock_guard guard(state_->lock);
        if (state_->current && state_->current->text == text) {
            state_->current->steps << QStringLiteral("rientro");
            state_->current->awaitingAsync = false;
            id = state_->current->id;
        } else {
            if (state_->current) {
                interrupted = std::move(state_->current);
                interruptedProbe = state_->probe;
            }
            ++state_->seq;
            id = state_->seq;
            state_->current = State::Entry{id, state_->clock.wallNow(), state_->clock.now(), text, {}, false, false};
            state_->probe = std::move(probe);
        }
    }
    if (interrupted) {
        ChatTraceDetail::emitLine(*state_, *interrupted, std::nullopt, QStringLiteral("interrotto da un nuovo messaggio"),
                                  interruptedProbe);
    }
    ChatTraceDetail::arm(state_, id, syncTimeout);
}

void ChatTrace::step(const QString& label) {
    std::lock_guard guard(state_->lock);
    if (state_->current) state_->current->steps << label;
}

void ChatTrace::awaitAsync(const QString& label) {
    int id = 0;
    {
        std::lock_guard guard(state_->lock);
        if (!state_->current) return;
        state_->current->steps << label;
        state_->current->awaitingAsync = true;
        id = state_->current->id;
    }
    ChatTraceDetail::arm(state_, id, asyncTimeout);
}

void ChatTrace::finish(const std::optional<QString>& reply, const std::optional<QString>& path) {
    State::Entry entry;
    ProbeFunction probe;
    {
        std::lock_guard guard(state_->lock);
        if (!state_->current) return;
        if (path) state_->current->steps << *path;
        entry = std::move(*state_->current);
        state_->current.reset();
        probe = state_->probe;
    }
    ChatTraceDetail::emitLine(*state_, entry, reply, std::nullopt, probe);
}

void ChatTrace::chatUpdated() {
    std::lock_guard guard(state_->lock);
    if (state_->current) state_->current->chatNotified = true;
}
