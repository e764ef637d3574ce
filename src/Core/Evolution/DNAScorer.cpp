#include "Core/Evolution/DNAScorer.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>

#include <QRegularExpression>
#include <QStringList>

#include "Core/Evolution/Realm.h"
#include "Platform/Random.h"

namespace {

enum RealmIndex { bio, cyber, fluid, crystal, voidR, ancient, pop, steam, shadow, academic };

constexpr int kRealms = Realm::count;
constexpr int kSnippetChars = 2048;

bool containsAny(const QString& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.contains(QLatin1String(w))) return true;
    return false;
}

bool isOneOf(const QString& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s == QLatin1String(w)) return true;
    return false;
}

int hitsOf(const QString& s, std::initializer_list<const char*> words) {
    int n = 0;
    for (const char* w : words)
        if (s.contains(QString::fromUtf8(w))) ++n;
    return n;
}

DNAScorer::Weights normalized(DNAScorer::Weights w) {
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    if (sum > 0)
        for (double& x : w) x /= sum;
    return w;
}

double sumOf(const DNAScorer::Weights& w) { return std::accumulate(w.begin(), w.end(), 0.0); }

bool isCasualName(const QString& lower) {
    return containsAny(lower, {"screenshot", "schermat", "meme", "untitled", "senza_nome", "doodle", "sketch",
                               "fanart", "wallpaper", "sticker", "aesthetic", "vibes", "mood", "funny", "lol",
                               " xd", "_xd", "-xd", "pop-art", "popart", "cartoon"}) ||
           lower.startsWith(QLatin1String("img_")) || lower.startsWith(QLatin1String("img-")) ||
           lower.startsWith(QLatin1String("img "));
}

QString pathExtension(const QString& lower) {
    // As a file URL's path extension: the text after the last dot of the last path component,
    // none for a name that is only a leading dot and letters (".ds_store" has extension "ds_store").
    const QString name = lower.section(QLatin1Char('/'), -1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1);
}

}  // namespace

namespace DNAScorer {

QString regnoName(int index) { return Realm::dnaKey(index); }

int dominantIndex(const Weights& w) {
    if (w.size() < 2) return 0;
    return int(std::max_element(w.begin(), w.end()) - w.begin());
}

std::optional<int> indexForRegno(const QString& word) {
    static const std::initializer_list<const char*> table[kRealms] = {
        {"bio", "organico", "organic"},     {"cyber", "tech", "digital"},
        {"fluid", "ethereal", "etereo"},    {"crystal", "data", "dati"},
        {"void", "stellar", "vuoto"},       {"ancient", "antico"},
        {"pop", "meme"},                    {"steam", "vintage", "old"},
        {"shadow", "ombra", "hidden"},      {"academic", "accademico", "scholar"},
        {"fuoco", "fire"},                  {"patchwork", "toppa"},
        {"drago", "dragon"},                {"drago2", "brace", "ember"},
        {"gatto", "cat", "gattino"},        {"astro", "astronauta", "space"},
        {"funghi", "fungo", "mushroom"},
    };
    for (int i = 0; i < kRealms; ++i)
        if (isOneOf(word, table[i])) return i;
    return std::nullopt;
}

std::optional<Weights> scoreByExtensionAndNameSignal(const QString& lower) {
    Weights w(kRealms, 0.0);
    const QString ext = pathExtension(lower);
    const bool casual = isCasualName(lower);

    if (isOneOf(ext, {"swift", "py", "js", "ts", "tsx", "jsx", "go", "rs", "java", "kt", "c", "cpp", "h", "hpp",
                      "rb", "php", "lua", "sh", "bash", "zsh", "yml", "yaml", "toml", "ini", "cfg", "conf", "env",
                      "html", "css", "scss", "vue", "sql", "graphql", "proto"}))
        w[cyber] += 0.7;
    if (isOneOf(ext, {"bib", "tex", "ris", "enw"})) w[academic] += 0.7;
    if (containsAny(lower, {"tesi", "paper", "dottorato", "phd", "articolo", "review", "draft", "preprint"}))
        w[academic] += 0.5;
    if (containsAny(lower, {"poesia", "racconto", "storia", "romanzo", "haiku", "filastrocca"})) w[fluid] += 0.5;
    if (isOneOf(ext, {"csv", "tsv", "xlsx", "xls", "ods", "parquet", "json", "jsonl", "ndjson"})) w[crystal] += 0.6;
    if (containsAny(lower, {"dataset", "dati", "export", "backup"})) w[crystal] += 0.3;
    if (isOneOf(ext, {"jpg", "jpeg", "png", "heic", "heif", "gif", "webp", "tiff", "raw", "cr2", "mp3", "wav", "m4a",
                      "flac", "aac", "mp4", "mov", "avi", "mkv"})) {
        if (isOneOf(ext, {"jpg", "jpeg", "png", "heic", "heif", "gif", "webp", "tiff", "raw", "cr2"})) {
            if (casual) {
                w[bio] += 0.3;
            } else if (ext == QLatin1String("gif") || ext == QLatin1String("webp")) {
                w[bio] += 0.3;
                w[pop] += 0.3;
            } else {
                w[bio] += 0.6;
            }
        } else {
            w[bio] += 0.6;
        }
    }
    if (containsAny(lower, {"ricetta", "giardino", "foto", "vita"})) w[bio] += 0.3;
    if (isOneOf(ext, {"log", "dmp", "crash", "panic"}) || containsAny(lower, {"error", "crash", "trace", "dump"}))
        w[voidR] += 0.7;
    if (casual) w[pop] += 0.5;
    if (isOneOf(ext, {"cbz", "cbr"})) w[pop] += 0.7;
    if (isOneOf(ext, {"man", "info", "ps", "dvi"})) w[steam] += 0.5;
    if (containsAny(lower, {"readme", "changelog", "history", "legacy"})) w[steam] += 0.3;
    if (lower.startsWith(QLatin1Char('.')) || containsAny(lower, {".trash", ".ds_store", "temp", "tmp"}))
        w[shadow] += 0.4;
    if (ext == QLatin1String("pdf")) {
        w[ancient] += 0.3;
        if (w[academic] < 0.1) w[bio] += 0.1;
    }
    if (isOneOf(ext, {"txt", "md", "rtf"})) {
        w[bio] += 0.2;
        w[fluid] += 0.2;
    }
    if (isOneOf(ext, {"docx", "doc"})) {
        w[academic] += 0.2;
        w[bio] += 0.1;
        w[steam] += 0.1;
    }
    if (isOneOf(ext, {"pptx", "ppt", "key"})) {
        w[pop] += 0.3;
        w[academic] += 0.2;
    }
    if (sumOf(w) >= 0.01) return normalized(std::move(w));
    return std::nullopt;
}

std::optional<Weights> scoreByContentSnippet(const QString& snippet) {
    const QString text = snippet.left(kSnippetChars);
    if (text.size() < 20) return std::nullopt;
    const QString lower = text.toLower();
    Weights w(kRealms, 0.0);
    auto band3 = [](int hits) { return hits >= 3 ? 0.7 : hits >= 1 ? 0.3 : 0.0; };

    w[cyber] += band3(hitsOf(lower, {"import ", "from ", "func ", "def ", "class ", "struct ", "const ", "let ",
                                     "var ", "public ", "private ", "static ", "return ", "=>", "->", "{}",
                                     "console.log", "print(", "if __name__", "package ", "#include", "namespace ",
                                     "extern ", "void ", "int ", "bool "}));
    w[academic] += band3(hitsOf(lower, {"\\begin{", "\\cite{", "\\section{", "\\subsection{", "abstract",
                                        "bibliography", "et al.", "et al ", "doi:", "introduction", "methodology",
                                        "conclusion", "references", "figure ", "table ", "p < 0.", "p<0.", "(2024)",
                                        "(2025)", "(2026)", "manuscript", "submitted to"}));
    w[bio] += band3(hitsOf(lower, {"ingredient", "ingredienti", "preheat", "preriscalda", "tablespoon", "cucchiaio",
                                   "teaspoon", "cucchiaino", "serves ", "porzioni", "minute", "minuti", "recipe",
                                   "ricetta", "boil", "bollire", "bake", "infornare", "olio", "burro", "farina",
                                   "zucchero", "sale ", "pepe"}));
    const int story = hitsOf(lower, {"capitolo ", "chapter ", "verso ", "verse ", "c'era una volta",
                                     "once upon a time", "disse: ", "disse il", "disse la", "rispose", "lei pensò",
                                     "lui pensò", "sussurrò"});
    w[fluid] += story >= 2 ? 0.6 : story == 1 ? 0.3 : 0.0;
    w[voidR] += band3(hitsOf(lower, {"error:", "errore:", "exception", "traceback", "stack trace", "stacktrace",
                                     "panic:", "fatal:", "warning:", " warn ", "[err]", "segfault", "nullpointer",
                                     "null pointer", "undefined", "[error]", "failed:", "fallito"}));
    const int slang = hitsOf(lower, {" lol", "lol ", " xd", "xd ", "omg", "wtf", "ahah", "haha", "lmao", "rofl",
                                     "tbh", "imo", " af ", " idk", "btw", "yass", "slay", "vibe"});
    const int manual = hitsOf(lower, {"# changelog", "## v", "## [", "## version", "table of contents", "indice",
                                      "manual ", "manuale", "usage:", "uso:", "installation", "installazione",
                                      "license", "licenza", "copyright", "all rights reserved", "## [unreleased]",
                                      "## release"});
    w[steam] += manual >= 2 ? 0.5 : manual == 1 ? 0.25 : 0.0;
    const int secrets = hitsOf(lower, {"secret", "password", "api_key", "apikey", "private_key", "token=", "auth=",
                                       "credentials", ".env", "do not commit", "[hidden]", "system internal"});
    w[shadow] += secrets >= 2 ? 0.5 : secrets == 1 ? 0.25 : 0.0;
    const int archaic = hitsOf(lower, {"thou ", "thee ", "thy ", "thine ", "doth ", "shalt ", "ye ", "anno domini",
                                       "a.d.", "circa ", "manuscript", "manoscritto", "scroll", "papyrus", "edict",
                                       "decree", "decreto"});
    w[ancient] += archaic >= 2 ? 0.6 : archaic == 1 ? 0.3 : 0.0;

    int emoji = 0;
    for (const char32_t c : text.toUcs4())
        if ((c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF)) ++emoji;
    if (slang > 1 || emoji >= 3) w[pop] += 0.6;
    else if (slang >= 1 || emoji >= 1) w[pop] += 0.3;

    const auto braces = text.count(QLatin1Char('{'));
    const auto colons = text.count(QLatin1Char(':'));
    const auto commas = text.count(QLatin1Char(','));
    qsizetype lines = 0;
    for (const auto& line : text.split(QLatin1Char('\n')))
        if (!line.isEmpty()) ++lines;
    lines = std::max<qsizetype>(lines, 1);
    const auto pieces = text.split(QStringLiteral("\":")).size();
    if (pieces >= 4 || braces >= 5) w[crystal] += 0.6;
    else if (double(braces + colons + commas) / double(text.size() + 1) > 0.08 && commas > 2 * lines)
        w[crystal] += 0.4;

    if (sumOf(w) > 0.05) return normalized(std::move(w));
    return std::nullopt;
}

std::optional<Weights> parseLLMTag(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("\\[(?:DNA|dna)\\s*:\\s*([^\\]]+)\\]"));
    if (!tag.isValid()) return std::nullopt;
    const auto m = tag.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString body = m.captured(1);
    body.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList parts = body.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    Weights w(kRealms, 0.0);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const auto realm = indexForRegno(parts[i].toLower());
        if (!realm) continue;
        bool ok = false;
        const double v = parts[i + 1].toDouble(&ok);
        w[*realm] += ok ? v : 0.0;
    }
    if (sumOf(w) >= 0.01) return normalized(std::move(w));
    return std::nullopt;
}

Weights score(const QString& filename, const std::optional<QString>& contentSnippet,
              const std::optional<QString>& llmTag, double totalGain, Random* random) {
    auto a = scoreByExtensionAndNameSignal(filename.toLower());
    if (!a) {
        // A name that says nothing still feeds one classic realm, picked at random.
        a = Weights(kRealms, 0.0);
        const int r = (random ? *random : Random::system()).intIn(0, 9);
        (*a)[r] = 1.0;
    }
    const auto b = contentSnippet ? scoreByContentSnippet(*contentSnippet) : std::nullopt;
    const auto c = llmTag ? parseLLMTag(*llmTag) : std::nullopt;
    const double denom = 0.2 + (b ? 0.3 : 0.0) + (c ? 0.5 : 0.0);
    Weights out(kRealms, 0.0);
    for (int i = 0; i < kRealms; ++i) {
        double v = 0.2 * (*a)[i];
        if (b) v += 0.3 * (*b)[i];
        if (c) v += 0.5 * (*c)[i];
        out[i] = v / denom * totalGain;
    }
    return out;
}

}  // namespace DNAScorer
