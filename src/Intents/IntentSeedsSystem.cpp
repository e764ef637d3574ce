#include "Intents/IntentHandlers.h"
#include "Intents/IntentSeeds.h"
#include "Intents/IntentSeedsRows.h"

// Patterns are searched in the lower-cased message, case-insensitively, with Unicode word
// boundaries; seeds are widened by the phrasing expander when the intent is made.

// The assistant's own commands, the pet's space and toys, time, counters, evolution and diary.
void IntentSeedsRows::appendSystemRows(QList<Intent>& rows) {
    using IntentSeeds::acting;
    using IntentSeeds::stopping;
    using IntentSeeds::make;
    rows << make("system.help", IntentCategory::system,
        {
            "/help", "aiuto", "che cosa sai fare", "mostrami i comandi", "lista comandi",
            "cosa posso chiederti", "manuale", "come funzioni", "elenco comandi", "menu", "come ti uso"},
        {
            "/help", "help", "what can you do", "show me the commands", "list of commands",
            "what can i ask you", "manual", "how do you work", "how do i use you", "menu"},
        {
            R"re(^\s*/help\b)re", R"re(^\s*\?\s*$)re", R"re(^\s*aiuto\??\s*$)re", R"re(^\s*help\??\s*$)re"},
        {}, 100, false, IntentHandlers::systemHelp);

    rows << make("system.let-go", IntentCategory::system,
        {
            "lascia andare tarbik", "azzera tarbik", "resetta tarbik", "cancella tutta la memoria",
            "ricomincia da capo", "ricomincia da zero", "dimentica tutto", "torna ai valori di default",
            "wipe tarbik", "reboot tarbik", "factory reset", "ripartiamo da zero"},
        {
            "let tarbik go", "reset tarbik", "wipe tarbik", "clear all memory", "start over",
            "start from scratch", "forget everything", "factory reset", "reboot tarbik"},
        {
            R"re(\blascia\s+andare\s+tarbik\b)re", R"re(\b(azzera|resetta|wipe|reboot)\s+tarbik\b)re",
            R"re(\bcancella\s+tutt[oa]\s+la\s+memoria\b)re", R"re(\bricomincia\s+da\s+(capo|zero)\b)re",
            R"re(\bdimentica\s+tutto\b)re", R"re(\bfactory\s+reset\b)re",
            R"re(\bripartiamo\s+da\s+zero\b)re", R"re(\blet\s+tarbik\s+go\b)re",
            R"re(\bstart\s+(over|from\s+scratch)\b)re", R"re(\bforget\s+everything\b)re"},
        {}, 95, true, IntentHandlers::systemLetGo);

    rows << make("location.share-off", IntentCategory::system,
        {
            "smetti di condividere la posizione", "non condividere più la mia posizione",
            "revoca la condivisione della posizione", "non dare la mia posizione al cervello",
            "disattiva la condivisione della posizione", "basta condividere la posizione"},
        {
            "stop sharing my location", "don't share my location anymore", "revoke location sharing"},
        {
            R"re(\bnon\b[^.!?]{0,40}\b(condivid\w*|usare|usi|usarla)\b[^.!?]{0,20}\b(la\s+)?(mia\s+)?posizione\b)re",
            R"re(\bsmetti(la)?\s+di\s+condivider\w*\s+(la\s+)?(mia\s+)?posizione\b)re",
            R"re(\bnon\s+condivider(e|la)\s+(pi[uù]\s+|mai\s+)?(la\s+)?(mia\s+)?posizione\b)re",
            R"re(\b(smettila|smetti|basta|stop)\b[^?]{0,30}\bcondivider\w*\b[^?]{0,20}\bposizione\b)re",
            R"re(\brevoca\b[^?]{0,25}\bposizione\b)re",
            R"re(\b(disattiva|disabilita|togli|spegni)\b[^?]{0,30}\bcondivisione\s+(della\s+)?posizione\b)re",
            R"re(\b(disattiva|disabilita|togli|spegni|smetti)\b[^?]{0,30}\bposizione\b[^?]{0,25}\bcervello\b)re",
            R"re(\bnon\s+(dare|passare|mandare)\s+(pi[uù]\s+)?(la\s+)?(mia\s+)?posizione\s+al\s+cervello\b)re",
            R"re(\bstop\s+sharing\s+my\s+location\b)re", R"re(\bdon'?t\s+share\s+my\s+location\b)re",
            R"re(\b(don'?t|do\s+not|never|stop)\b[^.!?]{0,30}\bshar\w*\b[^.!?]{0,20}\bmy\s+location\b)re"},
        {}, 94, true, IntentHandlers::locationShareOff);

    rows << make("location.share-on", IntentCategory::system,
        {
            "condividi la posizione col cervello", "condividi la mia posizione",
            "passa la posizione al cervello", "attiva la condivisione della posizione",
            "puoi usare la mia posizione"},
        {
            "share my location with your brain", "you can use my location", "enable location sharing"},
        {
            R"re(\bcondividi\s+(pure\s+)?(la\s+)?(mia\s+)?posizione\b(?!\s+(di|del|della|dei|delle|dello|degli)\b)(?![^?]*\?))re",
            R"re(\b(passa|dai|d[aà]|manda|fornisci)\s+(pure\s+)?(la\s+)?(mia\s+)?posizione\s+al\s+cervello\b)re",
            R"re(\b(attiva|abilita|accendi)\b[^?]{0,30}\bcondivisione\s+(della\s+)?posizione\b)re",
            R"re(\b(attiva|abilita|accendi)\b[^?]{0,30}\bposizione\b[^?]{0,25}\bcervello\b)re",
            R"re(\bpuoi\s+usare\s+(la\s+)?mia\s+posizione\b(?![^?]*\?))re",
            R"re(\bus[ao]\s+(pure\s+)?(la\s+)?mia\s+posizione\s+(nel|col|con\s+il|per\s+il)\s+cervello\b)re",
            R"re(\bshare\s+my\s+location\b(?![^?]*\?))re",
            R"re(\benable\s+location\s+sharing\b(?![^?]*\?))re"},
        {}, 93, true, IntentHandlers::locationShareOn);

    rows << make("location.what-i-know", IntentCategory::system,
        {
            "che sai della mia posizione", "sai dove sono", "conosci la mia posizione",
            "sai in che città sono", "mi stai geolocalizzando", "hai la mia geolocalizzazione"},
        {
            "do you know where i am", "what do you know about my location", "are you tracking my location"},
        {
            R"re(\bsai\s+dove\s+(sono|mi\s+trovo|abito|vivo|sto)\b(?!\s+(le|la|il|lo|i|gli|l')\b))re",
            R"re(\bcondivid\w*\s+(la\s+)?(mia\s+)?posizione\b[^?]{0,30}\?)re",
            R"re(\bpuoi\s+usare\s+(la\s+)?mia\s+posizione\b[^?]{0,15}\?)re",
            R"re(\bdimmi\s+dove\s+(sono|mi\s+trovo)\b)re",
            R"re(\b(sai|conosci|hai)\b[^?]{0,25}\b(la\s+)?mia\s+posizione\b)re",
            R"re(\b(che|cosa|che\s+cosa)\s+sai\b[^?]{0,25}\bposizione\b)re",
            R"re(\b(sai\s+)?in\s+che\s+(citt[àa]|paese|nazione|stato)\s+(sono|vivo|abito|mi\s+trovo)\b)re",
            R"re(\bdove\s+(sono|mi\s+trovo)(\s+io)?\s*\??\s*$)re",
            R"re(\bdove\s+(abito|vivo)(\s+io)?\s*\??\s*$)re", R"re(\bmi\s+(stai\s+)?(geo)?localizz\w*)re",
            R"re(\bhai\s+(la\s+)?(mia\s+)?geolocalizzazione\b)re",
            R"re(\bda\s+dove\s+ti\s+(scrivo|sto\s+scrivendo)\b)re",
            R"re(\bdo\s+you\s+know\s+where\s+i\s+am\b)re",
            R"re(\bwhat\s+do\s+you\s+know\s+about\s+my\s+location\b)re",
            R"re(\bdo\s+you\s+share\s+my\s+location\b)re"},
        {}, 92, true, IntentHandlers::locationWhatIKnow);

    rows << make("space.pin-off", IntentCategory::system,
        {
            "liberati", "puoi muoverti", "muoviti pure", "sei libero di muoverti", "torna a muoverti",
            "non stare più fermo"},
        {
            "you can move now", "you are free to move", "stop standing still"},
        {
            R"re(\bnon\b[^.!?]{0,30}\b(stare|restare|rimanere|stai|resta|rimani)\b[^.!?]{0,15}\bferm[oa]\b)re",
            R"re(\b(liberati|sciogliti|sganciati)\b)re", R"re(\bti\s+libero\b(?![^?]*\?))re", R"re(^\s*libero\s*!*\s*$)re",
            R"re(\bsei\s+liber[oa]\b(?![^?]*\?))re",
            R"re(\bpuoi\s+(muoverti|camminare|andare\s+in\s+giro|girare)\b(?![^?]*\?))re",
            R"re(\b(muoviti|cammina|sgranchisciti)\s+(pure|liberamente)\b)re",
            R"re(\btorna\s+a\s+(muoverti|camminare|vivere|girare)\b)re",
            R"re(\b(smettila|basta|smetti)\b[^?]{0,20}\b(stare|star)\s+ferm[oa]\b)re",
            R"re(\b(togli|leva|disattiva)\b[^?]{0,20}\b(il\s+)?(pin|freeze|blocco)\b)re",
            R"re(\b(unpin|unfreeze)\b)re", R"re(\byou\s+(can|may)\s+move\b(?![^?]*\?))re",
            R"re(\byou'?re\s+free\s+to\s+move\b)re", R"re(\bstop\s+standing\s+still\b)re"},
        {}, 91, true, IntentHandlers::spacePinOff);

    rows << make("space.zone", IntentCategory::system,
        {
            "resta in basso a destra", "usa solo la metà sinistra dello schermo", "stai solo in alto",
            "usa tutto lo schermo", "muoviti solo nella parte destra dello schermo",
            "vivi solo in un angolo dello schermo"},
        {
            "stay in the bottom right of the screen", "use only the left half of the screen",
            "use the whole screen"},
        {
            R"re(\b(resta|rimani|stai|stattene|vai|mettiti|spostati|torna)\b[^?]{0,25}\b(in\s+)?(alto|basso|sinistra|destra|centro|mezzo)\b(?![^?]*\?))re",
            R"re(\b(usa|occupa|tieniti|limitati\s+a|stai\s+(solo\s+)?(su|nel|nella))\b[^?]{0,30}\b(met[àa]|angolo|fascia|parte|striscia|zona|lato|quarto)\b(?![^?]*\?))re",
            R"re(\b(met[àa]|angolo|fascia|parte|lato)\b[^?]{0,20}\b(dello\s+|del\s+)?(schermo|monitor|desktop|scrivania)\b(?![^?]*\?))re",
            R"re(\busa\s+(pure\s+)?tutto\s+(lo\s+schermo|il\s+monitor|lo\s+spazio)\b)re",
            R"re(\b(tutto\s+lo\s+schermo|niente\s+zona|nessuna\s+zona|basta\s+zone)\b)re",
            R"re(\bpuoi\s+andare\s+(dove\s+vuoi|dove\s+ti\s+pare|ovunque)\b)re",
            R"re(\b(stay|keep|move|live)\b[^?]{0,20}\b(top|bottom|left|right|center|centre)\b[^?]{0,20}\b(half|corner|side|part|screen)\b(?![^?]*\?))re",
            R"re(\buse\s+(only\s+)?the\s+(top|bottom|left|right|upper|lower)\b[^?]{0,15}\b(half|corner|side|part)\b)re",
            R"re(\buse\s+the\s+(whole|full|entire)\s+screen\b)re",
            R"re(\bstay\s+in\s+the\s+(top|bottom|upper|lower)\s+(left|right)\b)re"},
        {}, 90, true, IntentHandlers::spaceZone);

    rows << make("space.pin-on", IntentCategory::system,
        {
            "stai fermo dove sei", "non ti muovere", "resta fermo lì", "inchiodati lì", "fermo dove sei",
            "non muoverti da lì"},
        {
            "stay right there", "don't move", "freeze where you are"},
        {
            R"re(^(?!.*\?)(?!.*\b(perch[eé]|come\s+mai|quando|quanto|chi)\b)(?=.*\b(stai|sta|resta|rimani|stattene)\b)(?=.*\bferm[oa]\b).*)re",
            R"re(\bnon\s+(ti\s+)?muover(ti|e)\b(?![^?]*\?))re",
            R"re(\bnon\s+muoverti\s+(da\s+)?(l[iì]|qui|da\s+dove\s+sei)\b)re",
            R"re(\b(inchiodati|piantati|congelati)\b(?![^?]*\?))re", R"re(\bmetti\s+(le\s+)?radici\b)re",
            R"re(\bstai\s+(l[iì]|qui|dove\s+sei)\b(?![^?]*\?))re",
            R"re(\bresta\s+(l[iì]|qui|dove\s+sei)\b(?![^?]*\?))re", R"re(^\s*freeze\s*[!.]*\s*$)re",
            R"re(\b(don'?t|do\s+not)\s+move\b(?![^?]*\?))re",
            R"re(\bstay\s+(right\s+)?(there|here|put|where\s+you\s+are)\b(?![^?]*\?))re",
            R"re(\bfreeze\s+(right\s+)?(there|where\s+you\s+are)\b)re",
            R"re(\b(hold\s+still|stand\s+still)\b(?![^?]*\?))re"},
        {}, 89, true, IntentHandlers::spacePinOn);

    rows << make("chase.off", IntentCategory::system,
        {
            "basta caccia", "non inseguire il mouse", "smettila di inseguire il mouse",
            "smetti di rincorrere il cursore", "lascia stare il mouse", "basta con il mouse"},
        {
            "stop chasing the mouse", "leave the cursor alone", "stop chasing the cursor"},
        {
            R"re(\bnon\b[^.!?]{0,25}\b(insegui(re|rlo)?|rincorr(i|ere|erlo)|caccia(re|rlo)?|acchiapp(a|are))\b)re",
            R"re(\bnon\b(?=.*\b(mouse|cursore|puntatore|freccia)\b)[^.!?]{0,25}\b(prend(i|e|ere|erlo)|corr(i|e|ere)\s+dietro|va(i|da)?\s+dietro|and(are|rai)\s+dietro)\b)re",
            R"re(\b(smettila|smetti|basta|piantala)\b[^?]{0,25}\b(insegui|rincorr|caccia|acchiapp|dare\s+la\s+caccia))re",
            R"re(\bbasta\s+(con\s+)?(la\s+)?cacc(ia|e)\b)re",
            R"re(\bbasta\s+(con\s+)?(il\s+)?(mouse|cursore|puntatore)\b)re",
            R"re(\blascia\s+(stare|perdere|in\s+pace)\s+(il\s+)?(mouse|cursore|puntatore)\b)re",
            R"re(\b(stop|quit)\s+chasing\b)re", R"re(\b(don'?t|do\s+not)\s+chase\b)re",
            R"re(\bleave\s+the\s+(mouse|cursor|pointer)\s+alone\b)re"},
        {}, 88, true, IntentHandlers::chaseOff);

    rows << make("chase.on", IntentCategory::system,
        {
            "insegui il mouse", "caccia il mouse", "rincorri il cursore", "dai la caccia al mouse",
            "acchiappa il cursore", "vai dietro al mouse"},
        {
            "chase the mouse", "catch the cursor", "go after the mouse"},
        {
            R"re(^(?!.*\?)(?!.*\bnon\b)(?!.*\b(perch[eé]|perche|come\s+mai|quando|quanto|chi|stai)\b)(?=.*\b(insegui|rincorri|caccia|acchiappa|prendi|vai\s+dietro|corri\s+dietro)\b)(?=.*\b(mouse|cursore|puntatore|freccia)\b).*)re",
            R"re(^(?!.*\?)(?!.*\bnon\b).*\bdai\s+la\s+caccia\s+al\s+(mouse|cursore|puntatore)\b.*)re",
            R"re(^(?!.*\?)(?!.*\b(why|when|how)\b)(?!.*\b(don'?t|do\s+not|stop|never)\b)(?=.*\b(chase|catch|hunt|go\s+after)\b)(?=.*\b(mouse|cursor|pointer)\b).*)re"},
        {}, 87, true, IntentHandlers::chaseOn);

    rows << make("laser.off", IntentCategory::system,
        {
            "spegni il laser", "basta laser", "basta col laser", "smettila col laser",
            "via il puntino rosso", "lascia stare il laser"},
        {
            "turn off the laser", "stop the laser", "enough with the laser"},
        {
            R"re(^(?!.*\?)(?!.*\b(perch[eé]|perche|come\s+mai|quando|quanto|chi)\b)(?=.*\b(laser|puntino\s+rosso)\b)(?=.*\b(spegni|spegnilo|spegnere|togli|toglilo|leva|via|basta|smettila|smetti|piantala|finiscila)\b).*)re",
            R"re(\bnon\b(?=.*\b(laser|puntino\s+rosso)\b)[^.!?]{0,30}\b(accend(i|ere|erlo)|gioc(a|are|hiamo)|insegui(re|rlo)?|rincorr(i|ere|erlo)|prend(i|ere|erlo)|us(a|are|arlo)|voglio|vogliamo)\b)re",
            R"re(\blascia\s+(stare|perdere|in\s+pace)\s+(il\s+)?(laser|puntino\s+rosso)\b)re",
            R"re(^\s*laser\s+off\s*[!.]*$)re",
            R"re(^(?!.*\?)(?!.*\b(why|when|how)\b)(?=.*\b(laser|red\s+dot)\b)(?=.*\b(turn\s+off|switch\s+off|stop|quit|enough|put\s+away|no\s+more)\b).*)re",
            R"re(\b(don'?t|do\s+not|never)\b(?=.*\b(laser|red\s+dot)\b)[^.!?]{0,30}\b(turn\s+on|play|chase|use)\b)re"},
        {}, 97, true, IntentHandlers::laserOff);

    rows << make("laser.on", IntentCategory::system,
        {
            "accendi il laser", "accendi il puntatore laser", "gioca col laser", "giochiamo col laser",
            "dammi il laser", "prendi il puntino rosso"},
        {
            "turn on the laser", "play with the laser", "give me the red dot"},
        {
            R"re(^(?!.*\?)(?!.*\bnon\b)(?!.*\b(perch[eé]|perche|come\s+mai|quando|quanto|chi|stai)\b)(?=.*\b(laser|puntino\s+rosso)\b)(?=.*\b(accendi|accendiamo|accendilo|attiva|attivalo|attiviamo|gioca|giochiamo|giochiamoci|dammi|tira\s+fuori|usa|prendi|insegui|rincorri|acchiappa|caccia|voglio)\b).*)re",
            R"re(^\s*laser\s+on\s*[!.]*$)re", R"re(^\s*(il\s+)?(puntino\s+rosso|red\s+dot)\s*[!.]*$)re",
            R"re(^(?!.*\?)(?!.*\b(don'?t|do\s+not|stop|never|no\s+more)\b)(?!.*\b(why|when|how)\b)(?=.*\b(laser|red\s+dot)\b)(?=.*\b(turn\s+on|switch\s+on|play|chase|catch|give\s+me|use)\b).*)re"},
        {}, 96, true, IntentHandlers::laserOn);

    rows << acting(make("system.rewrite-style", IntentCategory::system,
        {
            "riscrivi il tuo stile", "riallinea il diario alla personalità", "aggiorna il diario",
            "il tuo diario non è coerente", "allinea diario e personalità", "rifa il tuo come parlo",
            "ricalibra lo stile", "diario incoerente"},
        {
            "rewrite your style", "realign your diary", "your diary is inconsistent", "update your style",
            "rebuild your style", "your tone is wrong"},
        {},
        {}, 90, false, IntentHandlers::systemRewriteStyle));

    rows << make("system.show-avoid-list", IntentCategory::system,
        {
            "cosa eviti", "cose da non dire", "lista parole vietate", "quali parole eviti",
            "le mie regole di stile", "blacklist", "lista nera", "parole proibite",
            "dimmi cosa non devi dire"},
        {
            "what do you avoid", "what shouldn't you say", "list of forbidden words", "my style rules",
            "blacklist", "banned words"},
        {},
        {}, 85, false, IntentHandlers::systemShowAvoidList);

    rows << make("system.city-time", IntentCategory::system,
        {
            "ora locale all'estero", "fuso orario di una città", "ora in un'altra città"},
        {},
        IntentHandlers::cityTimePatterns(),
        {SlotSpec::city("city")}, 90, false, IntentHandlers::systemCityTime);

    rows << make("pet.what-doing", IntentCategory::system,
        {
            "che stai facendo", "cosa stai facendo", "ora che fai"},
        {},
        {
            R"re(^\s*(e\s+)?((ora|adesso|in\s+questo\s+momento|al\s+momento|proprio\s+ora)\s*,?\s+)?(che|cosa|che\s+cosa)\s+(stai\s+facendo|fai|combini|stai\s+combinando)(\s+(ora|adesso|in\s+questo\s+momento|al\s+momento|di\s+preciso))?\s*[?!.]*\s*$)re",
            R"re(^\s*(and\s+)?what\s+are\s+you\s+doing(\s+(now|right\s+now))?\s*[?!.]*\s*$)re"},
        {}, 88, true, IntentHandlers::petWhatDoing);

    rows << make("world.sun-times", IntentCategory::system,
        {
            "a che ora tramonta il sole", "a che ora sorge il sole", "quando tramonta il sole",
            "a che ora è il tramonto"},
        {
            "what time is sunset", "what time is sunrise"},
        {
            R"re(\b(a\s+che\s+ora|quando|che\s+ora|a\s+che\s+ore|che\s+ore)\b[^?]{0,25}\b(tramont\w*|sorg\w*)\s+(il\s+)?sole\b)re",
            R"re(\b(a\s+che\s+ora|quando|che\s+ora|a\s+che\s+ore|che\s+ore)\b[^?]{0,25}\bil\s+sole\s+(tramont\w*|sorg\w*)\b)re",
            R"re(\b(a\s+che\s+ora|quando|che\s+ora|a\s+che\s+ore|che\s+ore)\b[^?]{0,25}\b(alba|tramonto|levata\s+del\s+sole)\b)re",
            R"re(\b(orari[oe]?|ora)\s+(del(l['’]|\s+)?|di\s+)?(alba|tramonto|levata\s+del\s+sole)\b)re",
            R"re(\b(alba|tramonto)\s+(di\s+)?oggi\b)re",
            R"re(\bwhat\s+time\b[^?]{0,20}\b(sunset|sunrise)\b)re",
            R"re(\bwhen\s+(is|does)\b[^?]{0,15}\b(sunset|sunrise|the\s+sun\s+(set|rise))\b)re"},
        {}, 86, true, IntentHandlers::worldSunTimes);

    rows << make("system.time", IntentCategory::system,
        {
            "che ore sono", "che ora è", "che ora è adesso", "che ore", "ora attuale", "ora corrente",
            "ora di sistema", "che ora", "dimmi l'ora", "dammi l'ora", "ora ora", "che ore fa"},
        {
            "what time is it", "what time", "current time", "tell me the time", "the time please",
            "time now", "what's the time"},
        {},
        {}, 87, false, IntentHandlers::systemTime);

    rows << make("system.date", IntentCategory::system,
        {
            "che giorno è oggi", "che data è oggi", "che data è", "che giorno è", "data di oggi",
            "che data", "dimmi la data", "che mese è", "che anno è"},
        {
            "what day is it", "what date is it", "today's date", "what's today", "current date",
            "tell me the date", "what month is it", "what year is it"},
        {},
        {}, 86, false, IntentHandlers::systemDate);

    rows << make("pet.log-count", IntentCategory::system,
        {
            "quanti log hai", "quanti log ci sono", "quanti log ne hai", "quanti log", "log hai",
            "i tuoi log", "numero di log", "numero log", "log totali", "quanti log ci stanno",
            "quanti log in cartella", "log in cartella", "log che hai"},
        {
            "how many logs do you have", "how many logs are there", "log count", "number of logs",
            "your logs"},
        {},
        {}, 80, false, IntentHandlers::petLogCount);

    rows << make("pet.logs-eaten", IntentCategory::system,
        {
            "quanti log hai mangiato", "quanti log ho mangiato", "quanti log mangiati", "log mangiati",
            "log che hai mangiato", "log digeriti", "totale log mangiati", "ne hai mangiati di log",
            "quanti log ti sei pappato"},
        {},
        {},
        {}, 80, false, IntentHandlers::petLogsEaten);

    rows << make("pet.files-eaten", IntentCategory::system,
        {
            "quanti file hai mangiato", "quanti file ho mangiato", "file mangiati", "quanti file mangiati",
            "file totali", "totale file mangiati", "quanti file digeriti", "ho mangiato file",
            "quanti pasti hai fatto", "cibo che hai mangiato", "quanto hai mangiato"},
        {},
        {},
        {}, 78, false, IntentHandlers::petFilesEaten);

    rows << make("pet.carrots", IntentCategory::system,
        {
            "quante carote hai", "quante carote", "carote raccolte", "le tue carote", "totale carote",
            "numero carote"},
        {},
        {},
        {}, 78, false, IntentHandlers::petCarrots);

    rows << make("system.show-story", IntentCategory::system,
        {
            "racconta la tua storia", "come sei cambiato", "la tua evoluzione", "wrapped", "il tuo wrapped",
            "il tuo percorso", "mostrami la tua crescita", "spotify wrapped del tarbik", "tua biografia",
            "fammi vedere come sei cambiato"},
        {},
        {},
        {}, 88, false, IntentHandlers::systemShowStory);

    rows << make("evo.full", IntentCategory::evolution,
        {
            "come va l'auto-evoluzione", "stato dell'evoluzione", "telemetria dell'evoluzione",
            "come sta andando l'evoluzione", "report evoluzione", "dashboard evoluzione",
            "dimmi tutto sull'evoluzione"},
        {},
        {},
        {}, 70, false, IntentHandlers::evoFull);

    rows << make("evo.evolutions-count", IntentCategory::evolution,
        {
            "quante volte ti sei evoluto", "quante evoluzioni", "numero di evoluzioni", "evoluzioni fatte",
            "le tue evoluzioni", "ti sei evoluto", "quante volte hai riflettuto"},
        {},
        {},
        {}, 68, false, IntentHandlers::evoEvolutionsCount);

    rows << make("evo.diary-updates", IntentCategory::evolution,
        {
            "quante volte hai aggiornato il diario", "scritture del diario", "tarbik.md", "il tuo md",
            "modifiche al diario", "diario aggiornamenti"},
        {},
        {},
        {}, 67, false, IntentHandlers::evoDiaryUpdates);

    rows << make("evo.personality-syncs", IntentCategory::evolution,
        {
            "quante volte hai aggiornato personality.json", "sync di personalità", "personality.json sync",
            "aggiornamenti della personalità strutturata"},
        {},
        {},
        {}, 66, false, IntentHandlers::evoPersonalitySyncs);

    rows << make("pet.personality-tell", IntentCategory::chitchat,
        {
            "chi sei", "che personalità hai", "qual è la tua personalità", "raccontami di te",
            "parlami di te", "descriviti", "che tipo sei", "come sei fatto", "che carattere hai",
            "qual è il tuo carattere", "presentati", "fammi conoscerti"},
        {
            "who are you", "tell me about yourself", "describe yourself", "what's your personality",
            "what are you like", "introduce yourself"},
        {
            R"re(^\s*chi\s+sei\s*\??\s*$)re", R"re(^\s*che\s+personalit[aà](?:\s+hai)?\s*\??\s*$)re",
            R"re(^\s*qual['e]\s+la\s+tua\s+personalit[aà]\s*\??\s*$)re",
            R"re(^\s*raccontami\s+di\s+te\s*\.?\s*$)re", R"re(^\s*parlami\s+di\s+te\s*\.?\s*$)re",
            R"re(^\s*descriviti\s*\.?\s*$)re", R"re(^\s*who\s+are\s+you\s*\??\s*$)re"},
        {}, 40, false, IntentHandlers::petPersonalityTell);

    rows << make("pet.diary-tell", IntentCategory::chitchat,
        {
            "cosa c'è scritto nel tuo diario", "leggimi il diario", "mostrami il diario",
            "cosa dice il tuo diario", "fammi vedere il diario", "cosa hai scritto nel diario",
            "che cosa c'è nel tuo diario", "fammi leggere il diario", "leggi il tuo diario",
            "fammi sentire il diario"},
        {
            "what's in your diary", "read me your diary", "show me your diary", "what does your diary say",
            "let me read your diary"},
        {
            R"re(^\s*(cosa|che cosa|che)\s+c['e]?\s*scritto\s+nel(?:\s+tuo)?\s+diario\s*\??\s*$)re",
            R"re(^\s*(leggimi|leggi|mostrami|fammi (?:vedere|leggere|sentire))(?:\s+(?:il|tuo))*\s+diario\s*\.?\s*$)re",
            R"re(^\s*cosa\s+dice\s+(?:il\s+)?(?:tuo\s+)?diario\s*\??\s*$)re",
            R"re(^\s*cosa\s+hai\s+scritto\s+nel(?:\s+tuo)?\s+diario\s*\??\s*$)re",
            R"re(^\s*what['s]?\s+in\s+your\s+diary\s*\??\s*$)re"},
        {}, 40, false, IntentHandlers::petDiaryTell);

    // Switches: a negated start never starts; a negated stop ("non spegnere il laser") never stops.
    const std::pair<const char*, QStringList> stops[] = {
        {"location.share-off", {"smett", "revoc", "disattiv", "disabilit", "bast", "togli", "spegn"}},
        {"space.pin-off", {"liber", "muov", "cammin", "sciogli", "sgancia", "togli", "leva", "disattiv", "gir"}},
        {"chase.off", {"smett", "bast", "lascia", "piant"}},
        {"laser.off", {"spegn", "togli", "leva", "smett", "bast", "pianta", "finisc", "via"}},
        {"space.pin-on", {"ferm", "blocc", "inchiod", "rest", "rimani", "stai"}},
    };
    for (Intent& row : rows) {
        for (const auto& [id, stems] : stops)
            if (row.id == QLatin1String(id)) row = stopping(row, stems);
        for (const char* id : {"location.share-on", "space.zone", "chase.on", "laser.on"})
            if (row.id == QLatin1String(id)) row = acting(row);
    }
}
