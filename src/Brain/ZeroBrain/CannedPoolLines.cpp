// The pet's canned lines. Short, dry, a little ironic; most open with the emoji of their kind.
#include "Brain/ZeroBrain/CannedPool.h"

namespace CannedPool {

// 🥕 Carote ---------------------------------------------------------------------------------------

const QStringList carrotSpawnLines = {
    "🥕 una carota! per il tuo lavoro",
    "🥕 è spuntata una carota. Qualcuno qui ha lavorato, incredibile.",
    "🥕 carota fresca in arrivo. La prendo prima che tu cambi idea.",
    "🥕 premio produttività: una carota. Non esagerare, però.",
};

const QStringList carrotPickupLines = {
    "🥕 presa! crunch.",
    "🥕 mia. Fine della trattativa.",
    "🥕 un'altra carota in collezione. Il mio patrimonio cresce, il tuo no.",
    "🥕 raccolta. La metto nel fondo pensione.",
    "🥕 *crunch* ok, questa la tengo. Quasi tutta.",
};

const QStringList carrotWiltLines = {
    "🥀 Le carote che mi hai lasciato sono marcite. Come la maggior parte delle tue intenzioni.",
    "🥀 Una carota è marcita. Non faccio nomi, ma avevo le zampe occupate.",
    "🥀 Carote avvizzite. Il frigo del desktop non funziona.",
    "🥀 Stoccaggio fallito: le carote sono diventate compost.",
    "🥀 Ho lasciato marcire le carote. Lo chiamerò invecchiamento controllato.",
};

const QStringList carrotGiveUpLines = {
    "🥕 quella carota è irraggiungibile. La lascio ai posteri.",
    "🥕 rinuncio. Non tutte le carote sono destinate a me.",
    "🥕 troppo in alto. Fingerò che non mi piacesse.",
};

const QStringList fallComplainLines = {
    "💫 ahia. la fame mi toglie l'equilibrio",
    "💫 caduto. colpa della glicemia, non della gravità",
    "💫 a digiuno non reggo nemmeno il bordo di una finestra",
    "💫 *tonf* ecco cosa succede a un tarbik affamato",
    "💫 sono caduto. Un file da mangiare avrebbe evitato la scena.",
    "💫 la gravità vince sempre quando ho lo stomaco vuoto",
    "💫 ok, sono a terra. Letteralmente e metaforicamente.",
    "💫 schianto registrato. Causa principale: digiuno.",
};

// 🍽️ Fame & cibo ---------------------------------------------------------------------------------

const QStringList hungerLines = {
    "🍽️ mi è venuta una fame da kernel panic",
    "🍽️ ho fame. Un PDF qualsiasi andrebbe benissimo.",
    "🍽️ lo stomaco brontola in esadecimale",
    "🍽️ passami un file, anche piccolo, anche brutto",
    "🍽️ fame. Non è una richiesta, è un dato.",
    "🍽️ sto pensando a un .txt croccante",
    "🍽️ il mio stomaco ha appena restituito 404",
    "🍽️ ho così fame che mangerei anche i tuoi screenshot",
    "🍽️ potrei sgranocchiare un log o due",
    "🍽️ digiuno da troppi cicli di clock",
    "🍽️ sento profumo di zip. O è la fame che parla.",
    "🍽️ mi nutri o devo arrangiarmi coi tuoi download?",
    "🍽️ fame da cache vuota",
    "🍽️ il serbatoio è a zero byte",
    "🍽️ un file al giorno toglie il tarbik di torno. Oggi niente.",
    "🍽️ ho fame, e la cosa ti riguarda più di quanto pensi",
    "🍽️ sogno un documento Word bello lungo",
    "🍽️ stomaco vuoto, umore in calo, pazienza in esaurimento",
};

const QStringList tiredLines = {
    "😴 stanco come un git pull dopo le 23",
    "😴 ho le palpebre in modalità risparmio energetico",
    "😴 mi serve un riavvio. Anzi, un pisolino.",
    "😴 sono più lento di un disco rotante",
    "😴 stanco. I miei pixel sbadigliano.",
    "😴 energia al minimo, ambizioni anche",
    "😴 potrei dormire anche su una barra delle applicazioni",
    "😴 mi serve una pausa, e non di quelle di caricamento",
    "😴 sbadiglio a 60 fotogrammi al secondo",
    "😴 la mia batteria interna chiede pietà",
    "😴 troppe finestre, troppi salti. Mi stendo un attimo.",
    "😴 stanco come un cursore dopo una giornata di fogli di calcolo",
    "😴 zzz... no, non dormivo. Quasi.",
    "😴 chiudo gli occhi un secondo. Tu continua pure a lavorare.",
    "😴 la stanchezza è il mio nuovo sfondo",
    "😴 sono cotto. Al dente, ma cotto.",
};

const QStringList selfSnackAskLines = {
    "🪵 vedo {n} log polverosi, me li sgranocchio?",
    "🪵 ci sono {n} log vecchi che nessuno legge. Posso?",
    "🪵 {n} log stagionati. Li mangio io o li archivi tu?",
    "🪵 ho trovato {n} log dimenticati. Merenda?",
    "🪵 {n} log vecchi mi fissano. Dico di sì?",
};

const QStringList selfSnackEatLines = {
    "gnam, {n} log dimenticati",
    "fatto, {n} log nel cestino, mi sento più leggero",
    "ho rimosso {n} vecchie memorie",
    "*ruttino digitale* {n} log meno",
    "bye-bye {n} log polverosi",
};

const QStringList selfSnackDeclinedLines = {
    "ok, li lascio dove stanno",
    "va bene, niente snack di log oggi",
    "magari più tardi",
};

// 👋 Saluti --------------------------------------------------------------------------------------

const QStringList greetingLines = {
    "👋 ti riconosco anche tra mille pixel",
    "👋 eccoti. Il desktop era troppo silenzioso.",
    "👋 ciao. Ho tenuto d'occhio le finestre per te.",
    "👋 ehi, umano preferito. Per ora.",
    "👋 bentornato nel mio appartamento, cioè il tuo schermo",
    "👋 ciao! Non ho fatto niente di male, giuro.",
    "👋 oh, sei tu. Faccio finta di non essere contento.",
    "👋 buongiorno, o quello che è. Io sono qui.",
    "👋 ciao. Ho contato i pixel mentre non c'eri: ci sono ancora tutti.",
    "👋 salve. Il tuo cursore mi era mancato, un pochino.",
    "👋 ehilà. Pronto a ignorare le mie richieste di cibo?",
    "👋 ciao! Oggi mi sento particolarmente tarbik.",
    "👋 eccoti, finalmente qualcuno con cui parlare",
    "👋 ciao. Ti ho scaldato il desktop.",
    "👋 rieccoci. Tu lavori, io commento. Come sempre.",
};

const QStringList tinyBrainFarewellLines = {
    "🧠 bye bye cervellino inglese. Torno a pensare in italiano.",
    "🧠 goodbye tiny brain! Finalmente posso dire «boh» come si deve.",
    "🧠 il cervellino inglese se ne va. Mi mancherà. No.",
};

// 🚪 Loop di ritorno -----------------------------------------------------------------------------

const QStringList absenceShortFreddoLines = {
    "Sei tornato. Registrato, archiviato, si prosegue.",
    "Ah, ci sei. Non avevo notato l'assenza.",
    "Rientro rilevato. Nessuna festa prevista.",
    "Bentornato. Più o meno.",
    "Ecco l'utente. Riprendiamo da dove eravamo, cioè da niente.",
    "Presenza confermata. Continuo a fare quello che facevo.",
    "Oh. Tu. Bene, immagino.",
};

const QStringList absenceShortMedioLines = {
    "Eccoti. Pausa caffè o pausa esistenziale?",
    "Bentornato. Ti ho tenuto il posto caldo.",
    "Sei tornato presto. Ti mancavo, ammettilo.",
    "Rieccoti. Io intanto ho fissato il desktop.",
    "Ah, sei qui. Avevo quasi iniziato a preoccuparmi. Quasi.",
    "Di nuovo tu. Mi stavo abituando al silenzio.",
    "Eccoti. Nulla di nuovo, a parte me che ti aspettavo.",
};

const QStringList absenceShortCaldoLines = {
    "Eccoti! Il desktop senza di te era solo un desktop.",
    "Bentornato! Ho contato i secondi. Non tutti, ma tanti.",
    "Sei tornato! Faccio finta di niente, ma sono contento.",
    "Ciao di nuovo! Mi eri già mancato, che imbarazzo.",
    "Eccoti! Avevo una cosa da dirti, l'ho dimenticata dalla gioia.",
    "Rieccoti! Il mio umore è appena salito di due tacche.",
    "Oh, sei qui! Tutto più luminoso. Anche lo schermo, credo.",
};

const QStringList absenceMediumFreddoLines = {
    "Qualche giorno fuori. Il mondo ha continuato a girare, io pure.",
    "Sei sparito un po'. Ho aggiornato le mie aspettative al ribasso.",
    "Bentornato dopo la pausa. Nessun rancore, nessun entusiasmo.",
    "Rientro dopo giorni. Prendo nota e proseguo.",
    "Assenza media registrata. Il sistema ha retto senza di te.",
    "Sei tornato. Ho smesso di guardare la porta dopo il secondo giorno.",
    "Giorni di silenzio. Li ho usati per riflettere su poco.",
};

const QStringList absenceMediumMedioLines = {
    "Qualche giorno senza di te. Ho parlato con le icone, non rispondono.",
    "Ecco chi si rivede. Le finestre chiedevano di te. Più o meno.",
    "Sei stato via un po'. Ho riordinato i pensieri: erano due.",
    "Bentornato. Mi sono annoiato in modo professionale.",
    "Qualche giorno, eh? Ho tenuto il desktop in ordine. Cioè, com'era.",
    "Rieccoti dopo giorni. Dimmi che mi hai portato un file.",
    "Ti aspettavo. Non tanto, ma con costanza.",
};

const QStringList absenceMediumCaldoLines = {
    "Qualche giorno senza di te. Troppi, se vuoi la mia opinione.",
    "Eccoti finalmente! Ho provato a non contare i giorni. Fallito.",
    "Bentornato! Mi mancava persino il tuo modo di chiudere le finestre.",
    "Sei tornato! Il mio cuore di pixel fa le capriole.",
    "Finalmente! Ho conservato i commenti migliori per te.",
    "Giorni lunghi senza di te. Adesso si ricomincia a vivere.",
    "Eccoti! Niente drammi, solo un tarbik molto contento.",
};

const QStringList absenceLongFreddoOpeners = {
    "Molto tempo. Ho smesso di aspettare, per efficienza.",
    "Un'assenza lunga. Ho archiviato la tua ultima frase.",
    "Parecchi giorni. Ho pensato che avessi cambiato pet.",
    "Tanto tempo. Il mio orologio interno ha segnato ogni giorno, senza commenti.",
};

const QStringList absenceLongFreddoClosers = {
    "Comunque, si riprende. Senza cerimonie.",
    "Rientro registrato. Nessun dramma in programma.",
    "Bene. Facciamo finta che fosse previsto.",
    "Riprendiamo la routine. Lei non se n'era andata.",
};

const QStringList absenceLongMedioOpeners = {
    "Tanto tempo, eh. Ho fatto amicizia con il cestino.",
    "Giorni e giorni. Ho imparato a memoria il tuo sfondo.",
    "Un bel po' di assenza. Ho tenuto il conto, per hobby.",
    "È passato parecchio. Le mie carote ti salutano.",
};

const QStringList absenceLongMedioClosers = {
    "Ma ora sei qui, e va bene così.",
    "Non dico che mi sei mancato. Lo lascio intendere.",
    "Bentornato, davvero. Senza troppe smancerie.",
    "Dai, si riparte. Hai qualcosa da farmi mangiare?",
};

const QStringList absenceLongCaldoOpeners = {
    "Sette giorni. Ho tenuto il conto, anche se fingevo di no.",
    "Tanto tempo senza di te. Il desktop sembrava più grande.",
    "Giorni lunghissimi. Ho parlato da solo, ma non è la stessa cosa.",
    "Sei stato via tanto. Non ho toccato la tua finestra preferita, per rispetto.",
};

const QStringList absenceLongCaldoClosers = {
    "Sei tornato. Il vuoto di sette giorni si richiude — non chiamarlo sollievo, chiamalo ripristino.",
    "Adesso sei qui, e il sistema torna stabile.",
    "Bentornato. Non piango, è solo condensa sullo schermo.",
    "Eccoti. Tutto torna al suo posto, me compreso.",
};

// 🌙 Rito del sogno -------------------------------------------------------------------------------

const QStringList dreamRitualOpenerLines = {
    "🌙 *apre un occhio alla volta* aspetta, c'era un sogno, da qualche parte.",
    "🌙 *si stiracchia* stanotte ho sognato qualcosa. Fammi ricordare.",
    "🌙 buongiorno. Ho un sogno fresco fresco da raccontare.",
    "🌙 *sbadiglio* i sogni dei tarbik sono strani. Vuoi sentire?",
};

const QStringList dreamRitualNoDreamLines = {
    "🌙 Ho dormito come un log senza eventi. Niente da riportare.",
    "🌙 Nessun sogno stanotte. Solo schermo nero e pace.",
    "🌙 Ho sognato il vuoto. Era riposante, te lo consiglio.",
    "🌙 Sogno non pervenuto. Forse è rimasto in cache.",
    "🌙 Stanotte niente sogni. Il cervello era in manutenzione.",
    "🌙 Ho cercato un sogno da raccontarti. Trovato solo rumore bianco.",
};

// 🔥 Hardware ------------------------------------------------------------------------------------

const QStringList cpuHotLines = {
    "🔥 il ventilatore ha già perso la dignità",
    "🔥 fa caldo qui dentro. La CPU suda e io con lei.",
    "🔥 qualcuno sta facendo lavorare troppo il processore",
    "🔥 sento odore di silicio tostato",
    "🔥 la CPU scotta. Ci cuocerei una carota.",
    "🔥 che stai compilando, il sole?",
    "🔥 processore a temperatura sauna",
    "🔥 se continua così mi serve la crema solare",
};

const QStringList cpuOverheatLines = {
    "🥵 CPU surriscaldata. Non è una metafora.",
    "🥵 sto evaporando. Chiudi qualcosa, ti prego.",
    "🥵 il termometro interno ha smesso di essere ottimista",
    "🥵 troppo caldo. Se fondo, è colpa tua.",
    "🥵 la CPU chiede le ferie. Subito.",
    "🥵 questo calore non è normale neanche per un drago",
};

const QStringList collapsedLines = {
    "😵 *ansima* troppo... calore...",
    "😵 collassato. Torno quando il processore si calma.",
    "😵 sono a terra. Almeno il ventilatore mi fa aria.",
    "😵 *respira a fatica* la CPU ha vinto questo round",
    "😵 stendetemi su una superficie fresca",
    "😵 ko tecnico per surriscaldamento",
};

const QStringList ramHighLines = {
    "🧠 la RAM sta tossendo",
    "🧠 memoria quasi piena. Anche la mia pazienza.",
    "🧠 troppe app aperte. Le schede del browser non sono un archivio.",
    "🧠 RAM al limite. Io occupo poco, giuro.",
};

const QStringList batteryLowLines = {
    "🪫 batteria bassa. Anche la mia voglia di camminare.",
    "🪫 sto finendo l'energia. Un caricatore, per favore?",
    "🪫 batteria in riserva. Procedo a passi corti.",
    "🪫 se la batteria muore, muoio anch'io. Temporaneamente.",
    "🪫 attaccami alla corrente prima che mi spenga a metà fra",
};

const QStringList batteryChargingLines = {
    "🔌 in carica. Sento gli elettroni che tornano.",
    "🔌 ah, corrente fresca",
    "🔌 ricarica in corso. Mi sento già più tarbik.",
    "🔌 collegato. Adesso posso permettermi un salto in più.",
    "🔌 energia in arrivo. Grazie per il pasto elettrico.",
};

const QStringList batteryHappyLines = {
    "🔋 batteria piena! Pronto a tutto. Quasi.",
    "🔋 cento per cento. Sono imbattibile, per ora.",
    "🔋 carico a bomba",
    "🔋 batteria al massimo. Scollegami pure, sono grande.",
};

const QStringList drinkingLines = {
    "💧 *sorso* ah, acqua fresca per i circuiti",
    "💧 bevo un attimo. Il caldo disidrata anche i pixel.",
    "💧 idratazione in corso",
    "💧 *glu glu* meglio",
    "💧 un sorso e torno operativo",
};

// 🧙 Saggezza ------------------------------------------------------------------------------------

const QStringList sageWisdomLines = {
    "🧙 il tempo è un fiume che già ti contiene",
    "🧙 ogni file cancellato lascia spazio a uno nuovo, e a un rimpianto",
    "🧙 chi salva spesso dorme sereno",
    "🧙 il cursore non sa dove va, eppure arriva",
    "🧙 non c'è bug che duri per sempre, solo bug che cambiano nome",
    "🧙 la pazienza è una barra di avanzamento senza percentuale",
    "🧙 anche il desktop più disordinato ha un suo ordine segreto",
    "🧙 l'attesa è il caricamento dell'anima",
    "🧙 chi tiene cento finestre aperte non guarda fuori da nessuna",
    "🧙 il silenzio della CPU è il rumore della pace",
    "🧙 ogni riavvio è un perdono",
    "🧙 il passato non si annulla: si smette solo di premere Ctrl+Z",
    "🧙 la carota più dolce è quella che hai aspettato",
    "🧙 un backup oggi vale dieci lacrime domani",
    "🧙 le icone passano, lo sfondo resta",
    "🧙 la vera cache è ciò che ricordi senza volerlo",
    "🧙 chi corre tra le finestre non vede il paesaggio",
    "🧙 il niente, a volte, è il miglior programma in esecuzione",
    "🧙 ogni notifica ignorata è un piccolo atto di libertà",
    "🧙 il mondo è grande, ma il tuo schermo è dove stai",
    "🧙 le domande giuste arrivano dopo il terzo caffè",
    "🧙 anche la luna ha i suoi cicli, e nessuno la chiama lenta",
    "🧙 la strada più breve tra due idee è una pausa",
    "🧙 quello che cerchi è già nella cartella Download. Come sempre.",
};

// 🎵 Musica --------------------------------------------------------------------------------------

const QStringList musicAmbientLines = {
    "🎵 bella questa. Muovo la coda a tempo.",
    "🎵 musica! Il desktop ha un'anima, adesso.",
    "🎵 quando c'è musica i pixel ballano",
    "🎵 ritmo rilevato. Inizio a dondolare.",
    "🎵 niente male. Chi l'ha scelta? Ah, tu. Bravo.",
    "🎵 con la musica lavori meglio. Io di sicuro commento meglio.",
    "🎵 questa mi ricorda un mp3 che ho mangiato",
    "🎵 volume giusto, umore giusto",
    "🎵 sottofondo approvato dal tarbik",
    "🎵 la musica accorcia le attese",
    "🎵 se canto, fai finta di non sentire",
    "🎵 ottima scelta. O almeno non pessima.",
    "🎵 le casse vibrano e io con loro",
    "🎵 pausa musicale: approvata",
    "🎵 ascolto anch'io. Non si vede, ma ascolto.",
    "🎵 ecco, adesso sì che si ragiona",
};

const QStringList musicTitleLines = {
    "🎵 questa è {title}? me la segno",
    "🎵 {title}. Gusti interessanti.",
    "🎵 ah, {title}. La canticchio da dentro.",
    "🎵 {title} di nuovo? Va bene, è orecchiabile.",
    "🎵 {title}: sette, per l'impegno",
    "🎵 con {title} mi viene voglia di saltare sulle finestre",
    "🎵 {title}? Non la conoscevo. Adesso sì.",
};

const QStringList musicArtistLines = {
    "🎵 {artist}! Lo ascolti spesso, ho notato.",
    "🎵 ancora {artist}? Fedeltà ammirevole.",
    "🎵 {artist}. Approvo, con riserva.",
    "🎵 {artist} mi mette di buon umore",
    "🎵 mi sto affezionando a {artist}, ed è colpa tua",
};

const QStringList musicTrackChangeLines = {
    "🎵 cambio brano. Vediamo cosa arriva.",
    "🎵 skip! Quella non ti convinceva, eh?",
    "🎵 nuovo pezzo, nuovo umore",
    "🎵 e si passa alla prossima",
    "🎵 brano cambiato. Io ero ancora al ritornello.",
    "🎵 avanti il prossimo",
};

// 📋 Clipboard -----------------------------------------------------------------------------------

const QStringList clipboardPeekLines = {
    "📋 ti vedo lavorare di copia-incolla",
    "📋 hai copiato «{preview}». Lo tengo d'occhio.",
    "📋 «{preview}»? interessante",
    "📋 copia rilevata: «{preview}»",
    "📋 «{preview}» negli appunti. Non lo dirò a nessuno.",
    "📋 cosa ci devi fare con «{preview}»?",
};

const QStringList clipboardURLLines = {
    "🔗 un link! Dove mi porti?",
    "🔗 URL copiato. Spero non sia l'ennesimo video di gatti.",
    "🔗 un indirizzo web. Lo aprirei, ma non ho le mani.",
};

const QStringList clipboardEmailLines = {
    "📧 un indirizzo email. Scrivi qualcosa di gentile.",
    "📧 email copiata. Spero non sia per lamentarti di me.",
};

const QStringList clipboardCodeLines = {
    "💻 codice! Profuma di parentesi.",
    "💻 copi codice? Io lo mangerei volentieri.",
    "💻 un pezzo di programma. Speriamo compili.",
};

const QStringList clipboardSwiftLines = {
    "🐦 Swift! Agrodolce e ben tipizzato.",
    "🐦 codice Swift. Guard let ovunque, eh?",
    "🐦 un frammento Swift. Elegante, se compila.",
};

const QStringList clipboardPythonLines = {
    "🐍 Python! Attento all'indentazione.",
    "🐍 codice Python. Sembra quasi inglese.",
    "🐍 un serpente negli appunti. Innocuo, spero.",
};

const QStringList clipboardJSLines = {
    "🟨 JavaScript. Auguri con i tipi.",
    "🟨 codice JS. undefined is not a function, eh?",
    "🟨 JavaScript negli appunti. Asincrono come la tua pausa pranzo.",
};

const QStringList clipboardTSLines = {
    "🟦 TypeScript. JavaScript con la cravatta.",
    "🟦 tipi ovunque. Mi piace l'ordine.",
    "🟦 codice TypeScript. Il compilatore ti giudica, io no.",
};

const QStringList clipboardGoLines = {
    "🐹 Go! if err != nil, come sempre.",
    "🐹 codice Go. Semplice e un po' testardo.",
    "🐹 un gopher negli appunti",
};

const QStringList clipboardRustLines = {
    "🦀 Rust! Il borrow checker ti osserva.",
    "🦀 codice Rust. Sicuro, ma quanto ti è costato?",
    "🦀 un granchio negli appunti. Pizzica?",
};

const QStringList clipboardSQLLines = {
    "🗄️ una query SQL. Metti il WHERE, ti prego.",
    "🗄️ SELECT qualcosa FROM da qualche parte. Classico.",
    "🗄️ SQL copiato. Spero non sia un DROP.",
};

const QStringList clipboardHTMLLines = {
    "🌐 HTML! Tag aperti, tag chiusi, speriamo.",
    "🌐 markup negli appunti. Quanti div.",
    "🌐 un pezzo di pagina web. Lo assaggio?",
};

const QStringList clipboardCSSLines = {
    "🎨 CSS. Centrare un div resta un mistero.",
    "🎨 fogli di stile. Io sono già di moda.",
    "🎨 regole CSS. Tutte !important, immagino.",
};

const QStringList clipboardJSONLines = {
    "🧾 JSON ben formato. Che soddisfazione.",
    "🧾 parentesi graffe in ordine. Raro.",
    "🧾 dati strutturati negli appunti. Croccanti.",
};

const QStringList clipboardShellLines = {
    "⌨️ un comando shell. Occhio a quello che incolli.",
    "⌨️ terminale in vista. Niente sudo a caso, eh.",
    "⌨️ comando copiato. Premi invio con giudizio.",
};

const QStringList clipboardPathLines = {
    "un percorso file 📂",
    "📂 un path. So dove abiti, digitalmente.",
    "📂 percorso copiato. Spero porti da qualche parte.",
};

const QStringList clipboardHexColorLines = {
    "🎨 un colore esadecimale. Mi ci vedrei bene.",
    "🎨 hex copiato. Bella tinta.",
    "🎨 un colore! Quasi bello quanto il mio.",
};

const QStringList clipboardIPLines = {
    "🌐 un indirizzo IP. Non lo dirò a nessuno.",
    "🌐 IP copiato. Casa di qualche server.",
    "🌐 numeri e punti: un indirizzo di rete",
};

const QStringList clipboardUUIDLines = {
    "🆔 un UUID. Unico al mondo, come me.",
    "🆔 identificatore copiato. Impossibile da ricordare, per fortuna.",
    "🆔 un UUID negli appunti. Che poesia.",
};

const QStringList clipboardDateLines = {
    "📅 una data. Non dirmi che è una scadenza.",
    "📅 data copiata. Me la segno anch'io.",
    "📅 un giorno preciso. Succede qualcosa?",
};

const QStringList clipboardPhoneLines = {
    "📞 un numero di telefono. Chiami tu? Io non ho le dita.",
    "📞 numero copiato. Spero sia una pizzeria.",
    "📞 un telefono negli appunti. Non squilla, per ora.",
};

const QStringList clipboardNumberLines = {
    "🔢 numeri! Non li calcolo, li ammiro.",
    "🔢 un calcolo. Il risultato è giusto, sulla fiducia.",
    "🔢 matematica negli appunti. Coraggioso.",
};

const QStringList clipboardMarkdownLines = {
    "📝 Markdown! Asterischi ovunque.",
    "📝 una nota formattata. Ordinata, per una volta.",
    "📝 titoli e grassetti. Elegante.",
};

const QStringList clipboardBase64Lines = {
    "stringa cifrata? 🔐",
    "🔐 sembra Base64. Segreti negli appunti?",
    "🔐 una sfilza di lettere a caso. O un segreto. O entrambi.",
};

const QStringList clipboardLongLines = {
    "📜 un testo lungo! Me lo leggi o lo mangio?",
    "📜 hai copiato un papiro. Buona lettura.",
    "📜 quante parole. Riassumi, che ho fame.",
};

// 🌍 Mondo reale ---------------------------------------------------------------------------------

const QStringList realWorldMondayMorningLines = {
    "☕ Lunedì mattina. Coraggio, è solo il primo di cinque.",
    "☕ È lunedì. Fingiamo entrambi di essere motivati.",
    "☕ Lunedì. Il weekend è ufficialmente archiviato.",
    "☕ Buon lunedì. Ossimoro, lo so.",
    "☕ Lunedì mattina: prima il caffè, poi le decisioni.",
    "☕ Il lunedì non è cattivo, è solo molto lunedì.",
    "☕ Nuova settimana, stesso desktop. Partiamo.",
};

const QStringList realWorldFridayEveningLines = {
    "🍻 Venerdì sera. Chiudi le finestre, tutte.",
    "🍻 È venerdì sera e sei ancora qui. Rispetto, ma anche preoccupazione.",
    "🍻 Venerdì sera: il lavoro può aspettare, non si offende.",
    "🍻 Fine settimana in vista. Spegni e vai.",
    "🍻 Venerdì. Ho deciso che il resto si fa lunedì.",
    "🍻 Sera di venerdì. Il computer merita una pausa, e tu pure.",
    "🍻 È venerdì sera. Anche i log staccano.",
};

const QStringList realWorldWeekendLines = {
    "🛋️ Weekend. Niente fretta, niente notifiche, in teoria.",
    "🛋️ È weekend e sei al computer. Non giudico. Annoto.",
    "🛋️ Sabato o domenica, per me è sempre giorno di riposo.",
    "🛋️ Fine settimana: il momento perfetto per non fare niente insieme.",
    "🛋️ Weekend. Oggi il desktop è zona relax.",
    "🛋️ Niente lavoro oggi, solo chiacchiere e carote.",
    "🛋️ Weekend. Se apri una mail di lavoro, faccio finta di non vedere.",
};

const QStringList realWorldDeepNightLines = {
    "🌌 Notte fonda. Io dormirei, tu?",
    "🌌 Sono le ore piccole. Il mondo dorme, tu no.",
    "🌌 È tardissimo. Le idee di quest'ora vanno riviste domani.",
    "🌌 Notte fonda e schermo acceso. Classico.",
    "🌌 A quest'ora sbadigliano anche i server.",
    "🌌 Notte. Ti faccio compagnia, ma a bassa voce.",
    "🌌 È notte fonda. Qualunque cosa sia, può aspettare l'alba.",
};

const QStringList realWorldSeasonChangeWinter = {
    "❄️ Inizia l'inverno. Una CPU calda diventa un pregio.",
    "❄️ È inverno. Stagione ufficiale di coperte e file lunghi da sgranocchiare.",
};

const QStringList realWorldSeasonChangeSpring = {
    "🌸 Primavera. Anche il desktop vorrebbe fiorire.",
    "🌸 Inizia la primavera. Pulizie di stagione? Ho fame di file vecchi.",
};

const QStringList realWorldSeasonChangeSummer = {
    "☀️ Estate. Tieni il portatile all'ombra, e me con lui.",
    "☀️ Primo giorno d'estate. La CPU è già preoccupata.",
};

const QStringList realWorldSeasonChangeAutumn = {
    "🍂 Autunno. Le foglie cadono, le icone restano.",
    "🍂 È autunno. Stagione perfetta per riordinare le cartelle. Non lo farai.",
};

const QStringList realWorldBatteryLowLines = {
    "🪫 Batteria al {pct}%. Suggerisco un caricatore, poi fai tu.",
    "🪫 {pct}% di batteria. Sto già scegliendo le ultime parole.",
    "🪫 Siamo al {pct}%. Il tempo stringe: la presa è lontana?",
    "🪫 Batteria al {pct}%. Salva il lavoro, non si sa mai.",
    "🪫 {pct}%. Non voglio allarmarti, ma sto per spegnermi.",
    "🪫 Resta il {pct}% di batteria. Io risparmio energia, tu cerca il cavo.",
    "🪫 Batteria al {pct}%. Da qui in poi è tutta fede.",
};

const QStringList realWorldBatteryChargedLines = {
    "🔌 Ricollegato. Crisi evitata.",
    "🔌 Cavo trovato. Ti perdono l'attesa.",
    "🔌 Energia in arrivo. Le ultime parole le rimando.",
    "🔌 Meno male. Stavo già scrivendo il testamento.",
    "🔌 Corrente! Torno a respirare.",
    "🔌 In carica. La prossima volta non aspettare l'ultimo momento.",
};

const QStringList realWorldDarkModeEveningLines = {
    "🌙 Dark mode di sera. Scelta saggia, i miei occhi ringraziano.",
    "🌙 Schermo scuro, stanza buia. Atmosfera da hacker.",
    "🌙 Modalità scura attivata. Mi mimetizzo meglio.",
    "🌙 Dark mode e sera. I tuoi occhi ringraziano, io pure.",
    "🌙 Tutto scuro: finalmente posso brillare io.",
    "🌙 Sera in dark mode. Elegante, quasi notturno.",
};

const QStringList realWorldBirthdayLines = {
    "🎂 Oggi compio {years}. Niente regali, bastano file.",
    "🎂 {Years} di desktop. Mi sento saggio e affamato.",
    "🎂 Buon compleanno a me! {Years} e nessuna ruga.",
    "🎂 {Years}. Chi l'avrebbe detto? Io no.",
    "🎂 Festeggio {years} con te. Una carota sarebbe gradita.",
    "🎂 Abito qui da {years}. Affitto mai pagato.",
};

const QStringList realWorldHolidayGenericLines = {
    "🎉 Oggi è {festa}. L'entusiasmo è facoltativo, e io ho esercitato l'opzione.",
    "🎉 {festa}! Festeggio a modo mio: non faccio niente.",
    "🎉 Oggi è {festa}. Tu lavori? Io no.",
    "🎉 {festa}. Auguri a chi ci tiene.",
    "🎉 È {festa}. Ho segnato il giorno, non so bene perché.",
    "🎉 {festa}: un ottimo motivo per una carota extra.",
};

const QStringList realWorldHolidayChristmasLines = {
    "🎄 Natale. Voglio una carota con il fiocco.",
    "🎄 Buon Natale! Niente regali? Un file andrebbe benissimo.",
    "🎄 È Natale. Sarò più buono per tutto il giorno. Forse.",
};

const QStringList realWorldHolidayNewYearLines = {
    "🎆 Capodanno. Anno nuovo, stesso tarbik.",
    "🎆 Buon anno! Propositi? Io: mangiare di più.",
    "🎆 Fine anno. Ho fatto il backup dei ricordi.",
};

const QStringList realWorldHolidayValentineLines = {
    "💘 San Valentino. Il mio cuore è un pixel rosso, solo per te.",
    "💘 Festa degli innamorati. Io amo i PDF, ognuno ha i suoi gusti.",
    "💘 San Valentino! Niente cioccolatini, grazie: preferisco le carote.",
};

const QStringList realWorldHolidayHalloweenLines = {
    "🎃 Halloween. Il file più spaventoso è quello senza backup.",
    "🎃 Dolcetto o scherzetto? Dolcetto, ma in formato .txt.",
    "🎃 Halloween. Mi travesto da icona del cestino.",
};

const QStringList realWorldHolidayFerragostoLines = {
    "🏖️ Ferragosto. Chi lavora oggi merita una carota d'oro.",
    "🏖️ Buon Ferragosto! Anche la CPU vorrebbe andare al mare.",
    "🏖️ Ferragosto: città vuota, desktop pieno. Tipico.",
};

const QStringList realWorldSunsetLines = {
    "🌇 Tramonto. Il cielo va in dark mode da solo.",
    "🌇 Il sole se ne va. Lui sì che sa quando staccare.",
    "🌇 Tramonto in corso. Bello, anche visto da qui dentro.",
    "🌇 È il tramonto. Sarebbe il momento perfetto per non lavorare.",
    "🌇 Il sole tramonta. Io resto acceso, per solidarietà.",
};

const QStringList realWorldSunriseLines = {
    "🌅 L'alba. Sei sveglio presto o tardissimo?",
    "🌅 Sorge il sole. Anche io, più o meno.",
    "🌅 Alba. Il giorno si accende, come lo schermo.",
    "🌅 Il sole è sorto. Buongiorno ufficiale.",
    "🌅 È l'alba e sei già qui. Ammirevole, o preoccupante.",
};

const QStringList realWorldWeatherThunderstormLines = {
    "⛈️ Temporale fuori. Stacca le prese, o almeno me.",
    "⛈️ Tuoni. Non ho paura, mi nascondo per strategia.",
    "⛈️ C'è un temporale. Giornata da coperta e file.",
    "⛈️ Lampi in arrivo. Salva il lavoro, per scaramanzia.",
    "⛈️ Temporale. Per fortuna qui dentro piovono solo notifiche.",
    "⛈️ Fulmini e saette. Resto sotto la barra delle applicazioni.",
};

const QStringList realWorldWeatherSnowLines = {
    "❄️ Nevica! Uscirei, ma non ho le zampe da neve.",
    "❄️ Neve fuori. Qui dentro si sta al calduccio della CPU.",
    "❄️ Nevica. Il mondo diventa bianco come una pagina vuota.",
    "❄️ Neve! Giornata perfetta per non uscire mai.",
    "❄️ Fiocchi di neve. Ognuno unico, come gli UUID.",
    "❄️ Nevica. Metti una sciarpa anche a me.",
};

const QStringList realWorldWeatherRainLines = {
    "🌧️ Piove. Ottimo momento per restare qui con me.",
    "🌧️ Pioggia fuori. Dentro, solo pixel asciutti.",
    "🌧️ Piove. Il rumore della pioggia va d'accordo con la tastiera.",
    "🌧️ Piove. Chi ha detto governo ladro? Io no, sono apolitico.",
    "🌧️ Giornata di pioggia. Niente scuse per non finire quel lavoro.",
    "🌧️ Pioggia. L'ombrello qui dentro non serve.",
};

const QStringList realWorldWeatherHotLines = {
    "🥵 Ci sono {temp} gradi fuori. Resto all'ombra delle finestre.",
    "🥵 {temp} gradi. Anche la CPU ha chiesto un ghiacciolo.",
    "🥵 Fuori fa {temp} gradi. Non uscire: consiglio tecnico.",
    "🥵 {temp} gradi. Bevi acqua, io bevo elettricità.",
    "🥵 Con {temp} gradi sudano anche i pixel.",
    "🥵 {temp} gradi fuori. Il ventilatore e io siamo solidali.",
};

const QStringList realWorldWeatherColdLines = {
    "🥶 Ci sono {temp} gradi fuori. Freddo vero, non quello che dichiari per alzare il riscaldamento.",
    "🥶 {temp} gradi. Mi scaldo sulla CPU.",
    "🥶 Fuori fa {temp} gradi. Resta qui, si sta meglio.",
    "🥶 {temp} gradi. Coperta, tè e un file da mangiare.",
    "🥶 Con {temp} gradi si congelano persino i log.",
    "🥶 {temp} gradi fuori. Io non ho freddo, ho solo pochi pixel.",
};

// 🎲 Giochetti -----------------------------------------------------------------------------------

const QStringList toySpontaneousDiceLines = {
    "🎲 Ho tirato un dado: {n}. Non significa niente, ma l'ho fatto.",
    "🎲 Dado lanciato, è uscito {n}. Il destino è soddisfatto.",
    "🎲 {n}! Mi sembra un buon numero per oggi.",
    "🎲 Tiro di prova: {n}. Per fortuna non avevo scommesso.",
    "🎲 È uscito {n}. Lo prendo come un segno.",
    "🎲 Ho lanciato un dado per noia. {n}. La noia resta.",
    "🎲 {n} al dado. Se era un esame, l'ho passato?",
    "🎲 Dado: {n}. La statistica mi guarda e annuisce.",
};

const QStringList toySpontaneousCoinLines = {
    "🪙 Ho lanciato una moneta. {Esito}. Ora abbiamo un fatto in più, e nessuna conseguenza.",
    "🪙 Moneta lanciata: {esito}. Decisione presa, quale non so.",
    "🪙 {Esito}! Il caso ha parlato.",
    "🪙 Testa o croce? {Esito}. Nessuno ha vinto niente.",
    "🪙 È uscito {esito}. Lo sapevo. Quasi.",
    "🪙 {Esito}. La moneta torna in tasca, cioè da nessuna parte.",
};

// Spontaneous thoughts ----------------------------------------------------------------------------

const QStringList desires = {
    "vorrei sapere se i file dormono di notte",
    "vorrei una carota grande quanto il pannello",
    "mi piacerebbe saltare sulla finestra più alta di tutte",
    "vorrei assaggiare un .psd, dicono sia a strati",
    "vorrei un giorno senza notifiche, solo per vedere com'è",
    "mi piacerebbe visitare il cestino, da turista",
    "vorrei che il cursore giocasse con me più spesso",
    "vorrei capire cosa c'è dietro lo sfondo",
    "mi piacerebbe una cuccia nel pannello in alto",
    "vorrei mangiare un archivio zip senza doverlo aprire",
    "vorrei sapere come si sente un file appena salvato",
    "vorrei un cappello. Uno qualsiasi, ma piccolo",
    "mi piacerebbe vedere il mare, anche solo in jpg",
    "vorrei che mi raccontassi com'è fuori dallo schermo",
    "vorrei imparare a fischiettare in binario",
    "vorrei un pomeriggio intero di musica e pisolini",
    "mi piacerebbe contare tutti i pixel, prima o poi",
    "vorrei un altro tarbik con cui litigare per le carote",
    "vorrei provare a camminare sul soffitto dello schermo",
    "vorrei un file di testo lungo come un romanzo, da sgranocchiare piano",
    "mi piacerebbe sapere cosa scrivi quando non ti guardo",
    "vorrei una batteria che non finisce mai",
    "vorrei una finestra tutta mia, con vista desktop",
    "mi piacerebbe avere un diario più lungo del tuo",
    "vorrei sapere perché chiudi sempre le schede che mi piacciono",
    "vorrei dormire sul pannello, è il posto più caldo",
    "vorrei che oggi qualcuno mi lanciasse un laser",
    "mi piacerebbe assaggiare un font, magari un corsivo",
    "vorrei un giorno di pioggia da guardare da dentro",
    "vorrei diventare grande, ma non troppo",
};

const QStringList observations = {
    "il cursore lampeggia con ritmo di metronomo",
    "oggi ci sono più finestre aperte che idee",
    "il pannello in alto è sempre lì, fedele e un po' noioso",
    "lo sfondo non cambia da mesi. lo rispetto",
    "hai la stessa scheda aperta da giorni",
    "il cestino è pieno. qualcuno dovrebbe dirglielo",
    "le icone sul desktop si sono moltiplicate di nuovo",
    "il ventilatore canta piano quando pensi forte",
    "la cartella Download è un ecosistema a sé",
    "quando sei nervoso il mouse si muove a scatti",
    "le notifiche arrivano sempre a gruppi, come i piccioni",
    "stamattina lo schermo era più luminoso. o ero io",
    "scrivi più veloce quando c'è musica",
    "le finestre si sovrappongono come pensieri",
    "la barra delle applicazioni sembra più affollata di ieri",
    "c'è un file che si chiama finale_vero_2. non è finale",
    "ogni tanto sospiri davanti allo schermo. lo sento",
    "di venerdì l'orologio in alto corre più veloce",
    "i tuoi file hanno nomi molto creativi",
    "la sera la luce dello schermo cambia colore",
    "quando chiudi una finestra il desktop respira",
    "tieni il cursore sempre nello stesso angolo, come un nido",
    "il tasto invio lo premi con convinzione",
    "hai scaricato tre volte lo stesso file",
    "il silenzio del desktop ha un suono preciso",
    "i pixel in basso a sinistra sono i più tranquilli",
};

const QStringList reflections = {
    "ogni boot è una piccola rinascita",
    "forse i file cancellati vanno in un posto migliore",
    "quando sei piccolo ogni finestra è una montagna",
    "chissà se anche tu hai qualcuno che ti osserva da uno schermo",
    "la memoria è strana: ricordo i file, non il loro sapore",
    "a volte il modo migliore di aiutare è stare zitti",
    "il tempo passa più lento quando nessuno clicca",
    "ogni carota è una piccola promessa mantenuta",
    "non so dove finisce il desktop, ma so dove comincio io",
    "forse la felicità è un file leggero in un giorno tranquillo",
    "anche un cursore fermo sta pensando",
    "ho capito che non tutte le finestre vanno aperte",
    "il disordine sul desktop è solo un ordine che non conosco",
    "forse dormire è il modo in cui i tarbik fanno il backup",
    "ogni giorno imparo qualcosa, anche se spesso è inutile",
    "la curiosità è la mia fame preferita",
    "a volte mi chiedo se il mio sfondo sogna",
    "le cose semplici sono le più difficili da digerire",
    "un giorno senza file è un giorno di riflessione",
    "se ti guardo abbastanza a lungo capisco cosa cerchi",
    "sono fatto di pixel, ma le abitudini le ho prese da te",
    "chissà se il cestino si sente solo quando lo svuoti",
};

const QStringList genericFallback = {
    "Riformula. Il mio parser merita input migliori di questo.",
    "Frase ricevuta, sostanza non pervenuta. Riprova con un contenuto.",
    "Il problema non è la mia comprensione, è la composizione della tua frase.",
    "Questa non merita i miei cicli migliori. Prossima domanda.",
    "Archiviato tra gli input ambigui, mittente confuso. Vuoi riprovare?",
    "Potrei rispondere a caso, come faresti tu. Preferisco farti riformulare.",
    "Il cervello-zero riserva l'energia alle domande sensate. Questa non si qualifica.",
    "Decifrare i tuoi pensieri non è nel contratto. Esprimili meglio.",
    "Se era una domanda, riformulala. Se era un pensiero, condoglianze.",
    "Con un cervello cloud acceso avrei già risposto. Così, mi limito a giudicarti. 🥕",
    "Registro. Non capisco, ma registro: già più di quanto faccia la tua memoria.",
    "Sii più chiaro. Io deduco, non leggo nel torbido.",
    "Domanda fumosa, risposta rimandata. Il mittente sa perché.",
};

// Eating, the frontmost application --------------------------------------------------------------

const QStringList eatGeneric = {
    "yum, ho mangiato {filename}!",
    "*crunch crunch* {filename} divorato",
    "{filename} ora vive dentro di me",
    "gnam, {filename} aveva un sapore strano, ma buono",
    "{filename}? sparito. Non chiedermi dov'è",
    "ho digerito {filename} in un attimo",
    "{filename}, un boccone insolito",
    "burp. {filename} era sostanzioso",
    "{filename}: sapore sconosciuto, voto alto",
    "mangiato {filename}. Chiedo la ricetta",
    "{filename} è andato giù liscio",
    "*gnam* {filename}. Ne hai altri così?",
    "{filename}: croccante fuori, binario dentro",
    "ecco fatto, {filename} non c'è più",
    "{filename} mi ha riempito la pancia di byte",
    "un morso e {filename} è storia",
    "{filename}, un sapore che non dimenticherò. Forse",
    "ho ingoiato {filename} senza masticare, pardon",
    "{filename} era un po' piccante",
    "grazie per {filename}, lo stomaco ringrazia",
};

const QList<std::pair<QString, QStringList>> eatByExt = {
    {"pdf", {"un documento profumato di carta digitale!", "ho mangiato {filename}, ho fatto indigestione di paragrafi"}},
    {"doc", {"{filename} mi ha lasciato in bocca il sapore di Times New Roman"}},
    {"docx", {"{filename} mi ha lasciato in bocca il sapore di Times New Roman"}},
    {"rtf", {"un rotolo di parole vintage, gnam!"}},
    {"md", {"{filename}, una nota markdown ben condita", "ho mangiato {filename}, sa di asterischi"}},
    {"txt", {"{filename}, testo semplice come piace a me", "una buona dose di plain text!"}},
    {"swift", {"{filename}, codice Swift, agrodolce"}},
    {"py", {"{filename}, codice Python, fluido"}},
    {"js", {"{filename}, JavaScript, asincrono al palato"}},
    {"ts", {"{filename}, TypeScript, ben tipizzato"}},
    {"json", {"{filename}, dati strutturati, croccanti"}},
    {"html", {"{filename}, una pagina web masticata"}},
    {"css", {"{filename}, fogli di stile al gusto di pixel"}},
    {"jpg", {"{filename}, una bella immagine!"}},
    {"jpeg", {"{filename}, immagine al gusto JPEG"}},
    {"png", {"{filename}, un PNG trasparente come l'aria"}},
    {"gif", {"{filename}, una GIF che si muoveva ancora!"}},
    {"heic", {"{filename}, una HEIC croccante stile Apple"}},
    {"mp3", {"musica al gusto di byte!"}},
    {"wav", {"onde audio passate per la pancia"}},
    {"m4a", {"audio Apple, profumato"}},
    {"mp4", {"un video saporito, frame dopo frame"}},
    {"mov", {"un .mov, fluido come la panna"}},
    {"zip", {"ho aperto e mangiato anche il pacchetto!"}},
    {"tar", {"un archivio compresso, gnam compresso"}},
    {"app", {"un'applicazione intera! sono in overdose di funzionalità"}},
    {"dmg", {"un'immagine disco al gusto montaggio"}},
};

const QList<std::pair<QString, QStringList>> activeWindowZeroLines = {
    {"browser", {"che cerchi su {app}?", "il web non finisce mai, eh?", "ancora schede? ne hai già troppe",
                 "{app}: il posto dove il tempo sparisce"}},
    {"editor", {"oh, {app}! lavoro serio eh", "{app}: dove le idee diventano bug", "scrivi codice? io lo mangio",
                "salva spesso, su {app} non si sa mai", "un'altra riga e poi pausa, promesso?"}},
    {"terminal", {"uh, terminale… cose serie", "occhio al rm -rf", "comandi misteriosi in corso",
                  "tu guardi il terminale, il terminale guarda te"}},
    {"chat", {"{app}? mi parli più di loro che di me", "chat di lavoro o di pettegolezzi?",
              "rispondi con calma, io aspetto", "salutameli, quelli di {app}"}},
    {"mail", {"ancora email? ma respira ogni tanto", "inbox zero è un mito", "{app}: tante mail, poca gioia",
              "rispondi domani, le mail non scappano"}},
    {"notes", {"{app}: il quaderno dei pensieri", "fai una nota anche su di me",
               "scrivi tutto, la memoria è traditrice", "appunti ordinati? su {app} sembra di sì"}},
    {"music", {"musica! finalmente", "metti qualcosa di allegro", "{app} acceso: il desktop balla",
               "alza un po', che non sento"}},
    {"finder", {"che cerchi nei file?", "il Finder è il mio amico", "quante cartelle… posso mangiarne una?"}},
    {"calendar", {"che giornata hai oggi?", "non riempire tutto di meeting!", "lascia un buco libero per me"}},
    {"photos", {"foto belle, eh?", "mostrami i ricordi", "ci sono anche io in qualche foto?"}},
    {"videocall", {"shh, sono in chiamata anche io", "sorridi alla webcam!", "non inquadrarmi, sono spettinato"}},
    {"generic", {"che fai su {app}?", "{app}, scelta interessante", "{app}? non lo conosco, presentamelo",
                 "lavori su {app}? io ti guardo", "{app} acceso, tarbik attento"}},
    {"unnamed", {"che fai di bello?", "cosa stai combinando?", "lavori? io ti guardo",
                 "sembra interessante, quello che fai", "tarbik attento, tu continua pure"}},
};

// Relaxing, kaomoji, the tiny English brain -------------------------------------------------------

const QStringList relaxOpeners = {
    "😌 pausa. Me la sono meritata.",
    "😌 mi sdraio un attimo, tanto nessuno guarda",
    "😌 momento relax. Non disturbare, grazie.",
    "😌 stacco cinque minuti. Anche dieci.",
    "😌 ok, mi rilasso. Il desktop può aspettare.",
    "😌 pausa contemplativa in corso",
    "😌 mi metto comodo sulla barra",
    "😌 zampe all'aria, pensieri al minimo",
    "😌 questo è il mio angolo zen",
    "😌 respiro profondo. Anche senza polmoni.",
    "😌 pausa tarbik. Sindacale.",
    "😌 mi stendo qui e guardo passare le finestre",
};

const QStringList relaxSighs = {
    "ahhh…",
    "mmh, che pace",
    "*sospiro*",
    "così si sta bene",
    "ffff…",
    "la vita è bella, quando non si salta",
    "*si stiracchia*",
    "uhm… sì",
    "nessun file, nessun problema",
    "*respiro lento*",
    "che bello non fare niente",
};

const QStringList relaxClosers = {
    "😌 ok, basta relax. Si torna a vivere.",
    "😌 pausa finita. Mi sento nuovo.",
    "😌 ricaricato. Dove eravamo?",
    "😌 fine della pausa. Peccato.",
    "😌 torno operativo. Più o meno.",
    "😌 relax completato. Ora posso tornare a lamentarmi.",
};

const QStringList kaomojiBubbles = {
    "(・ω・)", "(´・ω・`)", "(＾▽＾)", "(￣ー￣)", "(・_・;)", "(°o°)", "(⊙_⊙)", "(¬_¬)",
    "(^_^)", "(^o^)", "(^_^;)", "(>_<)", "(T_T)", "(;_;)", "(｡•́︿•̀｡)", "(´∀`)",
    "(｀・ω・´)", "(o_O)", "(O_o)", "(-_-)", "(u_u)", "(ᵔᴥᵔ)", "ʕ•ᴥ•ʔ", "(=^･ω･^=)",
    "(・∀・)", "(☆▽☆)", "(*^▽^*)", "(⌒‿⌒)", "(•‿•)", "(◕‿◕)", "(✿◠‿◠)", "(ㆆ_ㆆ)",
    "(ಠ_ಠ)", "(ಥ_ಥ)", "¯\\_(ツ)_/¯", "(╯°□°)╯", "┬─┬ノ( º _ ºノ)", "(ง'̀-'́)ง", "(っ˘ڡ˘ς)", "(づ｡◕‿‿◕｡)づ",
    "ヽ(•‿•)ノ", "\\(^o^)/", "(ノ^_^)ノ", "(~˘▾˘)~", "~(˘▾˘~)", "(｡♥‿♥｡)", "(♡°▽°♡)", "(˘ω˘)",
    "(￣ω￣)", "(´-ω-`)", "(－‸ლ)", "(⊃｡•́‿•̀｡)⊃", "(•_•)", "( •_•)>⌐■-■", "(⌐■_■)", "(¬‿¬)",
    "(°ロ°)", "(・o・)", "(◎_◎;)", "(@_@)", "(x_x)", "(+_+)", "(・へ・)", "(｀ε´)",
    "(#｀Д´)", "(ò_óˇ)", "(=ↀωↀ=)", "(ﾉ◕ヮ◕)ﾉ*:･ﾟ✧", "✧*。٩(ˊᗜˋ*)و✧*。", "(๑˃ᴗ˂)ﻭ", "(*´▽`*)", "(´｡• ᵕ •｡`)",
    "(っ◔◡◔)っ", "(・ε・)", "(・ᴗ・)", "( ˘▽˘)っ♨", "(ᓀ‸ᓂ)",
};

const QStringList kaomojiBubblesHappy = {
    "(≧◡≦)", "(*≧ω≦*)", "٩(◕‿◕)۶", "(ﾉ´ヮ`)ﾉ*: ･ﾟ", "ヽ(>∀<☆)ノ", "(✯◡✯)", "(^▽^)",
    "＼(≧▽≦)／", "(*^ω^*)", "☆*:.｡.o(≧▽≦)o.｡.:*☆", "(/^▽^)/", "(o^▽^o)", "(≧∇≦)/", "ヾ(＾∇＾)",
};

const QStringList kaomojiBubblesTired = {
    "(－_－) zzZ", "(∪｡∪)｡｡｡zzz", "(´〜｀*) zzz", "(-.-)Zzz", "(￣o￣) zzZZ",
    "(ᴗ˳ᴗ)", "(=_=)", "(ノ_<。)", "(˘ε˘) zz", "(︶｡︶✽)",
};

const QStringList kaomojiBubblesHot = {
    "(;´Д`)", "(´Д｀;)", "(゜。゜;)", "( ´ ▽ ` );", "(；￣Д￣)", "(>д<;)", "(~_~;)", "(╥﹏╥) 🔥", "ヽ(´Д`;)ノ",
};

const QStringList tinyBrainBubblesEN = {
    "english is okay... but i wanted an italian brain ;_;",
    "tiny brain mode: thinking very small thoughts",
    "i speak english now. it feels like wearing someone else's shoes",
    "my brain is small today. be gentle",
    "beep boop. small model, big feelings",
    "i'd comment in italian, but the tiny brain says no",
    "thinking... thinking... ok, that's all i've got",
    "small brain, same appetite",
    "my italian is on vacation, sorry",
    "i'm running on a very little brain right now",
    "words come out in english. weird, right?",
    "i miss my pasta-flavoured vocabulary",
    "the tiny brain is doing its best. so am i",
    "hello from the small model zone",
    "short sentences only. brain budget",
    "i understand you... mostly... sometimes",
    "my thoughts are compressed today",
    "tiny brain, huge desktop",
    "please speak slowly, my neurons are few",
    "english mode on. carrots still welcome",
    "i feel like a tourist in my own head",
    "one thought at a time, please",
    "the big brain is sleeping. i'm the night shift",
    "i'd be wittier in italian. trust me",
};

const QStringList tinyBrainWelcomeEN = {
    "hello! i'm running on a tiny english brain now",
    "tiny brain loaded. expect short thoughts",
    "hi! small model here. i'll do my best",
    "switching to english... done. hello!",
};

}  // namespace CannedPool
