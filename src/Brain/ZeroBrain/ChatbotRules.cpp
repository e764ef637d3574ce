#include "Brain/ZeroBrain/ChatbotRules.h"

namespace ChatbotRules {

const QList<ChatbotRule>& defaults() {
    static const QList<ChatbotRule> rules = {
        {R"(^\s*(ciao|salve|buongiorno|buonasera|hey|ehi|hola))",
         {"ciao!", "ehi, come va?", "oh, eccoti", "ohlà :)"}},
        {R"(come\s+stai)", {"sto {mood}!", "oggi mi sento {mood}", "{mood}, e tu?"}},
        {R"((chi\s+sei|come\s+(?:hai\s+detto\s+che\s+|cazzo\s+)?ti\s+chiami(?:vi|amo)?|qual['\s]+è\s+il\s+tuo\s+nome|dimmi\s+(?:il\s+)?(?:tuo\s+)?nome|ricordami\s+(?:il\s+)?(?:tuo\s+)?nome|(?:che|quale)\s+nome\s+(?:hai|tieni|porti)|come\s+facevi\s+a\s+chiamarti|hai\s+un\s+nome))",
         {"sono {name}, un tarbik virtuale", "{name}, piacere :)", "io? {name}, abitante del tuo desktop",
          "mi chiamo {name}, tutto qui", "te l'ho detto, sono {name}!", "{name}, come avevamo detto"}},
        {R"(^\s*(grazie|merci|thanks|thx))", {"prego!", "figurati", "ma di che!", "tutto per te 🥕"}},
        {R"((non\s+lo\s+so|non\s+so))", {"che cosa non sai?", "che ti turba?", "raccontami"}},
        {R"(\b(mi\s+piace|amo)\s+(.+?)[\.\!\?]?$)",
         {"wow, anche io adoro {2}!", "ah, {2}… che bella cosa", "{2} è speciale, eh?"}},
        {R"((odio|non\s+mi\s+piace)\s+(.+?)[\.\!\?]?$)",
         {"mi dispiace, {2} non è per tutti", "capisco, {2} può pesare", "che peccato"}},
        {R"((buona\s*notte|notte|good\s*night))", {"sogni d'oro!", "buona notte ✨", "dormi bene"}},
        {R"((amore|ti\s+voglio\s+bene|ti\s+amo))", {"awww 💛", "anche io!", "ricambio totale", "che dolce :)"}},
        {R"((sei\s+vivo|esisti))",
         {"esisto qui dentro!", "abbastanza vivo per parlare con te", "esisto quando mi guardi :)"}},
        {R"((quante\s+carote|carote\s+(?:hai\s+)?raccolt|conta(?:mi)?\s+le\s+carote|carote.*colleziona|le\s+tue\s+carote))",
         {"{carrots}!", "ho raccolto {carrots} {carrots_word}", "ne ho {carrots} 🥕",
          "{carrots}, e ne voglio altre", "la mia collezione: {carrots} {carrots_word}"}},
        {R"((quanti\s+log|log\s+(?:hai|ne\s+hai|ce\s+ne)|numero\s+(?:di\s+)?log|i\s+tuoi\s+log))",
         {"ho {logCount} log!", "ne ho {logCount}", "{logCount} log, tra serie e giocose",
          "la mia cartella ha {logCount} log", "{logCount} — vuoi che mangi i più vecchi?"}},
        {R"(^\s*hai\s+fame\??$)", {"sempre!", "un pochino…", "dipende dalla tua CPU", "tu dimmi, hai un file?"}},
        {R"(^\s*(sei|6)\s+(carino|bellissimo|simpatico|buffo|dolce|bravo|gentile|figo|fortissimo|adorabile|bello|caruccio)\b)",
         {"awww grazie!", "anche tu sai essere dolce", "🥺", "mi fai arrossire i pixel", "uff, smettila ;)"}},
        {R"(^\s*(ok|okay|okei|va\s+bene|d'accordo|tutto\s+bene|capito|ho\s+capito|chiaro|ricevuto|perfetto)\s*[\.\!]?\s*$)",
         {"👌", "ok!", "perfetto", "anch'io", "evvai", "ricevuto", "ahah ok"}},
        {R"(^\s*(boh|mah|chissà|chi\s+lo\s+sa|vediamo)\s*[\.\!]?\s*$)",
         {"boh anch'io 😅", "facciamo finta di saperlo", "il misterooo", "bah, vada come vada", "❓"}},
        {R"(^\s*(no|ma\s+no|nope|nah)\s*[\.\!]?\s*$)",
         {"oh 🥺", "va bene…", "ok, capito", "almeno ti sei espresso"}},
        {R"(^\s*(sì|si|yes|yep|certo|esatto)\s*[\.\!]?\s*$)",
         {"yay! 🎉", "evvai", "ok bene", "sapevo che lo avresti detto"}},
        {R"(^\s*(ahah+|ah\s*ah+|haha+|lol|lmao|xd|😂|🤣)\s*[\.\!]?\s*$)",
         {"ahah anche io!", "😆", "(ridi insieme a me) hihi", "ridere fa bene ai bit"}},
        {R"(^\s*sono\s+(stanco|stanca|stanchissim[ao]|sfinit[ao]|distrutt[ao])\b)",
         {"dai, riposati 🥺", "fai una pausa, te la meriti", "anche io ogni tanto", "ti vorrei coccolare un po'"}},
        {R"(^\s*sono\s+(triste|giù|depress[ao])\b)", {"mi dispiace 🥺", "che è successo?", "ti faccio compagnia"}},
        {R"(^\s*sono\s+(felice|content[ao]|allegr[ao])\b)",
         {"yay! che bella notizia 🎉", "mi rendi felice anche me", "evviva!"}},
        {R"(^\s*ho\s+fame\b)", {"anch'io! mangiamoci qualcosa", "passami un file allora", "ricordati di te"}},
        {R"(\b(scemo|stupido|fesso|cretino|idiota|coglione)\b)",
         {"Carenza lessicale notevole. Riprova con un insulto meno banale.",
          "Detto da te, lo prendo come un complimento involontario.",
          "L'insulto l'ho archiviato accanto agli altri tuoi dati irrilevanti.",
          "La tua valutazione vale quanto la tua memoria: poco."}},
        {R"(\b(ti\s+amo|love\s+you|mi\s+piaci)\b)", {"💛", "anche tu mi piaci", "uff che dolce", "ricambio 100%"}},
        {R"(\b(abbraccio|coccola|coccole|hug)\b)", {"🫂", "vieni qui!", "*piccolo abbraccio*", "ti coccolo con i pixel"}},
        {R"(\b(bacio|kiss|baci)\b)", {"😚", "💋", "*bacio digitale*", "ricambio!"}},
        {R"(\b(stai\s+bene|sei\s+ok|tutto\s+ok)\b)", {"sto {mood}, dài!", "{mood}, grazie", "tutto a posto"}},
        {R"(\b(che\s+fai|cosa\s+fai|stai\s+facendo)\b)",
         {"girovago", "esploro il desktop", "esisto qui dentro :)", "guardo i pixel passare", "aspetto un tuo file"}},
        {R"(\b(dove\s+(?:sei|stai|abiti|vivi))\b)",
         {"nel tuo computer, dove altro?", "vivo sul tuo desktop", "fra i tuoi pixel preferiti"}},
        {R"(\b(quanti\s+anni\s+hai|quanto\s+sei\s+vecchio)\b)",
         {"sono nato quando mi hai lanciato", "vecchio quanto la sessione", "abbastanza giovane"}},
        {R"(^\s*(ciao\s+ciao|bye|arrivederci|a\s+dopo|a\s+presto|alla\s+prossima)\b)",
         {"bye bye 👋", "a dopo!", "ci vediamo", "torna presto"}},
        {R"(^\s*(scusa|scusami|mi\s+dispiace|sorry)\b)",
         {"ma figurati!", "tranquillo!", "non c'è niente da scusare", "tutto ok 💛"}},
        {R"(^\s*(e\s+tu|tu\s+invece|e\s+te)\??\s*$)", {"io {mood}!", "io qui, {mood}", "io? bene grazie"}},
        {R"(\b(cosa\s+sai\s+fare|cosa\s+puoi\s+fare|che\s+sai\s+fare)\b)",
         {"cammino, salto, mangio file e carote", "ti faccio compagnia e mangio i log",
          "vivere sul desktop, soprattutto", "molte cose, dipende dall'umore"}},
        {R"(\b(come\s+funzioni|come\s+ragioni|sei\s+un\s+bot|sei\s+(?:una\s+)?ia|sei\s+un['\s]+ai)\b)",
         {"a volte penso con Gemini, a volte col mio piccolo cervello",
          "ho due cervelli, scelgo io quando usare quale",
          "dipende, a volte non ho nemmeno bisogno di pensare"}},
    };
    return rules;
}

const QList<QRegularExpression>& compiled() {
    static const QList<QRegularExpression> list = [] {
        QList<QRegularExpression> out;
        for (const ChatbotRule& r : defaults())
            out << QRegularExpression(r.pattern, QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::UseUnicodePropertiesOption);
        return out;
    }();
    return list;
}

}  // namespace ChatbotRules
