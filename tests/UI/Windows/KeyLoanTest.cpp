#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "UI/Windows/KeyLoan.h"
#include "UI/Windows/Pickers/ClipboardPicker.h"

namespace {

// A chat window with its input, and a small window beside it that answers to Escape and Down.
struct LoanFixture {
    QWidget chat;
    QLineEdit* input = new QLineEdit(&chat);
    QWidget side;
    KeyLoan keys{&side};
    QList<int> taken;
    int resumed = 0;
    LoanFixture() {
        chat.resize(200, 80);
        input->setGeometry(10, 10, 180, 30);
        side.resize(100, 100);
        chat.show();
        side.show();
        keys.wants = [](const QKeyEvent& e) { return e.key() == Qt::Key_Escape || e.key() == Qt::Key_Down; };
        keys.take = [this](const QKeyEvent& e) { taken << e.key(); };
        keys.onTypingResumed = [this] { ++resumed; };
    }
    void lend() {
        keys.lendFrom(input);
        QCoreApplication::processEvents();
    }
    static void click(QWidget& w) { QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20)); }
};

}  // namespace

TEST(KeyLoan, TheWindowHoldsItsKeysUntilTheUserTypesOnOrClicksBackInTheInput) {
    LoanFixture f;
    f.lend();
    ASSERT_TRUE(f.keys.holding());
    // Its own keys go to the window, a modifier alone changes nothing, and neither reaches the input.
    QTest::keyClick(f.input, Qt::Key_Down);
    QTest::keyPress(f.input, Qt::Key_Shift);
    QTest::keyRelease(f.input, Qt::Key_Shift);
    EXPECT_EQ(f.taken, (QList<int>{Qt::Key_Down}));
    EXPECT_TRUE(f.keys.holding());
    // Any other key is the user's: it goes on to the input, and so does every later key.
    QTest::keyClicks(f.input, "ok");
    QTest::keyClick(f.input, Qt::Key_Escape);
    EXPECT_EQ(f.input->text(), "ok");
    EXPECT_EQ(f.resumed, 1);
    EXPECT_EQ(f.taken.size(), 1);

    // A click on the window takes its keys back; a click in the input's window gives them up.
    LoanFixture::click(f.side);
    EXPECT_TRUE(f.keys.holding());
    QTest::keyClick(f.input, Qt::Key_Escape);
    EXPECT_EQ(f.taken.size(), 2);
    LoanFixture::click(f.chat);
    EXPECT_FALSE(f.keys.holding());
    QTest::keyClick(f.input, Qt::Key_Down);
    EXPECT_EQ(f.taken.size(), 2);
    EXPECT_EQ(f.resumed, 1);

    // Hidden, the window answers to nothing more.
    LoanFixture::click(f.side);
    f.side.hide();
    EXPECT_FALSE(f.keys.holding());
    EXPECT_EQ(f.keys.input(), nullptr);
    QTest::keyClick(f.input, Qt::Key_Escape);
    EXPECT_EQ(f.taken.size(), 2);
}

TEST(KeyLoan, ALineBegunBeforeTheWindowCameUpKeepsEveryKey) {
    // Text in the input, or a key handled before the window's first look: the user is typing.
    for (const bool typedBefore : {true, false}) {
        LoanFixture f;
        if (typedBefore) f.input->setText("che ore");
        f.keys.lendFrom(f.input);
        if (!typedBefore) QTest::keyClicks(f.input, "che ore");
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.keys.holding()) << typedBefore;
        QTest::keyClick(f.input, Qt::Key_Down);
        QTest::keyClick(f.input, Qt::Key_Escape);
        EXPECT_TRUE(f.taken.isEmpty()) << typedBefore;
        EXPECT_EQ(f.input->text(), "che ore") << typedBefore;
    }
}

TEST(KeyLoan, APickerBesideTheUsersTypingNeverTakesTheKeyboardAndClosesOnEscape) {
    QWidget chat;
    auto* input = new QLineEdit(&chat);
    chat.show();
    PickerPanel picker(new QWidget, QSize(380, 240));

    picker.presentAt(QPoint(10, 10), input);
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(picker.keys().holding());
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(chat.isVisible());

    // Opened from nowhere to type into, it takes the keyboard like any window.
    picker.presentAt(QPoint(10, 10), nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_FALSE(picker.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(picker.keys().input(), nullptr);
}
