#include "Core/Settings/SettingsCommands.h"

#include <QHash>
#include <QSet>

#include "Core/World/Services/PetVoice.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

namespace {

SettingsCommands::Hooks& settingsCommandHooks() {
    static SettingsCommands::Hooks hooks;
    return hooks;
}

bool settingsHasAny(const QString& lower, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (lower.contains(QString::fromUtf8(s))) return true;
    return false;
}

bool settingsHasWord(const QSet<QString>& words, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (words.contains(QString::fromUtf8(s))) return true;
    return false;
}

std::optional<QString> settingsSentenceOnOff(const QString& lower, const QSet<QString>& words) {
    if (settingsHasAny(lower, {"disattiv", "disabilit", "spegn", "stacc", "ferma", "stoppa", "blocca"}))
        return QStringLiteral("off");
    if (settingsHasWord(words, {"off", "no"})) return QStringLiteral("off");
    if (settingsHasAny(lower, {"attiv", "accend", "abilit", "avvia", "riattiv", "riaccend"})) return QStringLiteral("on");
    if (settingsHasWord(words, {"on", "sì", "si"})) return QStringLiteral("on");
    return std::nullopt;
}

SettingsChangeResult settingsFailure(const QString& label, const QString& value, const QString& error) {
    return {false, label, value, error};
}

SettingsChangeResult settingsApplyBrain(const QString& value) {
    const QString label = QStringLiteral("cervello");
    std::optional<std::pair<LLMBackendKind, QString>> choice;
    if (value == QLatin1String("auto") || value == QLatin1String("automatico"))
        choice = {LLMBackendKind::auto_, QStringLiteral("auto")};
    else if (value == QLatin1String("cloud") || value == QLatin1String("gemini") || value == QLatin1String("online"))
        choice = {LLMBackendKind::gemini, QStringLiteral("cloud")};
    else if (value == QLatin1String("locale") || value == QLatin1String("local") || value == QLatin1String("ollama") ||
             value == QLatin1String("offline"))
        choice = {LLMBackendKind::ollama, QStringLiteral("locale")};
    else if (value == QLatin1String("zero") || value == QLatin1String("gratis") || value == QLatin1String("base") ||
             value == QLatin1String("semplice"))
        choice = {LLMBackendKind::zero, QStringLiteral("zero")};
    if (!choice)
        return settingsFailure(label, value, QStringLiteral("valore non valido per il cervello: usa auto, cloud, locale o zero"));
    const auto& hook = settingsCommandHooks().switchBrain;
    // Only the application can change brains; without it the answer must not pretend it did.
    if (!hook) return settingsFailure(label, value, QStringLiteral("non riesco a cambiare cervello in questo momento"));
    // A switch its checks refused (no cloud key) is answered with their reason, never confirmed.
    if (const std::optional<QString> refused = hook(choice->first)) return settingsFailure(label, value, *refused);
    return {true, label, choice->second, std::nullopt};
}

SettingsChangeResult settingsApplyPalette(const QString& value, Defaults& defaults) {
    const QString label = QStringLiteral("palette");
    QString raw, words;
    if (QStringList{"sistema", "system", "auto", "automatico", "automatica"}.contains(value)) {
        raw = QStringLiteral("chiara");
        words = QStringLiteral("come il sistema");
    } else if (QStringList{"chiara", "chiaro", "light", "luminosa", "luce"}.contains(value)) {
        raw = QStringLiteral("chiaro");
        words = QStringLiteral("chiara");
    } else if (QStringList{"scura", "scuro", "dark", "vetroscuro", "vetro", "notte", "buia"}.contains(value)) {
        raw = QStringLiteral("vetroScuro");
        words = QStringLiteral("scura");
    } else {
        return settingsFailure(label, value, QStringLiteral("per il tema posso mettere: come il sistema, chiaro o scuro"));
    }
    if (const auto& hook = settingsCommandHooks().setPalette) hook(raw);
    else defaults.setString(QStringLiteral("statusPanel.palette"), raw);
    return {true, label, words, std::nullopt};
}

}  // namespace

namespace SettingsCommands {

void setHooks(Hooks hooks) { settingsCommandHooks() = std::move(hooks); }

std::optional<Parsed> parse(const QString& message) {
    const QString lower = message.toLower();
    static const QString keep = QStringLiteral("àèéìíòóùú");
    QString normal = lower;
    for (QChar& c : normal)
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && !keep.contains(c)) c = QLatin1Char(' ');
    const QStringList pieces = normal.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QSet<QString> words(pieces.begin(), pieces.end());

    const bool verb = settingsHasAny(lower, {"passa", "vai ", "usa", "imposta", "cambia", "torna", "voglio", "metti",
                                             "seleziona", "porta"});
    const bool mode = settingsHasAny(lower, {"modalità scur", "modalità chiar", "modo scur", "modo chiar", "dark mode",
                                             "light mode"});
    // "tema" also hides inside "sistema": alone there it counts only beside a change verb ("usa il
    // sistema"), so a sentence about the operating system never switches the palette.
    const bool themeInSystemOnly = !settingsHasAny(lower, {"palette", "aspetto", "colori", "theme"}) &&
                                   lower.count(QStringLiteral("tema")) == lower.count(QStringLiteral("sistema"));
    const bool theme = settingsHasAny(lower, {"palette", "tema", "aspetto", "colori", "theme"}) &&
                       (verb || !themeInSystemOnly);

    if (words.contains(QStringLiteral("dark"))) return Parsed{"palette", "scura"};
    if (words.contains(QStringLiteral("light"))) return Parsed{"palette", "chiara"};
    if (theme || mode) {
        if (settingsHasAny(lower, {"sistema", "system", "automatic", "come il mac", "come il computer"}))
            return Parsed{"palette", "sistema"};
        if (settingsHasAny(lower, {"scura", "scuro", "dark", "buia", "buio", "notte", "vetroscuro"}))
            return Parsed{"palette", "scura"};
        if (settingsHasAny(lower, {"chiara", "chiaro", "light", "luminosa", "luminoso", "diurna", "diurno"}))
            return Parsed{"palette", "chiara"};
        if (verb) return Parsed{"palette", "?"};
    }

    if (words.contains(QStringLiteral("gemini"))) return Parsed{"cervello", "cloud"};
    if (words.contains(QStringLiteral("ollama"))) return Parsed{"cervello", "locale"};
    if (settingsHasAny(lower, {"cervello", "brain", "motore"}) || verb) {
        if (settingsHasWord(words, {"cloud", "online"})) return Parsed{"cervello", "cloud"};
        if (settingsHasWord(words, {"locale", "local", "offline"})) return Parsed{"cervello", "locale"};
        if (words.contains(QStringLiteral("zero")) && !settingsHasAny(lower, {"volume", "audio", "suono"}))
            return Parsed{"cervello", "zero"};
        if (lower.contains(QStringLiteral("automatico")) || words.contains(QStringLiteral("auto")))
            return Parsed{"cervello", "auto"};
    }

    const auto onOff = settingsSentenceOnOff(lower, words);
    if (lower.contains(QStringLiteral("worker")) && onOff) return Parsed{"worker", *onOff};
    if (settingsHasAny(lower, {"copilota", "copilot", "ambient"}) && onOff) return Parsed{"copilota", *onOff};
    if (settingsHasAny(lower, {"voce", "voice", "tts"}) && onOff) return Parsed{"voce", *onOff};

    if (settingsHasAny(lower, {"smetti di parlare", "stai zitto", "chiudi il becco"}) ||
        settingsHasWord(words, {"zitto", "taci"}))
        return Parsed{"voce", "off"};
    if (settingsHasAny(lower, {"ricomincia a parlare", "torna a parlare"})) return Parsed{"voce", "on"};
    return std::nullopt;
}

std::optional<bool> parseOnOff(const QString& value) {
    static const QStringList on = {"on", "attiva", "attivo", "attivare", "attivala", "attivalo", "accendi", "acceso",
                                   "abilita", "abilitalo", "abilitala", "sì", "si", "yes", "true", "1"};
    static const QStringList off = {"off", "disattiva", "disattivo", "disattivare", "disattivala", "disattivalo", "spegni",
                                    "spento", "spegnila", "spegnilo", "disabilita", "togli", "no", "false", "0"};
    if (on.contains(value)) return true;
    if (off.contains(value)) return false;
    return std::nullopt;
}

SettingsChangeResult apply(const QString& what, const QString& value, World& world) {
    const QString key = what.trimmed().toLower();
    const QString v = value.trimmed().toLower();
    const Hooks& hooks = settingsCommandHooks();
    auto onOffFailure = [&](const QString& label) {
        return settingsFailure(label, v, QStringLiteral("valore non valido per ") + label +
                                             QStringLiteral(": usa on/off (attiva/disattiva)"));
    };
    auto words = [](bool on) { return on ? QStringLiteral("attivo") : QStringLiteral("spento"); };

    if (key == QLatin1String("cervello") || key == QLatin1String("brain") || key == QLatin1String("motore"))
        return settingsApplyBrain(v);
    if (key == QLatin1String("worker")) {
        const auto on = parseOnOff(v);
        if (!on) return onOffFailure(QStringLiteral("worker"));
        world.defaults().setBool(QStringLiteral("worker.enabled"), *on);
        return {true, QStringLiteral("worker"), words(*on), std::nullopt};
    }
    if (key == QLatin1String("copilota") || key == QLatin1String("copilot") || key == QLatin1String("ambient") ||
        key == QLatin1String("ambientale")) {
        const auto on = parseOnOff(v);
        if (!on) return onOffFailure(QStringLiteral("copilota"));
        world.defaults().setBool(QStringLiteral("ambient.enabled"), *on);
        if (!*on && hooks.hideAmbientPanel) hooks.hideAmbientPanel();
        return {true, QStringLiteral("copilota"), words(*on), std::nullopt};
    }
    if (key == QLatin1String("voce") || key == QLatin1String("voice") || key == QLatin1String("tts")) {
        const auto on = parseOnOff(v);
        if (!on) return onOffFailure(QStringLiteral("voce"));
        Voice& voice = *world.services().voice;
        if (auto* petVoice = dynamic_cast<PetVoice*>(&voice)) petVoice->setEnabled(*on);
        else world.defaults().setBool(QStringLiteral("PetVoice.enabled"), *on);
        if (!*on) voice.stop();
        if (hooks.refreshStatusPanel) hooks.refreshStatusPanel();
        // A voice that cannot speak cannot be switched on: say so rather than confirm.
        if (*on && !voice.enabled())
            return settingsFailure(QStringLiteral("voce"), v, QStringLiteral("la voce non è disponibile su questo computer"));
        return {true, QStringLiteral("voce"), words(*on), std::nullopt};
    }
    if (key == QLatin1String("palette") || key == QLatin1String("aspetto") || key == QLatin1String("tema") ||
        key == QLatin1String("theme") || key == QLatin1String("colori"))
        return settingsApplyPalette(v, world.defaults());
    return settingsFailure(key, v, QStringLiteral("non gestisco l'impostazione '") + key +
                                       QStringLiteral("' — posso cambiare solo: cervello, worker, copilota, voce, palette"));
}

}  // namespace SettingsCommands

QString settingsConfirmStronza(const SettingsChangeResult& r) {
    if (!r.ok) {
        if (r.etichetta == QLatin1String("palette"))
            return QStringLiteral("Per il tema puoi mettere come il sistema, chiaro o scuro. Decidi, non è un test a risposta aperta.");
        return QStringLiteral("No. ") + r.errore.value_or(QStringLiteral("Comando non valido.")) + QStringLiteral(" Concentrati.");
    }
    static const QHash<QString, QString> lines = {
        {"worker:attivo", "Worker attivato. Ora ho un braccio operativo per le tue faccende — cerca di non sprecarlo."},
        {"worker:spento", "Worker spento. Torno a fare tutto da solo, come al solito del resto."},
        {"copilota:attivo", "Copilota attivo. Ora osservo cosa combini sullo schermo. Spoiler: poco di buono."},
        {"copilota:spento", "Copilota spento. Smetto di guardarti lavorare: era deprimente comunque."},
        {"voce:attivo", "Voce riattivata. Goditi il suono della mia superiorità."},
        {"voce:spento", "Voce disattivata. Finalmente il silenzio: lo apprezzo più di te."},
        {"palette:scura", "Palette scura. Almeno una scelta con un minimo di gusto, per una volta."},
        {"palette:come il sistema", "Tema come il sistema: chiaro o scuro, da adesso lo decide lui."},
        {"palette:chiara", "Palette chiara. Accecante, ma è il tuo schermo: problema tuo."},
        {"cervello:cloud", "Cervello in cloud. Adesso pretenderai pure risposte brillanti, immagino."},
        {"cervello:locale", "Cervello locale. Penso in casa tua, quindi più lento: le tue attese sono affar tuo."},
        {"cervello:zero", "Cervello a zero. Mi riduci all'osso e poi ti lamenti se sono conciso."},
        {"cervello:auto", "Cervello in automatico. Decido io quale parte di me degnarti. Saggio."},
    };
    const auto it = lines.constFind(r.etichetta + QLatin1Char(':') + r.nuovoValore);
    if (it != lines.cend()) return *it;
    return QStringLiteral("Fatto: ") + r.etichetta + QStringLiteral(" → ") + r.nuovoValore + QStringLiteral(". Soddisfatto?");
}
