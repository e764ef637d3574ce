/*
 * Installs, lists and removes user skin packages, which arrive as a zip archive or as a folder. An
 * import runs one way: the source is inspected, an archive is unpacked into a temporary folder,
 * the whole tree is surveyed for links, special files and size, the frames are test-decoded, and
 * what passes is copied to a staging folder that is then renamed into the skins folder. The checks
 * share a per-thread table of frame verdicts and the copy draws on one byte budget, so their order
 * matters: the survey has to come before any file of the tree is read. Refusals travel back as an
 * ImportError value with Italian text for the user, success as an ImportReport. Listing and
 * removal work straight from the folders on disk and keep no index.
 */
#include "UI/Skins/UserSkins.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include "Core/Pursuit/SwordfishAsset.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/SafeArchive.h"
#include "UI/Skins/SpriteSkin.h"

TARBIK_DEFINE_LOG(lcUserSkins, "UserSkins")

namespace UserSkins {
namespace {

// Makes the names of temporary, staging and set-aside entries unique, so that two imports running
// at once do not meet on the same path.
QString freshUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

bool isPng(const QFileInfo& f) { return f.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0; }

// A picture whose name starts with an underscore is no frame: it is neither counted nor
// test-decoded, yet copyTree still copies it with the rest of its folder.
bool isFrameFile(const QFileInfo& f) { return f.isFile() && isPng(f) && !f.fileName().startsWith(QLatin1Char('_')); }

// A file of a package, opened for reading only when it is a plain file: O_NONBLOCK so that a pipe
// that took a file's place cannot hold the import, O_NOFOLLOW so that no link leads elsewhere.
// -1 when it is anything else or cannot be opened.
int openPlainFile(const QString& path, struct stat* st) {
    const int fd = FileUtil::openRegular(path, O_RDONLY | O_NOFOLLOW).fd;
    if (fd < 0) return -1;
    // The size is asked of the open descriptor, not of the path, so it belongs to the very file
    // that will be read even if the path is replaced in between.
    if (::fstat(fd, st) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A manifest is a few kilobytes of settings.
constexpr quint64 kManifestCapBytes = 1024 * 1024;

// What the check makes of a frame file. A frame whose header alone passes what a whole skin may hold
// is not decoded: it is a frame, and the skin is too large to wear (said once the pictures are
// counted), not a skin that lacks it.
enum class FrameVerdict { readable, unreadable, tooLarge };

// Each frame is looked at once per import, whichever step asks first; one table per thread, so
// imports on different threads never share it.
QHash<QString, FrameVerdict>& frameVerdicts() {
    thread_local QHash<QString, FrameVerdict> verdicts;
    return verdicts;
}

// Looks the path up in the table first and decodes only on a miss. The verdict starts as
// unreadable, so a file that cannot be opened, is not a plain file or fails to decode keeps that
// value without a branch of its own.
FrameVerdict frameVerdict(const QString& path) {
    auto& verdicts = frameVerdicts();
    if (const auto it = verdicts.constFind(path); it != verdicts.constEnd()) return *it;
    FrameVerdict verdict = FrameVerdict::unreadable;
    struct stat st {};
    // The header is weighed before any decoding, so a picture that claims more pixels than a whole
    // skin may have never gets its memory allocated.
    if (SpriteSkin::headerPixels(path) > SpriteSkin::pixelBudget) {
        verdict = FrameVerdict::tooLarge;
    } else if (const int fd = openPlainFile(path, &st); fd >= 0) {
        QFile file;
        // Once open succeeds the QFile owns the descriptor and closes it. When it fails the
        // descriptor is still ours, which is why the else branch closes it by hand.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // The loader's own limit: a frame the check accepts is one the pet can decode.
            QImageReader reader(&file);
            // The bytes decide the format, so the .png suffix that let the file in as a frame
            // proves nothing about its content.
            reader.setDecideFormatFromContent(true);
            reader.setAllocationLimit(SpriteSkin::decodeLimitMB);
            if (!reader.read().isNull()) verdict = FrameVerdict::readable;
        } else {
            ::close(fd);
        }
    }
    verdicts.insert(path, verdict);
    return verdict;
}

bool isUnreadableFrame(const QString& path) { return frameVerdict(path) == FrameVerdict::unreadable; }

// Empties this thread's table at both ends of an import. Verdicts are keyed by path alone, so one
// kept from an earlier import would be wrong for a file that has changed since under the same
// path.
struct FrameVerdictsScope {
    FrameVerdictsScope() { frameVerdicts().clear(); }
    ~FrameVerdictsScope() { frameVerdicts().clear(); }
};

// Hidden entries included, no "." and "..": the entries as the folder holds them.
QFileInfoList listing(const QString& folder, QDir::Filters filters = QDir::AllEntries) {
    // A missing folder gives an empty list, so callers can ask about an action folder without
    // first testing that it exists. The entries come in no particular order.
    QDir dir(folder);
    if (!dir.exists()) return {};
    return dir.entryInfoList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Counts the frames that are not unreadable, which includes the too large ones. An action whose
// only frame is oversized therefore gives 1 and is not reported missing; the pixel budget refuses
// the skin later. A folder that does not exist gives 0.
int readableFrameCount(const QString& actionsDir, const QString& folder) {
    int n = 0;
    for (const QFileInfo& f : listing(actionsDir + QLatin1Char('/') + folder, QDir::Files))
        if (isFrameFile(f) && !isUnreadableFrame(f.absoluteFilePath())) ++n;
    return n;
}

bool hasSkinOrCameoLayout(const QString& root) {
    return QFileInfo(root + QStringLiteral("/actions")).isDir() || QFileInfo(root + QStringLiteral("/cameo")).isDir();
}

QString errnoText(int code) { return QString::fromLocal8Bit(::strerror(code)); }

// What the copy may still write: the package was measured before, but a file may grow meanwhile.
struct CopyBudget {
    // Shared by all the files of one import and lowered as bytes are read, while perFile is
    // compared with each file's own count.
    quint64 left;
    quint64 perFile;
    const std::atomic<bool>* cancel;
    // Relaxed order is enough because the flag carries no other data with it. A null pointer means
    // the import cannot be cancelled.
    bool stopped() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Copies one plain file into a new file of the user's alone (0600), within the budget.
bool copyPlainFile(const QString& from, const QString& to, CopyBudget& budget, QString* error) {
    // On failure a partly written target may stay behind; the callers delete it, either as a
    // single staged file or with the whole staging folder. The result of the copy is ok only if
    // reading, writing and closing all succeeded.
    struct stat st {};
    const int in = openPlainFile(from, &st);
    if (in < 0) {
        *error = QFileInfo(from).fileName() + QStringLiteral(": non è un file leggibile");
        return false;
    }
    // O_EXCL makes the open fail if anything already has that name, a link included, so the copy
    // never writes into an existing file.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = errnoText(errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    quint64 copied = 0;
    char buffer[64 * 1024];
    for (;;) {
        // Asked before each block of at most 64 KiB, so a cancel takes effect in the middle of a
        // large file too.
        if (budget.stopped()) {
            *error = QStringLiteral("import interrotto");
            ok = false;
            break;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errnoText(errno);
            ok = false;
            break;
        }
        copied += quint64(n);
        // Both limits are tested before the block is written. With 100 KiB left and a file of 150
        // KiB, a first full block of 64 KiB passes and leaves 36; the next one exceeds that and
        // ends the copy with 64 KiB on disk.
        if (copied > budget.perFile || quint64(n) > budget.left) {
            *error = QFileInfo(from).fileName() + QStringLiteral(": è cresciuto oltre il limite durante la copia");
            ok = false;
            break;
        }
        budget.left -= quint64(n);
        // A write may take fewer bytes than it was given, so the loop goes on from where the last
        // one stopped. An interrupted write is simply tried again.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                *error = errnoText(errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // The close comes first in the condition so that it runs on every path. A file system may
    // report a failed write only here, so its result counts, but it must not replace the message
    // of an earlier error.
    if (::close(out) != 0 && ok) {
        *error = errnoText(errno);
        ok = false;
    }
    return ok;
}

// Copies a folder tree of plain files and folders (links and special files were refused before),
// leaving out the files in `discard`.
bool copyTree(const QString& from, const QString& to, CopyBudget& budget, const QSet<QString>& discard, QString* error) {
    // Creates the target folder, then goes down depth first and stops at the first failure,
    // leaving what was copied so far for the caller to remove. The recursion is bounded because
    // the survey has already refused trees deeper than depthCap.
    if (!Paths::ensureDir(to)) {
        *error = QStringLiteral("impossibile creare ") + to;
        return false;
    }
    for (const QFileInfo& e : listing(from)) {
        if (budget.stopped()) {
            *error = QStringLiteral("import interrotto");
            return false;
        }
        const QString target = to + QLatin1Char('/') + e.fileName();
        // This test has to precede isDir and isFile, which look through a link to its target. A
        // link that appeared after the survey is left out rather than followed.
        if (e.isSymLink()) continue;
        if (e.isDir()) {
            if (!copyTree(e.absoluteFilePath(), target, budget, discard, error)) return false;
        } else if (e.isFile() && !discard.contains(e.absoluteFilePath())) {
            if (!copyPlainFile(e.absoluteFilePath(), target, budget, error)) return false;
        }
    }
    return true;
}

// Used both for unpacking an archive and for surveying a folder, so the two kinds of source meet
// the same caps. The byte limits come from the caller; the entry and depth limits are fixed.
SafeArchive::Limits packageLimits(const ImportOptions& o) {
    SafeArchive::Limits limits;
    limits.maxTotalBytes = o.cap;
    limits.maxFileBytes = o.fileCap;
    limits.maxEntries = entryCap;
    limits.maxDepth = depthCap;
    limits.cancel = o.cancel;
    return limits;
}

// The refusals the caps of a package share, archive or folder.
std::optional<ImportError> capRefusal(const SafeArchive::Outcome& outcome) {
    using R = SafeArchive::Refusal;
    // Nothing is returned both for success and for refusals whose wording depends on the source,
    // such as tooLarge. Callers therefore ask here first and then handle the remaining cases in
    // their own switch.
    switch (outcome.refusal) {
    case R::fileTooLarge: return ImportError::fileTooLarge(outcome.detail, outcome.bytes);
    case R::tooManyEntries: return ImportError::tooManyEntries(entryCap);
    case R::tooDeep: return ImportError::tooDeep(outcome.detail);
    case R::cancelled: return ImportError::cancelled();
    default: return std::nullopt;
    }
}

// The extraction folder of an archive, removed when the import returns.
struct ExtractionFolder {
    // Stays empty when the source is itself a folder, and then the destructor deletes nothing: the
    // user's own folder must not be touched.
    QString path;
    ~ExtractionFolder() {
        if (!path.isEmpty()) QDir(path).removeRecursively();
    }
};

std::variant<QString, ImportError> unzip(const QString& archivePath, ExtractionFolder& folder, const ImportOptions& o) {
    const QString dir = QDir::tempPath() + QStringLiteral("/tarbik-skin-import-") + freshUuid();
    if (!Paths::ensureDir(dir)) return ImportError::other(QStringLiteral("impossibile creare la cartella temporanea di import."));
    // Recorded before extraction starts, so that a refused or half-finished extraction is cleaned
    // up as well.
    folder.path = dir;
    const auto outcome = SafeArchive::extract(archivePath, dir, SafeArchive::Format::zip, packageLimits(o));
    if (auto refusal = capRefusal(outcome)) return *refusal;
    using R = SafeArchive::Refusal;
    switch (outcome.refusal) {
    case R::none: return dir;
    case R::link: return ImportError::containsSymlink();
    case R::tooLarge: return ImportError::packageTooLarge(outcome.bytes);
    case R::unsafePath:
        return ImportError::unzipFailed(QStringLiteral("voce con un percorso non sicuro: ") + outcome.detail);
    case R::writeFailed:
        return ImportError::unzipFailed(QStringLiteral("scrittura non riuscita: ") + outcome.detail);
    case R::libraryMissing:
        return ImportError::other(QStringLiteral("non posso aprire i pacchetti zip: su questo computer manca la libreria "
                                                 "libarchive (") + outcome.detail +
                                  QStringLiteral("). Le skin già installate restano; una cartella si importa lo stesso."));
    default:
        break;
    }
    // Refusals without a case of their own end here, with a stand-by text when the extractor gave
    // no detail.
    return ImportError::unzipFailed(outcome.detail.isEmpty() ? QStringLiteral("exit 1") : outcome.detail);
}

// Adds the pictures to the cameo folder common to all skins instead of installing a skin, so
// installedSkinName stays empty. Each file stands alone: one that cannot be copied is skipped, and
// cameoInstalled turns true as soon as one is in place. Bytes spent on a failed file are not given
// back to the budget.
ImportResult installCameoOnly(const QString& root, const ImportOptions& o) {
    ensureCameoRootExists();
    ImportReport report;
    CopyBudget budget{o.cap, o.fileCap, o.cancel};
    if (budget.stopped()) return ImportError::cancelled();
    for (const QFileInfo& e : listing(root + QStringLiteral("/cameo"), QDir::Files)) {
        if (!isPng(e) || !e.isFile()) continue;
        const QString target = cameoRoot() + QLatin1Char('/') + e.fileName();
        // Staged in the same folder as its target, so that the final step is a rename and not a
        // second copy.
        const QString staged = target + QStringLiteral(".import-") + freshUuid();
        QString ignored;
        if (!copyPlainFile(e.absoluteFilePath(), staged, budget, &ignored)) {
            QFile::remove(staged);
            continue;
        }
        // The earlier picture goes only once the new one is complete beside it.
        QFile::remove(target);
        // QFile::rename does not replace an existing file, which is why the earlier picture had to
        // be removed first.
        if (QFile::rename(staged, target)) report.cameoInstalled = true;
        else QFile::remove(staged);
    }
    return report;
}

// An empty list gives [] and two names give ["a", "b"]. Quotes inside a name are not escaped, so
// the result is for reading, not for parsing.
QString quoted(const QStringList& list) {
    QStringList parts;
    for (const QString& s : list) parts << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// The meaning of bytes_ depends on the case: a number of entries for tooManyEntries, of pixels for
// skinTooLarge, and of bytes in the size refusals. Likewise text_ holds an action name, a path or
// a whole message.
QString ImportError::description() const {
    switch (case_) {
    case Case::unzipFailed: return QStringLiteral("il pacchetto è corrotto o non è uno zip valido (") + text_ + QStringLiteral(").");
    case Case::missingAction:
        return QStringLiteral("manca actions/") + text_ + QStringLiteral(": il tarbik non può ") +
               (text_ == QLatin1String("walk") ? QStringLiteral("camminare") : QStringLiteral("stare fermo/a")) +
               QStringLiteral(" senza — import annullato.");
    case Case::packageTooLarge:
        return QString::asprintf("il pacchetto dichiara %.0f MB da decomprimere (oltre il limite di %.0f MB) — import "
                                 "annullato per sicurezza (possibile zip-bomb).",
                                 double(bytes_) / 1048576.0, 500.0);
    case Case::other: return text_;
    case Case::sourceNotFound: return QStringLiteral("il file o la cartella scelti non esistono più.");
    case Case::notASkinOrCameoPackage:
        return QStringLiteral("non sembra una skin: manca 'actions/' (e non è nemmeno un pacchetto cameo con 'cameo/') — "
                              "import annullato.");
    case Case::manifestUnreadable: return QStringLiteral("manifest.json non è leggibile (JSON non valido) — import annullato.");
    case Case::containsSymlink:
        return QStringLiteral("il pacchetto contiene un collegamento simbolico (symlink) — potrebbe puntare fuori dalla "
                              "cartella della skin: import annullato per sicurezza.");
    case Case::notAFileOrFolder:
        return QStringLiteral("quello che hai scelto non è né un file né una cartella (è una pipe, un socket o un "
                              "dispositivo): non lo apro — import annullato.");
    case Case::linkLeadsNowhere:
        return QStringLiteral("il collegamento che hai scelto non porta a nessun file né cartella (gira in tondo o "
                              "punta a qualcosa che non c'è) — import annullato.");
    case Case::specialFile:
        return QStringLiteral("il pacchetto contiene un file speciale (") + text_ +
               QStringLiteral(": una pipe, un socket o un dispositivo): non lo leggo — import annullato per sicurezza.");
    case Case::folderTooLarge:
        return QString::asprintf("la cartella contiene %.0f MB (oltre il limite di %.0f MB) — import annullato per "
                                 "sicurezza.",
                                 double(bytes_) / 1048576.0, double(sizeCap) / 1048576.0);
    case Case::fileTooLarge:
        return QStringLiteral("il file ") + text_ +
               QString::asprintf(" pesa %.0f MB (oltre il limite di %.0f MB per file) — import annullato per sicurezza.",
                                 double(bytes_) / 1048576.0, double(fileSizeCap) / 1048576.0);
    case Case::tooManyEntries:
        return QStringLiteral("il pacchetto contiene più di %1 file e cartelle: troppi per una skin — import annullato "
                              "per sicurezza.")
            .arg(bytes_);
    case Case::tooDeep:
        return QStringLiteral("il pacchetto ha cartelle annidate più di %1 livelli (").arg(depthCap) + text_ +
               QStringLiteral("): troppe per una skin — import annullato per sicurezza.");
    case Case::cancelled: return QStringLiteral("import interrotto: mi sto chiudendo, non ho installato niente.");
    case Case::skinTooLarge:
        // Rounded up so that a skin barely over the limit does not print the limit itself: 200.1
        // million pixels are shown as 201.
        return QString::asprintf("questa skin è troppo grande per me: i suoi frame fanno %.0f milioni di pixel, oltre "
                                 "il limite di %.0f milioni — import annullato. Provala con meno frame o più piccoli.",
                                 std::ceil(double(bytes_) / 1e6), double(SpriteSkin::pixelBudget) / 1e6);
    }
    return text_;
}

// Without a usable frame for each of these the import is refused. The order decides which one is
// named when both are missing: walk.
const QStringList& requiredActions() {
    static const QStringList list{QStringLiteral("walk"), QStringLiteral("idle")};
    return list;
}

// A gap in this list only produces a warning. It includes the required actions, which the warning
// loop skips because they have been checked by then.
const QStringList& standardActions() {
    static const QStringList list = {
        "walk",   "idle",     "sleep",   "climb_up", "climb_down", "eat",       "alert",      "carried",
        "fall",   "jump",     "hiding",  "exercise", "running",    "yoga",      "collapsed",  "drinking",
        "swinging", "thinking", "askingFeed", "askingSelfSnack", "relaxing", "phoenixAscension", "sageAscension"};
    return list;
}

ImportResult importPackage(const QString& path) { return importPackage(path, ImportOptions{}); }

// Replaces only the total cap; the limit per file and the other options keep their defaults.
ImportResult importPackage(const QString& path, quint64 cap) {
    ImportOptions o;
    o.cap = cap;
    return importPackage(path, o);
}

// Runs the numbered steps in order and returns at the first refusal. For a skin, nothing in the
// skins folder changes before step 12; a package with only a cameo folder leaves at step 6 through
// installCameoOnly. The local scope objects clear the verdicts and delete the extraction folder on
// every return.
ImportResult importPackage(const QString& path, const ImportOptions& options) {
    const FrameVerdictsScope frameVerdictsScope;
    const auto stopped = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    // 1. Source: looked at, never opened. A pipe or a device would hold whoever opens it.
    QString chosen = QDir::current().absoluteFilePath(path);
    // "link/" would have the system follow the link before it is looked at.
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
    // From here on absolute may become the target of a link, while chosen keeps the path as the
    // user picked it, which step 11 needs for the name.
    QString absolute = chosen;
    struct stat st {};
    // lstat describes the link itself where stat would describe its target, and the next test
    // depends on seeing the link.
    if (::lstat(QFile::encodeName(absolute).constData(), &st) != 0) return ImportError::sourceNotFound();
    if (S_ISLNK(st.st_mode)) {
        // An archive may be reached through a link: only what it holds is unpacked, and the checks
        // run on that. A folder reached through a link would be read in place, wherever the link
        // leads: it is refused like any link in a package. A link that resolves to nothing (a loop,
        // a ring of links, a target that is not there) is no package and no link inside one.
        char* resolved = ::realpath(QFile::encodeName(absolute).constData(), nullptr);
        if (!resolved) return ImportError::linkLeadsNowhere();
        absolute = QFile::decodeName(resolved);
        std::free(resolved);
        if (::lstat(QFile::encodeName(absolute).constData(), &st) != 0) return ImportError::sourceNotFound();
        // A resolved path has no links left, so finding one here means that the path changed in
        // the meantime.
        if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)) return ImportError::containsSymlink();
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return ImportError::notAFileOrFolder();
    const QFileInfo source(absolute);
    const bool isFolder = S_ISDIR(st.st_mode);
    // Declared at this level because root points into this folder until the copy in step 12 is
    // done; in a narrower scope it would be deleted too early.
    ExtractionFolder extraction;
    QString root = source.absoluteFilePath();
    // An archive whose declared total cannot be read is not refused at this point: the extraction
    // gets the same cap through packageLimits. One that declares 600 MB against a cap of 500 MB
    // stops before any temporary folder is made.
    if (!isFolder) {
        // 2. Size guard, from the table of contents alone.
        if (const auto total = totalUncompressedSize(root); total && *total > options.cap)
            return ImportError::packageTooLarge(*total);
        if (stopped()) return ImportError::cancelled();
        // 3. Extraction, held to the caps of a package.
        auto unpacked = unzip(root, extraction, options);
        if (auto* e = std::get_if<ImportError>(&unpacked)) return *e;
        root = std::get<QString>(unpacked);
    }
    // 4. The whole tree, before a single file of it is read: no links, no special files, and the
    // same caps as an archive (a sparse file counts at its apparent size).
    const auto survey = SafeArchive::checkFolder(root, packageLimits(options));
    if (auto refusal = capRefusal(survey)) return *refusal;
    switch (survey.refusal) {
    case SafeArchive::Refusal::none: break;
    case SafeArchive::Refusal::link: return ImportError::containsSymlink();
    case SafeArchive::Refusal::specialFile: return ImportError::specialFile(survey.detail);
    case SafeArchive::Refusal::tooLarge:
        return isFolder ? ImportError::folderTooLarge(survey.bytes) : ImportError::packageTooLarge(survey.bytes);
    default: return ImportError::sourceNotFound();  // gone meanwhile
    }
    // 5. One wrapper folder around the package.
    std::optional<QString> wrapper;
    // Many archives hold a single folder with the skin inside. With Micio/actions/walk, root moves
    // down to Micio and the skin takes that name. Hidden folders are not counted; with two visible
    // ones root stays where it is and step 6 decides. Only one level is unwrapped.
    if (!hasSkinOrCameoLayout(root)) {
        QFileInfoList folders;
        for (const QFileInfo& e : listing(root, QDir::Dirs))
            if (!e.fileName().startsWith(QLatin1Char('.'))) folders << e;
        if (folders.size() == 1 && hasSkinOrCameoLayout(folders.first().absoluteFilePath())) {
            wrapper = folders.first().fileName();
            root = folders.first().absoluteFilePath();
        }
    }
    // 6. Layout.
    const QString actionsDir = root + QStringLiteral("/actions");
    const bool hasActions = QFileInfo(actionsDir).isDir();
    const bool hasCameo = QFileInfo(root + QStringLiteral("/cameo")).isDir();
    if (!hasActions) {
        // Reached only without an actions folder. A package with both folders is a skin, and its
        // cameo pictures are installed inside it.
        if (hasCameo) return installCameoOnly(root, options);
        return ImportError::notASkinOrCameoPackage();
    }
    // 7. Manifest: a plain file of sensible size, read whole.
    const QString manifestPath = root + QStringLiteral("/manifest.json");
    const bool hasManifest = QFileInfo::exists(manifestPath);
    if (hasManifest) {
        struct stat ms {};
        const int fd = openPlainFile(manifestPath, &ms);
        if (fd < 0) return ImportError::manifestUnreadable();
        QFile f;
        // The size is tested first, so an oversized manifest is never opened through QFile. In
        // both failures the descriptor still has to be closed here.
        if (quint64(ms.st_size) > kManifestCapBytes || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return ImportError::manifestUnreadable();
        }
        QJsonParseError err;
        const auto doc = QJsonDocument::fromJson(f.read(qint64(kManifestCapBytes)), &err);
        // Only the form is checked: valid JSON whose top level is an array is refused too. The
        // values are not interpreted, and the file is copied as it stands in step 12.
        if (err.error != QJsonParseError::NoError || !doc.isObject()) return ImportError::manifestUnreadable();
    }
    // 8. Required actions.
    for (const QString& name : requiredActions()) {
        if (stopped()) return ImportError::cancelled();
        if (readableFrameCount(actionsDir, name) == 0) return ImportError::missingAction(name);
    }
    ImportReport report;
    // 9. Fallback warnings.
    for (const QString& name : standardActions()) {
        if (requiredActions().contains(name)) continue;
        if (stopped()) return ImportError::cancelled();
        // The verdicts are remembered, so the pass over all frames in step 10 does not decode
        // these again.
        if (readableFrameCount(actionsDir, name) == 0)
            report.fallbackWarnings << QStringLiteral("manca actions/") + name +
                                           QStringLiteral(": userà la posa 'idle' finché non gliela dai.");
    }
    // 10. Frame warnings: a frame that cannot be read or decoded is left out of the copy.
    QSet<QString> discarded;
    // Covers every folder under actions, also those that are not standard actions. Oversized
    // frames are not discarded here, so they reach the pixel count below and have the skin refused
    // as too large.
    for (const QFileInfo& folder : listing(actionsDir, QDir::Dirs)) {
        for (const QFileInfo& f : listing(folder.absoluteFilePath(), QDir::Files)) {
            if (stopped()) return ImportError::cancelled();
            if (isFrameFile(f) && isUnreadableFrame(f.absoluteFilePath())) {
                report.frameWarnings << folder.fileName() + QLatin1Char('/') + f.fileName() +
                                            QStringLiteral(": PNG illeggibile, scartato.");
                // copyTree looks files up by the same absoluteFilePath spelling, starting from the
                // same actionsDir. A key in any other form would not match, and the bad frame
                // would be copied.
                discarded.insert(f.absoluteFilePath());
            }
        }
    }
    // Every picture the pet would keep decoded, within the budget of one skin.
    if (const quint64 pixels = SpriteSkin::packagePixels(root, [&](const QString& path) { return discarded.contains(path); });
        pixels > SpriteSkin::pixelBudget)
        return ImportError::skinTooLarge(pixels);
    // 11. Name: one folder name, never a way out of the skins folder.
    QString name;
    // The wrapper wins because it is the name inside the package. An archive without one loses
    // only its last suffix: gatto.v2.zip becomes gatto.v2.
    if (wrapper) name = *wrapper;
    else if (isFolder) name = QDir(source.absoluteFilePath()).dirName();
    else name = QFileInfo(chosen).completeBaseName();  // the name the user sees, a link's too
    // An archive called just .zip has an empty base name and is refused here, since dest would
    // otherwise be the skins folder itself.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return ImportError::other(QStringLiteral("nome skin non determinabile."));
    // 12. Install: the new copy is made complete beside the skins folder, then takes the name.
    ensureRootExists();
    const QString dest = skinsRoot() + QLatin1Char('/') + name;
    // Kept out of the skins folder because listNames includes hidden entries: a half-made copy in
    // there would show up as a skin once it had an actions folder.
    const QString staging = Paths::tarbikSupportDir() + QStringLiteral("/.skin-import-") + freshUuid();
    CopyBudget budget{options.cap, options.fileCap, options.cancel};
    QString error;
    bool ok = Paths::ensureDir(staging);
    if (!ok) error = QStringLiteral("impossibile creare ") + staging;
    // Only actions, manifest.json and cameo are taken over; anything else in the package is left
    // behind. The three copies share one budget.
    if (ok) ok = copyTree(actionsDir, staging + QStringLiteral("/actions"), budget, discarded, &error);
    if (ok && hasManifest) ok = copyPlainFile(manifestPath, staging + QStringLiteral("/manifest.json"), budget, &error);
    if (ok && hasCameo) {
        QString cameoError;
        // The cameo part is optional, so its failure does not undo the import: the message is
        // dropped and the report says false.
        report.cameoInstalled = copyTree(root + QStringLiteral("/cameo"), staging + QStringLiteral("/cameo"), budget, {}, &cameoError);
    }
    // The last point where a cancel counts, even after a complete copy. From here the swap runs to
    // its end, so the skins folder is not left between two versions by a cancel.
    if (!ok || stopped()) {
        QDir(staging).removeRecursively();
        if (stopped()) return ImportError::cancelled();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: ") + error);
    }
    const QString old = Paths::tarbikSupportDir() + QStringLiteral("/.skin-old-") + freshUuid();
    // exists looks through a link and says no when its target is gone, so the second test is
    // needed to notice a dangling link that occupies the name.
    const bool hadOld = QFileInfo::exists(dest) || QFileInfo(dest).isSymLink();
    // The earlier skin is set aside, not deleted, so that it can be put back if the new one cannot
    // take its place.
    if (hadOld && !QDir().rename(dest, old)) {
        QDir(staging).removeRecursively();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: impossibile sostituire ") + dest);
    }
    if (!QDir().rename(staging, dest)) {
        if (hadOld) QDir().rename(old, dest);
        QDir(staging).removeRecursively();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: impossibile scrivere ") + dest);
    }
    if (hadOld) {
        // For a link only the link goes. Removing recursively through it would delete the files of
        // the folder it points to.
        if (QFileInfo(old).isSymLink()) QFile::remove(old);
        else QDir(old).removeRecursively();
    }
    // 13. Caches.
    if (options.dropCaches) SkinPackage::invalidateCache(name);
    report.installedSkinName = name;
    qCInfo(lcUserSkins).noquote() << "UserSkins: importata la skin" << name;
    return report;
}

std::optional<quint64> totalUncompressedSize(const QString& archivePath) {
    return SafeArchive::declaredTotal(archivePath, SafeArchive::Format::zip);
}

// Adds up the sizes in a textual archive listing. An entry line starts with the size, followed by
// a date, a time and a name; headings, rules and the closing total lack the date and time, so they
// do not match and the total is not counted twice.
std::optional<quint64> parseUnzipListTotal(const QString& listing) {
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\s+\\d{2}-\\d{2}-\\d{4}\\s+\\d{1,2}:\\d{2}\\s+.+$"));
    quint64 sum = 0;
    int counted = 0;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = entry.match(line);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const quint64 n = m.captured(1).toULongLong(&ok);
        if (!ok) continue;
        // Holds at the largest 64-bit value instead of wrapping round to a small sum. With the sum
        // 5 below the maximum and n = 10, the sum is greater than maximum minus 10, so the result
        // is the maximum.
        sum = (sum > ~quint64(0) - n) ? ~quint64(0) : sum + n;
        ++counted;
    }
    // No entry at all is a different answer from a total of 0, which a listing of empty files
    // gives.
    if (counted == 0) return std::nullopt;
    return sum;
}

// The folder itself is tested first because the iterator yields only what is inside it. Without
// the FollowSymlinks flag the iterator reports a linked folder as an entry and does not enter it,
// so a ring of links cannot keep it going.
bool containsSymlink(const QString& folder) {
    if (QFileInfo(folder).isSymLink()) return true;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink()) return true;
    }
    return false;
}

// One line for the console, for example ImportReport(installedSkinName: Optional("Micio"),
// cameoInstalled: false, fallbackWarnings: [], frameWarnings: []).
QString describe(const ImportReport& r) {
    return QStringLiteral("ImportReport(installedSkinName: ") +
           (r.installedSkinName ? QStringLiteral("Optional(\"") + *r.installedSkinName + QStringLiteral("\")")
                                : QStringLiteral("nil")) +
           QStringLiteral(", cameoInstalled: ") + (r.cameoInstalled ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", fallbackWarnings: ") + quoted(r.fallbackWarnings) + QStringLiteral(", frameWarnings: ") +
           quoted(r.frameWarnings) + QLatin1Char(')');
}

QString skinsRoot() { return Paths::appSupport() + QStringLiteral("/Tarbik/skins"); }
QString cameoRoot() { return Paths::appSupport() + QStringLiteral("/Tarbik/cameo"); }
// Private from creation: the folders and any missing parent are made 0700, never opened up first.
bool ensureRootExists() { return Paths::ensureDir(skinsRoot()); }
bool ensureCameoRootExists() { return Paths::ensureDir(cameoRoot()); }

// An entry counts as a skin only if it has an actions folder, so stray files and other folders are
// passed over.
QStringList listNames() {
    QStringList names;
    for (const QFileInfo& e : listing(skinsRoot()))
        if (QFileInfo(e.absoluteFilePath() + QStringLiteral("/actions")).isDir()) names << e.fileName();
    // Compared in composed form, so that an accented letter sorts alike whether the disk stores it
    // as one character or as letter plus accent. The names are returned as the disk spells them,
    // ready for building paths.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C) < b.normalized(QString::NormalizationForm_C);
    });
    return names;
}

// Names from availableSkins keep their order and come first; an imported one is appended only if
// its exact spelling is not there yet.
QStringList choosableSkins(const QStringList& imported) {
    QStringList skins = SkinPackage::availableSkins();
    for (const QString& id : imported)
        if (!skins.contains(id)) skins << id;
    return skins;
}

// The name is matched against listNames in composed form, and the spelling found on disk is then
// used for the path and the cache. Since only listed entries can match, a name with a path in it
// finds nothing and gives false.
bool remove(const QString& name) {
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    const QStringList names = listNames();
    const auto it = std::find_if(names.begin(), names.end(), [&](const QString& n) {
        return n.normalized(QString::NormalizationForm_C) == wanted;
    });
    if (it == names.end()) return false;
    if (!QFile::moveToTrash(skinsRoot() + QLatin1Char('/') + *it)) return false;
    // Dropped only after the folder has really gone to the trash; if the move fails the skin is
    // still installed and its cache stays valid.
    SkinPackage::invalidateCache(*it);
    return true;
}

// Acts only on an exact match of the stored value, so an unset or different choice is left alone
// and running it again changes nothing.
void migrateDevedSkinNameIfNeeded() {
    Defaults& d = Defaults::shared();
    if (d.optionalString(QStringLiteral("skin.active")) == QStringLiteral("deved"))
        d.setString(QStringLiteral("skin.active"), QStringLiteral("zevevodo"));
}

QStringList swordfishAssetSearchURLs() { return SwordfishAsset::searchPaths(); }
bool swordfishAssetIsRealAvailable() { return SwordfishAsset::isRealAvailable(); }

// Performs a real import with the default options, so on success the skin stays installed. The
// return value follows the convention of exit codes: 0 for success, 1 for a refusal.
int runImportDebug(const QString& path) {
    const auto result = importPackage(path);
    if (const auto* e = std::get_if<ImportError>(&result)) {
        std::printf("❌ import fallito: %s\n", e->description().toUtf8().constData());
        return 1;
    }
    std::printf("✅ import riuscito: %s\n", describe(std::get<ImportReport>(result)).toUtf8().constData());
    return 0;
}

}  // namespace UserSkins
