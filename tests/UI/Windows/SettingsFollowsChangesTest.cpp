/*
 * Changes state behind an open settings window and checks that the section on show is redrawn with
 * the new value. The tests look their widget up again through shownBox or shownLabelStarting after
 * a change instead of keeping a pointer, because a redraw may replace the controls. Changes that
 * can arrive later are awaited with eventually, which keeps the event loop turning. The
 * OpenSettings fixture supplies the world and closes the window after each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "App/AppDelegate.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "Services/RealWorld/PetLocation.h"
#include "Storage/BrainSnapshot.h"
#include "Storage/VectorMemoryStore.h"
#include "Platform/Paths.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/WorldFakes.h"

// What the open settings window shows follows what changes while it is open, wherever the change
// comes from: the chat, a background backup, a confirmation the user turned down.
namespace {

// Positions handed to selectSection, so a section inserted before them shifts both.
constexpr int kBehaviour = 7;
constexpr int kAdvanced = 8;

// The checkbox of the section on show with this title; null when there is none.
WrappingCheckbox* shownBox(SettingsWindow* w, const QString& title) {
    // Widgets released with deleteLater stay children of the content until this event is handled.
    // Without it the search could return the old box, which has the same title and the old tick.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto* box : w->currentContent()->findChildren<WrappingCheckbox*>())
        if (box->titleLabel()->text() == title) return box;
    return nullptr;
}

// Returns the whole text of the first match, number included, or an empty string that fails the
// comparisons below.
QString shownLabelStarting(SettingsWindow* w, const QString& start) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto* l : w->currentContent()->findChildren<QLabel*>())
        if (l->text().startsWith(start)) return l->text();
    return {};
}

// Runs the event loop until `done` holds, at most a long while (a busy machine is slow, never wrong).
bool eventually(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30'000);
    // The condition is tested before the deadline, so one that already holds counts as met even
    // when time has run out.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Lets queued calls and timers of this thread run; the 20 ms cap hands control back to the
        // condition regularly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct OpenSettings : ::testing::Test {
    WorldHarness h;
    // Runs before the fixture's members are destroyed, so the window goes while the world it
    // points to still exists. It also runs after a failed ASSERT.
    void TearDown() override { delete SettingsWindow::current(); }
};

}  // namespace

TEST_F(OpenSettings, SharingTheLocationByChatTicksTheBoxOnShow) {
    const QString title = QStringLiteral("Condividi la posizione col cervello (per risposte più contestuali)");
    World& world = h.world();
    // A stored place alone must not tick the box: knowing the location and sharing it are separate
    // settings.
    PetLocation::save(PetPlace{44.49, 11.34, QStringLiteral("Bologna"), std::nullopt}, world.defaults(),
                      QDateTime::currentDateTimeUtc());
    SettingsWindow* w = SettingsWindow::show(&world, nullptr);
    w->selectSection(kBehaviour);
    ASSERT_TRUE(shownBox(w, title));
    EXPECT_FALSE(shownBox(w, title)->isChecked());

    // No event loop runs between this call and the lookup, so the redraw has to be done when the
    // call returns, not queued for later.
    WorldRealWorld::enableLocationSharingFromIntent(world, QStringLiteral("condividi la mia posizione"));
    ASSERT_TRUE(shownBox(w, title));
    EXPECT_TRUE(shownBox(w, title)->isChecked());
    WorldRealWorld::disableLocationSharingFromIntent(world, QStringLiteral("smetti di condividere la posizione"));
    EXPECT_FALSE(shownBox(w, title)->isChecked());
    EXPECT_EQ(w->selectedSectionIndex(), kBehaviour);
}

TEST_F(OpenSettings, ANewBrainBackupIsCountedOnShow) {
    const QString count = QStringLiteral("Snapshot attualmente salvati: ");
    VectorMemoryStore store(Paths::dataFile("vector-memory.sqlite"), &h.home.defaults());
    SettingsWindow* w = SettingsWindow::show(&h.world(), nullptr);
    w->selectSection(kAdvanced);
    EXPECT_EQ(shownLabelStarting(w, count), count + "0");
    // From a button, on this thread.
    ASSERT_TRUE(BrainSnapshot::create(QStringLiteral("manual"), &store));
    EXPECT_EQ(shownLabelStarting(w, count), count + "1");
    // In the background, as the grown lines back themselves up.
    std::thread backup([&store] { BrainSnapshot::create(QStringLiteral("auto"), &store); });
    // Joining first ensures the thread is done with the store. The window may still learn of the
    // snapshot through this thread's event loop, hence the wait on the next check.
    backup.join();
    EXPECT_TRUE(eventually([&] { return shownLabelStarting(w, count) == count + "2"; })) << shownLabelStarting(w, count).toStdString();
}

// Turning the terminal on asks first, with the warning that the filter is no full protection; "Annulla"
// leaves it off, and the box the user ticked shows it off; "Attiva" turns it on.
TEST_F(OpenSettings, TheTerminalBoxShowsTheSwitchAsTheAnswerLeftIt) {
    const QString title = QStringLiteral("Abilita comandi terminale via chat (rischioso!)");
    AppDelegate app;
    SettingsWindow* w = SettingsWindow::show(&h.world(), &app);
    w->selectSection(kBehaviour);
    QString answer = QStringLiteral("Annulla");
    struct Asked {
        QString text, informative, defaultButton;
        QStringList buttons;
        QMessageBox::Icon icon;
    };
    std::vector<Asked> asked;
    QTimer answerer;
    // The click on the checkbox may not return until the question is closed, so the answer comes
    // from a timer, which a modal event loop still serves. It reads `answer` by reference, so
    // reassigning that variable changes the next reply.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        Asked a{box->text(), box->informativeText(), box->defaultButton() ? box->defaultButton()->text() : QString(), {},
                box->icon()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            a.buttons << b->text();
            if (b->text() == answer) chosen = b;
        }
        // Recorded before the click, so the entry is already there when the effects of the answer
        // show.
        asked.push_back(a);
        // With no button of the wanted title the box is still dismissed, so the test fails on its
        // checks instead of hanging.
        if (chosen) chosen->click();
        else box->reject();
    });
    answerer.start(10);
    const auto terminalOn = [&] { return h.home.defaults().boolValue("Terminal.enabled", false); };

    ASSERT_TRUE(shownBox(w, title));
    shownBox(w, title)->click();
    // An unticked box alone would also fit a click that asked nothing; the count proves the
    // question appeared.
    ASSERT_TRUE(eventually([&] { return asked.size() == 1 && !shownBox(w, title)->isChecked(); }));
    EXPECT_FALSE(terminalOn());
    // Reading with a default of false cannot tell "off" from "never written"; a refusal must leave
    // no key at all.
    EXPECT_FALSE(h.home.defaults().contains("Terminal.enabled"));

    answer = QStringLiteral("Attiva");
    shownBox(w, title)->click();
    ASSERT_TRUE(eventually([&] { return asked.size() == 2 && terminalOn(); }));
    EXPECT_TRUE(shownBox(w, title)->isChecked());
    for (const Asked& a : asked) {
        EXPECT_EQ(a.text, "Attivare i comandi terminale?");
        EXPECT_EQ(a.informative,
                  "Tarbik potrà eseguire comandi shell veri che scrivi in chat con il prefisso `terminal:` o `term:` o "
                  "`$`.\n\nEsempio: `terminal: ls -la ~/Documents`\n\nC'è un filtro best-effort che blocca i pattern "
                  "pericolosi più comuni (rm -rf su / o sulla home, dd su disco, mkfs, fork bomb, shutdown, csrutil "
                  "disable, ecc.), ma NON è una protezione completa: un comando distruttivo scritto in altro modo può "
                  "passare. Usa con criterio.");
        EXPECT_EQ(a.icon, QMessageBox::Warning);
        EXPECT_EQ(a.buttons.size(), 2);
        EXPECT_TRUE(a.buttons.contains("Attiva") && a.buttons.contains("Annulla")) << a.buttons.join('|').toStdString();
        EXPECT_EQ(a.defaultButton, "Annulla");
    }
}
