#include <gtest/gtest.h>

#include "App/EvolutionHandlers.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

TEST(EvolutionHandlers, PresetsByStoredName) {
    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    int refreshed = 0;
    EXPECT_FALSE(EvolutionHandlers::setEvolutionPreset(w, "warp", 3.0, [&] { ++refreshed; }));
    EXPECT_FALSE(EvolutionHandlers::setEvolutionPreset(w, "", 3.0, [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(w.pet.bubble.has_value());
    EXPECT_TRUE(EvolutionHandlers::setEvolutionPreset(w, "mayfly", 3.0, [&] { ++refreshed; }));
    EXPECT_EQ(w.evolutionPreset, EvolutionConfig::Preset::mayfly);
    EXPECT_EQ(w.pet.bubble->text, "ritmo: 🦋 Effimera");
    EXPECT_EQ(refreshed, 1);
    w.pet.bubble.reset();
    EvolutionHandlers::resetEvolutionPreset(w, {});
    EXPECT_EQ(w.evolutionPreset, EvolutionConfig::Preset::standard);
    EXPECT_EQ(w.pet.bubble->text, "ritmo: 🌱 Standard");
}

// The settings' pop-up shows the preset in force. With an unknown stored name beside a fast record
// the pet ages ×7 while the pop-up reads "Standard": choosing "Standard" there gives the standard
// speed. Choosing the speed already in force (name and record) changes and says nothing.
TEST(EvolutionHandlers, TheSettingsPopUpComparesWithTheSpeedInForce) {
    WorldHarness h;
    Defaults& d = h.home.defaults();
    EvolutionConfig::save(EvolutionConfig::forPreset(EvolutionConfig::Preset::fast), EvolutionConfig::Preset::fast, d);
    d.setString(EvolutionConfig::presetKey, "turbo");
    World& w = h.world();
    ASSERT_EQ(w.evolutionPreset, EvolutionConfig::Preset::standard);
    ASSERT_EQ(w.evolutionConfig.agingMultiplier, 7.0);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    int refreshed = 0;
    const auto pick = [&](const QString& name) {
        return EvolutionHandlers::pickEvolutionPreset(w, name, [&] { ++refreshed; });
    };

    EXPECT_TRUE(pick("standard"));
    EXPECT_EQ(w.evolutionConfig, EvolutionConfig::forPreset(EvolutionConfig::Preset::standard));
    EXPECT_EQ(EvolutionConfig::load(d), std::pair(EvolutionConfig::forPreset(EvolutionConfig::Preset::standard),
                                                  EvolutionConfig::Preset::standard));
    ASSERT_TRUE(w.pet.bubble.has_value());
    EXPECT_EQ(w.pet.bubble->text, "ritmo: 🌱 Standard");
    EXPECT_EQ(refreshed, 1);

    // Now in force: nothing happens, and an unknown name does nothing either.
    w.pet.bubble.reset();
    EXPECT_FALSE(pick("standard"));
    EXPECT_FALSE(pick("turbo"));
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(w.pet.bubble.has_value());

    // A record whose shared rows drifted from the preset's is not the preset in force.
    w.evolutionConfig.funghiPlayGain = 0.5;
    EXPECT_TRUE(pick("standard"));
    EXPECT_EQ(w.evolutionConfig.funghiPlayGain, 0.03);
    EXPECT_TRUE(pick("slow"));
    EXPECT_EQ(w.evolutionPreset, EvolutionConfig::Preset::slow);
    EXPECT_EQ(w.pet.bubble->text, "ritmo: 🐢 Lenta");
    EXPECT_EQ(w.pet.bubble->duration, 2.5);
}

TEST(EvolutionHandlers, AscensionDialogTextsAndChoices) {
    WorldHarness h;
    World& w = h.world();
    ScriptedPrompts prompts;
    // Not in era 4: nothing is asked.
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::refused);
    EXPECT_TRUE(prompts.asked.empty());

    w.pet.stats.currentEra = 4;
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.legacyTrait = "fuoco";  // first life: no phoenix line even with a trait
    const QString first = EvolutionHandlers::ascensionInformative(w.pet.stats, 12.9);
    EXPECT_TRUE(first.startsWith("Tarbik ha raggiunto l'Era 4 dopo 12 giorni di vita virtuale.\n\nRegno dominante: BIO\n\n"));
    EXPECT_FALSE(first.contains("Generazione Fenice"));
    EXPECT_TRUE(EvolutionHandlers::phoenixConfirmInformative(w.pet.stats).endsWith("(gen. 1)."));
    w.pet.stats.phoenixGenerations = 2;
    EXPECT_TRUE(EvolutionHandlers::ascensionInformative(w.pet.stats, 1)
                    .contains("BIO\nGenerazione Fenice: 2 · tratto eredità: fuoco\n\nOra deve"));

    // Later…: logged, nothing else.
    prompts.press(2);
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::deferred);
    EXPECT_EQ(h.log->texts("v4-ascension"), QStringList{"deferred by user"});
    EXPECT_EQ(prompts.asked.back().buttons,
              QStringList({"🧙 Diventa Saggio", "🔥 Rinascita Fenice", "Più tardi…"}));
    // Phoenix, then cancel the confirmation.
    prompts.press(1);
    prompts.press(1);
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}),
              EvolutionHandlers::AscensionOutcome::phoenixCancelled);
    EXPECT_EQ(prompts.asked.back().message, "Sei sicuro della rinascita?");
    EXPECT_FALSE(w.pet.state == PetState::phoenixAscension);
    // The sage.
    int refreshed = 0;
    prompts.press(0);
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, [&] { ++refreshed; }),
              EvolutionHandlers::AscensionOutcome::sage);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(h.log->texts("v4-sage-anim"), QStringList{"started"});
    // Once a path is chosen the dialog refuses.
    w.pet.stats.ascensionPath = "sage";
    const size_t asked = prompts.asked.size();
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::refused);
    EXPECT_EQ(prompts.asked.size(), asked);
}

// A second choice while the ascension runs changes nothing, and the pet says so.
TEST(EvolutionHandlers, AChoiceDuringTheAscensionIsRefusedAloud) {
    WorldHarness h;
    World& w = h.world();
    ScriptedPrompts prompts;
    w.pet.stats.currentEra = 4;
    const QString told = QStringLiteral("ho già scelto la mia strada ✨");
    const auto lastLine = [&] {
        if (!w.pet.bubbleQueue.empty()) return w.pet.bubbleQueue.back().text;
        return w.pet.bubble ? w.pet.bubble->text : QString();
    };

    // Asked during the animation: no dialog, a line.
    w.startSageAscensionAnimation();
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::refused);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(lastLine(), told);

    // A dialog still open when another choice started the sage: the phoenix is not started over it.
    w.pet.setState(PetState::walk, 0);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    prompts.meanwhile = [&] { w.startSageAscensionAnimation(); };
    prompts.press(1);
    prompts.press(0);
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::refused);
    EXPECT_EQ(w.pet.state, PetState::sageAscension);
    EXPECT_EQ(lastLine(), told);
    // …and "later" in such a dialog stays quiet.
    w.pet.setState(PetState::walk, 0);
    w.pet.bubble.reset();
    prompts.answers.clear();
    prompts.press(2);
    EXPECT_EQ(EvolutionHandlers::presentAscensionDialog(w, prompts, {}), EvolutionHandlers::AscensionOutcome::deferred);
    EXPECT_FALSE(w.pet.bubble.has_value());
}

TEST(EvolutionHandlers, RejuvenateAndLetGoAskFirst) {
    WorldHarness h;
    World& w = h.world();
    ScriptedPrompts prompts;
    w.pet.stats.currentEra = 3;
    prompts.press(1);
    EXPECT_FALSE(EvolutionHandlers::rejuvenate(w, prompts, {}));
    EXPECT_EQ(w.pet.stats.currentEra, 3);
    prompts.press(0);
    EXPECT_TRUE(EvolutionHandlers::rejuvenate(w, prompts, {}));
    EXPECT_EQ(w.pet.stats.currentEra, 1);
    EXPECT_EQ(prompts.asked.back().message, "Ringiovanire tarbik?");

    prompts.press(1);
    const KeyPlace::Place keyring{KeyPlace::Kind::keyring, "~/.config/Tarbik/credentials.json"};
    EXPECT_FALSE(EvolutionHandlers::letTarbikGo(w, prompts, {}, keyring));
    EXPECT_EQ(prompts.asked.back().message, "Lasciare andare tarbik?");
    EXPECT_EQ(prompts.asked.back().buttons, QStringList({"Sì, lascia andare", "Annulla"}));
    EXPECT_EQ(prompts.asked.back().informative, EvolutionHandlers::letGoInformative(keyring));
}

// The key is said to stay where it really is, and only when there is one.
TEST(EvolutionHandlers, LetGoNamesWhereTheGeminiKeyIs) {
    const QString keyring = EvolutionHandlers::letGoInformative(KeyPlace::Place{KeyPlace::Kind::keyring, "~/.config/Tarbik/credentials.json"});
    EXPECT_TRUE(keyring.contains("\n• la tua chiave API Gemini (nel portachiavi di sistema)\n\nLui ricomincerà da zero"))
        << keyring.toStdString();
    const QString file = EvolutionHandlers::letGoInformative(KeyPlace::Place{KeyPlace::Kind::privateFile, "~/.config/Tarbik/credentials.json"});
    EXPECT_TRUE(file.contains("• la tua chiave API Gemini (nel file ~/.config/Tarbik/credentials.json, leggibile solo da te)"))
        << file.toStdString();
    const QString none = EvolutionHandlers::letGoInformative(std::nullopt);
    EXPECT_FALSE(none.contains("Gemini"));
    EXPECT_TRUE(none.contains("• il diario allineato a quella personalità\n\nLui ricomincerà da zero, come la prima volta. Sicuro?"));
    for (const QString& text : {keyring, file, none}) EXPECT_FALSE(text.contains("llm.json"));
}
