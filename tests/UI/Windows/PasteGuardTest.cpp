#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "UI/Windows/PasteGuard.h"

namespace {
// The context menu the field opens for a right-click in it, once it is up.
QMenu* contextMenuOf(QAbstractScrollArea& field) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), field.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(field.viewport(), &event);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
}

// Our own copy, counting every question about its content: whoever asks it here would ask another
// program's owner the same on the main thread.
class CountingCopy : public QMimeData {
public:
    explicit CountingCopy(int* asked) : asked_(asked) {}
    QStringList formats() const override {
        ++*asked_;
        return {QStringLiteral("text/plain")};
    }
    bool hasFormat(const QString& format) const override {
        ++*asked_;
        return format == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override {
        ++*asked_;
        return QStringLiteral("nostro");
    }

private:
    int* asked_;
};

// Another program holding the clipboard that answers only once the test lets it: a hung owner.
class HungOwner {
public:
    explicit HungOwner(QString text) : state_(std::make_shared<State>()) {
        state_->text = std::move(text);
        PasteGuard::setReader([state = state_](QClipboard::Mode) -> std::optional<QString> {
            std::unique_lock lock(state->mutex);
            ++state->asked;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->answers; });
            return state->text;
        });
    }
    ~HungOwner() {
        answer();
        PasteGuard::setReader({});
    }
    void answer() {
        std::lock_guard lock(state_->mutex);
        state_->answers = true;
        state_->changed.notify_all();
    }
    int asked() const {
        std::lock_guard lock(state_->mutex);
        return state_->asked;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool answers = false;
        int asked = 0;
        QString text;
    };
    std::shared_ptr<State> state_;
};

QString textOf(QWidget& field) {
    if (auto* l = qobject_cast<QLineEdit*>(&field)) return l->text();
    if (auto* t = qobject_cast<QTextEdit*>(&field)) return t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(&field)) return p->toPlainText();
    return {};
}

// "text|enabled" per entry, "-" per separator.
std::vector<std::string> entriesOf(const QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* a : menu.actions())
        out.push_back(a->isSeparator() ? std::string("-")
                                       : (a->text() + '|' + (a->isEnabled() ? "on" : "off")).toStdString());
    return out;
}

QMenu* keyboardMenuOf(QWidget& field) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &event);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
}
}  // namespace

// Every way a guarded field pastes goes through its guard: the paste keys, the context menu's paste,
// the field's own paste command; a read-only field takes nothing.
TEST(PasteGuard, ThePasteKeysTheMenuAndThePasteCommandPasteThroughTheGuard) {
    QPlainTextEdit box;
    int inserts = 0;
    PasteGuard* guard = PasteGuard::install(&box, [&](const QString& t) {
        ++inserts;
        box.insertPlainText(t);
    });
    ASSERT_EQ(PasteGuard::of(&box), guard);
    EXPECT_EQ(PasteGuard::install(&box), guard);  // once per field
    box.show();
    QApplication::clipboard()->setText("uno");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box.toPlainText(), "unouno");
    EXPECT_EQ(inserts, 2);

    QMenu* menu = contextMenuOf(box);
    ASSERT_NE(menu, nullptr);
    QAction* pasteAction = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste") pasteAction = a;
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    menu->close();
    EXPECT_EQ(inserts, 3);

    box.setReadOnly(true);
    guard->paste();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(inserts, 3);
    EXPECT_EQ(box.toPlainText(), "unounouno");

    // The chat input's paste command is its guard's, and keeps its length rule.
    GrowingTextView input;
    input.onTextCut = [] {};
    QApplication::clipboard()->setText("ciao");
    QMetaObject::invokeMethod(&input, "paste");
    EXPECT_EQ(input.toPlainText(), "ciao");
    EXPECT_NE(PasteGuard::of(&input), nullptr);
}

// Every kind of text field, guarded or not by its own code: with another program holding the
// clipboard and not answering, the paste keys and the context menu return at once, the menu is
// built without a question about the copy, a second press waits for the same reading, and the text
// goes in (once per press) when the owner answers.
TEST(PasteGuard, EveryTextFieldPastesAHungOwnersCopyOffTheMainThread) {
    PasteGuard::guardApplication();  // as the program does at start
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const std::vector<Case> cases = {
        {"line", [] { return std::make_unique<QLineEdit>(); }},
        {"password line",
         [] {
             auto l = std::make_unique<QLineEdit>();
             l->setEchoMode(QLineEdit::Password);
             return l;
         }},
        {"text edit", [] { return std::make_unique<QTextEdit>(); }},
        {"plain text edit", [] { return std::make_unique<QPlainTextEdit>(); }},
        {"chat input", [] { return std::make_unique<GrowingTextView>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        QApplication::clipboard()->setMimeData(new CountingCopy(&asked));
        HungOwner owner(QStringLiteral("incollato"));
        std::unique_ptr<QWidget> field = c.make();
        field->show();

        QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
        PasteGuard* guard = PasteGuard::of(field.get());
        ASSERT_NE(guard, nullptr);
        EXPECT_TRUE(guard->reading());
        QTest::keyClick(field.get(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(textOf(*field), QString());

        QMenu* menu = keyboardMenuOf(*field);
        ASSERT_NE(menu, nullptr);
        QAction* pasteEntry = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        ASSERT_NE(pasteEntry, nullptr);
        EXPECT_TRUE(pasteEntry->isEnabled());
        menu->close();
        EXPECT_EQ(asked, 0) << "something asked the clipboard on the main thread";

        QSignalSpy settled(guard, &PasteGuard::settled);
        owner.answer();
        ASSERT_TRUE(settled.wait(5000));
        EXPECT_EQ(owner.asked(), 1);
        EXPECT_EQ(textOf(*field), QStringLiteral("incollatoincollato"));
        EXPECT_FALSE(guard->reading());
        EXPECT_EQ(asked, 0);
    }
    // The fixture catches the fault: Qt's own menu asks the copy whether there is something to paste.
    int asked = 0;
    QApplication::clipboard()->setMimeData(new CountingCopy(&asked));
    QLineEdit line;
    delete line.createStandardContextMenu();
    QPlainTextEdit box;
    delete box.createStandardContextMenu();
    EXPECT_GE(asked, 2);
}

// The menu holds what Qt's own menu for the same field holds, in the same order and state.
TEST(PasteGuard, TheMenuHasTheEntriesOfQtsOwn) {
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QLineEdit line(QStringLiteral("una riga"));
    line.show();
    line.setSelection(0, 3);
    QLineEdit secret(QStringLiteral("chiave"));
    secret.setEchoMode(QLineEdit::Password);
    secret.selectAll();
    QPlainTextEdit box;
    box.show();
    box.insertPlainText(QStringLiteral("uno due"));
    box.selectAll();
    QTextEdit empty;
    for (QWidget* field : std::initializer_list<QWidget*>{&line, &secret, &box, &empty}) {
        SCOPED_TRACE(field->metaObject()->className());
        std::unique_ptr<QMenu> qts;
        if (auto* l = qobject_cast<QLineEdit*>(field)) qts.reset(l->createStandardContextMenu());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(field)) qts.reset(p->createStandardContextMenu());
        else qts.reset(static_cast<QTextEdit*>(field)->createStandardContextMenu());
        std::unique_ptr<QMenu> ours(PasteGuard::install(field)->contextMenu());
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(entriesOf(*ours), entriesOf(*qts));
    }
    // The entries work on the field.
    std::unique_ptr<QMenu> menu(PasteGuard::install(&line)->contextMenu());
    menu->findChild<QAction*>(QStringLiteral("edit-delete"))->trigger();
    EXPECT_EQ(line.text(), QStringLiteral(" riga"));
    menu.reset(PasteGuard::install(&line)->contextMenu());
    menu->findChild<QAction*>(QStringLiteral("edit-paste"))->trigger();
    EXPECT_EQ(line.text(), QStringLiteral("x riga"));
}

// What is typed while the paste is still being read comes after the paste, as the keys were pressed;
// Return pressed meanwhile sends the line with the paste in it, once.
TEST(PasteGuard, APasteGoesInWhereItWasAskedForAndReturnWaitsForIt) {
    PasteGuard::guardApplication();
    HungOwner owner(QStringLiteral(" incollato"));
    GrowingTextView input;
    input.show();
    QStringList sent;
    input.onSubmit = [&](const QString& t) { sent << t; };
    QLineEdit line;
    line.show();
    for (QWidget* field : std::initializer_list<QWidget*>{&input, &line}) {
        QTest::keyClicks(field, QStringLiteral("ciao"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("!"));
    }
    QTest::keyClick(&input, Qt::Key_Return);
    QTest::keyClick(&input, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
    owner.answer();
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 5000);
    EXPECT_EQ(sent.first(), QStringLiteral("ciao incollato!"));
    QTRY_COMPARE_WITH_TIMEOUT(line.text(), QStringLiteral("ciao incollato!"), 5000);
    EXPECT_EQ(line.cursorPosition(), line.text().size());
    QTest::keyClicks(&line, QStringLiteral("?"));
    EXPECT_EQ(line.text(), QStringLiteral("ciao incollato!?"));
}

// A read-only field, and one with a menu of its own, keep Qt's behaviour: nothing pastes into the
// first, and the second gets its own menu.
TEST(PasteGuard, ReadOnlyFieldsAndOwnMenusAreLeftAlone) {
    PasteGuard::guardApplication();
    HungOwner owner(QStringLiteral("no"));
    QTextEdit shown(QStringLiteral("sola lettura"));
    shown.setReadOnly(true);
    shown.show();
    QTest::keyClick(&shown, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PasteGuard::of(&shown), nullptr);
    EXPECT_EQ(owner.asked(), 0);

    QLineEdit custom;
    custom.setContextMenuPolicy(Qt::CustomContextMenu);
    custom.show();
    QSignalSpy requested(&custom, &QWidget::customContextMenuRequested);
    EXPECT_EQ(keyboardMenuOf(custom), nullptr);
    EXPECT_EQ(requested.size(), 1);
}
