#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "UI/DesignKit/ChipView.h"
#include "UI/DesignKit/ClosureButton.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/PanelRowView.h"
#include "UI/DesignKit/StatBarView.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"
#include "Services/System/NowPlaying.h"
#include "support/FakeMprisPlayer.h"
#include "support/WholeText.h"
#include "support/WorldFakes.h"

namespace {
struct PanelFixture {
    WorldHarness h;
    std::vector<LLMBackendKind> chosen;
    bool claude = false;
    LLMBackendKind brain = LLMBackendKind::auto_;
    int catalogueLooks = 0;
    StatusPanelController panel{&h.world(), commands()};
    StatusPanelCommands commands() {
        StatusPanelCommands c;
        c.chooseBrain = [this](LLMBackendKind k) { chosen.push_back(k); };
        c.appleAvailable = [] { return false; };
        c.claudeAvailable = [this] { return claude; };
        c.effectiveBrain = [this] { return brain; };
        c.refreshWorkerCatalogue = [this] { ++catalogueLooks; };
        return c;
    }
    QString joined() {
        panel.refresh();
        return panel.blockTexts().join("\n");
    }
};
}  // namespace

TEST(StatusPanel, BlocksFollowTheWorld) {
    PanelFixture f;
    World& w = f.h.world();
    const int looks = f.catalogueLooks;
    QString all = f.joined();
    EXPECT_EQ(f.catalogueLooks, looks + 1) << "each refresh looks again for the worker's engines";
    EXPECT_TRUE(all.contains("CERVELLO"));
    EXPECT_TRUE(all.contains("Sta fermo dove lo posi"));
    EXPECT_TRUE(all.contains("Modalità gioco"));
    EXPECT_FALSE(all.contains("🎵"));
    EXPECT_FALSE(all.contains("ascensione"));

    // The now-playing banner, and a closed banner stays closed for the same track only.
    w.pet.currentTrack = NowPlayingTrack{"Artista", "Titolo", "player"};
    EXPECT_TRUE(f.joined().contains("🎵 Artista — Titolo"));
    f.panel.dismissedTrackKey = "Artista — Titolo";
    EXPECT_FALSE(f.joined().contains("🎵"));
    w.pet.currentTrack = NowPlayingTrack{"Artista", "Altro", "player"};
    EXPECT_TRUE(f.joined().contains("🎵 Artista — Altro"));

    // Pinned: the position, cut toward zero.
    f.h.home.defaults().setBool("space.pinned", true);
    w.pet.x = 812.7;
    w.pet.y = -40.2;
    // One pin, the row's icon, before the words.
    EXPECT_TRUE(f.joined().split('\n').contains("Inchiodato a (812, -40)|📌")) << f.joined().toStdString();
    EXPECT_EQ(f.joined().count("📌"), 1);

    // The ascension block by era and path.
    w.pet.stats.currentEra = 3;
    EXPECT_FALSE(f.joined().contains("ascensione"));
    w.pet.stats.currentEra = 4;
    EXPECT_TRUE(f.joined().contains("Scegli ascensione…"));
    // Chosen: while the ascension runs the choice is no longer offered.
    for (const PetState ascending : {PetState::sageAscension, PetState::phoenixAscension}) {
        w.pet.setState(ascending, 3);
        EXPECT_FALSE(f.joined().contains("ascensione")) << ascending.debugName().toStdString();
    }
    w.pet.setState(PetState::walk, 0);
    w.pet.stats.ascensionPath = "sage";
    EXPECT_TRUE(f.joined().contains("🧙 Sei Saggio (stasi eterna)"));
    w.pet.stats.ascensionPath = "phoenix";
    w.pet.stats.phoenixGenerations = 2;
    EXPECT_TRUE(f.joined().contains("🔥 Fenice (rinato gen. 2)"));
}

TEST(StatusPanel, BrainChipsAndBars) {
    PanelFixture f;
    f.panel.refresh();
    // No on-device model, no coding agent: four chips, auto selected.
    QStringList names;
    for (ChipView* c : f.panel.findChildren<ChipView*>(QRegularExpression("^chip-")))
        names << c->objectName() + (c->selected() ? "*" : "");
    EXPECT_EQ(names, QStringList({"chip-auto*", "chip-gemini", "chip-ollama", "chip-zero"}));

    f.claude = true;
    f.brain = LLMBackendKind::zero;
    f.panel.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    names.clear();
    for (ChipView* c : f.panel.findChildren<ChipView*>(QRegularExpression("^chip-")))
        names << c->objectName() + (c->selected() ? "*" : "");
    EXPECT_EQ(names, QStringList({"chip-auto", "chip-gemini", "chip-claudeCLI", "chip-ollama", "chip-zero*"}));
    f.panel.findChild<ChipView*>("chip-ollama")->onClickClosure();
    EXPECT_EQ(f.chosen, std::vector<LLMBackendKind>{LLMBackendKind::ollama});

    // Bars: the value over 100, limited to 0…1.
    struct Case { double value; double fraction; };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{50, 0.5}, Case{100, 1}, Case{140, 1}}) {
        f.h.world().pet.stats.hunger = c.value;
        f.panel.refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* bar = f.panel.findChild<StatBarView*>("fame");
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->fraction, c.fraction) << c.value;
    }
}

// A click lands where the user aims, on the title: a chip whose title is set with an emoji picture
// ("☁️ Cloud", "0️⃣ Zero") reacts like the plain ones, and so do the footer's.
TEST(StatusPanel, EveryChipAnswersAClickOnItsTitle) {
    PanelFixture f;
    f.claude = true;
    int footer = 0;
    StatusPanelCommands c = f.commands();
    c.resetPet = c.wakePet = c.quit = [&] { ++footer; };
    StatusPanelController panel{&f.h.world(), c};
    panel.refresh();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto chips = panel.findChildren<ChipView*>();
    ASSERT_EQ(chips.size(), 8);
    std::vector<LLMBackendKind> expected;
    for (ChipView* chip : chips) {
        if (!panel.isVisible()) {  // a footer chip closes the panel
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        }
        const QPoint title = chip->label()->mapTo(&panel, chip->label()->rect().center());
        QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, title);
        if (chip->objectName().startsWith("chip-"))
            expected.push_back(*llmBackendKindFromRaw(chip->objectName().mid(5)));
    }
    for (int i = 0; i < 20 && footer < 3; ++i) QTest::qWait(5);  // the footer's commands run once the panel is gone
    EXPECT_EQ(f.chosen, expected);
    EXPECT_EQ(expected.size(), 5u);
    EXPECT_EQ(footer, 3);
}

TEST(StatusPanel, TheTrackAPlayerOnTheBusPlaysReachesTheCard) {
    // A fake MPRIS player on a private session bus; the world's music poll asks it off the main
    // thread, as it asks the real bus.
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "panel-music-client");
    QDBusConnection player = QDBusConnection::connectToBus(bus.address(), "panel-music-player");
    ASSERT_TRUE(client.isConnected() && player.isConnected());
    QObject playerObject;
    new FakeMprisRoot(&playerObject, "Rhythmbox");
    new FakeMprisPlayerAdaptor(&playerObject, "Playing", "Lucio Dalla", "Caruso");
    ASSERT_TRUE(player.registerObject("/org/mpris/MediaPlayer2", &playerObject, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(player.registerService("org.mpris.MediaPlayer2.rhythmbox"));

    PanelFixture f;
    World& w = f.h.world();
    w.musicSource = [] { return NowPlaying::statusDetailed(QDBusConnection("panel-music-client")); };
    EXPECT_FALSE(f.joined().contains("🎵"));
    // Every 5 s the poll runs one time in two: a minute of frames is plenty.
    for (int i = 0; i < 60 * 60 && !w.pet.currentTrack; ++i) {
        f.h.run(1.0 / 60);
        if (i % 30 == 0) QTest::qWait(5);
    }
    for (int i = 0; i < 300 && !w.pet.currentTrack; ++i) QTest::qWait(10);
    ASSERT_TRUE(w.pet.currentTrack);
    EXPECT_EQ(*w.pet.currentTrack, (NowPlayingTrack{"Lucio Dalla", "Caruso", "Rhythmbox"}));
    EXPECT_TRUE(w.pet.lastTrackChangeAt);
    EXPECT_TRUE(f.joined().contains("🎵 Lucio Dalla — Caruso"));

    // The player goes away: the track is cleared at a later poll.
    player.unregisterService("org.mpris.MediaPlayer2.rhythmbox");
    for (int i = 0; i < 60 * 60 && w.pet.currentTrack; ++i) {
        f.h.run(1.0 / 60);
        if (i % 30 == 0) QTest::qWait(5);
    }
    for (int i = 0; i < 300 && w.pet.currentTrack; ++i) QTest::qWait(10);
    EXPECT_FALSE(w.pet.currentTrack);
    EXPECT_FALSE(f.joined().contains("🎵"));
    for (const char* name : {"panel-music-client", "panel-music-player"}) QDBusConnection::disconnectFromBus(name);
}

TEST(StatusPanel, SaysWhyThePetLiesThereAndWhatWaits) {
    PanelFixture f;
    World& w = f.h.world();
    EXPECT_FALSE(f.joined().contains("sono KO"));
    w.pet.setState(PetState::collapsed, 0);
    f.h.sysMon->cpuPercent = 97;
    w.pet.setState(PetState::eat, 0);
    w.sendUserChat("ci sei?");
    w.sendUserChat("rispondimi quando puoi");
    w.pet.setState(PetState::collapsed, 0);
    const QString all = f.joined();
    EXPECT_TRUE(all.contains("sono KO 😵 la CPU è al 97%: mi rialzo quando scende sotto il 70%, poi ti rispondo"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("💬 2 messaggi in attesa di risposta"));
    // Cooled down, or with the hardware reactions off, nothing holds it there.
    f.h.sysMon->cpuPercent = 40;
    EXPECT_FALSE(f.joined().contains("sono KO"));
    f.h.sysMon->cpuPercent = 97;
    f.h.home.defaults().setBool("HardwareReactions.enabled", false);
    EXPECT_FALSE(f.joined().contains("sono KO"));
}

// Every chip's title shows whole, with the coding agent's chip too; the keycap of "0️⃣ Zero" is
// one picture in colour, not a digit beside an empty key.
TEST(StatusPanel, ChipTitlesShowWhole) {
    for (bool claude : {false, true}) {
        SCOPED_TRACE(claude ? "with the Claude chip" : "without the Claude chip");
        PanelFixture f;
        f.claude = claude;
        f.panel.refresh();
        f.panel.show();
        QCoreApplication::processEvents();
        const auto chips = f.panel.findChildren<ChipView*>();
        ASSERT_EQ(chips.size(), claude ? 8 : 7);  // the brain's and the footer's
        for (ChipView* c : chips) {
            EXPECT_TRUE(showsWholeText(c->label()));
            EXPECT_TRUE(c->rect().contains(c->label()->geometry())) << c->objectName().toStdString();
            // Five chips of equal width set their titles a little smaller to keep them whole.
            EXPECT_GE(c->label()->font().pixelSize() > 0 ? c->label()->font().pixelSize()
                                                         : c->label()->font().pointSizeF() * 96 / 72,
                      claude && c->objectName().startsWith("chip-") ? 9.0 : 10.5);
        }
        if (qEnvironmentVariableIsSet("TARBIK_SHOT")) f.panel.grab().save(QString("/tmp/panel-%1.png").arg(claude));
        QLabel* zero = f.panel.findChild<ChipView*>("chip-zero")->label();
        const QImage img = zero->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.saturation() > 90 && c.value() > 90) ++coloured;
            }
        EXPECT_GT(coloured, 5);
    }
}

// The brain chips share their row in equal widths, with or without the coding agent's chip, and so
// do the footer's three.
TEST(StatusPanel, ChipRowsShareTheirWidthEqually) {
    for (bool claude : {false, true}) {
        SCOPED_TRACE(claude ? "with the Claude chip" : "without the Claude chip");
        PanelFixture f;
        f.claude = claude;
        f.panel.refresh();
        f.panel.show();
        QCoreApplication::processEvents();
        std::vector<int> brain, footer;
        for (ChipView* c : f.panel.findChildren<ChipView*>())
            (c->objectName().startsWith("chip-") ? brain : footer).push_back(c->width());
        for (const auto& [row, count] : {std::pair{brain, claude ? 5 : 4}, std::pair{footer, 3}}) {
            ASSERT_EQ(int(row.size()), count);
            const auto [narrowest, widest] = std::minmax_element(row.begin(), row.end());
            EXPECT_LE(*widest - *narrowest, 1) << "widths from " << *narrowest << " to " << *widest;
            EXPECT_EQ(std::accumulate(row.begin(), row.end(), 0) + 6 * (count - 1), StatusPanelController::contentWidth);
        }
    }
}

// Closing the now-playing banner with ✕ leaves the panel exactly as tall as its blocks: drawn, the
// last thing above the card's bottom margin is the footer, with no empty strip under it.
TEST(StatusPanel, ClosingTheBannerShrinksThePanelToItsBlocks) {
    PanelFixture f;
    f.h.world().pet.currentTrack = NowPlayingTrack{"Artista", "Titolo", "player"};
    f.panel.refresh();
    f.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.panel));
    const int withBanner = f.panel.height();
    auto* close = f.panel.findChild<ClosureButton*>();
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.panel.blockTexts().join("\n").contains("🎵"); }, 2000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(withBanner - f.panel.height(), 28 + 6) << "the banner and the space after it";

    const QImage img = f.panel.grab().toImage();
    ASSERT_EQ(img.height(), f.panel.height() * int(img.devicePixelRatio()));
    const QColor card = img.pixelColor(img.width() - 2, img.height() - 2);
    int lastDrawn = -1;
    for (int y = img.height() - 1; y >= 0 && lastDrawn < 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != card) {
                lastDrawn = y;
                break;
            }
    EXPECT_EQ(img.height() - 1 - lastDrawn, StatusPanelController::pad) << "empty rows under the footer";
}

// With game mode on, the open panel hands the keys to the game: a click on a switch does not take the
// keyboard, so Space and the arrows reach the game rather than the switch.
TEST(StatusPanel, InGameModeTheKeysGoToTheGame) {
    PanelFixture f;
    World& w = f.h.world();
    std::vector<std::pair<QEvent::Type, int>> game;
    StatusPanelCommands c = f.commands();
    int toggles = 0;
    StatusPanelController* shown = nullptr;
    c.toggleGameMode = [&] {
        ++toggles;
        w.setGameMode(!w.game.gameModeActive);
        shown->refresh();
    };
    c.gameKey = [&](QKeyEvent* e) {
        game.emplace_back(e->type(), e->key());
        return true;
    };
    StatusPanelController panel{&w, c};
    shown = &panel;
    panel.refresh();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* sw = panel.findChild<QCheckBox*>("gameSwitch");
    ASSERT_TRUE(sw);
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
    ASSERT_TRUE(w.game.gameModeActive);
    EXPECT_EQ(toggles, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isVisible()) << "the switch leaves the panel open";
    EXPECT_TRUE(panel.blockTexts().join("\n").contains("Modalità gioco (ON · Esc esce)"));
    EXPECT_TRUE(panel.findChild<QCheckBox*>("gameSwitch")->isChecked());

    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Left)}) {
        QTest::keyPress(panel.windowHandle(), Qt::Key(key));
        QTest::keyRelease(panel.windowHandle(), Qt::Key(key));
    }
    using P = std::pair<QEvent::Type, int>;
    EXPECT_EQ(game, (std::vector<P>{{QEvent::KeyPress, Qt::Key_Space}, {QEvent::KeyRelease, Qt::Key_Space},
                                    {QEvent::KeyPress, Qt::Key_Left}, {QEvent::KeyRelease, Qt::Key_Left}}));
    EXPECT_EQ(toggles, 1) << "Space went to the switch";
    EXPECT_TRUE(w.game.gameModeActive);

    // Off again: the keys are the panel's, and Escape closes it.
    QTest::mouseClick(panel.findChild<QCheckBox*>("gameSwitch"), Qt::LeftButton);
    EXPECT_FALSE(w.game.gameModeActive);
    game.clear();
    QTest::keyClick(panel.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(game.empty());
    EXPECT_FALSE(panel.isVisible());
}

// The two switches answer a click on their words as on their box: the same command, once per click,
// and the panel shows the new state. A press that ends off the words, or another button, does nothing.
TEST(StatusPanel, ASwitchTurnsWithAClickOnItsTitle) {
    PanelFixture f;
    World& w = f.h.world();
    StatusPanelCommands c = f.commands();
    int gameToggles = 0, pinToggles = 0;
    StatusPanelController* shown = nullptr;
    c.toggleGameMode = [&] {
        ++gameToggles;
        w.setGameMode(!w.game.gameModeActive);
        shown->refresh();
    };
    c.togglePin = [&] {
        ++pinToggles;
        w.defaults().setBool("space.pinned", !w.defaults().boolValue("space.pinned", false));
        shown->refresh();
    };
    StatusPanelController panel{&w, c};
    shown = &panel;
    panel.refresh();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The middle of the words of the row whose title begins so, in the panel's window.
    const auto titleOf = [&](const QString& start) -> std::optional<QPoint> {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (PanelRowView* row : panel.findChildren<PanelRowView*>())
            if (row->isVisible() && row->titleLabel()->text().startsWith(start)) {
                QLabel* t = row->titleLabel();
                const int words = std::min(t->width(), t->fontMetrics().horizontalAdvance(t->text()));
                return t->mapTo(&panel, QPoint(words / 2, t->height() / 2));
            }
        return std::nullopt;
    };
    const auto click = [&](const QString& start) {
        const auto at = titleOf(start);
        ASSERT_TRUE(at) << start.toStdString();
        QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, *at);
    };

    click(QStringLiteral("Modalità gioco"));
    EXPECT_EQ(gameToggles, 1);
    EXPECT_TRUE(w.game.gameModeActive);
    EXPECT_TRUE(titleOf(QStringLiteral("Modalità gioco (ON · Esc esce)")));
    EXPECT_TRUE(panel.findChild<QCheckBox*>("gameSwitch")->isChecked());
    click(QStringLiteral("Modalità gioco"));
    EXPECT_EQ(gameToggles, 2);
    EXPECT_FALSE(w.game.gameModeActive);

    click(QStringLiteral("Sta fermo dove lo posi"));
    EXPECT_EQ(pinToggles, 1);
    EXPECT_TRUE(w.defaults().boolValue("space.pinned", false));
    EXPECT_TRUE(titleOf(QStringLiteral("Inchiodato a (")));
    EXPECT_TRUE(panel.findChild<QCheckBox*>("pinSwitch")->isChecked());

    // Pressed on the words and let go on the header; a right click on the words.
    const QPoint words = *titleOf(QStringLiteral("Modalità gioco"));
    QTest::mousePress(panel.windowHandle(), Qt::LeftButton, {}, words);
    QTest::mouseRelease(panel.windowHandle(), Qt::LeftButton, {}, QPoint(words.x(), 8));
    QTest::mouseClick(panel.windowHandle(), Qt::RightButton, {}, words);
    QCoreApplication::processEvents();
    EXPECT_EQ(gameToggles, 2);
    EXPECT_FALSE(w.game.gameModeActive);
    EXPECT_EQ(pinToggles, 1);
    EXPECT_TRUE(panel.isVisible());
}

// On a dark panel the two switches show their boxes: drawn, each box's edge stands out from the
// card around it, off or on.
TEST(StatusPanel, TheSwitchesShowOnADarkPanel) {
    DesignKit::setCurrentPalette(DesignKit::Palette::vetroScuro);
    {
        PanelFixture f;
        f.h.home.defaults().setBool("space.pinned", true);
        f.panel.refresh();
        f.panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.panel));
        const QImage img = f.panel.grab().toImage();
        ASSERT_EQ(img.devicePixelRatio(), 1.0);
        const int card = qGray(img.pixel(img.width() - 3, img.height() - 3));
        EXPECT_LT(card, 60) << "the panel is dark";
        for (const char* name : {"gameSwitch", "pinSwitch"}) {
            auto* sw = f.panel.findChild<QCheckBox*>(name);
            ASSERT_TRUE(sw) << name;
            EXPECT_EQ(sw->isChecked(), QByteArray(name) == "pinSwitch");
            QStyleOptionButton opt;
            opt.initFrom(sw);
            const QRect box = sw->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, sw)
                                  .translated(sw->mapTo(&f.panel, QPoint(0, 0)));
            ASSERT_TRUE(img.rect().contains(box)) << name;
            int standingOut = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    standingOut += std::abs(qGray(img.pixel(x, y)) - card) > 60;
            // The edge alone goes round the box.
            EXPECT_GT(standingOut, 2 * (box.width() + box.height()) - 8) << name;
        }
    }
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
}
