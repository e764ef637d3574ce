/*
 * Checks the texts, radios and buttons that settings tabs show for a given state of the world.
 * Some tests build a single tab through SettingsTabs and own it, while the import test goes
 * through the whole window and its reload. The lookTest helpers collect what the widget tree
 * holds, so the state has to be set before a tab is built or reloaded. Skin packages are written
 * to disk first, either straight into the skins folder or elsewhere and then imported.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "Core/Pet/PetState.h"
#include "Services/Update/AppVersion.h"
#include "UI/Skins/UserSkins.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsTabs.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

// A skin folder with one frame for each required pose, and a manifest when given one.
QString lookTestSkinPackage(const QString& root, const QString& name, const QByteArray& manifest = {}) {
    // The fixture object ends with this function while callers go on using the returned path, so
    // the files must outlive it.
    const SkinFixture skins(root);
    for (const char* action : {"walk", "idle"}) skins.frames(name, QString::fromLatin1(action), 1, {8, 8});
    if (!manifest.isEmpty()) skins.manifest(name, manifest);
    return skins.package(name);
}

// The title of each look radio, by its identifier.
QMap<QString, QString> lookTestTitles(QWidget* tab) {
    QMap<QString, QString> out;
    // The title is read from the row's own label, not from the radio. Rows around other kinds of
    // button are skipped, and an identifier that is absent later reads as an empty title.
    for (auto* row : tab->findChildren<WrappingButtonRow*>())
        if (auto* r = qobject_cast<QRadioButton*>(row->button())) out[r->objectName()] = row->titleLabel()->text();
    return out;
}

// Hidden labels are included too, since findChildren does not look at visibility.
QStringList lookTestTexts(QWidget* tab) {
    QStringList out;
    for (auto* l : tab->findChildren<QLabel*>()) out << l->text();
    return out;
}

bool lookTestHasButton(QWidget* tab, const QString& title) {
    for (auto* b : tab->findChildren<QPushButton*>())
        if (b->text() == title) return true;
    return false;
}

}  // namespace

TEST(SettingsLookTab, ImportedSkinsAreListedWithOrWithoutAManifestAndTheGuideIsThere) {
    WorldHarness h;
    QDir().mkpath(UserSkins::skinsRoot());
    // No manifest: the catalogue alone would not list it. With one marked beta: imported wins.
    lookTestSkinPackage(UserSkins::skinsRoot(), "my_cool-skin");
    lookTestSkinPackage(UserSkins::skinsRoot(), "pallino", R"({"beta": true})");
    // Set before the tab is built, so that the matching radio starts checked.
    h.home.defaults().setString("skin.active", "my_cool-skin");
    std::unique_ptr<QScrollArea> tab(SettingsTabs::makeTabAspetto({&h.world(), nullptr}));
    const auto titles = lookTestTitles(tab.get());
    // The title comes from the folder name: separators become spaces and words are capitalised, so
    // "my_cool-skin" reads "My Cool Skin".
    EXPECT_EQ(titles.value("skin:my_cool-skin"), QStringLiteral("My Cool Skin · importata"));
    EXPECT_EQ(titles.value("skin:pallino"), QStringLiteral("Pallino · importata"));
    EXPECT_EQ(titles.value("realm:13"), QStringLiteral("Drago II «Brace» 🐲"));
    // Compares both ways: the active skin's radio must be checked and the others must not be.
    for (auto* r : tab->findChildren<QRadioButton*>()) EXPECT_EQ(r->isChecked(), r->objectName() == "skin:my_cool-skin");

    QString guide;
    bool catCredit = false;
    for (const QString& t : lookTestTexts(tab.get())) {
        const int at = t.indexOf(QStringLiteral("Guida completa: "));
        // The marker is 16 characters long, and the last character of the label is not part of the
        // path: "Guida completa: /a/b.md." yields "/a/b.md".
        if (at >= 0) guide = t.mid(at + 16).chopped(1);
        catCredit |= t.contains(QStringLiteral("skin gatto"));
    }
    ASSERT_FALSE(guide.isEmpty());
    // The path shown must lead to a file that exists, not just look right.
    EXPECT_TRUE(QFileInfo(guide).isFile()) << guide.toStdString();
    EXPECT_TRUE(guide.endsWith(QStringLiteral("/guida-crea-la-tua-skin.md")));
    // No cat skin ships with this copy, so none is credited.
    EXPECT_FALSE(catCredit);
}

TEST(SettingsLookTab, AnOpenWindowShowsASkinRightAfterItsImport) {
    WorldHarness h;
    // Written outside the skins folder, so the skin stays unlisted until importPackage has run.
    const QString source = lookTestSkinPackage(h.home.path() + "/pacchi", "gatto_ospite");
    SettingsWindow* w = SettingsWindow::show(&h.world(), nullptr);
    w->selectSection(4);
    EXPECT_FALSE(lookTestTitles(w).contains("skin:gatto_ospite"));
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(UserSkins::importPackage(source)));
    // What the import handler does once the report is shown.
    SettingsWindow::reloadCurrent();
    // The search covers the whole window, where replaced rows would still be found until their
    // deferred deletion is carried out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lookTestTitles(w).value("skin:gatto_ospite"), QStringLiteral("Gatto Ospite · importata"));
    delete w;
}

TEST(SettingsGrowthTab, TheAscensionIsOfferedOnlyUntilAPathIsChosen) {
    WorldHarness h;
    World& world = h.world();
    const QString offer = QStringLiteral("✨ Scegli ascensione…");
    // Builds a fresh tab on each call, so every check sees the pet as it is at that moment.
    const auto offered = [&] {
        std::unique_ptr<QScrollArea> tab(SettingsTabs::makeTabCrescita({&world, nullptr}));
        return lookTestHasButton(tab.get(), offer);
    };
    // Era 3 and era 4 are the two sides of the threshold.
    world.pet.stats.currentEra = 3;
    EXPECT_FALSE(offered());
    world.pet.stats.currentEra = 4;
    EXPECT_TRUE(offered());
    // Chosen: the pet is on its way, then the path is stored (the sage) or a new life starts.
    world.startSageAscensionAnimation();
    EXPECT_FALSE(offered());
    // Takes the pet out of the ascension state, so the next check rests on the stored path alone.
    world.pet.setState(PetState::walk, 0);
    world.pet.stats.ascensionPath = QStringLiteral("sage");
    EXPECT_FALSE(offered());
    // Clears the path again, so that only the started animation can hide the offer in the phoenix
    // case.
    world.pet.stats.ascensionPath.reset();
    world.startPhoenixAscensionAnimation();
    EXPECT_FALSE(offered());
    // With no world the tab must still be built, just without the offer.
    std::unique_ptr<QScrollArea> none(SettingsTabs::makeTabCrescita({nullptr, nullptr}));
    EXPECT_FALSE(lookTestHasButton(none.get(), offer));
}

TEST(SettingsAdvancedTab, TheVersionRowSaysWhatTheVersionSwitchSays) {
    WorldHarness h;
    std::unique_ptr<QScrollArea> tab(SettingsTabs::makeTabAvanzate({&h.world(), nullptr}));
    // The list is searched for a whole label, so the row must read exactly "Tarbik dev"; the beta
    // check below looks inside each text instead.
    const QStringList all = lookTestTexts(tab.get());
    // A build tree has no version record: the row and `tarbik --version` both say "dev".
    EXPECT_TRUE(all.contains(QStringLiteral("Tarbik ") + AppVersion::display()));
    EXPECT_EQ(AppVersion::display(), QStringLiteral("dev"));
    for (const QString& t : all) EXPECT_FALSE(t.contains(QStringLiteral("versione BETA")));
}
