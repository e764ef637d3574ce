#pragma once

#include <atomic>
#include <optional>
#include <variant>

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The user's own skins: the import of a skin package (a folder, or a zip archive under any
// extension such as .tarbikskin) into the user's skins folder, the shared cameo folder of
// cameo-only packages, and the listing and removal of imported skins. Every refusal happens before
// anything is written to the user's folders; an installation replaces an earlier one of the same
// name only once the new copy is complete. The chosen path is looked at with lstat before anything
// is opened (a pipe or a device is refused, never opened), and a folder is held to the same caps as
// an archive. An import may run on any thread; only the skin caches must be dropped on the main
// thread (the application imports on a worker and drops them when the result comes back).
namespace UserSkins {

struct ImportReport {
    std::optional<QString> installedSkinName;
    bool cameoInstalled = false;
    QStringList fallbackWarnings;
    QStringList frameWarnings;
};

class ImportError {
public:
    enum class Case {
        unzipFailed,
        missingAction,
        packageTooLarge,
        other,
        sourceNotFound,
        notASkinOrCameoPackage,
        manifestUnreadable,
        containsSymlink,
        notAFileOrFolder,
        linkLeadsNowhere,
        specialFile,
        folderTooLarge,
        fileTooLarge,
        tooManyEntries,
        tooDeep,
        cancelled,
        skinTooLarge,
    };
    static ImportError unzipFailed(QString text) { return {Case::unzipFailed, std::move(text), 0}; }
    static ImportError missingAction(QString name) { return {Case::missingAction, std::move(name), 0}; }
    static ImportError packageTooLarge(quint64 bytes) { return {Case::packageTooLarge, {}, bytes}; }
    static ImportError other(QString text) { return {Case::other, std::move(text), 0}; }
    static ImportError sourceNotFound() { return {Case::sourceNotFound, {}, 0}; }
    static ImportError notASkinOrCameoPackage() { return {Case::notASkinOrCameoPackage, {}, 0}; }
    static ImportError manifestUnreadable() { return {Case::manifestUnreadable, {}, 0}; }
    static ImportError containsSymlink() { return {Case::containsSymlink, {}, 0}; }
    static ImportError notAFileOrFolder() { return {Case::notAFileOrFolder, {}, 0}; }
    // The chosen path is a link that ends nowhere: at itself, in a ring of links, or at nothing.
    static ImportError linkLeadsNowhere() { return {Case::linkLeadsNowhere, {}, 0}; }
    static ImportError specialFile(QString name) { return {Case::specialFile, std::move(name), 0}; }
    static ImportError folderTooLarge(quint64 bytes) { return {Case::folderTooLarge, {}, bytes}; }
    static ImportError fileTooLarge(QString name, quint64 bytes) { return {Case::fileTooLarge, std::move(name), bytes}; }
    static ImportError tooManyEntries(quint64 cap) { return {Case::tooManyEntries, {}, cap}; }
    static ImportError tooDeep(QString name) { return {Case::tooDeep, std::move(name), 0}; }
    static ImportError cancelled() { return {Case::cancelled, {}, 0}; }
    // The skin's pictures would decode into more pixels than a skin may hold.
    static ImportError skinTooLarge(quint64 pixels) { return {Case::skinTooLarge, {}, pixels}; }

    Case kind() const { return case_; }
    // The sentence shown to the user.
    QString description() const;
    // Two errors are the same when they say the same.
    bool operator==(const ImportError& o) const { return description() == o.description(); }

private:
    ImportError(Case c, QString text, quint64 bytes) : case_(c), text_(std::move(text)), bytes_(bytes) {}
    Case case_;
    QString text_;
    quint64 bytes_;
};

using ImportResult = std::variant<ImportReport, ImportError>;

// The size cap of a package: 500 MB.
inline constexpr quint64 sizeCap = 524'288'000;
// What one file of a package may weigh: 100 MB (a frame is a few kilobytes).
inline constexpr quint64 fileSizeCap = 104'857'600;
// Files and folders of a package, and how deep its folders may nest.
inline constexpr quint64 entryCap = 10'000;
inline constexpr int depthCap = 16;

struct ImportOptions {
    quint64 cap = sizeCap;
    quint64 fileCap = fileSizeCap;
    // Set from another thread, the import stops at its next step and changes nothing.
    const std::atomic<bool>* cancel = nullptr;
    // Off on a worker thread: the caller drops the caches on the main thread.
    bool dropCaches = true;
};

const QStringList& requiredActions();
const QStringList& standardActions();

// Imports a package; never throws and never ends the process.
ImportResult importPackage(const QString& path);
// The same with another size cap (tests use a small one to meet it quickly).
ImportResult importPackage(const QString& path, quint64 cap);
ImportResult importPackage(const QString& path, const ImportOptions& options);
// The sizes an archive declares in its table of contents; nothing when it cannot be read.
std::optional<quint64> totalUncompressedSize(const QString& archivePath);
// The sum of the entry lines of an "unzip -l" listing; nothing when it holds none.
std::optional<quint64> parseUnzipListTotal(const QString& listing);
// A symbolic link at or anywhere below the folder.
bool containsSymlink(const QString& folder);
// The report as the diagnostic switch prints it.
QString describe(const ImportReport& report);

// --- The user's folders ---------------------------------------------------------------------
QString skinsRoot();
QString cameoRoot();
bool ensureRootExists();
bool ensureCameoRootExists();
// The imported skins (folders of the skins root holding an actions folder), sorted.
QStringList listNames();
// Every skin the user can pick: the catalogue's, then the imported ones it does not list (an
// imported skin may have no manifest). `imported` is listNames() when the caller has it already.
QStringList choosableSkins(const QStringList& imported = listNames());
// Moves an imported skin to the Trash; false for any name that is not an imported skin.
bool remove(const QString& name);
// Replaces the skin choice "deved" by its new name "zevevodo" once.
void migrateDevedSkinNameIfNeeded();
QStringList swordfishAssetSearchURLs();
bool swordfishAssetIsRealAvailable();

// --import-skin-debug <path>
int runImportDebug(const QString& path);

}  // namespace UserSkins
