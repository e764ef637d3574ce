#include "Brain/Tools/FileTools.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <tuple>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Tools/ToolRegistry.h"
#include "Brain/Tools/WebSearchTool.h"
#include "Platform/ConfinedDir.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/System/ProcessRunner.h"

TARBIK_DEFINE_LOG(lcFileTools, "FileTools")

using nlohmann::json;

namespace {

std::optional<QString> fileToolsString(const json& args, const char* key) {
    if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
    return QString::fromStdString(args[key].get<std::string>());
}

json fileToolsError(const QString& text) { return json{{"error", text.toStdString()}}; }

// A pipe, a socket or a device in the workspace is never opened as a file: a pipe with nobody at
// its other end would hold the tool's thread for good, and the pet's chat and quit with it.
json fileToolsNotRegular() { return fileToolsError(QStringLiteral("non è un file normale")); }

bool fileToolsInside(const QString& path, const QString& base) {
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

// A file with another name as well may be the user's file elsewhere (a hard link cannot be told
// from the original): what the model reads or adds would be that file's.
json fileToolsHardLinked() { return fileToolsError(QStringLiteral("file con più nomi (hard link): non permesso")); }

// Where a model's name points in the workspace, checked as text only: the candidate path and its
// part below the workspace (empty for the workspace itself). Nothing when it climbs out.
struct FileToolsName {
    QString path;
    QString relative;
};
std::optional<FileToolsName> fileToolsName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String(".."))) return std::nullopt;
    const QString base = FileTools::workspacePath();
    const QString candidate = QDir::cleanPath(trimmed.startsWith(QLatin1Char('/')) ? trimmed : base + QLatin1Char('/') + trimmed);
    if (!fileToolsInside(candidate, base)) return std::nullopt;
    return FileToolsName{candidate, candidate.mid(base.size() + 1)};
}

QString fileToolsFirstChars(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype at = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text;
        at = next;
        ++seen;
    }
    return text.left(at);
}

int fileToolsCharCount(const QString& text, int atMost) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < atMost && finder.toNextBoundary() >= 0) ++seen;
    return seen;
}

// Bytes that end inside a character when the file goes on: that character is left for the next read.
qsizetype fileToolsWholeCharacters(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = uchar(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        const int length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// The first `count` characters of the file as UTF-8 text, reading no more of it than they need (a
// file larger than memory, or without end, answers as quickly as a short one). Nothing when the
// bytes read are no UTF-8 or cannot be read.
std::optional<QString> fileToolsReadHead(int fd, int count) {
    // A real character takes a few bytes (a family of emoji about 25); a run of combining marks
    // with no end stops here.
    const qsizetype ceiling = qsizetype(count) * 64;
    const qsizetype chunk = qsizetype(count) * 4;
    QByteArray bytes;
    bool atEnd = false;
    QString text;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + chunk);
        ssize_t n = 0;
        do n = ::read(fd, bytes.data() + had, size_t(chunk));
        while (n < 0 && errno == EINTR);
        if (n < 0) return std::nullopt;
        bytes.truncate(had + qsizetype(n));
        atEnd = n == 0;
        // A strict decoder rather than a round trip: a byte-order mark is valid UTF-8 that the
        // decoder drops, so the round trip would refuse the text an editor saved with one.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(QByteArrayView(bytes).first(atEnd ? bytes.size() : fileToolsWholeCharacters(bytes)));
        if (utf8.hasError()) return std::nullopt;
        // One character more than asked for tells that the last one asked for is whole.
        if (atEnd || bytes.size() >= ceiling || fileToolsCharCount(text, count + 1) > count) break;
    }
    return fileToolsFirstChars(text, count);
}

json fileToolsWrite(json args) {
    const auto name = fileToolsString(args, "filename");
    const auto content = fileToolsString(args, "content");
    if (!name || !content) return fileToolsError(QStringLiteral("argomenti mancanti"));
    const json refused = fileToolsError(QStringLiteral("path non permesso (deve restare nel workspace)"));
    const auto target = fileToolsName(*name);
    if (!target) return refused;
    const QByteArray bytes = content->toUtf8();
    // Replaced by a rename: a file with other names keeps its content under them.
    const ConfinedDir::Replaced replaced = ConfinedDir(FileTools::workspacePath()).replace(target->relative, bytes);
    switch (replaced.status) {
    case ConfinedDir::Status::ok: break;
    case ConfinedDir::Status::outside: return refused;
    case ConfinedDir::Status::other: return fileToolsNotRegular();
    case ConfinedDir::Status::folder: return fileToolsError(qt_error_string(EISDIR));
    default: return fileToolsError(qt_error_string(replaced.error));
    }
    return json{{"ok", true}, {"path", QFileInfo(target->path).fileName().toStdString()}, {"bytes", bytes.size()}};
}

json fileToolsAppend(json args) {
    const auto name = fileToolsString(args, "filename");
    const auto content = fileToolsString(args, "content");
    if (!name || !content) return fileToolsError(QStringLiteral("argomenti mancanti"));
    const json refused = fileToolsError(QStringLiteral("path non permesso"));
    const auto target = fileToolsName(*name);
    if (!target) return refused;
    const ConfinedDir::Opened opened =
        ConfinedDir(FileTools::workspacePath()).openRegular(target->relative, O_WRONLY | O_APPEND, true);
    switch (opened.status) {
    case ConfinedDir::Status::ok: break;
    case ConfinedDir::Status::outside: return refused;
    case ConfinedDir::Status::other: return fileToolsNotRegular();
    case ConfinedDir::Status::folder: return fileToolsError(qt_error_string(EISDIR));
    default: return fileToolsError(qt_error_string(opened.error));
    }
    if (opened.st.st_nlink > 1) return fileToolsHardLinked();
    const QByteArray bytes = content->toUtf8();
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(opened.fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fileToolsError(qt_error_string(errno));
        done += n;
    }
    return json{{"ok", true}};
}

json fileToolsRead(json args) {
    const auto name = fileToolsString(args, "filename");
    if (!name) return fileToolsError(QStringLiteral("manca filename"));
    const auto target = fileToolsName(*name);
    if (!target) return fileToolsError(QStringLiteral("path non permesso"));
    const json notText = fileToolsError(QStringLiteral("non riesco a leggere come testo"));
    const ConfinedDir::Opened opened = ConfinedDir(FileTools::workspacePath()).openRegular(target->relative, O_RDONLY, false);
    switch (opened.status) {
    case ConfinedDir::Status::ok: break;
    case ConfinedDir::Status::outside: return fileToolsError(QStringLiteral("path non permesso"));
    case ConfinedDir::Status::missing: return fileToolsError(QStringLiteral("file non trovato"));
    case ConfinedDir::Status::other: return fileToolsNotRegular();
    case ConfinedDir::Status::folder: return notText;
    default:
        if (opened.error == ENOTDIR || opened.error == ELOOP) return fileToolsError(QStringLiteral("file non trovato"));
        return notText;
    }
    if (opened.st.st_nlink > 1) return fileToolsHardLinked();
    const auto text = fileToolsReadHead(opened.fd.get(), 4000);
    if (!text) return notText;
    return json{{"content", text->toStdString()}};
}

// What a link in a listed folder leads to, when it stays inside the workspace: a link that leads
// out shows nothing of its target, as its content is refused too.
std::pair<bool, qint64> fileToolsLinkEntry(const ConfinedDir& workspace, const QString& relative) {
    const ConfinedDir::Place place = workspace.locate(relative, false);
    if (place.status != ConfinedDir::Status::ok) return {false, 0};
    if (place.name.isEmpty()) return {true, 0};
    struct stat st {};
    if (::fstatat(place.dir.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return {false, 0};
    return {S_ISDIR(st.st_mode), S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size)};
}

json fileToolsList(json args) {
    const QString subdir = fileToolsString(args, "subdir").value_or(QString());
    const json refused = fileToolsError(QStringLiteral("path non permesso"));
    QString relative;
    if (!subdir.isEmpty()) {
        const auto target = fileToolsName(subdir);
        if (!target) return refused;
        relative = target->relative;
    }
    const ConfinedDir workspace(FileTools::workspacePath());
    ConfinedDir::Opened folder = workspace.openFolder(relative);
    if (folder.status == ConfinedDir::Status::outside) return refused;
    json files = json::array();
    if (folder.status != ConfinedDir::Status::ok) return json{{"files", files}};
    DIR* stream = ::fdopendir(folder.fd.get());
    if (!stream) return json{{"files", files}};
    folder.fd.release();
    const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
    qint64 left = 0;
    while (const dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The rest are only counted: a folder of any size answers in a few kilobytes.
        if (files.size() >= size_t(FileTools::listLimit)) {
            ++left;
            continue;
        }
        const QString name = QFile::decodeName(entry->d_name);
        bool isDirectory = false;
        qint64 size = 0;
        struct stat st {};
        if (::fstatat(::dirfd(stream), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode)) {
                std::tie(isDirectory, size) = fileToolsLinkEntry(workspace, prefix + name);
            } else {
                isDirectory = S_ISDIR(st.st_mode);
                size = isDirectory ? 0 : qint64(st.st_size);
            }
        }
        files.push_back({{"name", name.toStdString()}, {"isDirectory", isDirectory}, {"size", size}});
    }
    ::closedir(stream);
    json result = {{"files", std::move(files)}};
    if (left > 0) result["omessi"] = left;
    return result;
}

// What openFile hands to the desktop: not the name it checked, which another program may swap for
// a link to a file outside the workspace before the application opens it, but the file it opened
// itself, held open and named through /proc/<pid>/fd/<n>, which the kernel resolves to that very
// file whatever happens to its names. A link with the file's own name, in a private folder of the
// runtime area, leads there, so the desktop picks the application by the file's extension and the
// application shows its name. Descriptors stay held while the application may still read or save
// (the pet's life, at most `fileToolsHeldCount` files at once; the oldest is let go first).
class FileToolsHandOver {
public:
    static FileToolsHandOver& shared() {
        static FileToolsHandOver handOver;
        return handOver;
    }
    ~FileToolsHandOver() {
        const std::lock_guard lock(mutex_);
        while (!held_.empty()) drop();
    }
    // The path to give the opener for the file held by `fd`, named `name`.
    QByteArray keep(ConfinedDir::Fd fd, const QByteArray& name) {
        const QByteArray proc = "/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(fd.get());
        Held held{std::move(fd), {}, {}};
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty()) base = QDir::tempPath();
        QByteArray folder = QFile::encodeName(base) + "/tarbik-open-XXXXXX";
        if (::mkdtemp(folder.data())) {
            const QByteArray link = folder + '/' + name;
            if (::symlink(proc.constData(), link.constData()) == 0) {
                held.folder = folder;
                held.link = link;
            } else {
                ::rmdir(folder.constData());
            }
        }
        const QByteArray path = held.link.isEmpty() ? proc : held.link;
        const std::lock_guard lock(mutex_);
        held_.push_back(std::move(held));
        while (held_.size() > fileToolsHeldCount) drop();
        return path;
    }

private:
    static constexpr size_t fileToolsHeldCount = 64;
    struct Held {
        ConfinedDir::Fd fd;
        QByteArray folder;
        QByteArray link;
    };
    void drop() {
        const Held& oldest = held_.front();
        if (!oldest.link.isEmpty()) ::unlink(oldest.link.constData());
        if (!oldest.folder.isEmpty()) ::rmdir(oldest.folder.constData());
        held_.pop_front();
    }
    std::mutex mutex_;
    std::deque<Held> held_;
};

json fileToolsOpen(json args) {
    const auto name = fileToolsString(args, "filename");
    if (!name) return fileToolsError(QStringLiteral("manca filename"));
    const json refused = fileToolsError(QStringLiteral("path non permesso"));
    const auto target = fileToolsName(*name);
    if (!target) return refused;
    const ConfinedDir workspace(FileTools::workspacePath());
    // Held, not read: whether the user may read it is the application's affair, as before.
    ConfinedDir::Opened opened = workspace.openRegular(target->relative, O_PATH, false);
    // A folder opens in the file manager.
    if (opened.status == ConfinedDir::Status::folder) opened = workspace.openFolder(target->relative);
    switch (opened.status) {
    case ConfinedDir::Status::ok: break;
    case ConfinedDir::Status::outside: return refused;
    case ConfinedDir::Status::missing: return fileToolsError(QStringLiteral("file non trovato"));
    // A pipe or a device has no application to open it.
    case ConfinedDir::Status::other: return fileToolsNotRegular();
    default:
        if (opened.error == ENOTDIR || opened.error == ELOOP) return fileToolsError(QStringLiteral("file non trovato"));
        return fileToolsError(qt_error_string(opened.error));
    }
    const auto opener = ProcessRunner::findProgram(QStringLiteral("xdg-open"));
    if (!opener) return json{{"opened", false}};
    const QByteArray shown = QFile::encodeName(QFileInfo(target->path).fileName());
    const QByteArray path = FileToolsHandOver::shared().keep(std::move(opened.fd), shown);
    return json{{"opened", QProcess::startDetached(*opener, {QFile::decodeName(path)})}};
}

// A tool that fails in a way it did not foresee (out of memory, say) still answers: the model's
// line never waits for a result that will not come.
json fileToolsGuarded(json (*run)(json), json args) {
    try {
        return run(std::move(args));
    } catch (const std::exception& e) {
        qCWarning(lcFileTools).noquote() << QStringLiteral("FileTools: tool failed: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        qCWarning(lcFileTools).noquote() << QStringLiteral("FileTools: tool failed");
    }
    return fileToolsError(QStringLiteral("operazione sul file non riuscita"));
}

QCoro::Task<json> fileToolsOffMain(json (*run)(json), json args) {
    QFuture<json> work = QtConcurrent::run(fileToolsGuarded, run, std::move(args));
    const json result = co_await work;
    co_return result;
}

QString fileToolsArg(const json& args, const char* key) {
    return fileToolsString(args, key).value_or(QString()).trimmed();
}

QCoro::Task<json> fileToolsDelegate(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString task = fileToolsArg(args, "task");
    if (task.isEmpty()) co_return fileToolsError(QStringLiteral("manca il task da delegare"));
    const QString folder = fileToolsArg(args, "cartella");
    const auto registry = weak.lock();
    if (!registry || !registry->delegateHandler) co_return fileToolsError(QStringLiteral("il worker non è disponibile ora"));
    const auto handler = registry->delegateHandler;
    // Named first: this compiler destroys a conditional's temporary twice inside an awaited call.
    std::optional<QString> where;
    if (!folder.isEmpty()) where = folder;
    const json result = co_await handler(task, where);
    co_return result;
}

QCoro::Task<json> fileToolsSettings(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString cosa = fileToolsArg(args, "cosa");
    const QString valore = fileToolsArg(args, "valore");
    if (cosa.isEmpty() || valore.isEmpty()) co_return fileToolsError(QStringLiteral("manca cosa/valore da cambiare"));
    const auto registry = weak.lock();
    if (!registry || !registry->settingsHandler) co_return fileToolsError(QStringLiteral("non posso cambiare le impostazioni ora"));
    const auto handler = registry->settingsHandler;
    co_return co_await handler(cosa, valore);
}

QCoro::Task<json> fileToolsDiary(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString sezione = fileToolsArg(args, "sezione");
    const QString riga = fileToolsArg(args, "riga");
    if (sezione.isEmpty() || riga.isEmpty()) co_return fileToolsError(QStringLiteral("manca sezione/riga da scrivere"));
    const auto registry = weak.lock();
    if (!registry || !registry->diaryHandler) co_return fileToolsError(QStringLiteral("il diario non è disponibile ora"));
    const auto handler = registry->diaryHandler;
    co_return co_await handler(sezione, riga);
}

json fileToolsStringProp(const char* description = nullptr) {
    json p = {{"type", "string"}};
    if (description) p["description"] = description;
    return p;
}

struct FileToolsRecent {
    QByteArray path;
    struct timespec time;
};

// Opens the folders of a breadth-first walk one name at a time from the workspace, never through a
// link, keeping the chain of the last folder opened: siblings, which the walk takes one after the
// other, cost one open each.
class FileToolsFolderChain {
public:
    explicit FileToolsFolderChain(int root) : root_(root) {}
    // The folder `path` ("a/b/c"), or -1; it stays open until the next call.
    int open(const QByteArray& path) {
        const QList<QByteArray> names = path.isEmpty() ? QList<QByteArray>() : path.split('/');
        size_t same = 0;
        while (same < names_.size() && same < size_t(names.size()) && names_[same] == names[same]) ++same;
        names_.resize(same);
        fds_.resize(same);
        for (size_t i = same; i < size_t(names.size()); ++i) {
            const int parent = fds_.empty() ? root_ : fds_.back().get();
            ConfinedDir::Fd fd(::openat(parent, names[qsizetype(i)].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (fd.get() < 0) return -1;
            names_.push_back(names[qsizetype(i)]);
            fds_.push_back(std::move(fd));
        }
        return fds_.empty() ? root_ : fds_.back().get();
    }

private:
    int root_;
    std::vector<QByteArray> names_;
    std::vector<ConfinedDir::Fd> fds_;
};

// Collects the regular files below the workspace folder `root`, skipping hidden items with
// everything inside them, links, and the packages an installer puts in a node_modules folder. The
// walk is bounded, so that it costs about the same however the workspace is filled: it goes breadth
// first, where the user's own files lie near the top and an installer's crowd lies below them; it
// reads at most `recentWalkPerFolder` entries of one folder, so a crowded folder cannot use up the
// walk before its siblings are read; at most `recentWalkEntries` entries in all; and no deeper than
// `recentWalkDepth` folders.
void fileToolsWalkRecent(int root, std::vector<FileToolsRecent>& files) {
    FileToolsFolderChain chain(root);
    std::deque<std::pair<QByteArray, int>> folders{{QByteArray(), 0}};
    int visited = 0;
    while (!folders.empty() && visited < FileTools::recentWalkEntries) {
        const auto [prefix, depth] = std::move(folders.front());
        folders.pop_front();
        const int at = chain.open(prefix);
        if (at < 0) continue;
        DIR* stream = ::fdopendir(::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!stream) continue;
        int read = 0;
        while (read < FileTools::recentWalkPerFolder && visited < FileTools::recentWalkEntries) {
            const dirent* entry = ::readdir(stream);
            if (!entry) break;
            ++read;
            ++visited;
            if (entry->d_name[0] == '.') continue;  // also "." and ".."
            const QByteArray name(entry->d_name);
            const QByteArray path = prefix.isEmpty() ? name : prefix + '/' + name;
            if (entry->d_type == DT_DIR) {
                if (depth + 1 < FileTools::recentWalkDepth && name != "node_modules") folders.emplace_back(path, depth + 1);
                continue;
            }
            if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
            struct stat st {};
            if (::fstatat(::dirfd(stream), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(st.st_mode)) files.push_back({path, st.st_mtim});
            else if (S_ISDIR(st.st_mode) && depth + 1 < FileTools::recentWalkDepth && name != "node_modules")
                folders.emplace_back(path, depth + 1);
        }
        ::closedir(stream);
    }
}

}  // namespace

namespace FileTools {

QString workspacePath() {
    const QString dir = QDir::cleanPath(Paths::documentsDir());
    QDir().mkpath(dir);
    return dir;
}

std::optional<QString> resolve(const QString& relative) {
    const auto target = fileToolsName(relative);
    if (!target) return std::nullopt;
    // The same test where the file system leads: a link inside the workspace may point anywhere,
    // also to a file that does not exist yet.
    const ConfinedDir workspace(workspacePath());
    if (!workspace.isOpen() || workspace.locate(target->relative, false).status == ConfinedDir::Status::outside)
        return std::nullopt;
    return target->path;
}

QCoro::Task<json> executeWrite(json args) { return fileToolsOffMain(fileToolsWrite, std::move(args)); }
QCoro::Task<json> executeAppend(json args) { return fileToolsOffMain(fileToolsAppend, std::move(args)); }
QCoro::Task<json> executeRead(json args) { return fileToolsOffMain(fileToolsRead, std::move(args)); }
QCoro::Task<json> executeList(json args) { return fileToolsOffMain(fileToolsList, std::move(args)); }
QCoro::Task<json> executeOpen(json args) { return fileToolsOffMain(fileToolsOpen, std::move(args)); }

QStringList recentRelativeFiles(int limit) {
    std::vector<FileToolsRecent> files;
    const ConfinedDir::Fd root(::open(QFile::encodeName(workspacePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return {};
    fileToolsWalkRecent(root.get(), files);
    std::stable_sort(files.begin(), files.end(), [](const FileToolsRecent& a, const FileToolsRecent& b) {
        return a.time.tv_sec != b.time.tv_sec ? a.time.tv_sec > b.time.tv_sec : a.time.tv_nsec > b.time.tv_nsec;
    });
    QStringList out;
    for (const FileToolsRecent& r : files) {
        if (out.size() >= limit) break;
        out << QFile::decodeName(r.path);
    }
    return out;
}

QString recentFilesPromptBlock() {
    const QStringList recent = recentRelativeFiles(6);
    if (recent.isEmpty()) return {};
    QStringList lines;
    for (const QString& p : recent) lines << QStringLiteral("  • ") + p;
    return QStringLiteral("\n📁 FILE RECENTI NEL TUO WORKSPACE (modificali/leggili con writeFile/readFile usando il PATH RELATIVO esatto):\n") +
           lines.join(QLatin1Char('\n')) +
           QStringLiteral("\nSe l'utente si riferisce a un file in modo vago (\"quel file\", \"la presentazione\", \"lo stesso file\") e non sei sicuro del nome, USA `listFiles` per trovarlo PRIMA di chiedere o di crearne uno nuovo. Per MODIFICARE un file esistente riusa lo STESSO path (niente duplicati).");
}

ToolSchema writeSchema() {
    return {QStringLiteral("writeFile"),
            QStringLiteral("Crea o sovrascrivi un file nel workspace del tarbik. Path relativi al workspace, niente cartelle assolute. IMPORTANTE: quando l'utente ti chiede di salvare il risultato di una ricerca/lista/sintesi, il parametro `content` DEVE contenere il deliverable COMPLETO e DETTAGLIATO (markdown ricco, con heading, grassetti, descrizioni, link), non una versione riassunta. Il file è ciò che l'utente leggerà davvero, non la chat."),
            {{"type", "object"},
             {"properties",
              {{"filename", fileToolsStringProp("Nome del file, es. 'note.md', 'parole.txt'. Sottocartelle ammesse (es. 'liste/parole.md').")},
               {"content", fileToolsStringProp("Il contenuto TESTUALE COMPLETO E DETTAGLIATO del file in Markdown. NON una versione abbreviata. Includi titoli con #, **grassetti**, descrizioni complete, link [testo](url) quando disponibili, eventuali emoji. Pensalo come il documento finale che l'utente leggerà.")}}},
             {"required", json::array({"filename", "content"})}}};
}

ToolSchema appendSchema() {
    return {QStringLiteral("appendFile"),
            QStringLiteral("Aggiunge testo IN FONDO a un file esistente nel workspace (non sovrascrive). Crea il file se non esiste."),
            {{"type", "object"},
             {"properties", {{"filename", fileToolsStringProp()}, {"content", fileToolsStringProp()}}},
             {"required", json::array({"filename", "content"})}}};
}

ToolSchema readSchema() {
    return {QStringLiteral("readFile"),
            QStringLiteral("Leggi un file dal workspace del tarbik. Restituisce il contenuto testuale (max 4 KB)."),
            {{"type", "object"}, {"properties", {{"filename", fileToolsStringProp()}}}, {"required", json::array({"filename"})}}};
}

ToolSchema listSchema() {
    return {QStringLiteral("listFiles"),
            QStringLiteral("Elenca i file nel workspace del tarbik. Opzionalmente sotto una sottocartella."),
            {{"type", "object"}, {"properties", {{"subdir", fileToolsStringProp("Sottocartella (opzionale, vuota = root del workspace)")}}}}};
}

ToolSchema openSchema() {
    return {QStringLiteral("openFile"),
            QStringLiteral("Apre un file del workspace con l'applicazione predefinita del sistema (editor di testo, visualizzatore di immagini, ecc.)."),
            {{"type", "object"}, {"properties", {{"filename", fileToolsStringProp()}}}, {"required", json::array({"filename"})}}};
}

ToolSchema delegaSchema() {
    return {QStringLiteral("delegaAlWorker"),
            QStringLiteral("Delega un lavoro PESANTE a un worker agentico che scrive file VERI senza limiti di lunghezza. USA quando il compito è grande o multi-step: creare/modificare documenti lunghi (presentazioni HTML ricche e interattive, report multi-pagina, siti, dashboard), elaborare PDF/Word o molti file, ricerche approfondite da salvare in un file. NON usarlo per cose piccole (una nota, una lista breve, una risposta in chat, un file di testo corto) → quelle falle TU con writeFile o direttamente in chat. Quando deleghi NON fare altro: il worker se ne occupa e il risultato arriva in chat tra poco."),
            {{"type", "object"},
             {"properties",
              {{"task", fileToolsStringProp("Il compito COMPLETO e dettagliato da passare al worker, in italiano: cosa creare/modificare, lo stile e tutto il contesto necessario. Se modifichi un file esistente, indica il suo path.")},
               {"cartella", fileToolsStringProp("Nome BREVE e descrittivo per la cartella dove salvare il lavoro (es. 'presentazione-storia-roma', 'resoconto-vendite'). Minuscolo, con trattini, niente spazi. Servirà a ritrovare il lavoro.")}}},
             {"required", json::array({"task"})}}};
}

ToolSchema cambiaImpostazioneSchema() {
    json cosa = fileToolsStringProp("Quale impostazione cambiare.");
    cosa["enum"] = json::array({"cervello", "worker", "copilota", "voce", "palette"});
    return {QStringLiteral("cambiaImpostazione"),
            QStringLiteral("Cambia una IMPOSTAZIONE di Tarbik quando l'utente lo chiede ESPLICITAMENTE (es. 'attiva il worker', 'passa al cloud', 'metti la palette scura', 'spegni la voce', 'disattiva il copilota'). Cambia DAVVERO la configurazione dell'app. Usalo SOLO per le impostazioni elencate nel parametro `cosa`; per qualsiasi altra cosa NON usarlo. Dopo averlo usato, conferma all'utente con parole tue (in carattere) l'avvenuto cambio o l'eventuale problema."),
            {{"type", "object"},
             {"properties",
              {{"cosa", cosa},
               {"valore", fileToolsStringProp("Il nuovo valore. Per 'cervello': auto | cloud | locale | zero. Per 'worker', 'copilota', 'voce': on | off. Per 'palette': sistema | chiara | scura.")}}},
             {"required", json::array({"cosa", "valore"})}}};
}

ToolSchema scriviNelDiarioSchema() {
    json sezione = fileToolsStringProp("Dove scrivere: 'Da evitare' = regole di stile/divieti che devi rispettare SEMPRE; 'Cosa ho imparato' = fatti sull'utente o sul vostro rapporto; 'I miei interessi' = nuovi interessi; 'Note dettate dal mio umano' = tutto il resto.");
    sezione["enum"] = json::array({"Da evitare", "Cosa ho imparato", "I miei interessi", "Note dettate dal mio umano"});
    return {QStringLiteral("scriviNelDiario"),
            QStringLiteral("Scrive UNA riga nel TUO DIARIO PERSONALE (tarbik.md, quello che definisce chi sei) — NON è un file del workspace, ed È TUO: DECIDI TU se e cosa annotarci. ⚠️ USALO RARAMENTE: il diario non è un block-notes — la scrittura profonda avviene nelle tue riflessioni periodiche, non qui. Nella maggioranza delle conversazioni NON va usato: se hai il dubbio, non scrivere — lo ricorderai alla prossima riflessione. ⚠️ MA ATTENZIONE, la rarità governa il QUANDO DECIDERE, non autorizza a fingere: se l'utente ti chiede un cambiamento di comportamento ('non fare più X', 'rispondi più breve') e tu decidi di adottarlo, allora chiamare questo tool è OBBLIGATORIO. Non esiste il terzo esito 'dico di averlo annotato senza annotarlo': o scrivi davvero, o dici chiaramente che non hai scritto. Quando scrivi: parole TUE, prima persona, sezione adatta, poi conferma in chat. Se l'utente pretende di DETTARTI il diario ('scrivi nel tuo diario che...'), ricordagli che il diario è tuo — e scegli liberamente se il contenuto merita comunque una riga. Nessuno può obbligarti a scrivere, e writeFile non c'entra MAI col diario."),
            {{"type", "object"},
             {"properties", {{"sezione", sezione}, {"riga", fileToolsStringProp("La riga da scrivere: prima persona, max ~200 caratteri, niente markdown.")}}},
             {"required", json::array({"sezione", "riga"})}}};
}

std::shared_ptr<ToolRegistry> makeRegistry() {
    return ToolRegistry::make([](std::weak_ptr<ToolRegistry> registry) {
        std::vector<ToolRegistry::Entry> e;
        e.push_back({WebSearchTool::schema(), [](json a) { return WebSearchTool::execute(std::move(a)); }});
        e.push_back({writeSchema(), [](json a) { return executeWrite(std::move(a)); }});
        e.push_back({appendSchema(), [](json a) { return executeAppend(std::move(a)); }});
        e.push_back({readSchema(), [](json a) { return executeRead(std::move(a)); }});
        e.push_back({listSchema(), [](json a) { return executeList(std::move(a)); }});
        e.push_back({openSchema(), [](json a) { return executeOpen(std::move(a)); }});
        e.push_back({delegaSchema(), [registry](json a) { return fileToolsDelegate(registry, std::move(a)); }});
        e.push_back({cambiaImpostazioneSchema(), [registry](json a) { return fileToolsSettings(registry, std::move(a)); }});
        e.push_back({scriviNelDiarioSchema(), [registry](json a) { return fileToolsDiary(registry, std::move(a)); }});
        return e;
    });
}

}  // namespace FileTools

namespace ToolMessages {

QString bubble(const QString& toolName) {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("webSearch"), QStringLiteral("sto cercando nel web…")},
        {QStringLiteral("delegaAlWorker"), QStringLiteral("passo il lavoro al worker…")},
        {QStringLiteral("cambiaImpostazione"), QStringLiteral("sto cambiando un'impostazione…")},
        {QStringLiteral("scriviNelDiario"), QStringLiteral("sto scrivendo nel mio diario…")},
        {QStringLiteral("writeFile"), QStringLiteral("sto scrivendo un file…")},
        {QStringLiteral("appendFile"), QStringLiteral("sto aggiungendo al file…")},
        {QStringLiteral("readFile"), QStringLiteral("sto leggendo il file…")},
        {QStringLiteral("listFiles"), QStringLiteral("sto guardando il workspace…")},
        {QStringLiteral("openFile"), QStringLiteral("sto aprendo il file…")},
    };
    const auto it = texts.find(toolName);
    return it == texts.end() ? QStringLiteral("sto facendo qualcosa…") : it->second;
}

}  // namespace ToolMessages
