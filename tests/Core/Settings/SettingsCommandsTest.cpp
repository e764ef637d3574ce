#include <gtest/gtest.h>

#include "Core/Settings/SettingsCommands.h"
#include "support/WorldFakes.h"

namespace {

using ParsedSetting = SettingsCommands::Parsed;

TEST(SettingsCommands, SentencesReduceToASettingAndAValue) {
    const std::vector<std::pair<const char*, std::optional<ParsedSetting>>> cases = {
        {"metti il tema scuro", ParsedSetting{"palette", "scura"}},
        {"modalità chiara", ParsedSetting{"palette", "chiara"}},
        {"sono in dark!", ParsedSetting{"palette", "scura"}},
        {"cambia tema", ParsedSetting{"palette", "?"}},
        {"usa il sistema", ParsedSetting{"palette", "sistema"}},  // "tema" inside "sistema"
        // Without a change verb, the operating system is only talked about.
        {"sistema operativo", std::nullopt},
        {"il sistema è lento oggi", std::nullopt},
        {"il tema del sistema", ParsedSetting{"palette", "sistema"}},
        {"passa a gemini", ParsedSetting{"cervello", "cloud"}},
        {"usa ollama", ParsedSetting{"cervello", "locale"}},
        {"cervello zero", ParsedSetting{"cervello", "zero"}},
        {"metti il volume a zero", std::nullopt},
        {"cervello automatico", ParsedSetting{"cervello", "auto"}},
        {"disattiva il worker", ParsedSetting{"worker", "off"}},
        {"attiva il copilota", ParsedSetting{"copilota", "on"}},
        {"voce sì", ParsedSetting{"voce", "on"}},
        {"stai zitto", ParsedSetting{"voce", "off"}},
        {"taci!", ParsedSetting{"voce", "off"}},
        {"chiudi il becco", ParsedSetting{"voce", "off"}},
        {"torna a parlare", ParsedSetting{"voce", "on"}},
        {"che bella voce che hai", std::nullopt},
        {"ciao tarbik", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SettingsCommands::parse(QString::fromUtf8(text)), expected) << text;
}

struct SettingsApply : ::testing::Test {
    WorldHarness h;
    World& w() { return h.world(); }
    ~SettingsApply() override { SettingsCommands::setHooks({}); }
};

TEST_F(SettingsApply, KeysAndValuesAreTrimmedAndCaseless) {
    const auto r = SettingsCommands::apply(QStringLiteral("  Voce "), QStringLiteral("SPENTO"), w());
    EXPECT_EQ(r, (SettingsChangeResult{true, "voce", "spento", std::nullopt}));
    EXPECT_FALSE(h.home.defaults().boolValue("PetVoice.enabled", true));
    EXPECT_EQ(SettingsCommands::apply("tts", "on", w()).nuovoValore, "attivo");
    EXPECT_TRUE(h.home.defaults().boolValue("PetVoice.enabled", false));
    h.voice->on = false;  // a voice that cannot speak is never reported as switched on
    EXPECT_EQ(SettingsCommands::apply("voice", "si", w()).errore, QStringLiteral("la voce non è disponibile su questo computer"));
    EXPECT_EQ(SettingsCommands::apply("copilot", "attiva", w()), (SettingsChangeResult{true, "copilota", "attivo", std::nullopt}));
    EXPECT_TRUE(h.home.defaults().boolValue("ambient.enabled", false));
}

TEST_F(SettingsApply, RefusalsChangeNothingAndSayWhy) {
    h.home.defaults().setBool("worker.enabled", true);
    const auto maybe = SettingsCommands::apply("worker", "forse", w());
    EXPECT_EQ(maybe, (SettingsChangeResult{false, "worker", "forse", QStringLiteral("valore non valido per worker: usa on/off (attiva/disattiva)")}));
    EXPECT_TRUE(h.home.defaults().boolValue("worker.enabled", false));
    EXPECT_EQ(settingsConfirmStronza(maybe), "No. valore non valido per worker: usa on/off (attiva/disattiva) Concentrati.");

    const auto unknown = SettingsCommands::apply("Luminosità", "50", w());
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.etichetta, "luminosità");
    EXPECT_TRUE(unknown.errore->startsWith("non gestisco l'impostazione 'luminosità'"));

    EXPECT_EQ(SettingsCommands::apply("cervello", "quantistico", w()).errore,
              QStringLiteral("valore non valido per il cervello: usa auto, cloud, locale o zero"));
    // No application to switch brains: refused, never confirmed.
    EXPECT_FALSE(SettingsCommands::apply("cervello", "cloud", w()).ok);
    EXPECT_EQ(settingsConfirmStronza({false, "cervello", "x", std::nullopt}), "No. Comando non valido. Concentrati.");
    EXPECT_EQ(settingsConfirmStronza({true, "altro", "x", std::nullopt}), "Fatto: altro → x. Soddisfatto?");
}

TEST_F(SettingsApply, PaletteAndBrainGoThroughTheApplication) {
    QStringList palettes;
    std::vector<LLMBackendKind> brains;
    SettingsCommands::setHooks({[&](LLMBackendKind k) { brains.push_back(k); return std::optional<QString>(); },
                                [&](const QString& raw) { palettes << raw; }, {}, {}});
    EXPECT_EQ(SettingsCommands::apply("tema", "sistema", w()).nuovoValore, "come il sistema");
    EXPECT_EQ(SettingsCommands::apply("palette", "luce", w()).nuovoValore, "chiara");
    EXPECT_EQ(SettingsCommands::apply("aspetto", "notte", w()).nuovoValore, "scura");
    EXPECT_EQ(palettes, (QStringList{"chiara", "chiaro", "vetroScuro"}));
    EXPECT_EQ(SettingsCommands::apply("brain", "gratis", w()), (SettingsChangeResult{true, "cervello", "zero", std::nullopt}));
    EXPECT_EQ(SettingsCommands::apply("motore", "online", w()).nuovoValore, "cloud");
    EXPECT_EQ(brains, (std::vector<LLMBackendKind>{LLMBackendKind::zero, LLMBackendKind::gemini}));
    const auto bad = SettingsCommands::apply("colori", "?", w());
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(settingsConfirmStronza(bad), "Per il tema puoi mettere come il sistema, chiaro o scuro. Decidi, non è un test a risposta aperta.");
}

}  // namespace
