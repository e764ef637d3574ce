/*
 * Appends the rows for quick actions and for the computer's facts, live state and controls to the
 * list that allIntents collects. Each row passes make its Italian seeds, English seeds, patterns,
 * slots, priority, requireRegex flag and handler, in that order, so an empty brace pair means none
 * of that kind. A pattern hit wins before any word similarity is weighed, which is why patterns
 * here are narrow and loose wording is left to the seeds. Priorities run from 55 to 80 and place a
 * row in the sorted table; equal ones keep the order written here. Rows that change something are
 * wrapped in acting.
 */
#include "Intents/IntentHandlers.h"
#include "Intents/IntentSeeds.h"
#include "Intents/IntentSeedsRows.h"

// Patterns are searched in the lower-cased message, case-insensitively, with Unicode word
// boundaries; seeds are widened by the phrasing expander when the intent is made.

// Quick actions and the facts, live state and controls of the computer.
void IntentSeedsRows::appendMacRows(QList<Intent>& rows) {
    using IntentSeeds::acting;
    using IntentSeeds::make;
    // Both patterns are anchored at each end, so they take the bare words "ip" or "indirizzo ip?"
    // and nothing longer. "ip pubblico" fails them and is left to the seeds. The question mark
    // must follow the word directly: "ip ?" with a space is no pattern hit.
    rows << make("quick.ip-info", IntentCategory::quickAction,
        {
            "che ip ho", "qual è il mio ip", "mio ip", "ip pubblico", "ip locale", "indirizzo ip",
            "fammi vedere l'ip", "voglio sapere l'ip", "ip cose", "ke ip ho", "dimmi l'ip della rete"},
        {
            "what's my ip", "what is my ip", "my ip", "public ip", "local ip", "ip address",
            "show me my ip", "tell me my ip", "what ip do i have"},
        {
            R"re(^\s*ip\??\s*$)re", R"re(^\s*indirizzo\s+ip\??\s*$)re"},
        {}, 60, false, IntentHandlers::quickIpInfo);

    // The English list is empty, so make skips the English expansion, and "ping" and "online" are
    // widened by the Italian rules. "sono connesso" is also a seed of mac.connection; this row's
    // 60 puts it ahead of that one's 58 in the table.
    rows << make("quick.ping", IntentCategory::quickAction,
        {
            "ping", "internet va", "internet funziona", "c'è internet", "sono online", "sono connesso",
            "siamo online", "connessione c'è", "la rete funziona", "rete ok", "ce sta internet", "online",
            "connesso"},
        {},
        {
            R"re(^\s*ping\??\s*$)re", R"re(^\s*online\??\s*$)re"},
        {}, 60, false, IntentHandlers::quickPing);

    // There is no pattern, so a message reaches this row through likeness to the seeds. They name
    // the consumer ("chi", "cosa", "what's eating"), which sets them apart from the load questions
    // of mac.cpu-usage and mac.ram-usage.
    rows << make("quick.top-processes", IntentCategory::quickAction,
        {
            "chi mangia ram", "chi consuma cpu", "top app", "top processi", "processi pesanti",
            "cosa sta consumando ram", "che app pesano", "elenco processi", "lista processi", "ps top",
            "cosa rallenta il mac", "chi rallenta"},
        {
            "what's eating my ram", "what's eating my cpu", "top processes", "top apps", "heavy processes",
            "what's slowing down the mac", "list processes", "what's hogging cpu", "what's hogging memory"},
        {},
        {}, 60, false, IntentHandlers::quickTopProcesses);

    // The group is lazy and the tail takes at most one closing mark, so "apri visual studio!"
    // captures "visual studio", while "apri spotify!!" captures "spotify!". The verb must open the
    // message and be followed by a space and some text: "apri" alone is no hit. That space also
    // lets "apri" stand before "aprimi" in the alternation, since the shorter verb fails on
    // "aprimi notes" and the longer one is tried. The pattern takes any text after the verb, not
    // just known app names.
    rows << acting(make("quick.app-launch", IntentCategory::quickAction,
        {
            "apri spotify", "lancia xcode", "open safari", "avvia chrome", "aprimi notes",
            "lanciami terminale"},
        {
            "open spotify", "launch xcode", "start chrome", "run safari", "open notes"},
        {
            R"re(^\s*(?:apri|lancia|aprimi|lanciami|avvia|open|launch|run|start)\s+(.+?)\s*[\.\!\?]?\s*$)re"},
        {SlotSpec::appName("app")}, 80, false, IntentHandlers::quickAppLaunch));

    // "now playing" and "what's playing" stand in both lists and so are expanded under the rules
    // of both languages. Keep the seeds about the current track: the row is not marked acting, so
    // it is meant for questions, not for playback commands.
    rows << make("quick.now-playing", IntentCategory::quickAction,
        {
            "cosa ascolto", "che cosa ascolto", "che canzone è", "che brano è", "che musica c'è",
            "che pezzo suona", "che hit", "now playing", "what's playing", "brano in riproduzione",
            "dimmi la canzone", "titolo della canzone", "chi canta", "questo pezzo", "musica di spotify"},
        {
            "what am i listening to", "what song is this", "what track is this", "what's playing",
            "now playing", "what music is playing", "tell me the song", "song title", "who's singing",
            "current track", "what's on spotify"},
        {},
        {}, 60, false, IntentHandlers::quickNowPlaying);

    // The anchored patterns take the lone word, with or without a question mark. A command such as
    // "svuota il cestino" merely contains it and must not become a pattern hit, since that would
    // win outright.
    rows << make("quick.trash-size", IntentCategory::quickAction,
        {
            "quanto c'è nel cestino", "quanta roba nel cestino", "quanto pesa il cestino",
            "dimensione del cestino", "quanti file nel cestino", "spazio nel cestino", "cestino", "trash",
            "fammi vedere il cestino"},
        {
            "what's in the trash", "trash size", "how big is the trash", "how much in trash",
            "trash contents", "trash", "garbage size"},
        {
            R"re(^\s*cestino\??\s*$)re", R"re(^\s*trash\??\s*$)re"},
        {}, 60, false, IntentHandlers::quickTrashSize);

    // Several seeds name no day ("numero download", "recent downloads"), so an undated question
    // leads to the same handler as one about today.
    rows << make("quick.downloads-today", IntentCategory::quickAction,
        {
            "quanti download oggi", "numero download", "quanti file ho scaricato", "download di oggi",
            "che ho scaricato oggi", "scaricamenti di oggi", "downloads recenti", "elenco download"},
        {
            "how many downloads today", "downloads today", "what did i download today",
            "files i downloaded", "today's downloads", "recent downloads"},
        {},
        {}, 60, false, IntentHandlers::quickDownloadsToday);

    // The first and fourth patterns span the whole message, the others may sit inside a longer
    // one. "che pc è questo?" hits the first: the short "è" is tried, fails on "questo", and the
    // longer "è questo" then fits. "che computer mi consigli" hits none, because "mi consigli" is
    // neither an allowed ending nor one of the verbs the second pattern asks for. No pattern names
    // the Mac; those questions go through the seeds.
    rows << make("mac.model", IntentCategory::macInfo,
        {
            "che mac sei", "che mac è", "quale mac", "modello del mac", "modello mac", "tuo modello",
            "sei un macbook", "macbook o imac", "modello hardware", "specifiche del mac", "su che mac giri"},
        {
            "what mac are you", "which mac", "mac model", "your model", "are you a macbook",
            "macbook or imac", "hardware model", "mac specs", "what mac do you run on"},
        // This machine is a computer or a pc, not a Mac. Those words come up in any talk about it,
        // so only the question itself is recognised, never a sentence that merely names it.
        {
            R"re(^\s*(?:che|quale)\s+(?:computer|pc)\s*(?:sei|è|e|ho|hai|uso|usi|è\s+questo)?\s*[?!.]*\s*$)re",
            R"re(\b(?:che|quale)\s+(?:computer|pc)\s+(?:sei|è\s+questo)\b)re",
            R"re(\bsu\s+(?:che|quale)\s+(?:computer|pc)\s+(?:giri|stai\s+girando)\b)re",
            R"re(^\s*(?:what|which)\s+computer(?:\s+are\s+you|\s+is\s+this)?\s*[?!.]*\s*$)re",
            R"re(\bwhat\s+computer\s+(?:are\s+you|is\s+this|do\s+you\s+run\s+on)\b)re"},
        {}, 55, false, IntentHandlers::macModel);

    // The installed amount, as against the load in mac.ram-usage. The two share words: "quanta
    // ram" belongs here, "quanta ram sto usando" there, and the usage row stands ahead with 70
    // against 55.
    rows << make("mac.ram", IntentCategory::macInfo,
        {
            "quanta ram", "quanta memoria", "ram totale", "totale di ram", "memoria del mac",
            "quanti gb di ram", "ram in totale"},
        {
            "how much ram", "how much memory", "total ram", "mac memory", "ram size", "how many gb of ram"},
        {},
        {}, 55, false, IntentHandlers::macRam);

    // Asks which processor it is. Load and heat have rows of their own at 70, so new seeds about
    // "cpu carica" or its temperature belong there.
    rows << make("mac.cpu", IntentCategory::macInfo,
        {
            "che processore", "che cpu", "che chip", "intel o apple", "m1 o m2", "chip apple silicon",
            "tipo di cpu",
            // What a computer "monta" is its hardware.
            "che processore monta"},
        {
            "what processor", "what cpu", "what chip", "intel or apple", "m1 or m2", "apple silicon chip",
            "cpu type"},
        {},
        {}, 55, false, IntentHandlers::macCpu);

    // The first pattern spans the whole message and may therefore accept plain "sistema": "che
    // sistema hai?" is a hit. The second is searched anywhere and asks for "sistema operativo",
    // "linux" or a distribution word plus a verb, so "che sistema usi per studiare" hits neither.
    // Dropping the anchors of the first would let ordinary talk about systems win outright.
    rows << make("mac.os", IntentCategory::macInfo,
        {
            "che macos", "versione di macos", "sistema operativo", "che versione di sistema",
            "che mac os hai", "macos version", "che sistema operativo hai", "versione di linux"},
        {
            "what macos", "macos version", "operating system", "what system version", "os version"},
        // One word ("sistema", "linux") is no question about this system: only the question is.
        {
            R"re(^\s*(?:che|quale)\s+(?:sistema(?:\s+operativo)?|linux|distro|distribuzione)\s*(?:è|e|hai|ho|uso|usi|gira)?\s*[?!.]*\s*$)re",
            R"re(\b(?:che|quale)\s+(?:sistema\s+operativo|linux|distro|distribuzione)\s+(?:hai|ho|uso|usi|gira|è\s+questa|è\s+questo)\b)re",
            R"re(^\s*(?:what|which)\s+(?:linux|distro)\s*[?!.]*\s*$)re"},
        {}, 55, false, IntentHandlers::macOs);

    // Questions put to the pet itself ("da quanto sei sveglio", "how long have you been awake")
    // are treated as questions about the machine's running time.
    rows << make("mac.uptime", IntentCategory::macInfo,
        {
            "da quanto è acceso", "da quando è acceso", "uptime", "da quanto gira",
            "da quanto tempo è in piedi", "da quanto sei sveglio", "ore di vita del mac",
            "tempo di accensione"},
        {
            "how long has it been on", "uptime", "how long has the mac been running",
            "how long have you been awake", "time since boot"},
        {},
        {}, 55, false, IntentHandlers::macUptime);

    // Size and free space share one handler. The space taken by the trash has its own seeds in
    // quick.trash-size, which stands ahead with 60.
    rows << make("mac.storage", IntentCategory::macInfo,
        {
            "quanto spazio", "quanto disco", "quanto ssd", "dimensione ssd", "spazio libero",
            "spazio disponibile", "disco pieno", "disco libero", "quanti gb di disco", "quanti gb liberi",
            "ssd quanto è grande"},
        {
            "how much space", "how much disk", "ssd size", "free space", "available space", "disk full",
            "disk free", "how many gb of disk", "how many gb free"},
        {},
        {}, 55, false, IntentHandlers::macStorage);

    // The charge level now. "quanta batteria mi resta" counts as a level, not as a duration;
    // questions in hours or minutes belong to the next row.
    rows << make("mac.battery-status", IntentCategory::macLive,
        {
            "quanta batteria", "quanta batteria mi resta", "a che percentuale", "percentuale batteria",
            "livello batteria", "come sta la batteria", "carica della batteria", "sto per scaricare",
            "carica al",
            // The handler tells the battery's wear for these.
            "cicli della batteria"},
        {
            "how much battery", "battery level", "battery percentage", "battery status",
            "how's the battery", "battery state", "what percent battery"},
        {},
        {}, 60, false, IntentHandlers::macBatteryStatus);

    // Covers both directions, time until empty and time until full. Its 59 puts it just behind
    // mac.battery-status, with which it shares the word "batteria" in many phrasings.
    rows << make("mac.battery-time", IntentCategory::macLive,
        {
            "quanto dura la batteria", "tempo residuo batteria", "tempo rimanente batteria",
            "tempo di carica", "quanto manca alla carica", "quanto manca al 100", "autonomia batteria",
            "quando si scarica", "quante ore di batteria"},
        {
            "how long will the battery last", "battery time remaining", "time to charge",
            "battery autonomy", "when will battery die", "hours of battery left"},
        {},
        {}, 59, false, IntentHandlers::macBatteryTime);

    // Asks which network it is and how strong the signal is. "a che rete sono connesso" belongs
    // here because it names the network; the bare "sono connesso" is a seed of quick.ping and
    // mac.connection.
    rows << make("mac.wifi", IntentCategory::macLive,
        {
            "che wifi", "quale wifi", "nome della rete", "che rete", "ssid", "a che rete sono connesso",
            "segnale wifi", "come va la wifi", "wifi", "rete wireless"},
        {
            "what wifi", "which wifi", "network name", "what network", "ssid",
            "which network am i connected to", "wifi signal", "how's the wifi"},
        {},
        {}, 60, false, IntentHandlers::macWifi);

    // The kind of link, cable or wireless. At 58 it stands behind both quick.ping and mac.wifi,
    // whose seeds overlap with its own.
    rows << make("mac.connection", IntentCategory::macLive,
        {
            "sono connesso", "wifi o cavo", "wifi o ethernet", "come sono connesso", "tipo di connessione",
            "collegato via wifi", "collegato via cavo"},
        {
            "am i connected", "wifi or cable", "wifi or ethernet", "how am i connected", "connection type"},
        {},
        {}, 58, false, IntentHandlers::macConnection);

    // Reads the level and is therefore not wrapped in acting, unlike the five volume rows that
    // follow. Those have priorities from 75 to 80, so at 55 this one comes after them in the
    // table.
    rows << make("mac.volume-read", IntentCategory::macLive,
        {
            "volume di sistema", "che volume", "quanto è alto il volume", "livello volume", "livello audio"},
        {
            "system volume", "what's the volume", "how loud", "audio level"},
        {},
        {}, 55, false, IntentHandlers::macVolumeRead);

    // acting keeps a negated request from raising the volume. The bare "alza" is a seed here,
    // while "alza al massimo" belongs to mac.volume-max, one point higher at 76.
    rows << acting(make("mac.volume-up", IntentCategory::macLive,
        {
            "alza il volume", "alza un po' il volume", "su il volume", "aumenta il volume", "volume su",
            "volume più alto", "più alto il volume", "alza", "fai più forte"},
        {
            "turn it up", "volume up", "louder", "raise the volume", "make it louder"},
        {},
        {}, 75, false, IntentHandlers::macVolumeUp));

    // The counterpart of mac.volume-up at the same priority, so the order written here decides
    // which comes first. "volume al minimo" is not a seed of this row: it counts as muting.
    rows << acting(make("mac.volume-down", IntentCategory::macLive,
        {
            "abbassa il volume", "abbassa un po' il volume", "giù il volume", "diminuisci il volume",
            "riduci il volume", "volume giù", "volume più basso", "più basso il volume", "abbassa",
            "fai più piano"},
        {
            "turn it down", "volume down", "quieter", "lower the volume", "make it quieter"},
        {},
        {}, 75, false, IntentHandlers::macVolumeDown));

    // The patterns take the single word with at most one closing mark: "muto!" is a hit, "sono
    // muto" is not. Zero in words ("volume a zero") is a seed here, whereas the digit in "volume a
    // 0" hits the pattern of mac.volume-set with 0 as the captured number.
    rows << acting(make("mac.volume-mute", IntentCategory::macLive,
        {
            "muto", "mute", "silenzio assoluto", "spegni audio", "spegni il volume", "volume a zero",
            "volume al minimo", "zero volume", "silenzia tutto", "audio zero", "spegnimi l'audio",
            "metti in muto", "metti in silenzio"},
        {
            "mute", "silence everything", "be silent", "turn off sound", "volume zero"},
        {
            R"re(^\s*muto\s*[\.\!\?]?\s*$)re", R"re(^\s*mute\s*[\.\!\?]?\s*$)re"},
        {}, 78, false, IntentHandlers::macVolumeMute));

    // "volume al 100" also fits the first pattern of mac.volume-set, which captures 100. As
    // patterns come before similarity, that sentence is handled there as a number, and this row
    // serves the wordings without digits.
    rows << acting(make("mac.volume-max", IntentCategory::macLive,
        {
            "volume al massimo", "alza al massimo", "volume max", "massimo volume", "volume al 100"},
        {
            "max volume", "volume to max", "full volume"},
        {},
        {}, 76, false, IntentHandlers::macVolumeMax));

    // The first pattern needs a preposition: "volume al 50%" captures 50, the percent sign ending
    // the number. The second makes it optional after "metti", so "metti il volume 70" captures 70.
    // The closing word boundary rejects four digits: "volume a 1000" is no hit rather than 100.
    // Three digits may still be as high as 999, so the pattern does not keep the number within
    // 100. Seeds such as "imposta volume" can match a message that holds no digits for the slot.
    rows << acting(make("mac.volume-set", IntentCategory::macLive,
        {
            "volume al 50", "volume a 30", "metti volume al 70", "imposta volume", "setta volume"},
        {
            "set volume to 50", "volume to 30", "volume at 70"},
        {
            R"re(\bvolume\s+(?:a(?:l)?|su|di|to|at)\s+(\d{1,3})\b)re",
            R"re(\bmetti\s+(?:il\s+)?volume\s+(?:a(?:l)?\s+)?(\d{1,3})\b)re"},
        {SlotSpec::integer("target")}, 80, false, IntentHandlers::macVolumeSet));

    // The plural asks for the list of languages, the singular in the next row for the one in use.
    // "lingue" and "lingua" differ by one letter, so keep other telling words ("installate",
    // "attuale") in the seeds of both rows.
    rows << make("mac.languages", IntentCategory::macLive,
        {
            "quante lingue", "lingue installate", "che lingue parli", "elenco lingue"},
        {
            "how many languages", "installed languages", "what languages do you speak", "language list"},
        {},
        {}, 56, false, IntentHandlers::macLanguages);

    // Shares priority 56 with mac.languages and follows it in the table because it is added later.
    rows << make("mac.current-language", IntentCategory::macLive,
        {
            "in che lingua", "lingua attuale", "lingua di sistema", "lingua corrente",
            "che lingua parla il mac"},
        {
            "what language", "current language", "system language", "what language does the mac speak"},
        {},
        {}, 56, false, IntentHandlers::macCurrentLanguage);

    // The number of screens and their resolution go to the same handler, so a question about
    // either one is recognised as this intent.
    rows << make("mac.monitors", IntentCategory::macLive,
        {
            "quanti monitor", "quanti schermi", "quanti display", "monitor attaccati", "monitor collegati",
            "risoluzione schermo", "che risoluzione"},
        {
            "how many monitors", "how many screens", "how many displays", "monitors attached",
            "monitors connected", "screen resolution", "what resolution"},
        {},
        {}, 56, false, IntentHandlers::macMonitors);

    // Asks what is open and starts nothing, hence no acting. "app aperte" does not touch the
    // pattern of quick.app-launch, which wants one of its launch verbs at the start of the
    // message.
    rows << make("mac.running-apps", IntentCategory::macLive,
        {
            "quante app aperte", "quanti programmi aperti", "app aperte", "app in esecuzione",
            "app che girano", "quali app aperte", "elenco app aperte", "programmi aperti"},
        {
            "how many apps open", "how many programs open", "open apps", "running apps",
            "apps in execution", "which apps are open", "list of open apps"},
        {},
        {}, 58, false, IntentHandlers::macRunningApps);

    // The one-word seed "timezone" is in both lists, since Italian speakers may type it too.
    rows << make("mac.timezone", IntentCategory::macLive,
        {
            "che fuso orario", "fuso orario", "in che fuso sono", "timezone", "il mio fuso"},
        {
            "what time zone", "timezone", "what's my timezone", "my time zone"},
        {},
        {}, 56, false, IntentHandlers::macTimezone);

    // The one row here that passes true for requireRegex. Each pattern names the machine, so
    // "quanti anni hai?", put to the pet, hits none. In "quanti anni ha il mio computer" the plain
    // "il" is tried first, fails on "mio", and the "il mio" branch then fits. The gaps are
    // bounded: at most 10 characters between "pc" and "quanti anni ha", at most 20 between
    // "vecchio" and the machine. "eta" is accepted without its accent. The groups capture the
    // machine's name, but the empty slot list asks for nothing from them.
    rows << make("mac.age", IntentCategory::macLive,
        {
            "quanti anni ha il mac", "età del mac", "da quando ho il mac", "quanto è vecchio il mac",
            "anni del mac", "anzianità del mac", "quanti anni ha il computer", "età del computer",
            "quanto è vecchio il computer"},
        {
            "how old is the mac", "mac age", "how old is this mac", "how long have i had this mac",
            "how old is this computer"},
        {
            // The age asked, not years spent at the computer ("quanti anni hai passato al computer").
            R"re(\bquanti\s+anni\s+(?:ha|avrà|avra)\s+(?:il\s+|questo\s+|sto\s+|(?:il\s+)?mio\s+)?(mac|computer|pc)\b)re",
            R"re(\b(mac|computer|pc)\b.{0,10}\bquanti\s+anni\s+ha\b)re",
            R"re(\banni\s+(?:del|ha\s+il|ha\s+questo)\s+(mac|computer|pc)\b)re",
            R"re(\bquanto\s+(?:è\s+)?vecchio\b.{0,20}\b(mac|computer|pc)\b)re",
            R"re(\bet[aà]\s+(?:del\s+)?(mac|computer|pc)\b)re",
            R"re(\bhow\s+old\s+is\s+(?:this\s+)?(mac|computer)\b)re", R"re(\b(mac|computer)\s+age\b)re"},
        {}, 56, true, IntentHandlers::macAge);

    // Seeds keep a word for the serial itself in every phrasing; the machine's name alone would
    // draw in messages meant for mac.model.
    rows << make("mac.serial", IntentCategory::macLive,
        {
            "numero di serie", "serial del mac", "serial number", "matricola del mac"},
        {
            "serial number", "mac serial", "serial of the mac"},
        {},
        {}, 56, false, IntentHandlers::macSerial);

    // The general check-up. It shares "come va" and "come sta" with the memory, processor and
    // battery rows, and the noun tells them apart: "come va la ram" is a seed of mac.ram-usage. At
    // 75 it stands ahead of those rows in the table.
    rows << make("mac.status", IntentCategory::macLive,
        {
            "come sta il mac", "come va il mac", "stato del mac", "stato generale", "salute del mac",
            "salute del pc", "come sta il computer", "come va il computer", "come sta il pc",
            "come va il pc", "il mac come va", "il pc come va", "tutto bene col mac", "stato attuale",
            "report stato mac", "diagnostica veloce"},
        {
            "how's the mac", "how is the mac doing", "mac status", "mac health", "system status",
            "how's the pc", "how is the pc doing", "health check", "system health", "quick diagnostic"},
        {},
        {}, 75, false, IntentHandlers::macStatus);

    // How full the memory is, not how much is installed. At 70 it precedes mac.ram, so phrasings
    // with "uso", "libera" or "piena" should be added here.
    rows << make("mac.ram-usage", IntentCategory::macLive,
        {
            "come va la ram", "come sta la ram", "ram piena", "ram libera", "memoria piena",
            "memoria libera", "utilizzo ram", "utilizzo memoria", "la ram è satura", "ram al limite",
            "quanta ram sto usando", "ram in uso", "carico memoria", "stato ram", "stato memoria"},
        {
            "ram usage", "memory usage", "how's the ram", "is the ram full", "is memory full", "free ram",
            "ram in use", "memory load", "ram status", "memory status"},
        {},
        {}, 70, false, IntentHandlers::macRamUsage);

    // How busy the processor is. Its seeds pair "cpu" or "processore" with a word of load or
    // state, because either noun alone also fits mac.cpu and mac.thermal.
    rows << make("mac.cpu-usage", IntentCategory::macLive,
        {
            "come va la cpu", "come sta la cpu", "cpu carica", "carico cpu", "utilizzo cpu",
            "la cpu è sotto sforzo", "cpu al lavoro", "quanto sta lavorando la cpu", "stato cpu",
            "cpu impegnata", "cpu satura", "processore carico"},
        {
            "cpu usage", "cpu load", "how's the cpu", "is the cpu busy", "cpu utilization",
            "processor load", "cpu under load", "cpu status"},
        {},
        {}, 70, false, IntentHandlers::macCpuUsage);

    // Some seeds name no machine ("fa caldo", "is it hot", "temperature"), so a short remark about
    // heat is taken as one about the computer. "ti scaldi" and "ti scotti" address the pet and
    // lead to the same handler.
    rows << make("mac.thermal", IntentCategory::macLive,
        {
            "fa caldo", "che temperatura", "stato termico", "il mac sta sudando", "mac caldo", "pc caldo",
            "ventola accesa", "ventole accese", "quanti gradi", "ti scotti", "ti scaldi",
            // The heat of the processor, not which processor it is.
            "temperatura della cpu", "temperatura del processore"},
        {
            "is it hot", "temperature", "thermal state", "is the mac sweating", "mac running hot",
            "fan running", "how warm", "thermal status", "cpu temperature"},
        {},
        {}, 70, false, IntentHandlers::macThermal);
}
