/*
 * Checks the settings window from its row builders up to whole rendered sections. The
 * SettingsRowKit tests work on loose widgets: how a flat list is cut into cards, how titles are
 * drawn, and how a control's value reaches a named handler. The fixture tests build sections over
 * a fake world, either alone with viewForSection, which hands the widget to the caller, or inside
 * a window with selectSection. Several of them grab the window and compare pixels or geometry, so
 * they process pending events after each change of section before measuring.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "App/AppDelegate.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/Settings/SettingsAction.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsTabs.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/SettingsActionProbe.h"
#include "support/TempHome.h"
#include "support/WorldFakes.h"

namespace {

// Turns short names into rows: "|" becomes a separator, "#Uno" a header reading "Uno", and
// anything else a plain label. The widgets have no parent, so whoever calls this must delete them.
std::vector<QWidget*> labelsNamed(std::initializer_list<const char*> names) {
    std::vector<QWidget*> out;
    for (const char* n : names) {
        if (QByteArray(n) == "|") out.push_back(new GroupSeparator());
        else if (QByteArray(n).startsWith('#')) out.push_back(new GroupHeaderField(QString::fromUtf8(n + 1)));
        else out.push_back(new QLabel(QString::fromUtf8(n)));
    }
    return out;
}

}  // namespace

TEST(SettingsRowKit, CutsTheFlatListIntoCardsAtHeadersAndSeparators) {
    struct Case {
        std::vector<QWidget*> rows;
        std::vector<std::pair<std::optional<QString>, size_t>> cards;  // title, rows
    };
    // In the second case "#Uno", "a" and "|" close a card of one row; "#Due" followed at once by
    // "|" leaves a titled card with no rows; "b" then falls into an untitled card, and "#Tre"
    // opens one with "c" and "d". The first case shows that leading separators make no empty
    // cards, the third that a header alone still makes one.
    std::vector<Case> cases{
        {labelsNamed({"|", "|", "a", "b"}), {{std::nullopt, 2}}},
        {labelsNamed({"#Uno", "a", "|", "#Due", "|", "b", "#Tre", "c", "d"}),
         {{QStringLiteral("Uno"), 1}, {QStringLiteral("Due"), 0}, {std::nullopt, 1}, {QStringLiteral("Tre"), 2}}},
        {labelsNamed({"#A", "#B"}), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}}},
        {labelsNamed({}), {}},
    };
    for (auto& c : cases) {
        const auto groups = SettingsRowKit::groupContent(c.rows);
        ASSERT_EQ(groups.size(), c.cards.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].header, c.cards[i].first);
            EXPECT_EQ(groups[i].rows.size(), c.cards[i].second);
        }
        // Grouping leaves the widgets with the test, headers and separators included, so the
        // original list is what gets deleted.
        qDeleteAll(c.rows);
    }
}

// A card's title is in capitals with their accents: drawn, the accent over the last letter of
// "PERSONALITÀ" and "ACCESSIBILITÀ" shows above the capitals' top, where the same title without the
// accent has no ink.
TEST(SettingsRowKit, CardTitlesKeepTheAccentsOverTheirCapitals) {
    // The topmost row of the title's ink, within the title's own rectangle.
    const auto topInk = [](const QString& header) {
        std::unique_ptr<QWidget> group(SettingsRowKit::makeCardGroup(header, {new QLabel(QStringLiteral("riga"))}));
        group->resize(400, 90);
        group->show();
        QLabel* title = nullptr;
        for (QLabel* l : group->findChildren<QLabel*>())
            if (l->text() != QStringLiteral("riga")) title = l;
        EXPECT_TRUE(title);
        // A plain return is needed here because the fatal ASSERT macros return no value and cannot
        // be used in a lambda that yields an int.
        if (!title) return -1;
        EXPECT_EQ(title->text(), header.toUpper());
        const QImage img = group->grab().toImage();
        const QRect r = title->geometry();
        // The title's top right corner serves as the background sample, so it must be free of ink.
        const int bg = qGray(img.pixel(r.right(), r.top()));
        // Scans from the top down and stops at the first pixel at least 40 grey levels away from
        // the background, which passes over faint smoothing at the edges of letters. The result
        // counts from the title's own top, and -1 means no ink was found.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (std::abs(qGray(img.pixel(x, y)) - bg) >= 40) return y - r.top();
        return -1;
    };
    for (const auto& [accented, plain] : {std::pair{"Nome e personalità", "Nome e personalita"},
                                          std::pair{"Accessibilità", "Accessibilita"}}) {
        const int withAccent = topInk(QString::fromUtf8(accented)), without = topInk(QString::fromUtf8(plain));
        // Both titles must have ink before they are compared: a -1 for the accented one would
        // otherwise count as higher than any real row and satisfy the last check.
        ASSERT_GE(without, 0) << plain;
        EXPECT_GE(withAccent, 0) << accented;
        EXPECT_LT(withAccent, without) << accented << ": no accent above the capitals";
    }
}

// Realm 16 still has a name, while 17 and -1 fall back to "Regno" and the number. For skins,
// hyphens and underscores both split words, and each word gets one capital with the rest lowered,
// so "my_cool-SKIN" reads "My Cool Skin". A name made of separators alone leaves nothing, and
// "girl" has a fixed title instead.
TEST(SettingsRowKit, DisplayNamesOfRealmsAndSkins) {
    EXPECT_EQ(SettingsRowKit::realmDisplayName(0), QStringLiteral("Bio 🌿"));
    EXPECT_EQ(SettingsRowKit::realmDisplayName(16), QStringLiteral("Funghi 🍄"));
    EXPECT_EQ(SettingsRowKit::realmDisplayName(17), QStringLiteral("Regno 17"));
    EXPECT_EQ(SettingsRowKit::realmDisplayName(-1), QStringLiteral("Regno -1"));
    EXPECT_EQ(SettingsRowKit::skinDisplayName("dark-forest_cat"), QStringLiteral("Dark Forest Cat"));
    EXPECT_EQ(SettingsRowKit::skinDisplayName("my_cool-SKIN"), QStringLiteral("My Cool Skin"));
    EXPECT_EQ(SettingsRowKit::skinDisplayName("girl"), QStringLiteral("Boxer 🥊"));
    EXPECT_EQ(SettingsRowKit::skinDisplayName("__"), QString());
}

TEST(SettingsRowKit, ControlsSendTheirValueToTheNamedHandlerAfterTheClick) {
    SettingsActionProbe probe;
    SettingsRowKit k(&probe);
    // The arguments after the options are the current value, the action and the values to disable:
    // "zzz" matches neither option, and "b" is shown but cannot be clicked.
    std::unique_ptr<QWidget> radios(k.radioGroup({{"A", "a"}, {"B", "b"}}, "zzz", "pick:", {"b"}));
    const auto buttons = radios->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[0]->isChecked());  // a current value matching no option checks none
    EXPECT_FALSE(buttons[1]->isEnabled());
    buttons[0]->click();
    std::unique_ptr<WrappingCheckbox> box(k.checkbox("x", false, "setOn:"));
    box->click();
    std::unique_ptr<QPushButton> flip(k.button("f", "flip"));
    flip->click();
    std::unique_ptr<PopUpRow> pop(k.popUp({{"One", "1"}, {"Two", "2"}}, QStringLiteral("nope"), "pick:", 460));
    EXPECT_EQ(pop->currentIndex(), 0);  // no match: the first item shows
    // Emitted by hand because Qt sends activated for a user's choice, not for an index set from
    // code. Index 1 is the item "Two", whose value "2" is what the handler receives.
    emit pop->activated(1);
    EXPECT_TRUE(probe.calls.isEmpty()) << "handlers run after the click is over";
    QCoreApplication::processEvents();
    // The calls arrive in the order the controls were used. An action ending in a colon passes a
    // value along, while "flip" passes none.
    EXPECT_EQ(probe.calls, QStringList({"pick a", "on", "flip", "pick 2"}));
    EXPECT_FALSE(SettingsAction::send(&probe, "missing"));
    // The probe has "flip" without an argument, so asking for the form that takes one finds no
    // handler and send reports false.
    EXPECT_FALSE(SettingsAction::send(&probe, "flip:", QStringLiteral("x")));  // wrong shape
}

// Gives each test its own world and probe. TearDown runs before those members are destroyed, so a
// window left open by SettingsWindow::show is deleted while the world and probe it was given still
// exist.
class SettingsWindowFixture : public ::testing::Test {
protected:
    WorldHarness h;
    SettingsActionProbe probe;
    void TearDown() override {
        if (auto* w = SettingsWindow::current()) delete w;
        DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
    }
};

TEST_F(SettingsWindowFixture, EveryActionOfEveryTabReachesAHandlerOfTheApplication) {
    // The record of actions is shared by the whole process. Clearing it first leaves just those
    // registered while the sections below are built.
    SettingsRowKit::forgetActionsSeen();
    SettingsWindow w(&h.world(), &probe);
    // Building a section is enough to register its actions; nothing is clicked, and each view is
    // deleted at once because the caller owns it.
    for (int i = 0; i < int(SettingsWindow::sections().size()); ++i) delete w.viewForSection(i);
    const auto& seen = SettingsRowKit::actionsSeen();
    // Guards against an empty or nearly empty record, with which the loop below would pass without
    // checking much.
    EXPECT_GT(seen.size(), 80u);
    // The check uses the class's meta-object, so no AppDelegate has to be created. A control whose
    // action has no matching handler there fails here, with the action's name in the message.
    for (const QByteArray& action : seen)
        EXPECT_TRUE(SettingsAction::reachable(AppDelegate::staticMetaObject, action)) << action.constData();
}

TEST_F(SettingsWindowFixture, OpensOnceOnIdentityAndKeepsTheChosenSectionAcrossReloads) {
    SettingsWindow* w = SettingsWindow::show(&h.world(), &probe);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("⚙️ Impostazioni · tarbik"));
    EXPECT_EQ(w->minimumSize(), QSize(640, 420));
    w->selectSection(5);
    // A second show returns the window already open, with its section untouched, rather than
    // making another.
    EXPECT_EQ(SettingsWindow::show(&h.world(), &probe), w);
    EXPECT_EQ(w->selectedSectionIndex(), 5);
    SettingsWindow::reloadCurrent();
    EXPECT_EQ(w->selectedSectionIndex(), 5);
    // An index past the last section is ignored, so 5 stays selected.
    w->selectSection(42);
    EXPECT_EQ(w->selectedSectionIndex(), 5);
    DesignKit::setCurrentPalette(DesignKit::Palette::vetroScuro);
    EXPECT_EQ(w->selectedSectionIndex(), 5);
    delete w;
    EXPECT_EQ(SettingsWindow::current(), nullptr);
    SettingsWindow::reloadCurrent();  // nothing open: nothing happens
    // The chosen section lives in the window, not in the settings: after the delete a new window
    // starts again at 0. TearDown deletes this one.
    EXPECT_EQ(SettingsWindow::show(&h.world(), &probe)->selectedSectionIndex(), 0);
}

// With neither a world nor a target for actions, the identity section shows "?" in place of the
// name. The other sections are built and deleted without further checks, so what they prove is
// that building them needs no world.
TEST_F(SettingsWindowFixture, TabsBuildWithoutAWorld) {
    SettingsWindow w(nullptr, nullptr);
    std::unique_ptr<QWidget> identity(w.viewForSection(0));
    bool named = false;
    for (auto* l : identity->findChildren<QLabel*>()) named |= l->text() == QStringLiteral("Nome: ?");
    EXPECT_TRUE(named);
    for (int i = 1; i < 9; ++i) delete w.viewForSection(i);
}

TEST_F(SettingsWindowFixture, LocalModelChoicesListInstalledKnownAndCustom) {
    // Each option pairs the visible title with the model's name. "mistral:7b" is chosen but not
    // installed, and it must still be offered, so it comes first, marked as custom.
    const auto options = SettingsTabs::localModelOptions({}, QStringLiteral("mistral:7b"));
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.front(), (SettingsOption{QStringLiteral("⚙️ mistral:7b (custom)"), QStringLiteral("mistral:7b")}));
    bool gemma = false;
    // The flag collects over the whole list, so the entry may stand anywhere; one option must have
    // both the name and the text with the size.
    for (const auto& o : options) gemma |= o.second == "gemma4" && o.first.contains(QStringLiteral("9.4 GB — non installato"));
    EXPECT_TRUE(gemma);
    const auto installed = SettingsTabs::localModelOptions({QStringLiteral("gemma4")}, QStringLiteral("gemma4"));
    EXPECT_TRUE(installed.front().first.endsWith(QStringLiteral(" (installato)")));
    EXPECT_EQ(installed.front().second, QStringLiteral("gemma4"));
}

// Each section, in both looks: the content panel takes the palette's background, its cards and
// texts stand out from it, and the sidebar is drawn.
TEST_F(SettingsWindowFixture, EverySectionRendersInTheDarkAndTheLightPalette) {
    struct Look {
        DesignKit::Palette palette;
        bool dark;
    };
    for (const Look look : {Look{DesignKit::Palette::chiaro, false}, Look{DesignKit::Palette::vetroScuro, true}}) {
        DesignKit::setCurrentPalette(look.palette);
        // Made after the palette is set and destroyed before the next look, so each palette gets a
        // window of its own.
        SettingsWindow w(&h.world(), &probe);
        w.resize(780, 560);
        w.QWidget::show();
        for (int i = 0; i < int(SettingsWindow::sections().size()); ++i) {
            w.selectSection(i);
            QCoreApplication::processEvents();
            const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The points sampled below are fixed pixel positions. On a display with a scale of 2
            // the grab would be 1560 wide and they would land elsewhere, hence the fatal check.
            ASSERT_EQ(img.width(), 780);
            // The content's background near the bottom right corner, away from every card and
            // from the scroll bar.
            const QColor bg = img.pixelColor(img.width() - 22, img.height() - 3);
            if (look.dark) EXPECT_LT(bg.lightnessF(), 0.15) << i;
            else EXPECT_GT(bg.lightnessF(), 0.8) << i;
            // Inside the content: cards and text differ from the background on many pixels.
            int differing = 0;
            // Every second pixel in both directions is sampled, starting right of the sidebar: at
            // 780 × 560 that is 280 × 280 = 78,400 samples, of which 300 is under half a percent.
            // Enough to tell a drawn section from a blank panel without depending on its layout.
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 220; x < img.width(); x += 2) {
                    const QColor c = img.pixelColor(x, y);
                    if (std::abs(c.lightness() - bg.lightness()) > 40) ++differing;
                }
            EXPECT_GT(differing, 300) << "section " << i << (look.dark ? " dark" : " light");
            // The sidebar holds the section names: its text makes it differ from its own background.
            int sidebarInk = 0;
            // Taken near the bottom left corner, outside the area scanned for the section names.
            const QColor side = img.pixelColor(5, img.height() - 5);
            for (int y = 0; y < 300; ++y)
                for (int x = 40; x < 200; ++x)
                    if (std::abs(img.pixelColor(x, y).lightness() - side.lightness()) > 60) ++sidebarInk;
            EXPECT_GT(sidebarInk, 200) << i;
        }
    }
}


// The pet's lines shown in the window while it hides come over the top of the section: when one
// comes, and when it goes, no row of Identità or Cervello (where they come after a click) moves
// under the pointer, and the line is drawn over the rows, not through them.
TEST_F(SettingsWindowFixture, AnAnswerLineMovesNoRow) {
    SettingsWindow w(&h.world(), &probe);
    w.resize(780, 560);
    w.QWidget::show();
    // The line is looked up once and used for both sections, so it belongs to the window and not
    // to a section's content.
    auto* line = w.findChild<QLabel*>("settingsAnswer");
    ASSERT_NE(line, nullptr);
    for (const int section : {0, 1}) {
        SCOPED_TRACE(section);
        w.selectSection(section);
        QCoreApplication::processEvents();
        // Rectangles are in the window's coordinates, so a row that shifts or changes size alters
        // the list. The search stays inside the section's content, which leaves the answer line
        // itself out.
        const auto places = [&] {
            std::vector<QRect> r;
            for (QWidget* c : w.currentContent()->findChildren<QWidget*>())
                if (c->isVisible()) r.push_back(QRect(c->mapTo(&w, QPoint()), c->size()));
            return r;
        };
        const std::vector<QRect> before = places();
        // Makes the comparisons meaningful: two empty lists would also be equal.
        ASSERT_GT(before.size(), 10u);
        // The text is long enough to wrap, so the line is tall; a layout that made room for it
        // would visibly push the rows down.
        w.showAnswer(QStringLiteral("Ho scelto il modello gemma4 come cervello locale: da adesso penso con lui, "
                                    "anche quando la rete non c'è e il cloud tace."),
                     4);
        QCoreApplication::processEvents();
        EXPECT_EQ(places(), before);
        ASSERT_TRUE(line->isVisible());
        const QRect band(line->mapTo(&w, QPoint()), line->size());
        EXPECT_GE(band.height(), 40);
        // childAt gives the topmost child at a point, so getting the line back shows that it lies
        // above the rows at its centre.
        EXPECT_EQ(w.childAt(band.center()), line);
        // Its own colour all down its left padding, whatever lies beneath.
        const QImage img = w.grab().toImage();
        const QColor fill = img.pixelColor(band.left() + 6, band.center().y());
        // The column 6 pixels in from the left edge must keep one colour; a row showing through
        // would change it somewhere on the way down. The 8 pixels next to the top and bottom edges
        // are left out.
        for (int y = band.top() + 8; y < band.bottom() - 8; ++y) EXPECT_EQ(img.pixelColor(band.left() + 6, y), fill) << y;
        line->hide();  // what the line's time-out does
        QCoreApplication::processEvents();
        EXPECT_EQ(places(), before);
    }
}

// At the size it was designed for every section's cards fit the width; on a screen too small for
// them (1280 × 800 at a scale of 3) the window gives way to the screen and what no longer fits
// across scrolls into view instead of being cut off.
TEST_F(SettingsWindowFixture, SectionsScrollAcrossOnlyWhenTheScreenIsTooNarrow) {
    SettingsWindow w(&h.world(), &probe);
    struct Case {
        QRect screen;
        bool scrollsAcross;
    };
    // The small screen is 1280 × 800 divided by 3 and rounded: 426.7 gives 427 and 266.7 gives
    // 267.
    for (const Case c : {Case{QRect(0, 0, 1920, 1080), false}, Case{QRect(0, 0, 427, 267), true}}) {
        // The same window serves both cases, so it is put back to its design size before being
        // fitted to the next screen.
        w.resize(780, 560);
        ScreenFit::fit(&w, c.screen);
        w.QWidget::show();
        int wider = 0;
        for (int i = 0; i < int(SettingsWindow::sections().size()); ++i) {
            w.selectSection(i);
            QCoreApplication::processEvents();
            QScrollArea* content = w.currentContent();
            ASSERT_NE(content, nullptr) << i;
            QScrollBar* across = content->horizontalScrollBar();
            // A section is too wide when the least width its content asks for exceeds the visible
            // part of the scroll area.
            const bool wide = content->widget()->minimumSizeHint().width() > content->viewport()->width();
            wider += wide;
            // On the small screen a section that still fits needs no scroll bar, so just the wide
            // ones are checked. On the large one no section may be wide.
            if (c.scrollsAcross) {
                if (wide) EXPECT_TRUE(across->isVisible() && across->maximum() > 0) << "section " << i;
            } else {
                EXPECT_FALSE(wide) << "section " << i;
                EXPECT_FALSE(across->isVisible()) << "section " << i;
            }
        }
        // Without at least one wide section the small-screen case would have checked no scroll bar
        // at all.
        if (c.scrollsAcross) EXPECT_GT(wider, 0) << "no section is wider than the small screen";
        w.hide();
    }
}

#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Storage/KeyPlace.h"

TEST_F(SettingsWindowFixture, BrainTabOffersTheBrainsThisBuildHasAndShowsTheOneInUse) {
    SettingsWindow w(&h.world(), &probe);
    std::unique_ptr<QWidget> brain(w.viewForSection(1));
    auto* group = brain->findChild<RadioGroupStack*>();
    ASSERT_TRUE(group);
    QStringList ids;
    for (auto* r : group->findChildren<QRadioButton*>()) ids << r->objectName();
    // The order counts as well as the names, since the list is compared as a whole.
    EXPECT_EQ(ids, QStringList({"auto", "gemini", "claudeCLI", "ollama", "zero"})) << "no on-device model in this build";
    EXPECT_EQ(group->checkedIdentifier(), QStringLiteral("auto"));
    // Depends on the machine running the test, so the expected state comes from the same lookup:
    // the choice is enabled exactly when a claude program is found.
    const bool claude = ClaudeCLIBackend::binaryPath().has_value();
    for (auto* r : group->findChildren<QRadioButton*>())
        if (r->objectName() == "claudeCLI") EXPECT_EQ(r->isEnabled(), claude);
    QStringList texts;
    for (auto* l : brain->findChildren<QLabel*>()) texts << l->text();
    // What is true on this desktop: no system model, and "Auto" goes cloud, local server, Zero.
    QString auto_;
    for (auto* l : group->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Auto (consigliato): "))) auto_ = l->text();
    // If no label starts with the expected words, auto_ stays empty and this fails too, so the
    // description must exist and name all three steps.
    EXPECT_TRUE(auto_.contains(QStringLiteral("cloud")) && auto_.contains(QStringLiteral("locale")) &&
                auto_.contains(QStringLiteral("Zero")))
        << auto_.toStdString();
    for (const QString& t : texts) {
        EXPECT_FALSE(t.contains(QStringLiteral("sul Mac")) || t.contains(QStringLiteral("tuo Mac")) ||
                     t.contains(QStringLiteral("se il computer ce l'ha")))
            << t.toStdString();
    }
    // One label with the sentence is enough, wherever it stands in the tab.
    bool systemModel = false;
    for (const QString& t : texts) systemModel |= t.contains(QStringLiteral("non c'è un cervello di sistema"));
    EXPECT_TRUE(systemModel);
    // The keys' hint names where they really live, as the vault stands.
    EXPECT_TRUE(texts.contains(KeyPlace::settingsLine(KeyPlace::current())));
}
