// Canned remarks on what the pet notices: an eaten file, the frontmost application, copied text.
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <nlohmann/json.hpp>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Platform/Random.h"

namespace CannedPool {
namespace {

QString pickFrom(const QStringList& lines) {
    return lines.isEmpty() ? QString() : Random::system().pick(lines);
}

// Characters as the user sees them.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0) ++n;
    return n;
}

QString graphemePrefix(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

bool found(const QString& pattern, const QString& text) {
    const QRegularExpression rx(pattern, QRegularExpression::UseUnicodePropertiesOption);
    return rx.isValid() && rx.match(text).hasMatch();
}

int numberCount(const QString& text) {
    int n = 0;
    for (const char32_t cp : text.toUcs4()) n += QChar::isNumber(cp) ? 1 : 0;
    return n;
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (text.startsWith(QLatin1String(p))) return true;
    return false;
}

}  // namespace

QString eatPhrase(const QString& filename) {
    const qsizetype dot = filename.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : filename.mid(dot + 1).toLower();
    QStringList lines = eatGeneric;
    for (const auto& [key, value] : eatByExt) {
        if (key == ext) {
            lines = value;
            break;
        }
    }
    return pickFrom(lines).replace(QStringLiteral("{filename}"), filename);
}

QString activeWindowBucket(const QString& appName, const std::optional<QString>& bundleID) {
    const QString name = appName.toLower();
    const QString bundle = bundleID.value_or(QString()).toLower();
    const std::vector<std::pair<const char*, std::vector<const char*>>> buckets = {
        {"browser", {"safari", "chrome", "firefox", "arc", "edge", "brave", "opera", "duckduckgo"}},
        {"editor", {"xcode", "vscode", "code", "cursor", "sublime", "intellij", "pycharm", "android studio", "rider",
                    "webstorm", "neovim", "emacs", "zed", "nova", "fleet"}},
        {"terminal", {"terminal", "iterm", "ghostty", "alacritty", "warp", "kitty", "wezterm"}},
        {"chat", {"slack", "discord", "teams", "telegram", "whatsapp", "messages", "signal"}},
        {"videocall", {"zoom", "google meet", "webex", "facetime", "skype"}},
        {"mail", {"mail", "outlook", "spark", "airmail", "hey", "newton"}},
        {"notes", {"notes", "obsidian", "bear", "notion", "logseq", "craft", "ulysses", "iawriter", "drafts"}},
        {"music", {"spotify", "music", "applemusic", "soundcloud", "tidal", "youtube music", "deezer"}},
    };
    for (const auto& [bucket, keywords] : buckets) {
        for (const char* k : keywords) {
            const QLatin1String key(k);
            if (bundle.contains(key) || name.contains(key)) return QLatin1String(bucket);
        }
    }
    if (bundle == u"com.apple.finder" || name == u"finder") return QStringLiteral("finder");
    if (bundle.contains(u"calendar") || name.contains(u"calendar") || bundle.contains(u"fantastical") ||
        name.contains(u"fantastical"))
        return QStringLiteral("calendar");
    if (bundle.contains(u"photos") || name == u"photos" || name == u"foto") return QStringLiteral("photos");
    return QStringLiteral("generic");
}

QString activeWindowPhrase(const QString& appName, const std::optional<QString>& bundleID) {
    // A program whose name could not be read is not called "qualcosa" to the user's face.
    const bool named = !appName.trimmed().isEmpty() && appName != u"qualcosa";
    const QString bucket = named ? activeWindowBucket(appName, bundleID) : QStringLiteral("unnamed");
    QStringList lines;
    for (const auto& [key, value] : activeWindowZeroLines) {
        if (key == bucket) lines = value;
    }
    if (lines.isEmpty()) {
        for (const auto& [key, value] : activeWindowZeroLines)
            if (key == u"generic") lines = value;
    }
    return pickFrom(lines).replace(QStringLiteral("{app}"), appName);
}

int countMarkers(const QStringList& markers, const QString& text) {
    int n = 0;
    for (const QString& m : markers) n += text.contains(m) ? 1 : 0;
    return n;
}

std::optional<CodeLanguage> detectCodeLanguage(const QString& text, const QString& lower) {
    if (countMarkers({"import swift", "import foundation", "import appkit", "import swiftui", "@objc", "@objcmembers",
                      "@iboutlet", "swiftui.", "guard let", "if let ", "func ", " var ", " let ", "struct ",
                      "class ", "extension "},
                     lower) >= 2)
        return CodeLanguage::swift;
    if (countMarkers({"def ", "import ", "print(", "if __name__", "self.", "elif ", "lambda ", "from "}, lower) >= 2 &&
        !lower.contains(u"function "))
        return CodeLanguage::python;
    if (countMarkers({"interface ", ": string", ": number", ": boolean", "type ", " as const", "<T>", "Promise<"},
                     text) >= 2)
        return CodeLanguage::typescript;
    if (countMarkers({"const ", "let ", "=> ", "console.log", "function ", "require(", "module.exports",
                      "async function"},
                     lower) >= 2)
        return CodeLanguage::javascript;
    if (countMarkers({"package main", "package ", "func main(", "func ", "import \"", "fmt.Println", ":=",
                      "go func("},
                     text) >= 2)
        return CodeLanguage::go;
    if (countMarkers({"fn ", "let mut ", "impl ", "trait ", "match ", "Result<", "Option<", "println!", "use std::"},
                     text) >= 2)
        return CodeLanguage::rust;
    return std::nullopt;
}

const QStringList& clipboardPool(const QString& text) {
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    const bool oneLine = !trimmed.contains(u'\n');
    const int length = graphemeCount(trimmed);

    if (startsWithAny(lower, {"http://", "https://", "www."})) return clipboardURLLines;
    if (found(R"(\b[\w.+-]+@[\w-]+\.[a-z]{2,}\b)", lower)) return clipboardEmailLines;
    if (found(R"(^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$)", trimmed)) return clipboardIPLines;
    if (found(R"(^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)", lower)) return clipboardUUIDLines;
    if (found(R"(^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$)", lower)) return clipboardHexColorLines;
    if (found(R"(^\d{4}-\d{2}-\d{2}$)", trimmed) || found(R"(^\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4}$)", trimmed))
        return clipboardDateLines;
    if (found(R"(^\+?[\d\s\-().]{8,20}$)", trimmed) && numberCount(trimmed) >= 7) return clipboardPhoneLines;
    if (startsWithAny(trimmed, {"/", "~/", "./"}) && oneLine && trimmed.contains(u'/') && length <= 299)
        return clipboardPathLines;
    if (oneLine && length < 250 &&
        startsWithAny(lower, {"git ", "npm ", "yarn ", "pnpm ", "cd ", "ls ", "mkdir ", "rm ", "cp ", "mv ", "cat ",
                              "echo ", "curl ", "wget ", "brew ", "pip ", "python ", "node ", "swift ", "cargo ",
                              "docker ", "kubectl ", "ssh ", "scp ", "tar ", "grep ", "find ", "chmod ", "chown ",
                              "sudo ", "ps ", "kill ", "open ", "defaults "}))
        return clipboardShellLines;
    if (((trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) || (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))) &&
        nlohmann::json::accept(trimmed.toStdString()))
        return clipboardJSONLines;
    if (lower.contains(u"<html") || lower.contains(u"<!doctype") ||
        (found(R"(<\w+[\s>])", lower) && lower.contains(u"</")))
        return clipboardHTMLLines;
    if (found(R"([.#]?[a-z][a-z0-9\-]*\s*\{[^}]*:[^}]+\})", lower)) return clipboardCSSLines;
    if (found(R"(\b(select|insert|update|delete|create\s+table|alter\s+table)\b)", lower) &&
        found(R"(\b(from|into|set|table|where)\b)", lower))
        return clipboardSQLLines;
    if (const auto language = detectCodeLanguage(trimmed, lower)) {
        switch (*language) {
        case CodeLanguage::swift: return clipboardSwiftLines;
        case CodeLanguage::python: return clipboardPythonLines;
        case CodeLanguage::javascript: return clipboardJSLines;
        case CodeLanguage::typescript: return clipboardTSLines;
        case CodeLanguage::go: return clipboardGoLines;
        case CodeLanguage::rust: return clipboardRustLines;
        }
    }
    bool indented = false;
    for (const QString& line : trimmed.split(u'\n'))
        indented = indented || line.startsWith(QLatin1String("    ")) || line.startsWith(u'\t');
    if (indented || countMarkers({"()", "{}", "<>", "=>", "->", "::"}, trimmed) > 0) return clipboardCodeLines;
    if (found(R"(^#{1,6}\s)", trimmed) || trimmed.contains(QLatin1String("**")) || found(R"(^\s*[-*]\s)", trimmed))
        return clipboardMarkdownLines;
    if (length >= 33 && found(R"(^[A-Za-z0-9+/]+=*$)", trimmed)) return clipboardBase64Lines;
    if (found(R"(^[\d\s+\-*/.,()=^%×÷]+$)", trimmed) && numberCount(trimmed) >= 1) return clipboardNumberLines;
    if (length < 121) return clipboardPeekLines;
    return clipboardLongLines;
}

QString clipboardPhrase(const QString& text) {
    const QStringList& pool = clipboardPool(text);
    QString line = pickFrom(pool);
    if (&pool == &clipboardPeekLines) {
        const QString trimmed = text.trimmed();
        const QString preview = graphemeCount(trimmed) < 29 ? trimmed : graphemePrefix(trimmed, 25) + u'…';
        line.replace(QStringLiteral("{preview}"), preview);
    }
    return line;
}

}  // namespace CannedPool
