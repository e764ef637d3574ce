// What opening the chat history costs the main thread, for the histories that used to freeze the
// pet: every line at the length a chat line is capped at, in Chinese, in Latin letters, one line of
// letters with combining accents, a full history of medium lines, and lines of one letter under
// thousands of stacked accents (all of them, or one among ordinary lines). Also the cost of
// resizing the open window, and of laying out one such row at the width of the window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScrollBar>

#include "Core/World/World.h"
#include "UI/Windows/ChatHistory/ChatBubbleDelegate.h"
#include "UI/Windows/ChatHistory/ChatHistoryModel.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "support/WorldFakes.h"

namespace {

enum Case { cjkAtCap, latinAtCap, oneCombiningLine, mediumLines, stackedMarks, oneStackedMarksLine };

QString cjkText(qsizetype n) {
    QString s;
    s.reserve(n);
    for (qsizetype i = 0; i < n; ++i) s += QChar(char16_t(0x4E00 + (i * 7) % 2000));
    return s;
}

QString latinText(qsizetype n) {
    QString s;
    while (s.size() < n) s += QStringLiteral("una frase qualunque che va a capo nella finestra della chat ");
    s.truncate(n);
    return s;
}

QString combiningText(qsizetype n) {
    QString s;
    while (s.size() + 2 <= n) s += QStringLiteral("e\u0301");
    return s;
}

// One letter under the rest of a capped line's length of the same accent.
QString stackedMarksText() { return "a" + QString(ChatMessage::kMaxTextLength - 1, QChar(0x0301)); }

std::vector<ChatMessage> history(Case c) {
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-1);
    std::vector<ChatMessage> chat;
    const auto add = [&](int n, const QString& text) {
        for (int i = 0; i < n; ++i) chat.push_back({t0.addSecs(int(chat.size())), i % 2 == 0, text, QString("zero")});
    };
    switch (c) {
    case cjkAtCap: add(PetMemory::chatLimit, cjkText(ChatMessage::kMaxTextLength)); break;
    case latinAtCap: add(250, latinText(ChatMessage::kMaxTextLength)); break;
    case oneCombiningLine: add(1, combiningText(ChatMessage::kMaxTextLength)); break;
    case mediumLines: add(PetMemory::chatLimit, latinText(2000)); break;
    case stackedMarks: add(PetMemory::chatLimit, stackedMarksText()); break;
    case oneStackedMarksLine:
        add(PetMemory::chatLimit / 2, QStringLiteral("una riga qualunque"));
        add(1, stackedMarksText());
        add(PetMemory::chatLimit - int(chat.size()), QStringLiteral("un'altra riga"));
        break;
    }
    return chat;
}

// From nothing to the window drawn, scrolled to its last line.
void BM_ChatHistoryOpen(benchmark::State& state) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat = history(Case(state.range(0)));
    for (auto _ : state) {
        auto* win = new ChatHistoryWindow(&w);
        win->resize(380, 460);
        win->QWidget::show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(win->list()->viewport()->grab());
        delete win;
    }
}
BENCHMARK(BM_ChatHistoryOpen)->DenseRange(cjkAtCap, oneStackedMarksLine)->Unit(benchmark::kMillisecond);

// The open window resized, wider and back, each size drawn.
void BM_ChatHistoryResize(benchmark::State& state) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat = history(Case(state.range(0)));
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        win.resize(wide ? 520 : 380, wide ? 600 : 460);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(win.list()->viewport()->grab());
    }
}
BENCHMARK(BM_ChatHistoryResize)->DenseRange(cjkAtCap, oneStackedMarksLine)->Unit(benchmark::kMillisecond);

// Scrolling the open window up from its end, forty pages a page at a time (a row is laid out as it
// comes into view).
void BM_ChatHistoryScrollUp(benchmark::State& state) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat = history(Case(state.range(0)));
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* bar = win.list()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->maximum());
        for (int page = 0; page < 40 && bar->value() > 0; ++page) {
            bar->setValue(bar->value() - bar->pageStep());
            benchmark::DoNotOptimize(win.list()->viewport()->grab());
        }
    }
}
BENCHMARK(BM_ChatHistoryScrollUp)->Arg(cjkAtCap)->Arg(mediumLines)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// One row laid out at the width of the window, as the list does when the row comes into view.
void BM_ChatHistoryRowLayout(benchmark::State& state) {
    const Case c = Case(state.range(0) / 2);
    ChatMessage m = history(c).front();
    m.isUser = state.range(0) % 2 == 1;
    ChatHistoryModel::Item item{ChatHistoryModel::Kind::message, m, std::nullopt, ChatHistoryModel::keyOf(m), false};
    ChatBubbleDelegate delegate;
    for (auto _ : state) {
        delegate.clearCache();
        benchmark::DoNotOptimize(delegate.layout(item, 364, QPalette()).height);
    }
}
BENCHMARK(BM_ChatHistoryRowLayout)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
}  // namespace
