/*
 * Checks the pet status, DNA and diary windows from outside, through their public labels, bars and
 * rendered pixels. A test changes the harness's world or the diary file, then builds a window or
 * tells an existing one to reread its data, and only then looks at what it shows. The windows
 * don't follow a changed value by themselves within a test, so the refresh call between the change
 * and the check matters. The colour palette and the windows opened through the static show()
 * outlive a single statement or scope, so tests put the palette back and close and delete those
 * windows before they end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "Storage/TarbikMDStore.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/DesignKit/StatBarView.h"
#include "UI/Windows/Introspection/DNABarsView.h"
#include "UI/Windows/Introspection/DNAStatsWindow.h"
#include "UI/Windows/Introspection/DiaryWindow.h"
#include "UI/Windows/Introspection/PetStatusWindow.h"
#include "support/WholeText.h"
#include "support/WorldFakes.h"

namespace {
// How many pixels of the picture are within a small distance of the colour.
int introspectionCountColor(const QImage& img, const QColor& c, int tolerance = 6) {
    // The distance is taken per channel, not summed: with tolerance 6, (16, 4, 10) matches (10,
    // 10, 10), while (17, 10, 10) does not. A small tolerance allows for blending in the drawing
    // without catching neighbouring colours.
    int n = 0;
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor p = rgb.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
                std::abs(p.blue() - c.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// Shows the widget and lets pending events run first, so that the layout has given the children
// their real sizes before the picture is taken. Some tests call it just for that and drop the
// image.
QImage introspectionRender(QWidget& w) {
    w.show();
    QCoreApplication::processEvents();
    return w.grab().toImage();
}
}  // namespace

TEST(PetStatusWindow, FreshPetThenEraFourThenAscended) {
    WorldHarness h;
    World& w = h.world();
    // Both times are optional; with no value the labels read "mai", as formatRel returns for
    // nullopt.
    w.pet.stats.lastEvolutionAt.reset();
    w.pet.stats.lastPersonalitySyncAt.reset();
    PetStatusWindow win(&w);
    EXPECT_TRUE(win.subLabel->text().startsWith("Era 1 · Neonato · "));
    EXPECT_TRUE(win.ascensionCard->isHidden());
    EXPECT_TRUE(win.musicCard->isHidden());
    EXPECT_EQ(win.lastEvolveVal->text(), "mai");
    EXPECT_EQ(win.lastSyncVal->text(), "mai");
    EXPECT_EQ(win.battVal->text(), "n/a");
    EXPECT_EQ(win.dnaBars.size(), 17u);

    // The window holds a pointer to the world, so the new era shows only after refresh(). Era 4
    // with no path chosen yet is a state of its own: the card appears, but says a choice is
    // awaited.
    w.pet.stats.currentEra = 4;
    win.refresh();
    EXPECT_FALSE(win.ascensionCard->isHidden());
    EXPECT_EQ(win.ascensionVal->text(), "in attesa di scelta");
    w.pet.stats.ascensionPath = "phoenix";
    w.pet.stats.legacyTrait = "fuoco";
    w.pet.stats.phoenixGenerations = 2;
    w.pet.currentTrack = NowPlayingTrack{"Artista", "Titolo", "player"};
    win.refresh();
    EXPECT_EQ(win.ascensionVal->text(), "phoenix · eredità: fuoco · gen Fenice: 2");
    EXPECT_FALSE(win.musicCard->isHidden());
    EXPECT_EQ(win.musicVal->text(), "Artista — Titolo (player)");
}

TEST(PetStatusWindow, NeedsDnaMarksAndHardware) {
    WorldHarness h;
    World& w = h.world();
    // Out-of-range needs on purpose: the label prints the raw 130, while the bar clamps its
    // fraction, 1.3 to 1.0 and -0.05 to 0.0.
    w.pet.stats.hunger = 130;
    w.pet.stats.energy = -5;
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.dna[3] = 0.4;
    w.pet.stats.dna[5] = 0.4;
    w.pet.stats.dna[7] = 1.5;  // above 1 fills the bar and prints its value
    // The fraction is cut off, not rounded: 42.7 must read "42%", where rounding would give 43.
    h.sysMon->cpuPercent = 42.7;
    h.sysMon->batteryPercent = 80;
    h.sysMon->isCharging = true;
    PetStatusWindow win(&w);
    EXPECT_EQ(win.hungerVal->text(), "130/100");
    EXPECT_DOUBLE_EQ(win.hungerBar->fraction, 1.0);
    EXPECT_DOUBLE_EQ(win.energyBar->fraction, 0.0);
    EXPECT_EQ(win.dnaVals[7]->text(), "★ 1.500");
    EXPECT_DOUBLE_EQ(win.dnaBars[7]->fraction, 1.0);
    EXPECT_EQ(win.dnaVals[3]->text(), "0.400");
    EXPECT_EQ(win.dominantLabel->text(), "Regno dominante: steam (1.500)");
    EXPECT_EQ(win.cpuVal->text(), "42%");
    EXPECT_EQ(win.battVal->text(), "80% ⚡");

    // Ties: the lower index is marked; nothing at or below 0.01.
    w.pet.stats.dna[7] = 0.4;
    win.refresh();
    EXPECT_EQ(win.dnaVals[3]->text(), "★ 0.400");
    EXPECT_EQ(win.dnaVals[5]->text(), "0.400");
    // With every slot at zero the dominant label still names index 0, bio, but no value gets the
    // star, since the star needs more than 0.01.
    w.pet.stats.dna.assign(17, 0.0);
    win.refresh();
    EXPECT_EQ(win.dominantLabel->text(), "Regno dominante: bio (0.000)");
    for (QLabel* l : win.dnaVals) EXPECT_FALSE(l->text().startsWith("★"));
}

TEST(PetStatusWindow, APaletteChangeRecoloursAtOnce) {
    WorldHarness h;
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
    PetStatusWindow win(&h.world());
    DNAStatsWindow dnaWindow(&h.world());
    DNABarsView& chart = *dnaWindow.chart();
    // No refresh and no event processing follow this call before the checks, so the windows must
    // recolour while the palette is being set.
    DesignKit::setCurrentPalette(DesignKit::Palette::vetroScuro);
    const DesignKit::Colors dark = DesignKit::Colors::make(DesignKit::Palette::vetroScuro);
    EXPECT_EQ(win.xpVal->palette().color(QPalette::WindowText), dark.text);
    EXPECT_EQ(win.subLabel->palette().color(QPalette::WindowText), dark.secondaryText);
    EXPECT_EQ(win.hungerBar->trackColor, dark.trackBG);
    EXPECT_EQ(win.hungerBar->fillColor, dark.accent);
    EXPECT_EQ(chart.titleLabel->palette().color(QPalette::WindowText), dark.text);
    EXPECT_EQ(chart.rows[3]->bar->trackColor, dark.trackBG);
    EXPECT_EQ(chart.rows[3]->bar->fillColor, QColor("#a76dd6"));  // the realm's own colour stays
    // The palette is global to the process. The checks above are EXPECTs, which carry on after a
    // failure, so this line is still reached and later tests don't start in the dark palette.
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
}

TEST(PetStatusWindow, PhrasesAndRelativeTimes) {
    EXPECT_EQ(PetStatusWindow::relationshipPhrase(0, 0), "estraneo — non ti conosce ancora");
    // The second argument is the highest tier ever reached. When it exceeds the current one, 3
    // against 1, the phrase gains the "un tempo più stretti" ending; with equal tiers, as in (4,
    // 4), it doesn't.
    EXPECT_EQ(PetStatusWindow::relationshipPhrase(1, 3), "ti tollera · un tempo più stretti");
    EXPECT_EQ(PetStatusWindow::relationshipPhrase(4, 4), "complice (non lo ammetterà)");
    EXPECT_EQ(PetStatusWindow::eraName(5), "?");
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    // Units are rounded down, and the cases sit at the edges: 3599 s is still 59 minutes, 3600 s
    // is the first hour, 86399 s is one second short of a day. A fixed "now" keeps the real clock
    // out of it.
    const std::vector<std::pair<int, QString>> cases = {
        {42, "42s fa"}, {59 * 60 + 59, "59min fa"}, {3600, "1h fa"}, {86399, "23h fa"}, {3 * 86400 + 5, "3g fa"}};
    for (const auto& [secs, text] : cases) EXPECT_EQ(PetStatusWindow::formatRel(now.addSecs(-secs), now), text) << secs;
    EXPECT_EQ(PetStatusWindow::formatRel(std::nullopt, now), "mai");
}

TEST(PetStatusWindow, OneWindowDrawsTheAccentAvatarAndGoesAwayWhenClosed) {
    WorldHarness h;
    // QPointer turns null when the window is destroyed, which is how the deletion is observed
    // below.
    QPointer<PetStatusWindow> a = PetStatusWindow::show(&h.world());
    EXPECT_EQ(PetStatusWindow::show(&h.world()), a);
    EXPECT_TRUE(a->liveTimer()->isActive());
    const QImage img = a->grab().toImage();
    const QColor accent = DesignKit::Colors::make(DesignKit::currentPalette()).accent;
    // The 46 × 46 avatar square, less its rounded corners and the emoji.
    EXPECT_GT(introspectionCountColor(img, accent, 4), 46 * 46 / 3);
    // Closing stops the timer at once but only schedules the deletion, so the window can still be
    // read on the next line. No event loop runs here, so the DeferredDelete event has to be
    // delivered by hand.
    a->close();
    EXPECT_FALSE(a->liveTimer()->isActive());
    // Closed, the window is deleted; opening it again builds a new one, live again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(PetStatusWindow::current(), nullptr);
    QPointer<PetStatusWindow> b = PetStatusWindow::show(&h.world());
    EXPECT_TRUE(b->liveTimer()->isActive());
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
}

TEST(DNAStatsWindow, SummaryFooterAndHighlight) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.dna.assign(17, 0.0);
    DNABarsView chart(&w);
    EXPECT_TRUE(chart.summaryLabel->text().endsWith("dominante: 🌿 Bio"));
    EXPECT_TRUE(chart.summaryLabel->text().startsWith("Era 1 · 0 giorni"));
    EXPECT_EQ(chart.footerLabel->text(), "Somma slot: 0.000");
    for (DNARowView* r : chart.rows) EXPECT_FALSE(r->isDominant);

    // The threshold is strict: 0.01 marks no row, 0.011 does. Slots 4 and 9 then tie, and the
    // lower index wins.
    w.pet.stats.dna[4] = 0.01;
    chart.refreshValues();
    EXPECT_FALSE(chart.rows[4]->isDominant);
    w.pet.stats.dna[4] = 0.011;
    w.pet.stats.dna[9] = 0.011;
    // Slots 4 and 9 survive the cut to 12, so the sum stays 0.011 + 0.011 = 0.022, and row 16 must
    // not read past the end.
    w.pet.stats.dna.resize(12);  // a short DNA: the missing realms read 0
    chart.refreshValues();
    EXPECT_TRUE(chart.rows[4]->isDominant);
    EXPECT_FALSE(chart.rows[9]->isDominant);
    EXPECT_EQ(chart.rows[16]->valueLabel->text(), "0.000");
    EXPECT_EQ(chart.footerLabel->text(), "Somma slot: 0.022");
    EXPECT_TRUE(chart.rows[4]->nameLabel->font().bold());
    w.pet.stats.dna[2] = -0.3;
    chart.refreshValues();
    EXPECT_DOUBLE_EQ(chart.rows[2]->bar->fraction, 0.0);
}

TEST(DNAStatsWindow, BarsDrawnInTheRealmColours) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.dna[10] = 1.0;  // fuoco, #ff7320
    DNAStatsWindow* win = DNAStatsWindow::show(&w);
    EXPECT_EQ(DNAStatsWindow::show(&w), win);
    const QImage img = win->grab().toImage();
    // grab() returns device pixels, so this size holds at a device pixel ratio of 1.
    EXPECT_EQ(img.size(), QSize(420, 560));
    EXPECT_GT(introspectionCountColor(img, QColor("#ff7320"), 3), 8 * 150);
    EXPECT_EQ(introspectionCountColor(img, QColor("#3aa67c"), 3), 0);  // bio's bar is empty
    // The raw pointer stays usable just after close(), because deletion waits for the posted
    // event; from then on only the QPointer may be asked.
    QPointer<DNAStatsWindow> closed(win);
    win->close();
    EXPECT_FALSE(win->liveTimer()->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(DNAStatsWindow::current(), nullptr);
}

TEST(DiaryWindow, PlaceholderFileAndReload) {
    WorldHarness h;
    World& w = h.world();
    const QString dir = TarbikMDStore::baseDir();
    QDir().mkpath(dir);
    // A diary left by an earlier run would hide the placeholder, so the file goes before the
    // window is built.
    QFile::remove(dir + "/tarbik.md");
    DiaryWindow win(&w);
    EXPECT_TRUE(win.textView->toPlainText().startsWith("Il diario è ancora vuoto"));
    EXPECT_TRUE(win.textView->toPlainText().contains("Non ho ancora scritto niente di me."));
    {
        // The inner scope closes the file, which flushes the text to disk before the window reads
        // it again.
        QFile f(dir + "/tarbik.md");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file that exists but holds only white space counts as an empty diary.
        f.write("  \n\n  ");
    }
    win.reloadDiary();
    EXPECT_TRUE(win.textView->toPlainText().startsWith("Il diario è ancora vuoto"));
    {
        QFile f(dir + "/tarbik.md");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# Chi sono\nUn coniglio **digitale** <script>x</script>.\n");
    }
    // Nothing changes until a reload.
    EXPECT_TRUE(win.textView->toPlainText().startsWith("Il diario è ancora vuoto"));
    // The search gives no object name and takes the first push button found, so adding another
    // button to this window could make the test click the wrong one.
    win.findChild<QPushButton*>()->click();
    EXPECT_TRUE(win.textView->toPlainText().startsWith("Chi sono"));
    EXPECT_TRUE(win.textView->toPlainText().contains("<script>x</script>"));  // shown as text, never as markup

    const QImage img = introspectionRender(win);
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    EXPECT_GT(introspectionCountColor(img, c.accent, 4), 44 * 44 / 3);
    EXPECT_GT(introspectionCountColor(img, c.cardBG, 2), img.width() * img.height() / 3);
}

// At the window's narrowest, every caption and value of the status window shows whole: the
// longest realm caption, and the stranger's relationship phrase (over two lines if it must).
TEST(PetStatusWindow, TextsShowWhole) {
    WorldHarness h;
    World& w = h.world();
    // Tier peak 0 as well, or the phrase would gain its "once closer" ending and no longer match.
    w.pet.stats.affinity = 0;
    w.pet.stats.affinityTierPeak = 0;
    PetStatusWindow win(&w);
    win.resize(400, 580);
    introspectionRender(win);
    EXPECT_EQ(win.rapportoVal->text(), "estraneo — non ti conosce ancora");
    EXPECT_TRUE(showsWholeText(win.rapportoVal));
    for (QLabel* l : win.findChildren<QLabel*>()) {
        // Labels inside hidden cards are skipped, as isVisibleTo() is false for them; the four
        // named labels are exempt from the check.
        if (l->text().isEmpty() || !l->isVisibleTo(&win) || l == win.nameLabel || l == win.subLabel ||
            l == win.dominantLabel || l == win.musicVal)
            continue;
        EXPECT_TRUE(showsWholeText(l));
    }
}

// Every realm's name shows whole in the DNA window, bold too, as the dominant realm's is.
TEST(DNAStatsWindow, RealmNamesShowWhole) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.dna.assign(17, 0.0);
    DNAStatsWindow win(&w);
    introspectionRender(win);
    DNABarsView& chart = *win.chart();
    for (DNARowView* row : chart.rows) {
        SCOPED_TRACE(row->nameLabel->text().toStdString());
        // Clearing all slots first leaves this row as the only one above the threshold. Otherwise
        // an earlier row, still at 0.5, would win the tie and this name would not be bold when
        // measured.
        w.pet.stats.dna.assign(17, 0.0);
        w.pet.stats.dna[row->index] = 0.5;
        chart.refreshValues();
        ASSERT_TRUE(row->isDominant);
        EXPECT_TRUE(showsWholeText(row->nameLabel));
        // The name must not get its room by squeezing the bar away.
        EXPECT_GT(row->bar->width(), 100);
    }
    EXPECT_EQ(chart.rows[11]->nameLabel->text(), "🧵 Patchwork");
}
