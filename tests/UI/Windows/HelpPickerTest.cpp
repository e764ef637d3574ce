#include <gtest/gtest.h>

#include <map>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "Core/Chat/ChatRouter.h"
#include "Core/Chat/HelpPickerChat.h"
#include "Core/World/World.h"
#include "Intents/BuiltInTable.h"
#include "UI/Windows/KeyLoan.h"
#include "UI/Windows/Pickers/HelpPicker.h"
#include "Storage/MemoryStore.h"
#include "support/ChatFakes.h"
#include "support/WorldFakes.h"

namespace {

// A picker at its standard size, drawn after each move as the window would be.
struct HelpFixture {
    WorldHarness h;
    HelpPickerView view;
    int closed = 0;
    HelpFixture() {
        view.resize(420, 360);
        view.world = &h.world();
        view.onClose = [this] { ++closed; };
        view.reset();
        draw();
    }
    QImage draw() {
        QImage img(420, 360, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 360);
        p.scale(1, -1);
        view.drawCard(p);
        return img;
    }
    void key(int k) {
        view.keyPressed(k);
        draw();
    }
    // What reached the chat: answered at once, or queued while the pet is busy (it is falling in).
    QStringList sent() {
        QStringList out;
        for (const auto& c : h.chat->answered) out << c.text;
        for (const auto& q : h.world().pet.queuedUserMessages) out << q.text;
        return out;
    }
    QString selectedLabel() { return view.rowLabel(view.rows[size_t(view.selected)]); }
    int rowOf(const QString& label) {
        for (int i = 0; i < int(view.rows.size()); ++i)
            if (view.rowLabel(view.rows[size_t(i)]).contains(label)) return i;
        return -1;
    }
};

}  // namespace

TEST(HelpPicker, CatalogueOpensShutWithFourteenCountedHeaders) {
    HelpFixture f;
    const auto cats = HelpPickerView::buildCategories();
    ASSERT_EQ(cats.size(), 14u);
    int examples = 0;
    for (const auto& c : cats) examples += int(c.items.size());
    EXPECT_EQ(examples, 82);
    EXPECT_EQ(cats[10].items[4].label, "nota: ricordami X");
    EXPECT_EQ(cats[10].items[4].prompt, "nota: ricordami ");
    EXPECT_EQ(cats[12].items[0].label, "non dire più \"carissimo\"");
    EXPECT_TRUE(cats[0].icon.endsWith(QChar(0xFE0F)));

    EXPECT_EQ(f.view.rows.size(), 14u);
    EXPECT_EQ(f.selectedLabel(), "▶ 🖥️ Il tuo computer (11)");
    EXPECT_DOUBLE_EQ(f.view.contentHeight(), 364);
    EXPECT_DOUBLE_EQ(f.view.maxScrollOffset(), 64);
    EXPECT_EQ(f.view.rowFrames[0], QRectF(20, 294, 380, 22));
}

// Each example of the card is answered by what it stands for, whichever brain is chosen (the zero
// brain takes the table's own threshold, a model behind it a stricter one): the intent named here,
// or none, when a later stage of the chat (the weather, the calendar, the quick actions, the
// terminal) is the one that answers.
TEST(HelpPicker, EveryExampleReachesTheIntentItStandsFor) {
    const std::map<QString, QString> meant = {
        // Il tuo computer
        {"che computer sei", "mac.model"}, {"quanta ram", "mac.ram"}, {"che cpu", "mac.cpu"},
        {"che sistema è", "mac.os"}, {"uptime", "mac.uptime"}, {"quanto spazio sul disco", "mac.storage"},
        {"quanti anni ha il computer", "mac.age"}, {"numero di serie", "mac.serial"},
        {"quante app aperte", "mac.running-apps"}, {"in che lingua", "mac.current-language"},
        {"quante lingue", "mac.languages"},
        // Stato live
        {"come sta il computer", "mac.status"}, {"come va la ram", "mac.ram-usage"}, {"cpu carica", "mac.cpu-usage"},
        {"fa caldo?", "mac.thermal"}, {"che temperatura", "mac.thermal"},
        // Batteria
        {"quanta batteria", "mac.battery-status"}, {"tempo residuo", "mac.battery-time"},
        {"quanto manca alla carica", "mac.battery-time"}, {"salute della batteria", "mac.battery-status"}, {"cicli della batteria", "mac.battery-status"},
        // Rete
        {"che ip ho", "quick.ip-info"}, {"ip pubblico", "quick.ip-info"}, {"ping", "quick.ping"},
        {"che wifi", "mac.wifi"}, {"sono online?", "quick.ping"}, {"quanti monitor", "mac.monitors"},
        {"che fuso orario", "mac.timezone"},
        // Audio + Musica
        {"che volume c'è", "mac.volume-read"}, {"alza il volume", "mac.volume-up"},
        {"abbassa il volume", "mac.volume-down"}, {"volume al 70", "mac.volume-set"},
        {"volume al massimo", "mac.volume-max"}, {"muto", "mac.volume-mute"}, {"cosa ascolto", "quick.now-playing"},
        {"che canzone è", "quick.now-playing"},
        // Tempo e date
        {"che ore sono", "system.time"}, {"che ore a Tokyo", "system.city-time"},
        {"che ore a New York", "system.city-time"}, {"che giorno è", "system.date"}, {"che tempo fa a Roma", ""},
        {"che tempo fa a Palermo", ""},
        // Calendario
        {"eventi oggi", ""}, {"eventi domani", ""}, {"agenda della settimana", ""}, {"prossimo evento", ""},
        // Tarbik (stato)
        {"chi sei", "pet.personality-tell"}, {"che personalità hai", "pet.personality-tell"},
        {"raccontami di te", "pet.personality-tell"}, {"quante carote", "pet.carrots"},
        {"quanti file hai mangiato", "pet.files-eaten"}, {"quanti log", "pet.log-count"}, {"come stai", ""},
        // Evoluzione
        {"quante evoluzioni", "evo.evolutions-count"}, {"come va l'auto-evoluzione", "evo.full"},
        {"racconta la tua storia", "system.show-story"}, {"quanti aggiornamenti diario", "evo.diary-updates"},
        // Gioco
        {"lancia un dado", "quick.app-launch"}, {"lancia tre dadi", "quick.app-launch"},
        {"lancia un dado a 20 facce", "quick.app-launch"}, {"lancia una moneta", "quick.app-launch"},
        {"testa o croce", ""}, {"pensa a un numero", ""},
        // Utility
        {"quanto fa 173*24", ""}, {"quanto fa 2 elevato 10", ""}, {"genera password", ""},
        {"genera password 20 char", ""}, {"nota: ricordami ", ""}, {"quanto c'è nel cestino", "quick.trash-size"},
        {"chi mangia ram", "quick.top-processes"}, {"quanti download oggi", "quick.downloads-today"},
        {"mostrami gli appunti", ""},
        // App + Terminale
        {"apri spotify", "quick.app-launch"}, {"lancia firefox", "quick.app-launch"}, {"non dormire", ""},
        {"ok puoi dormire", ""}, {"term: ls -la", ""}, {"term: pwd", ""},
        // Stile + Diario
        {"non dire più \"carissimo\"", ""}, {"cosa eviti", "system.show-avoid-list"},
        {"riscrivi il tuo stile", "system.rewrite-style"},
        // Reset
        {"lascia andare tarbik", "system.let-go"},
    };
    int checked = 0;
    for (const HelpCategory& c : HelpPickerView::buildCategories())
        for (const HelpItem& item : c.items) {
            SCOPED_TRACE(item.prompt.toStdString());
            const auto it = meant.find(item.prompt);
            ASSERT_NE(it, meant.end()) << "an example of the card with no intent named here";
            for (const std::optional<double> threshold : {std::optional<double>(), IntentRegistry::llmThreshold(item.prompt, false)}) {
                const auto found = builtInTable().match(item.prompt, threshold);
                EXPECT_EQ((found ? found->intent.id : QString()).toStdString(), it->second.toStdString())
                    << (threshold ? "with a model" : "with the zero brain");
            }
            ++checked;
        }
    EXPECT_EQ(checked, 82);
}

TEST(HelpPicker, KeysFoldMoveAndSendExamples) {
    HelpFixture f;
    // Nothing above the first row; End with every category shut does nothing; letters do nothing.
    f.key(Qt::Key_Up);
    f.key(Qt::Key_End);
    f.key(Qt::Key_A);
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(f.view.selected, 0);
    EXPECT_DOUBLE_EQ(f.view.scrollOffset, 0);

    // Right arrow on "Batteria" opens it and stays on its header; down reaches its first example.
    f.view.selected = 2;
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.view.selected, 2);
    EXPECT_EQ(f.selectedLabel(), "▼ 🔋 Batteria");
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.selectedLabel(), "      • quanta batteria");
    // Left arrow on an example shuts its category and selects the header.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.selectedLabel(), "▶ 🔋 Batteria (5)");

    // Return on a header folds only; on an example it hides the card and sends it.
    f.view.selected = f.rowOf("Tempo e date");
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.closed, 0);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.sent(), QStringList{"che ore sono"});

    // End selects the last example shown and scrolls to the bottom; Home goes back.
    f.key(Qt::Key_End);
    EXPECT_EQ(f.selectedLabel(), "      • che tempo fa a Palermo");
    EXPECT_DOUBLE_EQ(f.view.scrollOffset, f.view.maxScrollOffset());
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.view.selected, 0);
    EXPECT_DOUBLE_EQ(f.view.scrollOffset, 0);

    // Page moves near the ends do nothing; Escape hides the card.
    f.view.selected = 4;
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(f.view.selected, 4);
    f.view.selected = int(f.view.rows.size()) - 5;
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.view.selected, int(f.view.rows.size()) - 5);
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.closed, 2);
}

TEST(HelpPicker, BesideTheChatItAnswersItsOwnKeysAndGivesWayToTheNextLine) {
    HelpFixture f;
    // Typed at the card itself, letters do nothing.
    QTest::keyClicks(&f.view, "ab");
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.view.selected, 0);

    // Opened beside the chat, the card borrows its keys from the chat's input.
    QWidget chat;
    auto* input = new QLineEdit(&chat);
    int returns = 0;
    QObject::connect(input, &QLineEdit::returnPressed, [&] { ++returns; });
    chat.show();
    QWidget card;
    KeyLoan keys(&card);
    f.view.answerBorrowedKeys(keys);
    card.show();
    keys.lendFrom(input);
    QCoreApplication::processEvents();
    // The card keeps its own keys; a capital's Shift alone hands nothing on...
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyPress(input, Qt::Key_Shift);
    EXPECT_EQ(f.view.selected, 1);
    EXPECT_EQ(f.closed, 0);
    EXPECT_TRUE(input->text().isEmpty());
    // ...and the first key it does not use is the next line's: that key and every one after it,
    // Return included, stay in the chat, nothing in the card folds, and the card goes.
    QTest::keyClicks(input, "Che ore sono?");
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(input->text(), "Che ore sono?");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(f.view.selected, 1);
    for (const HelpCategory& c : f.view.helpCategories) EXPECT_FALSE(c.expanded) << c.title.toStdString();
    EXPECT_TRUE(f.sent().isEmpty());
}

TEST(HelpPicker, ClosesWithTheChatWindowItWasOpenedFrom) {
    HelpFixture f;
    QWidget chat;
    auto* input = new QLineEdit(&chat);
    chat.show();
    f.view.setTypingTarget(input);
    // Minimised, the chat is still there to come back to: the card stays.
    chat.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(f.closed, 0);
    chat.setWindowState(Qt::WindowNoState);
    chat.close();
    EXPECT_EQ(f.closed, 1);

    // Opened later from outside any chat, the card no longer follows that window.
    chat.show();
    f.view.setTypingTarget(nullptr);
    chat.close();
    EXPECT_EQ(f.closed, 1);
}

TEST(HelpPicker, ScrollingKeepsTheSelectionInViewAndClicksSendOnlyOnDoubleClick) {
    HelpFixture f;
    f.view.selected = f.rowOf("Utility (9)");
    f.key(Qt::Key_Right);
    for (int i = 0; i < 5; ++i) f.key(Qt::Key_Down);
    EXPECT_EQ(f.selectedLabel(), "      • nota: ricordami X");
    // The selected row lies within the visible band after every move.
    const QRectF sel = f.view.rowFrames[size_t(f.view.selected)];
    EXPECT_GE(sel.top(), 20 - 0.001);
    EXPECT_GT(f.view.scrollOffset, 0);

    f.view.scrolled(1000);
    EXPECT_DOUBLE_EQ(f.view.scrollOffset, 0);
    f.view.scrolled(-1000);
    EXPECT_DOUBLE_EQ(f.view.scrollOffset, f.view.maxScrollOffset());
    f.draw();

    const int target = f.rowOf("nota: ricordami X");
    const QPointF at = f.view.rowFrames[size_t(target)].center();
    f.view.selected = 0;
    f.view.pointerPressed(at, 1);
    EXPECT_EQ(f.view.selected, target);
    EXPECT_TRUE(f.sent().isEmpty());
    f.view.pointerPressed(at, 2);
    EXPECT_EQ(f.sent(), QStringList{"nota: ricordami "});
    f.view.pointerPressed({2, 2}, 2);  // outside every row
    EXPECT_EQ(f.sent(), QStringList{"nota: ricordami "});
}

TEST(HelpPicker, DrawsTheCardAndTheSelection) {
    HelpFixture f;
    const QImage img = f.draw();
    // Card white inside its border, selection colour on the first header, clear outside the card.
    const QColor inside = img.pixelColor(405, 200);
    EXPECT_GT(inside.red(), 240);
    EXPECT_GT(inside.alpha(), 240);
    const QColor sel = img.pixelColor(390, 360 - 305);  // the first header's right end, y-down
    EXPECT_GT(sel.red(), 240);
    EXPECT_LT(sel.blue(), 200);
    EXPECT_EQ(img.pixelColor(3, 3).alpha(), 0);
}

TEST(HelpPicker, AskingInChatOpensTheCardAndTheLineStaysWithItsAnswer) {
    // Typed in the chat, through the real router: the card opens, the line is the user's like any
    // other with the pet's word under it, on disk too, and the line's own trace is closed by it.
    WorldHarness h;
    auto tracer = std::make_shared<RecordingChatTracer>();
    auto models = std::make_shared<ScriptedModelRouter>();
    models->backend = std::make_shared<ScriptedBackend>();
    h.router = models;
    h.responder = std::make_shared<ChatRouter>(tracer);
    World& w = h.world();
    w.memory.chat.clear();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    h.placeOnGround();
    w.pet.setState(PetState::walk, 0);
    int opened = 0;
    HelpPickerChat::setOpener([&] {
        ++opened;
        return true;
    });
    w.sendUserChat("che cosa sai fare?");
    EXPECT_EQ(opened, 1);
    const QString said = "📚 ti ho aperto la lista di cosa puoi chiedermi";
    for (const std::vector<ChatMessage>& chat : {w.memory.chat, MemoryStore::load().chat}) {
        ASSERT_EQ(chat.size(), 2u);
        EXPECT_TRUE(chat[0].isUser);
        EXPECT_EQ(chat[0].text, "che cosa sai fare?");
        EXPECT_FALSE(chat[1].isUser);
        EXPECT_EQ(chat[1].text, said);
        EXPECT_EQ(chat[1].replyTo, chat[0].id);
    }
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, said);
    EXPECT_EQ(tracer->begins, 1);
    EXPECT_EQ(tracer->finishes, 1);
    EXPECT_EQ(tracer->lastFinish(), "finish: " + said + " | help");

    // Without a desktop shell the pet says it cannot show it yet, and claims nothing opened.
    HelpPickerChat::setOpener({});
    w.pet.bubble.reset();
    w.sendUserChat("aiuto");
    ASSERT_EQ(w.memory.chat.size(), 4u);
    EXPECT_EQ(w.memory.chat[2].text, "aiuto");
    EXPECT_EQ(w.memory.chat[3].text, "questo non lo so ancora fare, arriverà presto 🌱");
    EXPECT_EQ(w.memory.chat[3].replyTo, w.memory.chat[2].id);
}
