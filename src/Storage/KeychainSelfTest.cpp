/*
 * Checks the vault's rules by driving a CredentialVault over an in-memory backend and looking at
 * both its answers and the calls it made, then does one set, get and delete through a vault built
 * by KeychainStore. Each fake scenario builds its own Rig, so its call lists start empty and its
 * vault has loaded nothing yet. The checks share one Checker, whose count of failures decides the
 * verdict and the exit code.
 */
#include "Storage/KeychainSelfTest.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "Platform/Paths.h"
#include "Storage/CredentialVault.h"
#include "Storage/KeychainStore.h"

namespace KeychainSelfTest {

CredentialBackend::ReadResult FakeBackend::read(const QString& account) {
    reads << account;
    // Failures are looked up before items, so an account can hold a value and still be refused, as
    // the denied scenarios need.
    if (const auto f = failing.find(account); f != failing.end()) return {f->second, std::nullopt};
    if (const auto it = items.find(account); it != items.end()) return {success, it->second};
    return {itemNotFound, std::nullopt};
}

bool FakeBackend::write(const QString& account, const QString& value) {
    // Recorded before the refusal, so a failed attempt still shows in the list while the items
    // stay as they were.
    writes << account;
    if (writeFails) return false;
    items[account] = value;
    return true;
}

bool FakeBackend::remove(const QString& account) {
    deletes << account;
    items.erase(account);
    // True for an absent account as well: erasing a missing key changes nothing.
    return true;
}

namespace {

void out(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushed line by line, so the results so far are out even if a later check crashes.
    std::fflush(stdout);
}

// A failed check is counted and the run goes on, so one run reports them all.
struct Checker {
    int failures = 0;
    void check(bool ok, const QString& label) {
        out((ok ? QStringLiteral("  OK   ") : QStringLiteral("  FAIL ")) + label);
        if (!ok) ++failures;
    }
};

// A fresh fake and a vault over it with the default legacy list; the fake stays reachable.
struct Rig {
    // Not owned: the vault takes the backend, and this pointer is good only while the vault lives.
    FakeBackend* fake;
    std::unique_ptr<CredentialVault> vault;
    Rig() {
        auto backend = std::make_unique<FakeBackend>();
        fake = backend.get();
        vault = std::make_unique<CredentialVault>(std::move(backend));
    }
};

const QString gemini = QStringLiteral("gemini-api-key");
const QString tts = QStringLiteral("tts-key");
const QString tavily = QStringLiteral("tavily-key");
const QString unified = QStringLiteral("credentials");

void fakeSections(Checker& c) {
    out(QStringLiteral("[migrazione]"));
    {
        Rig r;
        r.fake->items[gemini] = QStringLiteral("g");
        // The first get triggers the load, which has to move the old item into the single one.
        r.vault->get(gemini);
        c.check(r.fake->items.count(unified) == 1, QStringLiteral("migrazione: scritta la voce unica"));
        c.check(r.fake->items.size() == 1 && r.fake->items.begin()->first == unified,
                QStringLiteral("migrazione: vecchie cancellate"));
        // The count is taken after the load. The second account was never stored, so its absence
        // too must be answered without going back to the backend.
        const auto readsBefore = r.fake->reads.size();
        r.vault->get(gemini);
        r.vault->get(tts);
        c.check(r.fake->reads.size() == readsBefore, QStringLiteral("dopo il caricamento niente più letture"));
    }
    out(QStringLiteral("[voce unica]"));
    {
        Rig r;
        r.fake->items[unified] = QStringLiteral(R"({"gemini-api-key":"g"})");
        const auto g = r.vault->get(gemini);
        r.vault->get(tavily);
        // The whole list is compared: a read of any old account, or a second read for the missing
        // key, would fail this.
        c.check(r.fake->reads == QStringList{unified}, QStringLiteral("voce unica: una sola lettura"));
        c.check(g == QStringLiteral("g"), QStringLiteral("voce unica: valori giusti"));
    }
    out(QStringLiteral("[set]"));
    {
        Rig r;
        r.fake->items[unified] = QStringLiteral(R"({"tts-key":"t"})");
        // Neither call changes anything, one setting the stored value and the other clearing an
        // absent key, so both succeed without a write.
        c.check(r.vault->set(QStringLiteral("t"), tts), QStringLiteral("set uguale → true"));
        c.check(r.vault->set(std::nullopt, gemini), QStringLiteral("set di vuoto su assente → true"));
        c.check(r.fake->writes.isEmpty(), QStringLiteral("nessuna scrittura"));
        const bool changed = r.vault->set(QStringLiteral("u"), tts);
        // The list is cumulative: it equals one entry only because the two calls before wrote
        // nothing.
        c.check(changed && r.fake->writes == QStringList{unified}, QStringLiteral("set nuovo → scrive"));
        const bool removed = r.vault->set(std::nullopt, tts);
        c.check(removed && !r.vault->get(tts), QStringLiteral("delete → toglie la chiave"));
    }
    out(QStringLiteral("[accesso negato]"));
    {
        Rig r;
        r.fake->items[gemini] = QStringLiteral("g");
        r.fake->items[tavily] = QStringLiteral("v");
        // One old item is refused while another is readable. The migration must stop whole: a
        // single item written without the refused key would hide it, since later loads no longer
        // read the old accounts.
        r.fake->failing[tavily] = CredentialBackend::authFailed;
        c.check(!r.vault->get(gemini), QStringLiteral("accesso negato → get nil (fallback)"));
        c.check(!r.vault->set(QStringLiteral("t"), tts), QStringLiteral("accesso negato → set false"));
        c.check(r.fake->writes.isEmpty() && r.fake->deletes.isEmpty(),
                QStringLiteral("accesso negato → niente scritto né cancellato"));
        c.check(r.fake->items.size() == 2, QStringLiteral("vecchie voci intatte"));
    }
    out(QStringLiteral("[scrittura fallita]"));
    {
        Rig r;
        r.fake->items[gemini] = QStringLiteral("g");
        r.fake->writeFails = true;
        c.check(!r.vault->get(gemini), QStringLiteral("scrittura fallita → get nil"));
        // Old items may go only after the single one is written; with the write refused, the old
        // copy is the only one left.
        c.check(r.fake->deletes.isEmpty() && r.fake->items[gemini] == QStringLiteral("g"),
                QStringLiteral("scrittura fallita → niente cancellato"));
    }
    out(QStringLiteral("[nuovo portachiavi]"));
    {
        Rig r;
        c.check(!r.vault->get(gemini), QStringLiteral("nuova: get nil"));
        c.check(r.fake->writes.isEmpty(), QStringLiteral("nuova: niente scritto finché non serve"));
        const bool ok = r.vault->set(QStringLiteral("g"), gemini);
        c.check(ok && r.fake->items.count(unified) == 1, QStringLiteral("nuova: primo set crea la voce unica"));
    }
    out(QStringLiteral("[voce unica negata]"));
    {
        Rig r;
        r.fake->items[unified] = QStringLiteral("{}");
        r.fake->items[gemini] = QStringLiteral("g");
        // A refusal must not pass for absence: the readable old item is there to show that the
        // vault does not turn to it.
        r.fake->failing[unified] = CredentialBackend::authFailed;
        const auto g = r.vault->get(gemini);
        c.check(!g && r.fake->reads == QStringList{unified}, QStringLiteral("unica negata → get nil, vecchie non lette"));
    }
    out(QStringLiteral("[voce unica corrotta]"));
    {
        Rig r;
        r.fake->items[unified] = QStringLiteral("non è json");
        const bool ok = r.vault->set(QStringLiteral("g"), gemini);
        // Content that does not parse is kept, even at the cost of refusing the new key.
        c.check(!ok && r.fake->items[unified] == QStringLiteral("non è json"),
                QStringLiteral("unica corrotta → set false, non sovrascritta"));
    }
}

// One round trip through the real store under a service name and a fallback file of its own.
void realSection(Checker& c) {
    out(QStringLiteral("[portachiavi reale]"));
    const QString fallbackFile = Paths::configDir() + QStringLiteral("/credentials-selftest.json");
    // A file left by an interrupted run would upset the check that no fallback file exists.
    QFile::remove(fallbackFile);
    auto vault = KeychainStore::makeVault(QStringLiteral("Tarbik-selftest"), fallbackFile);
    const QString account = QStringLiteral("selftest-key");
    // A new value each run, so a leftover from an earlier one cannot satisfy the get.
    const QString secret = QUuid::createUuid().toString(QUuid::WithoutBraces);

    const QString backend = vault->activeBackendName();
    out(QStringLiteral("  INFO backend: ") + backend);
    c.check(vault->set(secret, account), QStringLiteral("reale: set → true"));
    c.check(vault->get(account) == secret, QStringLiteral("reale: get rende il valore"));
    if (backend == QLatin1String("file")) {
        const auto perms = QFileInfo(fallbackFile).permissions();
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The owner must be able to read and none of the six group and other bits may be set: 0600
        // passes, 0640 fails on group read.
        c.check(QFileInfo::exists(fallbackFile) && (perms & QFileDevice::ReadOwner) && !(perms & others),
                QStringLiteral("file: solo il proprietario può leggerlo (0600)"));
    } else {
        c.check(!QFileInfo::exists(fallbackFile), QStringLiteral("portachiavi: niente file di riserva"));
    }
    c.check(vault->set(std::nullopt, account), QStringLiteral("reale: set nil → true"));
    c.check(!vault->get(account), QStringLiteral("reale: tolto"));

    // Leave nothing behind.
    if (!vault->isUnavailable()) vault->backend().remove(QStringLiteral("credentials"));
    QFile::remove(fallbackFile);
}

}  // namespace

int run() {
    out(QStringLiteral("--- Keychain self-test ---"));
    Checker c;
    fakeSections(c);
    // The fake sections need no application object, so without one they still run and the real
    // round trip is skipped.
    if (QCoreApplication::instance()) realSection(c);
    if (c.failures == 0) {
        out(QStringLiteral("--- Keychain: TUTTO OK ---"));
        return 0;
    }
    out(QStringLiteral("--- Keychain: %1 FAIL ---").arg(c.failures));
    // The code is 1 however many checks failed; the number is in the line above.
    return 1;
}

int runSwitch(int& argc, char** argv, const QStringList&) {
    // Built before run, which looks for the instance, and alive until it returns.
    QCoreApplication app(argc, argv);
    return run();
}

}  // namespace KeychainSelfTest
