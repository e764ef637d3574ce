#include "Core/Chat/AvoidRuleParser.h"

#include <cstdlib>
#include <cstring>

#include <QRegularExpression>

namespace {

QRegularExpression avoidRe(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

bool avoidMatches(const QString& pattern, const QString& text) {
    const QRegularExpression re = avoidRe(pattern);
    return re.isValid() && re.match(text).hasMatch();
}

QString avoidTrimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t'))) ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t'))) --b;
    return s.mid(a, b - a);
}

QString avoidTrimChars(const QString& s, const QString& chars) {
    qsizetype a = 0, b = s.size();
    while (a < b && chars.contains(s[a])) ++a;
    while (b > a && chars.contains(s[b - 1])) --b;
    return s.mid(a, b - a);
}

std::optional<QString> avoidCapture(const QString& pattern, const QString& text) {
    const QRegularExpression re = avoidRe(pattern);
    if (!re.isValid()) return std::nullopt;
    const auto m = re.match(text);
    if (!m.hasMatch() || m.lastCapturedIndex() < 1) return std::nullopt;
    const QString g = avoidTrimBlanks(m.captured(1));
    if (g.isEmpty()) return std::nullopt;
    return g;
}

QString avoidNormalise(const QString& text) {
    QString s = text.trimmed().toLower();
    s.replace(QChar(0x2019), QLatin1Char('\''));
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

int avoidWordCount(const QString& s) { return int(s.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()); }

const QStringList& avoidVocabulary() {
    static const QStringList v = {
        "risposte", "risposta", "repliche", "messaggi", "lunghe", "lunghi", "prolisse", "prolissi", "chilometriche",
        "infinite", "interminabili", "verbose", "papiri", "pistolotti", "sproloqui", "spiegoni", "poemi", "emoticon",
        "faccine", "elenchi", "elenco", "liste", "puntati", "puntate", "prediche", "paternali", "sermoni", "pipponi",
        "morali", "ripetizioni", "ripeterti", "ripetere", "stesse", "frasi", "parole", "preamboli", "premesse",
        "prologhi", "introduzioni", "metafore", "similitudini", "paragoni", "domande", "finali", "cortesia", "chiudere",
        "inglesismi", "anglicismi", "inglesi", "termini", "tecnicismi", "gergo", "paroloni", "latinismi", "difficili"};
    return v;
}

std::optional<QString> avoidStyleRuleForObject(QString object) {
    const qsizetype cut = object.indexOf(QRegularExpression(QStringLiteral("[,;.!]")));
    if (cut >= 0) object = object.left(cut);
    object = avoidTrimChars(object, QStringLiteral(" \"'«»…"));
    for (const char* courtesy : {" grazie", " per favore", " ti prego", " ok", " mi raccomando"})
        if (object.endsWith(QLatin1String(courtesy))) object.chop(qsizetype(strlen(courtesy)));
    static const QStringList leads = {
        "tutte ", "tutti ", "le tue ", "i tuoi ", "la tua ", "il tuo ", "le ", "la ", "lo ", "gli ", "i ", "il ",
        "l'", "tue ", "tuoi ", "troppe ", "troppi ", "tante ", "tanti ", "queste ", "questi ", "quelle ", "quei ",
        "delle ", "dei ", "degli ", "della ", "del ", "di ", "con ", "sempre ", "un ", "una ", "uno "};
    for (int round = 0; round < 4; ++round) {
        bool dropped = false;
        for (const QString& lead : leads) {
            if (object.startsWith(lead)) {
                object = object.mid(lead.size());
                dropped = true;
                break;
            }
        }
        if (!dropped) break;
    }
    object = avoidTrimBlanks(object);
    if (object.isEmpty() || avoidWordCount(object) > 4) return std::nullopt;
    const QString corrected = AvoidRuleParser::correctingTypos(object);
    static const std::vector<std::pair<const char*, const char*>> concepts = {
        {R"(^(?:risposte?|repliche|messaggi|testi)\s+(?:troppo\s+)?(?:lungh\w+|prolisse?|prolissi|chilometrich\w+|kilometrich\w+|infinit\w+|interminabil\w+|verbos\w+|sterminat\w+)$)", "risposte lunghe"},
        {R"(^(?:papiri|papiro|muri\s+di\s+testo|muro\s+di\s+testo|pistolotti|pistolotto|sproloqui|sproloquio|spiegoni|spiegone|poemi|poema|prolissità|logorrea)$)", "risposte lunghe"},
        {R"(^(?:emoji|emojis|emoticon|faccine|emoticone)$)", "emoji"},
        {R"(^(?:elenchi|elenco|liste|bullet|bullet\s+point|elenchi\s+puntati|liste\s+puntate|puntat\w+)$)", "elenchi puntati"},
        {R"(^(?:prediche|predica|paternali|paternale|sermoni|sermone|pipponi|pippone|morali|moralismi)$)", "prediche"},
        {R"(^(?:ripetizioni|ripeter(?:ti|si|e)(?:\s+sempre)?|(?:sempre\s+)?le\s+stesse\s+(?:frasi|cose|parole))$)", "ripetizioni"},
        {R"(^(?:preamboli|preambolo|premesse|premessa|giri\s+di\s+parole|prologhi|prologo|introduzioni|introduzione)$)", "preamboli"},
        {R"(^(?:metafore|metafora|similitudini|similitudine|paragoni)$)", "metafore"},
        {R"(^(?:domande\s+(?:final\w+|di\s+cortesia)|chiudere\s+con\s+(?:una\s+)?domand\w+|domande\s+in\s+fondo)$)", "domande di cortesia in chiusura"},
        {R"(^(?:inglesismi|anglicismi|(?:parole|termini)\s+ingles\w+)$)", "inglesismi"},
        {R"(^(?:tecnicismi|gergo\s+tecnico|paroloni|latinismi|parole\s+difficili|supercazzole)$)", "paroloni"},
    };
    for (const auto& [pattern, rule] : concepts)
        if (avoidMatches(QString::fromUtf8(pattern), corrected)) return QString::fromUtf8(rule);
    return std::nullopt;
}

std::optional<QString> avoidSubjectBody(QString raw) {
    const qsizetype cut = raw.indexOf(QRegularExpression(QStringLiteral("[,;]")));
    if (cut >= 0) raw = raw.left(cut);
    raw = avoidTrimChars(raw, QStringLiteral(" \"'«».!?…"));
    for (const char* lead : {"la parola ", "le parole ", "la frase ", "quella su ", "quella di "}) {
        if (raw.startsWith(QLatin1String(lead))) {
            raw = raw.mid(qsizetype(strlen(lead)));
            break;
        }
    }
    raw = avoidTrimBlanks(raw);
    if (raw.size() < 3 || raw.size() > 60) return std::nullopt;
    return raw;
}

QString avoidSimplify(const QString& text) {
    QString s = text.toLower();
    for (const char* lead : {"non usare più ", "non usare ", "non dire più ", "non dire ", "non chiamarmi più ",
                             "non chiamarmi ", "evita di dire ", "evita ", "niente più ", "niente "}) {
        const QString l = QString::fromUtf8(lead);
        if (s.startsWith(l)) {
            s = s.mid(l.size());
            break;
        }
    }
    for (QChar& c : s)
        if (!c.isLetterOrNumber()) c = QLatin1Char(' ');
    return s.simplified();
}

}  // namespace

namespace AvoidRuleParser {

bool withinOneEdit(const QString& a, const QString& b) {
    if (a == b) return true;
    if (std::abs(a.size() - b.size()) > 1) return false;
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < shorter && a[i] == b[i]) ++i;
    if (i == shorter) return true;
    qsizetype ia = i, ib = i;
    if (a.size() > b.size()) ia += 1;
    else if (b.size() > a.size()) ib += 1;
    else if (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i]) ia = ib = i + 2;
    else ia = ib = i + 1;
    return a.mid(ia) == b.mid(ib);
}

QString correctingTypos(const QString& text) {
    const QStringList& vocabulary = avoidVocabulary();
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words) {
        if (vocabulary.contains(w) || w.size() < 6) continue;
        for (const QString& v : vocabulary) {
            if (v.size() >= 6 && v[0] == w[0] && std::abs(v.size() - w.size()) <= 1 && withinOneEdit(w, v)) {
                w = v;
                break;
            }
        }
    }
    return words.join(QLatin1Char(' '));
}

std::optional<QString> parseStyleRule(const QString& text) {
    const QString s = avoidNormalise(text);
    if (s.isEmpty() || avoidWordCount(s) > 12) return std::nullopt;
    if (avoidMatches(R"(^(?:e\s+)?(?:perch[éeè]|come\s+mai|quando|chi|cosa|che\s+cosa|quale|quali|quanto|quanta)\b)", s))
        return std::nullopt;
    if (s.contains(QLatin1Char('?')) &&
        !avoidMatches(R"(^(?:puoi|potresti|riesci|ti\s+va|per\s+favore|vorrei|mi\s+fai|me\s+la\s+fai)\b)", s))
        return std::nullopt;
    if (avoidMatches(R"(\b(?:file|riassunt\w+|riassumi|mail|email|poesia|poesie|articolo|documento|presentazione|tabella|codice|traduzione|racconto|storia|lettera|\.md|\.txt|\.html)\b)", s))
        return std::nullopt;
    if (avoidMatches(R"(\bnon\s+(?:evitare|smettere)\b)", s) || avoidMatches(R"(\bnon\s+voglio\s+che\b)", s))
        return std::nullopt;
    for (const char* pattern : {R"(\bevita(?:re|le|li|lo|la)?\s+(?:di\s+\w+re\s+)?(.+)$)",
                                R"(\bbasta\s+(?:con\s+|col\s+|coi\s+|cogli\s+|colle\s+)?(.+)$)",
                                R"(\bniente\s+(?:pi[uù]\s+)?(.+)$)", R"(\bnon\s+voglio\s+(?:pi[uù]\s+)?(.+)$)",
                                R"(\bnon\s+(?:usare|fare|scrivere|mettere|usarmi)\s+(?:pi[uù]\s+)?(.+)$)",
                                R"(\bsmettila\s+(?:con\s+|col\s+|coi\s+|di\s+\w+re\s+)(.+)$)",
                                R"(\bstop\s+(?:a|alle|ai|agli|con)\s+(.+)$)", R"(\bmeno\s+(.+)$)",
                                R"(\bmai\s+pi[uù]\s+(.+)$)"}) {
        if (const auto object = avoidCapture(QString::fromUtf8(pattern), s))
            if (const auto rule = avoidStyleRuleForObject(*object)) return rule;
    }
    if (avoidMatches(R"(\bnon\s+(?:rispond|scriv|parl|essere|sii))", s)) return std::nullopt;
    const QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool brief = s.endsWith(QLatin1String("meno parole")) || s.endsWith(QLatin1String("in due righe"));
    const QRegularExpression briefWord = avoidRe(
        QString::fromUtf8(R"(^(?:brev\w+|concis\w+|sintetic\w+|stringat\w+|asciutt\w+|essenziale|cort[oi])[.!,;:]*$)"));
    for (qsizetype i = std::max<qsizetype>(0, words.size() - 3); i < words.size() && !brief; ++i)
        brief = briefWord.match(words[i]).hasMatch();
    if (!brief) return std::nullopt;
    if (avoidMatches(QString::fromUtf8(
                         R"(^(?:e\s+|ok,?\s+|allora,?\s+|per\s+favore,?\s+|ti\s+prego,?\s+|dai,?\s+|da\s+ora\s+in\s+poi,?\s+|d['’]ora\s+in\s+poi,?\s+)*(?:vorrei\s+che\s+(?:tu\s+)?|voglio\s+che\s+(?:tu\s+)?|devi\s+|puoi\s+|potresti\s+|prova\s+a\s+|cerca\s+di\s+)?(?:rispond\w+|scriv\w+|parl\w+|sii|stai|sta|essere)\b)"),
                     s))
        return QStringLiteral("risposte lunghe");
    return std::nullopt;
}

bool isListRequest(const QString& text) {
    const QString s = avoidNormalise(text);
    if (s.isEmpty() || avoidWordCount(s) > 8) return false;
    if (avoidMatches(R"(\bregole\s+(?:di\s+vita|del\s+gioco|della\s+casa|grammaticali|del\s+calcio|sociali)\b)", s)) return false;
    for (const char* p : {R"(\bch[e']\s*regole\s+(?:hai|ti\s+ho\s+dato|segui|rispetti|devi\s+(?:rispettare|seguire))\b)",
                          R"(\bquali\s+(?:sono\s+)?(?:le\s+)?(?:tue\s+)?regole\b)",
                          R"(\b(?:elenca|elencami|mostrami|mostra|dimmi|ricordami|leggimi|fammi\s+vedere)\s+(?:tutte\s+)?(?:le\s+)?(?:tue\s+)?regole\b)",
                          R"(\bregole\s+che\s+ti\s+ho\s+(?:dato|imposto|insegnato|scritto)\b)",
                          R"(\blista\s+(?:delle\s+)?(?:tue\s+)?regole\b)", R"(\bcosa\s+(?:devi|non\s+devi)\s+evitare\b)",
                          R"(\bche\s+cosa\s+devi\s+evitare\b)", R"(\bcose\s+da\s+evitare\b)",
                          R"(\b(?:sezione\s+)?["«]?da\s+evitare["»]?\s*\??$)", R"(\bcosa\s+non\s+(?:devi|posso\s+farti)\s+dire\b)",
                          R"(\bche\s+divieti\s+hai\b)"})
        if (avoidMatches(QString::fromUtf8(p), s)) return true;
    return false;
}

std::optional<Removal> parseRemoval(const QString& text) {
    const QString s = avoidNormalise(text);
    if (s.isEmpty() || avoidWordCount(s) > 14) return std::nullopt;
    if (avoidMatches(R"(\b(?:tutto|tutta\s+la\s+memoria|tutte\s+le\s+regole|da\s+capo|da\s+zero)\b)", s)) return std::nullopt;
    const QString verb = QStringLiteral("(?:dimentica(?:ti)?|togli|togliti|cancella|rimuovi|elimina|scorda(?:ti)?|leva)");
    if (const auto n = avoidCapture(QStringLiteral(R"(\b)") + verb +
                                        QString::fromUtf8(R"(\s+(?:pure\s+)?(?:la\s+|quella\s+)?regola\s+(?:numero\s+|n[.°]?\s*|#)?(\d{1,2})\b)"),
                                    s)) {
        bool ok = false;
        const int v = n->toInt(&ok);
        if (ok) return Removal::byIndex(v);
    }
    if (const auto n = avoidCapture(QString::fromUtf8(R"(^(?:la\s+)?regola\s+(?:numero\s+|n[.°]?\s*)?(\d{1,2})\s+(?:non\s+vale\s+pi[uù]|puoi\s+dimenticarla|toglila|cancellala|via)\b)"), s)) {
        bool ok = false;
        const int v = n->toInt(&ok);
        if (ok) return Removal::byIndex(v);
    }
    if (const auto raw = avoidCapture(QStringLiteral(R"(\b)") + verb +
                                          QString::fromUtf8(R"(\s+(?:pure\s+)?(?:la\s+|quella\s+)?regola\s+(?:su[llae]*\s+|sui\s+|sugli\s+|del(?:la|le|lo)?\s+|dei\s+|degli\s+|di\s+|che\s+riguarda\s+|riguardo\s+a\s+|riguardante\s+)(.+)$)"),
                                      s))
        if (const auto body = avoidSubjectBody(*raw)) return Removal::bySubject(*body);
    if (const auto raw = avoidCapture(QStringLiteral(R"(\b)") + verb +
                                          QString::fromUtf8(R"(\s+(?:pure\s+)?(?:la\s+|quella\s+)?regola\s+["«'](.+?)["»'])"),
                                      s))
        if (const auto body = avoidSubjectBody(*raw)) return Removal::bySubject(*body);
    for (const char* p : {R"(\b(?:ora|adesso|da\s+adesso|da\s+ora)?\s*puoi\s+(?:di\s+nuovo\s+)?ridire\s+(.+)$)",
                          R"(\b(?:ora|adesso|da\s+adesso|da\s+ora)?\s*puoi\s+(?:tornare\s+a\s+)?(?:dire|usare|chiamarmi)\s+(?:di\s+nuovo\s+)?(.+)$)",
                          R"(\b(?:torna|ritorna)\s+(?:pure\s+)?a\s+(?:dire|usare|chiamarmi)\s+(.+)$)",
                          R"(\b(?:puoi|potresti)\s+ricominciare\s+a\s+(?:dire|usare)\s+(.+)$)"}) {
        if (const auto raw = avoidCapture(QString::fromUtf8(p), s))
            if (const auto body = avoidSubjectBody(*raw)) return Removal::softly(*body);
    }
    return std::nullopt;
}

std::optional<int> resolve(const QString& subject, const QStringList& rules) {
    const QString s = avoidSimplify(subject);
    if (s.isEmpty() || rules.isEmpty()) return std::nullopt;
    QStringList simple;
    for (const QString& r : rules) simple << avoidSimplify(r);
    for (int i = 0; i < simple.size(); ++i)
        if (simple[i] == s) return i;
    for (int i = 0; i < simple.size(); ++i)
        if (!simple[i].isEmpty() && (simple[i].contains(s) || s.contains(simple[i]))) return i;
    QStringList keywords;
    for (const QString& w : s.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (w.size() >= 4) keywords << w;
    if (keywords.isEmpty()) return std::nullopt;
    for (int i = 0; i < simple.size(); ++i) {
        const QStringList words = simple[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool all = true;
        for (const QString& k : keywords) {
            bool found = false;
            for (const QString& w : words)
                if (w == k || withinOneEdit(w, k)) {
                    found = true;
                    break;
                }
            if (!found) {
                all = false;
                break;
            }
        }
        if (all) return i;
    }
    return std::nullopt;
}

}  // namespace AvoidRuleParser
