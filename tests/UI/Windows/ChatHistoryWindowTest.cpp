#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "Storage/ChatUpdates.h"
#include "Core/World/World.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/ChatHistory/BubbleRow.h"
#include "UI/Windows/ChatHistory/ChatBubbleDelegate.h"
#include "UI/Windows/ChatHistory/ChatHistoryModel.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "support/FakeClock.h"
#include "support/WorldFakes.h"

TEST(ChatHistoryWindow, ShowsMemoryAppendsOnlyNewMessagesAndSends) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    ChatHistoryWindow win(&w);
    win.QWidget::show();
    EXPECT_FALSE(win.placeholder()->isHidden());
    EXPECT_EQ(win.inputField()->placeholderText(), "scrivi al tarbik…");

    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    w.memory.chat.push_back({t0, true, "ciao", std::nullopt});
    w.memory.chat.push_back({t0.addSecs(1), false, "**ciao** a te", QString("zero")});
    ChatUpdates::shared().post();
    EXPECT_TRUE(win.placeholder()->isHidden());
    EXPECT_EQ(win.rowCount(), 2);
    ChatUpdates::shared().post();  // nothing new: nothing rebuilt
    EXPECT_EQ(win.rowCount(), 2);

    w.pet.setState(PetState::walk);  // free to chat at once
    // Sending: trimmed, to the world's chat entry, input emptied, composer back to its least height.
    win.inputField()->setPlainText("  ciao\n\n\n\n  ");
    win.sendMessage(win.inputField()->toPlainText());
    EXPECT_TRUE(win.inputField()->toPlainText().isEmpty());
    EXPECT_EQ(win.composerHeight(), 38);
    ASSERT_FALSE(h.chat->answered.empty());
    EXPECT_EQ(h.chat->answered.back().text, "ciao");

    win.sendMessage("   ");
    EXPECT_EQ(h.chat->answered.size(), 1u);
}

TEST(ChatHistoryWindow, EachLineIsOneRowAndItsAnswerStandsUnderIt) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    ChatHistoryWindow win(&w);
    win.QWidget::show();
    const auto texts = [&] {
        QStringList out;
        for (int row = 0; row < win.rowCount(); ++row) {
            const auto* it = win.list()->historyModel()->item(row);
            out << (it->waiting ? "~" : "") + it->message.text;
        }
        return out;
    };

    // Two lines typed while the pet thinks: one row each, dimmed while they wait, never a second
    // copy of them.
    w.pet.setState(PetState::thinking, 60);
    w.sendUserChat("prima");
    w.sendUserChat("seconda");
    EXPECT_EQ(texts(), (QStringList{"~prima", "~seconda"}));
    EXPECT_EQ(win.waitingRowCount(), 2);

    // "prima" is answered now (by a later answer from the model, here written by hand), and its
    // answer goes under it, above "seconda".
    const QString firstId = *w.memory.chat[0].id;
    w.pet.queuedUserMessages.erase(w.pet.queuedUserMessages.begin());
    win.updateQueuedRow();
    w.memory.addChat(ChatMessage{QDateTime::currentDateTimeUtc(), false, "risposta alla prima", QString("local"),
                                 std::nullopt, firstId},
                     PetMemory::chatLimit);
    ChatUpdates::shared().post();
    EXPECT_EQ(texts(), (QStringList{"prima", "risposta alla prima", "~seconda"}));
    EXPECT_EQ(win.waitingRowCount(), 1);
    w.pet.queuedUserMessages.clear();
    win.updateQueuedRow();
    EXPECT_EQ(win.waitingRowCount(), 0);

    w.memory.chat.push_back({QDateTime::currentDateTimeUtc(), true, "domanda", std::nullopt});
    w.pet.setState(PetState::thinking);
    win.updateWorkingIndicator();
    EXPECT_TRUE(win.workingRowShown());
    w.pet.setState(PetState::walk);
    win.updateWorkingIndicator();
    EXPECT_FALSE(win.workingRowShown());

    win.workModeSwitch()->click();
    EXPECT_TRUE(w.worker.workMode);
    EXPECT_EQ(win.inputField()->placeholderText(), "scrivi al worker…");
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    win.workModeSwitch()->click();
    EXPECT_FALSE(w.worker.workMode);
    ASSERT_TRUE(w.pet.bubble.has_value());
    EXPECT_EQ(w.pet.bubble->text, "modalità lavoro off — torno io 🙂");
}

namespace {
int countPixels(const QImage& img, const QRect& area, const std::function<bool(QColor)>& pred) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(img.pixelColor(x, y))) ++n;
    return n;
}
}  // namespace

TEST(ChatHistoryWindow, LongHistoryIsDrawnWithoutAWidgetPerLine) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-2);
    // Far past what the memory keeps, as a long session adds to a window left open.
    for (int i = 0; i < 2000; ++i)
        w.memory.chat.push_back({t0.addSecs(i), i % 2 == 1, QString("riga %1 **forte**").arg(i), QString("zero")});
    ChatHistoryWindow win(&w);
    win.QWidget::show();
    QCoreApplication::processEvents();
    EXPECT_EQ(win.rowCount(), 2000);
    EXPECT_LT(win.list()->viewport()->findChildren<QWidget*>().size(), 5);

    // The thinking row is the one widget in the list, and goes with the row.
    w.pet.setState(PetState::thinking);
    win.updateWorkingIndicator();
    EXPECT_EQ(win.list()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    w.pet.setState(PetState::walk);
    win.updateWorkingIndicator();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.list()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(ChatHistoryWindow, TimeLabelsSayTheTimeAsItIsWhileTheWindowShows) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    const QDateTime now = h.clock.wallNow();
    w.memory.chat.push_back({now.addDays(-30), true, "un mese fa", std::nullopt});
    w.memory.chat.push_back({now.addSecs(-70), true, "che ore sono?", std::nullopt});
    w.memory.chat.push_back({now.addSecs(-20), false, "sono le 9:30", QString("worker")});
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    ChatHistoryList* list = win.list();
    const auto shown = [&](int i) {
        return list->bubbleDelegate()->shownCaption(ChatHistoryModel::keyOf(w.memory.chat[size_t(i)]));
    };
    ASSERT_EQ(shown(1), "1 min fa");
    EXPECT_EQ(shown(2), "ora · worker");
    EXPECT_TRUE(list->refreshingCaptions());
    EXPECT_EQ(list->refreshCaptions(), 0);

    // Six minutes on, the two recent labels are drawn again; the month-old one keeps its date.
    h.clock.advance(6 * 60);
    EXPECT_EQ(list->refreshCaptions(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(1), "7 min fa");
    EXPECT_EQ(shown(2), "6 min fa · worker");

    // Hidden, nothing wakes for them; shown again, they tell the time of then.
    win.hide();
    EXPECT_FALSE(list->refreshingCaptions());
    h.clock.advance(60 * 60);
    win.QWidget::show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->refreshingCaptions());
    EXPECT_EQ(shown(1), "1 ore fa");
    EXPECT_EQ(shown(2), "1 ore fa · worker");
}

TEST(ChatHistoryWindow, BubblesKeepTheirLook) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    w.memory.chat.push_back({t0, false, "**ciao** sono qui", QString("zero")});
    w.memory.chat.push_back({t0.addSecs(1), true, "ciao", std::nullopt});
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* list = win.list();
    const QImage img = list->viewport()->grab().toImage();
    const QRect pet = list->visualRect(list->model()->index(0, 0));
    const QRect user = list->visualRect(list->model()->index(1, 0));
    ASSERT_FALSE(pet.isEmpty());
    ASSERT_GT(user.top(), pet.bottom() - 1);

    const QColor bubble = BubbleRow::userBubbleColor();
    const auto isBubble = [&](QColor c) {
        return std::abs(c.red() - bubble.red()) < 3 && std::abs(c.green() - bubble.green()) < 3 &&
               std::abs(c.blue() - bubble.blue()) < 3;
    };
    const auto isInk = [](QColor c) { return c.lightness() < 100; };
    const int half = img.width() / 2;
    // The user's bubble: tinted, on the right, reaching the right edge; ink inside it.
    EXPECT_GT(countPixels(img, QRect(half, user.top(), img.width() - half, user.height()), isBubble), 200);
    EXPECT_EQ(countPixels(img, QRect(0, user.top(), half - 40, user.height()), isBubble), 0);
    EXPECT_GT(countPixels(img, QRect(img.width() - 8, user.top() + 12, 8, 8), isBubble), 0);
    EXPECT_GT(countPixels(img, QRect(half, user.top(), img.width() - half, user.height()), isInk), 20);
    // The pet's line: ink on the left, no bubble around it, and its caption in lighter ink beneath.
    EXPECT_GT(countPixels(img, QRect(0, pet.top(), 60, pet.height() / 2), isInk), 20);
    EXPECT_EQ(countPixels(img, QRect(pet.topLeft(), QSize(pet.width(), pet.height() / 2)), isBubble), 0);
    const auto isCaption = [](QColor c) { return c.lightness() >= 100 && c.lightness() < 220; };
    EXPECT_GT(countPixels(img, QRect(0, pet.top() + pet.height() / 2, 120, pet.height() / 2), isCaption), 5);
}

// The caption under the zero brain's reply shows its keycap "0️⃣" as a coloured key, and the
// caption is measured as it is drawn: its ink ends inside the row.
TEST(ChatHistoryWindow, TheZeroKeycapIsDrawnInColour) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    w.memory.chat.push_back({QDateTime::currentDateTimeUtc().addSecs(-60), false, "ciao", QString("zero")});
    ChatHistoryWindow win(&w);
    win.resize(380, 300);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* list = win.list();
    const QImage img = list->viewport()->grab().toImage();
    const auto l = list->bubbleDelegate()->layout(*list->historyModel()->item(0), list->viewport()->width(),
                                                  list->palette());
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QRect caption = l.captionRect.translated(row.topLeft());
    const auto isColour = [](QColor c) { return c.saturation() > 90 && c.value() > 90; };
    EXPECT_GT(countPixels(img, caption, isColour), 15);
}

TEST(ChatHistoryWindow, RowsAreAsTallAsTheTextDrawnInThem) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QString longLine = QString("una frase che va a capo più volte nella finestra della chat ").repeated(6);
    w.memory.chat.push_back({t0, false, longLine, QString("zero")});
    w.memory.chat.push_back({t0.addSecs(1), true, longLine, std::nullopt});
    w.memory.chat.push_back({t0.addSecs(2), false, "fine", std::nullopt});
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* list = win.list();
    const int width = list->viewport()->width();
    for (int row = 0; row < 3; ++row) {
        const auto l = list->bubbleDelegate()->layout(*list->historyModel()->item(row), width, list->palette());
        EXPECT_GT(l.textRect.height(), row < 2 ? 60 : 0) << row;  // the long lines wrap
        EXPECT_LE(l.textRect.right(), width) << row;
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).height(), l.height + ChatBubbleDelegate::kRowGap)
            << row;
    }
}

TEST(ChatHistoryWindow, AHugeLineIsShownBoundedAndACutPasteIsNamed) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    // Put in by hand, past the bound every line gets on its way into the memory.
    const QString title = "🎵 " + QString(2'000'000, u'A');
    w.memory.chat.push_back({QDateTime::currentDateTimeUtc(), false, title, QString("zero")});
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* list = win.list();
    const auto* item = list->historyModel()->item(0);
    const int width = list->viewport()->width();
    const auto l = list->bubbleDelegate()->layout(*item, width, list->palette());
    QString shown;
    for (int piece = 0; piece < int(l.pieces.size()); ++piece)
        shown += list->bubbleDelegate()->pieceText(*item, width, list->palette(), piece)->toPlainText();
    EXPECT_EQ(shown.remove(QChar(0x200B)), ChatMessage::boundedText(title, BubbleRow::kMaxShownLength));
    EXPECT_GT(l.textRect.height(), 1000);  // wrapped over many lines, not one endless line

    EXPECT_TRUE(win.tooLongHint()->isHidden());
    QApplication::clipboard()->setText(QString(600'000, u'x'));
    win.inputField()->paste();
    EXPECT_EQ(win.inputField()->textLength(), GrowingTextView::kMaxLength);
    EXPECT_FALSE(win.tooLongHint()->isHidden());
    EXPECT_EQ(win.tooLongHint()->text(), "✂️ troppo lungo per me! ho tenuto solo l'inizio, fino a 16.000 caratteri");
}

TEST(ChatHistoryWindow, ClosedTheWindowGoesAwayAndItsDraftComesBack) {
    WorldHarness h;
    QPointer<ChatHistoryWindow> win = ChatHistoryWindow::show(&h.world());
    ASSERT_TRUE(win);
    EXPECT_EQ(ChatHistoryWindow::show(&h.world()), win.data());
    win->inputField()->setPlainText("una bozza a metà");
    win->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    EXPECT_EQ(ChatHistoryWindow::current(), nullptr);
    QPointer<ChatHistoryWindow> again = ChatHistoryWindow::show(&h.world());
    EXPECT_EQ(again->inputField()->toPlainText(), "una bozza a metà");
    // Sent or not, a draft is given back once.
    again->inputField()->clear();
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(again.isNull());
    QPointer<ChatHistoryWindow> third = ChatHistoryWindow::show(&h.world());
    EXPECT_TRUE(third->inputField()->toPlainText().isEmpty());
    third->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
QString cjkLine(qsizetype n) {
    QString s;
    for (qsizetype i = 0; i < n; ++i) s += QChar(char16_t(0x4E00 + (i * 7) % 2000));
    return s;
}

// By the rows' places in the list: the view's rectangles stop at 32,767 pixels of height, and a line
// at the cap is taller than that in the user's narrow bubble.
bool rowInView(const ChatHistoryList* list, int row) {
    const int h = list->viewport()->height();
    for (int y = 0; y < h; y += 8)
        if (list->indexAt(QPoint(0, y)).row() == row) return true;
    return false;
}
}  // namespace

// A history of lines at the chat's cap opens on its last line having laid out only what is in view;
// rows come in laid out as they scroll into view, each as tall as its text, and the row being read
// does not move when the rows around it are measured.
TEST(ChatHistoryWindow, OnlyTheRowsInViewAreLaidOut) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-1);
    const QString cjk = cjkLine(ChatMessage::kMaxTextLength);
    for (int i = 0; i < PetMemory::chatLimit - 1; ++i)
        w.memory.chat.push_back({t0.addSecs(i), i % 2 == 0, i % 3 == 0 ? cjk : QString("riga %1").arg(i), QString("zero")});
    w.memory.chat.push_back({t0.addSecs(400), true, "ultima", std::nullopt});
    ChatHistoryWindow win(&w);
    win.resize(380, 460);
    win.QWidget::show();
    QCoreApplication::processEvents();
    auto* list = win.list();
    auto* bar = list->verticalScrollBar();
    const int last = win.rowCount() - 1;
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(rowInView(list, last));
    const int piecesPerCjkLine = int(ChatMessage::kMaxTextLength / ChatBubbleDelegate::kPieceLength);
    EXPECT_LT(list->bubbleDelegate()->measuredPieces(), 2 * piecesPerCjkLine);

    // The rows in view, wherever the list is, are as tall as their text.
    const auto exactInView = [&] {
        const int width = list->viewport()->width();
        for (int row = 0; row < last; ++row) {
            if (!rowInView(list, row)) continue;
            const auto* item = list->historyModel()->item(row);
            // A long line is measured only where it is seen; its other pieces stay estimated.
            if (item->message.text.size() > ChatBubbleDelegate::kPieceLength) continue;
            const int shownHeight = list->visualRect(list->model()->index(row + 1, 0)).top() -
                                    list->visualRect(list->model()->index(row, 0)).top();
            EXPECT_EQ(shownHeight, list->bubbleDelegate()->layout(*item, width, list->palette()).height +
                                       ChatBubbleDelegate::kRowGap)
                << row;
        }
    };
    exactInView();
    for (const int row : {last - 10, 150, 3, 0}) {
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        EXPECT_TRUE(rowInView(list, row)) << row;
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).top(), 0) << row;
        exactInView();
    }
    // A wheel's worth up from the middle of a long line: the rows above come in measured, and the
    // line being read stays under the pointer.
    list->scrollTo(list->model()->index(150, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    bar->setValue(bar->value() - 3000);
    QCoreApplication::processEvents();
    const int readTop = list->visualRect(list->model()->index(150, 0)).top();
    bar->setValue(bar->value() - 40);
    QCoreApplication::processEvents();
    EXPECT_NEAR(list->visualRect(list->model()->index(150, 0)).top(), readTop + 40, 3);
    exactInView();
    EXPECT_LT(list->bubbleDelegate()->measuredPieces(), 40 * piecesPerCjkLine);

    // A new line brings the list back to its end.
    w.memory.chat.push_back({QDateTime::currentDateTimeUtc(), false, "nuova", QString("zero")});
    ChatUpdates::shared().post();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowInView(list, last + 1));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// One line at the cap is laid out a piece at a time: in view, only the pieces on screen; whole, it
// shows all of its text. Combining accents and Chinese alike.
TEST(ChatHistoryWindow, AGiantLineIsLaidOutOnlyWhereItIsSeen) {
    for (const QString& text : {QString("e\u0301").repeated(ChatMessage::kMaxTextLength / 2),
                                cjkLine(ChatMessage::kMaxTextLength)}) {
        WorldHarness h;
        World& w = h.world();
        w.memory.chat = {{QDateTime::currentDateTimeUtc(), false, text, QString("zero")}};
        ChatHistoryWindow win(&w);
        win.resize(380, 460);
        win.QWidget::show();
        QCoreApplication::processEvents();
        auto* list = win.list();
        const auto* item = list->historyModel()->item(0);
        EXPECT_LE(list->bubbleDelegate()->measuredPieces(), 6);
        const auto l = list->bubbleDelegate()->layout(*item, list->viewport()->width(), list->palette());
        EXPECT_GE(int(l.pieces.size()), int(ChatMessage::kMaxTextLength / ChatBubbleDelegate::kPieceLength));
        QString shown;
        for (int piece = 0; piece < int(l.pieces.size()); ++piece)
            shown += list->bubbleDelegate()->pieceText(*item, list->viewport()->width(), list->palette(), piece)
                         ->toPlainText();
        EXPECT_EQ(shown.remove(QChar(0x200B)), text);
    }
}

namespace {
double luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// The empty input's "scrivi al tarbik…" stands out from the field in the light and the dark palette.
TEST(ChatHistoryWindow, ThePlaceholderIsReadableInBothPalettes) {
    for (const auto palette : {DesignKit::Palette::chiaro, DesignKit::Palette::vetroScuro}) {
        DesignKit::setCurrentPalette(palette);
        WorldHarness h;
        h.world().memory.chat.clear();
        ChatHistoryWindow win(&h.world());
        win.resize(380, 460);
        win.QWidget::show();
        QCoreApplication::processEvents();
        const QImage img = win.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect field(win.inputField()->mapTo(&win, QPoint(0, 0)), win.inputField()->size());
        // The field's background: the colour of most of its pixels.
        QHash<QRgb, int> counts;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x) ++counts[img.pixel(x, y)];
        const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                                    return a.second < b.second;
                                })->first;
        int readable = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                if (contrast(img.pixelColor(x, y), QColor(background)) >= 4.5) ++readable;
        EXPECT_GT(readable, 30) << DesignKit::rawValue(palette).toStdString();
    }
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
}

namespace {
// Counts how deep the list's layouts nest, and the resizes that come while one runs: each layout
// must finish before the next starts.
class NestingList : public ChatHistoryList {
public:
    using ChatHistoryList::ChatHistoryList;
    int depth = 0, deepest = 0, resizesInLayout = 0;
    void doItemsLayout() override {
        const Nest n(*this);
        ChatHistoryList::doItemsLayout();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        if (depth > 0) ++resizesInLayout;
        ChatHistoryList::resizeEvent(e);
    }

private:
    struct Nest {
        NestingList& l;
        explicit Nest(NestingList& list) : l(list) { l.deepest = std::max(l.deepest, ++l.depth); }
        ~Nest() { --l.depth; }
    };
};
}  // namespace

// Rows of every height come in while the list is at every size, so its content keeps crossing the
// height where a scroll bar is needed, and with the thinking row's widget in it (which makes the
// view lay out at once when rows are inserted). A layout never sets off another one inside itself.
TEST(ChatHistoryWindow, NoLayoutRunsInsideAnother) {
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const int width : {320, 383, 451, 600}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* list = new NestingList(&window);
        layout->addWidget(list);
        window.resize(width, 120);
        window.show();
        QCoreApplication::processEvents();
        const int rowWidth = list->viewport()->width();
        auto* model = list->historyModel();
        model->setWorking(true);
        list->setIndexWidget(model->index(model->workingRow()), new QLabel("Tarbik sta lavorando…"));
        std::vector<ChatMessage> chat;
        for (int n = 0; n < 24; ++n) {
            // One to sixty words: rows from one line to a dozen.
            const QString text = QString("parola ").repeated(1 + (n * 37) % 60) + QString::number(n);
            chat.push_back({t0.addSecs(n), n % 2 == 0, text, QString("zero")});
            window.resize(width, 60 + (n * 53) % 360);
            QCoreApplication::processEvents();
            model->sync(chat, {});
            QCoreApplication::processEvents();
            for (int h = 60; h <= 420; h += 7) {
                window.resize(width, h);
                QCoreApplication::processEvents();
                // The rows' width is the same whether the scroll bar shows or not.
                ASSERT_EQ(list->viewport()->width(), rowWidth) << width << " × " << h;
                const QScrollBar* bar = list->verticalScrollBar();
                EXPECT_EQ(bar->isVisible(), bar->maximum() > 0);
            }
            ASSERT_EQ(list->deepest, 1) << width << " × " << n;
        }
        EXPECT_EQ(list->resizesInLayout, 0);
        EXPECT_EQ(model->messageCount(), 24);
    }
}

// A line that fits in the input shows no scroll bar beside it; one past the composer's height scrolls.
TEST(ChatHistoryWindow, TheInputScrollsOnlyWhenItsTextDoesNotFit) {
    WorldHarness h;
    h.world().memory.chat.clear();
    ChatHistoryWindow win(&h.world());
    win.resize(380, 460);
    win.QWidget::show();
    auto* input = win.inputField();
    const auto settle = [] { for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(); };
    settle();
    EXPECT_FALSE(input->verticalScrollBar()->isVisible());
    for (const QString& text : {QString("ciao"), QString("una riga sola ma un po' più lunga"),
                                QString("uno\ndue"), QString("uno\ndue\ntre")}) {
        input->setPlainText(text);
        settle();
        EXPECT_FALSE(input->verticalScrollBar()->isVisible()) << text.toStdString();
        EXPECT_EQ(input->verticalScrollBar()->maximum(), 0) << text.toStdString();
    }
    input->setPlainText(QString("riga\n").repeated(30) + "fine");
    settle();
    EXPECT_EQ(win.composerHeight(), 120);
    auto* bar = input->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 100);
    input->clear();
    settle();
    EXPECT_EQ(win.composerHeight(), 38);
    EXPECT_FALSE(bar->isVisible());
}

// A line at the cap of emoji is drawn like any other: its start, when scrolled to, and its end with
// its caption, where the window opens.
TEST(ChatHistoryWindow, ALineOfEmojiAtTheCapIsDrawn) {
    QString emoji;
    for (int i = 0; i < 8000; ++i) emoji += QString::fromUcs4(U"\U0001F600");
    const QString text = ChatMessage::boundedText("ULTIMA RIGA " + emoji);
    for (const bool user : {true, false}) {
        WorldHarness h;
        World& w = h.world();
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-600);
        w.memory.chat = {{t0, !user, "ciao", QString("zero")}, {t0.addSecs(1), user, text, QString("zero")}};
        ChatHistoryWindow win(&w);
        win.resize(380, 460);
        win.QWidget::show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto* list = win.list();
        const QModelIndex last = list->model()->index(1, 0);
        const auto* item = list->historyModel()->item(1);
        const int width = list->viewport()->width();
        const auto dark = [](QColor c) { return c.lightness() < 210; };
        QImage img = list->viewport()->grab().toImage();
        const auto l = list->bubbleDelegate()->layout(*item, width, list->palette());
        // The caption under the line's end, at the bottom of the view.
        const int rowBottom = img.height() - ChatBubbleDelegate::kRowGap;
        const QRect caption = l.captionRect.translated(0, rowBottom - l.height);
        EXPECT_GT(countPixels(img, caption.intersected(img.rect()), dark), 10) << user;
        const QRect end(l.textRect.left(), caption.top() - 40, l.textRect.width(), 30);
        EXPECT_GT(countPixels(img, end.intersected(img.rect()), dark), 40) << user;
        list->scrollTo(last, QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        img = list->viewport()->grab().toImage();
        const QRect start = QRect(l.textRect.topLeft(), QSize(l.textRect.width(), 24)).translated(0, list->visualRect(last).top());
        EXPECT_GT(countPixels(img, start.intersected(img.rect()), dark), 40) << user;
    }
}

// An open window after the pet is let go: the forgotten conversation leaves it at once, and the new
// one starts at its top, in view.
TEST(ChatHistoryWindow, LettingThePetGoEmptiesTheOpenWindow) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    ChatHistoryWindow win(&w);
    win.QWidget::show();
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (int i = 0; i < 4; ++i) w.memory.addChat({t0.addSecs(i), i % 2 == 0, QStringLiteral("vecchia %1").arg(i), std::nullopt}, 300);
    ChatUpdates::shared().post();
    ASSERT_EQ(win.rowCount(), 4);

    w.resetToDefaults();
    EXPECT_EQ(win.rowCount(), 0);
    EXPECT_FALSE(win.placeholder()->isHidden());

    w.memory.addChat({t0.addSecs(10), true, QStringLiteral("nuova"), std::nullopt}, 300);
    ChatUpdates::shared().post();
    EXPECT_EQ(win.rowCount(), 1);
    EXPECT_TRUE(win.placeholder()->isHidden());
}

namespace {

ChatMessage historyLine(const char* id, bool isUser, const char* replyTo = nullptr) {
    ChatMessage m{QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), isUser, QString::fromUtf8(id), std::nullopt};
    m.id = QString::fromUtf8(id);
    if (replyTo) m.replyTo = QString::fromUtf8(replyTo);
    return m;
}

std::vector<ChatMessage> historyLines(std::initializer_list<const char*> ids) {
    std::vector<ChatMessage> out;
    for (const char* id : ids) out.push_back(historyLine(id, id[0] == 'u'));
    return out;
}

QStringList historyRows(const ChatHistoryModel& model) {
    QStringList out;
    for (int r = 0; r < model.messageCount(); ++r) out << model.item(r)->message.text;
    return out;
}

QStringList historyTexts(const std::vector<ChatMessage>& chat) {
    QStringList out;
    for (const auto& m : chat) out << m.text;
    return out;
}

}  // namespace

// The list shows what the memory holds, whatever became of it since the last look: lines forgotten
// (the pet let go, the oldest dropped at the cap) leave it, new ones stand where the memory has them.
TEST(ChatHistoryModel, ShowsWhatTheMemoryHoldsAfterItForgets) {
    struct Case {
        const char* name;
        std::vector<ChatMessage> before;
        std::vector<ChatMessage> after;
    };
    const Case cases[] = {
        {"let go, then a new conversation", historyLines({"u1", "p1", "u2", "p2"}), historyLines({"u9", "p9"})},
        {"let go, nothing yet", historyLines({"u1", "p1", "u2", "p2"}), {}},
        {"the oldest dropped at the cap", historyLines({"u1", "p1", "u2", "p2"}), historyLines({"u2", "p2", "u3"})},
        {"lines gone from the middle and the end", historyLines({"u1", "p1", "u2", "p2", "u3"}), historyLines({"u1", "u4", "p4"})},
        {"the same lines in another order", historyLines({"u1", "p1", "u2", "p2"}), historyLines({"u2", "p2", "u1", "p1"})},
        {"a late answer under its question", historyLines({"u1", "u2", "p2"}),
         {historyLine("u1", true), historyLine("p1", false, "u1"), historyLine("u2", true), historyLine("p2", false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatHistoryModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.sync(c.before, {});
        model.setWorking(true);
        ASSERT_EQ(historyRows(model), historyTexts(c.before));
        model.sync(c.after, {});
        EXPECT_EQ(historyRows(model), historyTexts(c.after));
        // The working row stays after the messages.
        EXPECT_EQ(model.rowCount(), model.messageCount() + 1);
        EXPECT_EQ(model.workingRow(), model.messageCount());
        for (int r = 0; r < model.messageCount(); ++r) EXPECT_EQ(model.rowOf(model.item(r)->key), r);
    }
}
