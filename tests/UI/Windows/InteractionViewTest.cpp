/*
 * Feeds synthetic mouse, drag and drop events to the view that covers the pet, then checks the
 * results on the pet in a fake world. The fixture holds one world, one view pointing at it and a
 * double-click counter, so a test reads the effect of an event from the pet's state, position,
 * mouth or speech bubble. Gestures depend on order: a press arms a carry, a move performs it and a
 * release ends it. The plain tests call static helpers for geometry, headers and drop filtering,
 * while the menu and dialog tests replace the view's callbacks to steer it without a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "UI/Windows/InteractionView.h"
#include "support/WorldFakes.h"

namespace {

// The files need not exist, because fromLocalFile only builds a URL from the path.
QList<QUrl> droppedUrls(std::initializer_list<const char*> names) {
    QList<QUrl> urls;
    for (const char* n : names) urls << QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromUtf8(n));
    return urls;
}

// Separators become "---" so a comparison also fixes where the groups of the menu begin and end.
QStringList menuTitles(QMenu* menu) {
    QStringList titles;
    for (QAction* a : menu->actions()) titles << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return titles;
}

// Members are destroyed in reverse order, so the view, which holds a raw pointer to the world,
// goes before the harness that supplied it. Keep h declared ahead of view.
struct InteractionViewTest : ::testing::Test {
    WorldHarness h;
    World* w = nullptr;
    InteractionView view;
    int doubleClicks = 0;

    void SetUp() override {
        w = &h.world();
        // Runs before the explicit position, state and empty bubble, so the values the tests count
        // on are the last ones written.
        h.placeOnGround();
        w->pet.x = 500;
        w->pet.y = 100;
        w->pet.setState(PetState::idle(IdleAction::lookAround));
        w->pet.bubble.reset();
        view.world = w;
        view.setScreenFrame({0, 0, 1440, 900}, 900);
        view.doubleClickHandler = [this] { ++doubleClicks; };
    }
    // A mouse event at a world point (y up), as the platform would deliver it.
    void send(QEvent::Type type, Point at, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt's global y grows downwards, so it is flipped with the same 900 given to
        // setScreenFrame: world (510, 120) becomes global (510, 780). The local position stays at
        // (5, 5), so the movement shows only in the global one.
        const QPointF global(at.x, 900 - at.y);
        // Qt names a changed button only for presses and releases; during a move the held button
        // appears in the buttons mask alone.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(5, 5), global, button, buttons, mods);
        QApplication::sendEvent(&view, &e);
    }
    void press(Point at) { send(QEvent::MouseButtonPress, at); }
    void drag(Point at) { send(QEvent::MouseMove, at); }
    void release(Point at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The mask is empty because the left button is already up when its release is delivered.
        send(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
};

}  // namespace

TEST(InteractionArea, CoversTheBodyWithAMargin) {
    // With radius 20 and a margin of 6 the side is 2 * 20 + 12 = 52, and x starts at 500 - 26 =
    // 474. The pet's y is the edge of the body, not its centre: the body spans 100 to 140, so the
    // area starts at 94. The flag puts the body below that point, from 60 to 100, hence 54.
    EXPECT_EQ(InteractionView::interactionRect({500, 100}, 20, false), (Rect{474, 94, 52, 52}));
    EXPECT_EQ(InteractionView::interactionRect({500, 100}, 20, true), (Rect{474, 54, 52, 52}));
}

TEST_F(InteractionViewTest, PressAndDragCarriesThePetKeepingTheGrabOffsetAndReleaseDropsIt) {
    // Grabs the pet 10 right of and 20 above its position (500, 100). The offset is kept, so a
    // drag to (700, 400) puts it at (690, 380).
    press({510, 120});
    EXPECT_TRUE(view.pendingFirstClick);
    EXPECT_EQ(w->pet.state.kind(), PetState::Kind::idle) << "a press alone carries nothing";
    drag({700, 400});
    EXPECT_TRUE(view.isDragging);
    EXPECT_EQ(w->pet.state, PetState::carried);
    EXPECT_DOUBLE_EQ(w->pet.x, 690);
    EXPECT_DOUBLE_EQ(w->pet.y, 380);
    const double r = w->petBodyRadius();
    // Widget geometry is in whole pixels, so a fractional radius may shift the edge by up to one.
    EXPECT_NEAR(view.geometry().left(), 690 - r - 6, 1) << "the area keeps up within the same event";
    release({700, 400});
    EXPECT_FALSE(view.isDragging);
    EXPECT_EQ(w->pet.state, PetState::fall);
    EXPECT_FALSE(w->isPinned());
}

TEST_F(InteractionViewTest, AltReleasePinsThePetWhereItWasDropped) {
    press({500, 110});
    drag({800, 300});
    // Alt is held only at the release, so that is the moment that decides the pin; the pet still
    // falls as after a plain drop.
    release({800, 300}, Qt::AltModifier);
    EXPECT_EQ(w->pet.state, PetState::fall);
    EXPECT_TRUE(w->isPinned());
}

TEST_F(InteractionViewTest, ClickWithoutDragLeavesThePetWhereItIs) {
    press({500, 110});
    release({500, 110});
    EXPECT_DOUBLE_EQ(w->pet.x, 500);
    EXPECT_EQ(w->pet.state.kind(), PetState::Kind::idle);
    EXPECT_FALSE(view.pendingFirstClick);
}

TEST_F(InteractionViewTest, DoubleClickAsksForThePieMenuAndATripleClickArmsACarry) {
    press({500, 110});
    release({500, 110});
    // Follows Qt's order, in which the second press of a double click arrives as
    // MouseButtonDblClick. It leaves no carry armed, while the third press is an ordinary one and
    // arms it again.
    send(QEvent::MouseButtonDblClick, {500, 110});
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(view.pendingFirstClick);
    release({500, 110});
    press({500, 110});
    EXPECT_TRUE(view.pendingFirstClick);
}

TEST_F(InteractionViewTest, BusyStatesIgnoreTheMouseAndARopeSaysSo) {
    for (const PetState s : {PetState::eat, PetState::thinking, PetState::askingFeed, PetState::askingSelfSnack}) {
        w->pet.setState(s);
        press({500, 110});
        send(QEvent::MouseButtonDblClick, {500, 110});
        drag({600, 300});
        EXPECT_EQ(w->pet.state, s) << s.debugName().toStdString();
        EXPECT_FALSE(w->pet.bubble);
    }
    EXPECT_EQ(doubleClicks, 0);
    for (const PetState s : {PetState::climb(true), PetState::climb(false), PetState::swinging}) {
        w->pet.setState(s);
        // Cleared on each pass so that a bubble left by the previous rope state cannot satisfy the
        // check.
        w->pet.bubble.reset();
        send(QEvent::MouseButtonDblClick, {500, 110});
        EXPECT_EQ(doubleClicks, 0);
        ASSERT_TRUE(w->pet.bubble);
        EXPECT_EQ(w->pet.bubble->text, QStringLiteral("fammi finire il rampino!"));
        EXPECT_DOUBLE_EQ(w->pet.bubble->duration, 1.5);
    }
}

TEST(DroppedFiles, HeaderIsCutAfter57CharactersWhenLongerThan60) {
    // Three names joined with ", " make 75 characters.
    const auto urls = droppedUrls({"aaaaaaaaaaaaaaaaaaaaaaa.txt", "bbbbbbbbbbbbbbbbbbbbbb.txt", "cccccccccccccccccc.txt"});
    const QString header = InteractionView::droppedFilesHeader(urls);
    // 57 kept characters plus the single ellipsis character.
    EXPECT_EQ(header.size(), 58);
    EXPECT_TRUE(header.endsWith(QStringLiteral("…")));
    EXPECT_EQ(InteractionView::droppedFilesHeader(droppedUrls({"a.txt", "b.txt"})), QStringLiteral("a.txt, b.txt"));
}

TEST(DroppedFiles, OnlyLocalFilesAreAccepted) {
    EXPECT_TRUE(InteractionView::acceptableDrop(droppedUrls({"a.txt"})));
    EXPECT_FALSE(InteractionView::acceptableDrop({}));
    EXPECT_FALSE(InteractionView::acceptableDrop({QUrl(QStringLiteral("https://example.org/a.txt"))}));
    // One remote URL is enough to refuse the whole drop, even beside a local file.
    EXPECT_FALSE(InteractionView::acceptableDrop(droppedUrls({"a.txt"}) << QUrl(QStringLiteral("ftp://h/b"))));
}

TEST_F(InteractionViewTest, MenuOffersTheActionsAndTranscriptionOnlyForAudioWhenSwitchedOn) {
    const QStringList base = {QStringLiteral("nota.txt"), QStringLiteral("---"), QStringLiteral("🍽️  Mangialo"),
                              QStringLiteral("💬  Di a tarbik cosa fare…"), QStringLiteral("📝  Cosa c'è nel testo?"),
                              QStringLiteral("---"), QStringLiteral("🛠️  Lavoraci sul serio…")};
    // The caller owns the returned menu; each later reset deletes the previous one.
    std::unique_ptr<QMenu> menu(view.buildDroppedFilesMenu(droppedUrls({"nota.txt"})));
    EXPECT_EQ(menuTitles(menu.get()), base);
    // The first entry is the file header, shown as a disabled title.
    EXPECT_FALSE(menu->actions().front()->isEnabled());

    bool on = false;
    // Captures the flag by reference, so flipping it later changes the next menu built without
    // installing the callback again.
    view.transcribeEnabled = [&] { return on; };
    menu.reset(view.buildDroppedFilesMenu(droppedUrls({"VOCE.MP3"})));
    EXPECT_EQ(menuTitles(menu.get()).last(), QStringLiteral("🛠️  Lavoraci sul serio…")) << "transcription off";
    on = true;
    menu.reset(view.buildDroppedFilesMenu(droppedUrls({"nota.txt"})));
    EXPECT_EQ(menu->actions().size(), base.size()) << "no audio file";
    // One audio file among others brings the entries in, and the upper-case extension counts. They
    // add a separator and two actions after the base, 7 + 3 = 10 titles.
    menu.reset(view.buildDroppedFilesMenu(droppedUrls({"nota.txt", "VOCE.MP3"})));
    const QStringList titles = menuTitles(menu.get());
    ASSERT_EQ(titles.size(), base.size() + 3);
    EXPECT_EQ(titles.mid(base.size()), (QStringList{QStringLiteral("---"), QStringLiteral("🎙️  Trascrivi questo audio"),
                                                    QStringLiteral("🎙️  Trascrivi per ELAN (con speaker)")}));
}

TEST_F(InteractionViewTest, FilesOverThePetOpenItsMouthAndOthersAreRefusedVisibly) {
    QMimeData fileData;
    fileData.setUrls(droppedUrls({"nota.txt"}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &fileData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(w->pet.openMouth);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(w->pet.openMouth);

    // Leaving normally shuts the mouth, but while eating it must stay as it is.
    w->pet.setState(PetState::eat);
    w->pet.openMouth = true;
    QApplication::sendEvent(&view, &leave);
    EXPECT_TRUE(w->pet.openMouth) << "an eating pet keeps its mouth open";

    w->pet.setState(PetState::idle(IdleAction::lookAround));
    w->pet.openMouth = false;
    QMimeData text;
    text.setText(QStringLiteral("ciao"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(w->pet.openMouth);
    ASSERT_TRUE(w->pet.bubble) << "the pet says what it takes";

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_FALSE(drop.isAccepted());
}

TEST_F(InteractionViewTest, TextDialogsSendNothingWhenCancelledOrBlank) {
    std::vector<InteractionView::TextRequest> asked;
    // Empty stands for a cancelled dialog. The callback reads it at each call, so the first
    // request is cancelled and the second gets text made only of whitespace.
    std::optional<QString> answer;
    view.askText = [&](const InteractionView::TextRequest& r) {
        asked.push_back(r);
        return answer;
    };
    const auto urls = droppedUrls({"a.pdf", "b.docx"});
    view.handleDroppedCustomPrompt(urls);
    answer = QStringLiteral("  \n ");
    view.handleDroppedWork(urls);
    EXPECT_FALSE(w->pet.bubble) << "nothing sent, nothing said";
    // Both dialogs must have been asked, which also makes the indexing below valid.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].message, QStringLiteral("Cosa dico al tarbik?"));
    EXPECT_EQ(asked[0].informative, QStringLiteral("File: a.pdf, b.docx"));
    EXPECT_EQ(asked[0].confirm, QStringLiteral("Manda"));
    EXPECT_EQ(asked[1].message, QStringLiteral("Cosa devo farci, sul serio?"));
    EXPECT_TRUE(asked[1].informative.endsWith(QStringLiteral("Documenti/Tarbik/worker/.")));
    EXPECT_EQ(asked[1].confirm, QStringLiteral("Mettiti al lavoro"));
}

TEST_F(InteractionViewTest, EatingFromTheDropMenuQueuesTheFilesAsFood) {
    const auto urls = droppedUrls({"ricetta.txt", "foto.png"});
    view.handleDroppedEat(urls);
    ASSERT_EQ(w->pet.pendingFiles.size(), 2u);
}
