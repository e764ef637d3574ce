/*
 * Runs the install-location rules and the self-update rules on sample values and compares each
 * answer with the expected one. Both run() functions have the same shape: a local check lambda
 * prints a line and raises a failure count, and the count decides between 0 and 1 at the end. A
 * failed check does not stop the run, so one pass shows every broken rule. The first group writes
 * and removes files below the home folder, so it needs a throw-away home. The second builds
 * manifests in memory, then signs a small temporary file and offers it for installation with
 * details that must be refused.
 */
#include "Services/Update/UpdateSelfTest.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "Services/Update/AppMover.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Update/AppVersion.h"
#include "Services/Update/UpdateController.h"

namespace {
// The byte array made by toUtf8() lives until the end of this statement, long enough for printf.
// The text goes in as an argument and not as the format, so a percent sign in a check's name
// prints as it is.
void updOut(const QString& s) { std::printf("%s\n", s.toUtf8().constData()); }
QString updBool(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

namespace UpdateSelfTest {

int run() {
    int failures = 0;
    // Takes the answer and the expected value apart, so that a failing line can show both. The
    // count is captured by reference, because the verdict at the end reads it.
    const auto check = [&](const QString& name, bool got, bool want) {
        if (got == want) {
            updOut(QStringLiteral("  OK   ") + name);
        } else {
            updOut(QStringLiteral("  FAIL ") + name + QStringLiteral(": got ") + updBool(got) + QStringLiteral(", want ") + updBool(want));
            ++failures;
        }
    };
    // The rules of the user installation, on sample paths under the (throw-away) home the run has.
    const QString home = QDir::homePath();
    // The first check ties this path to ~/.local/opt/tarbik. The cases on other spellings and the
    // clean-up of .local further down both count on that place.
    const QString install = AppMover::userInstallRoot();
    const QString downloaded = home + QStringLiteral("/Scaricati/tarbik");
    // A root of std::nullopt stands for a copy without version.json, which must not get the offer.
    const auto offer = [](const std::optional<QString>& root, bool dontAsk = false) {
        return AppMover::shouldOfferUserInstall(root, dontAsk);
    };
    updOut(QStringLiteral("--- Update self-test ---"));
    check(QStringLiteral("installazione utente in ~/.local/opt/tarbik"), install == home + QStringLiteral("/.local/opt/tarbik"), true);
    check(QStringLiteral("offri da una cartella scaricata"), offer(downloaded), true);
    check(QStringLiteral("offri da un disco esterno"), offer(QStringLiteral("/media/prova/CHIAVETTA/tarbik")), true);
    check(QStringLiteral("non offrire se già installato"), offer(install), false);
    // The next two cases write the install folder in another way. "/.local/opt/altro/../tarbik"
    // reduces to "/.local/opt/tarbik", so a comparison of the raw strings would offer to install a
    // copy that is already in place.
    check(QStringLiteral("installato, scritto con la barra finale"), offer(install + QLatin1Char('/')), false);
    check(QStringLiteral("percorso con .. normalizzato"), offer(home + QStringLiteral("/.local/opt/altro/../tarbik")), false);
    // The same folder got the offer above, so here the flag alone turns the answer to no.
    check(QStringLiteral("non offrire se 'non chiedermelo più'"), offer(downloaded, true), false);
    check(QStringLiteral("non offrire alla build di sviluppo (senza version.json)"), offer(std::nullopt), false);

    // The installed copy's build, as its version.json records it.
    const auto installedWith = [&](const QByteArray& record) {
        // mkpath() also succeeds when the folder is already there, so each case can call it.
        // Truncating the file then makes each record replace the one before.
        QDir().mkpath(install);
        QFile f(install + QStringLiteral("/version.json"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(record);
        // The bytes must leave QFile's buffer before installedBuild() looks at the record; without
        // this the file would close only after the answer had been computed.
        f.close();
        return AppMover::installedBuild();
    };
    // Has to come before the first installedWith() call, which creates the record whose absence is
    // tested here.
    check(QStringLiteral("nessuno installato"), AppMover::installedBuild().has_value(), false);
    // In version.json the build is a string of digits: "1300" reads as 1300. "13a0" must be
    // refused as a whole rather than read as 13, and the bare number 1300 is refused too.
    check(QStringLiteral("build installato letto"), installedWith(R"({"version":"1.1.1","build":"1300"})") == 1300, true);
    check(QStringLiteral("build illeggibile → come non installato"), installedWith(R"({"build":"13a0"})").has_value(), false);
    check(QStringLiteral("build numerico → come non installato"), installedWith(R"({"build":1300})").has_value(), false);
    check(QStringLiteral("version.json rotto → come non installato"), installedWith("<html>").has_value(), false);
    // Takes away the whole .local folder of the home, not just the install folder. The cases that
    // follow work on numbers and path strings and need no file from it.
    QDir(home + QStringLiteral("/.local")).removeRecursively();

    // The first argument is the installed build, the second the build to compare it with. Only a
    // strictly newer installed copy is opened: 1300 against 1200 says yes, while 1200 against 1200
    // and 1100 against 1200 say replace.
    check(QStringLiteral("nessuno installato → sostituisci"), AppMover::shouldOpenInstalled(std::nullopt, 1200), false);
    check(QStringLiteral("installato più vecchio → sostituisci"), AppMover::shouldOpenInstalled(1100, 1200), false);
    check(QStringLiteral("installato uguale → sostituisci (innocuo)"), AppMover::shouldOpenInstalled(1200, 1200), false);
    check(QStringLiteral("installato più nuovo → apri quello"), AppMover::shouldOpenInstalled(1300, 1200), true);

    check(QStringLiteral("cartella scaricata nel Cestino dopo l'installazione"),
          AppMover::shouldTrashDownload(downloaded, install, home), true);
    // The refused folders are the installation, the home and a parent of the installation.
    // Trashing home/.local would take home/.local/opt/tarbik along with it.
    check(QStringLiteral("l'installazione stessa non va nel Cestino"), AppMover::shouldTrashDownload(install, install, home), false);
    check(QStringLiteral("la home non va nel Cestino"), AppMover::shouldTrashDownload(home, install, home), false);
    check(QStringLiteral("una cartella che contiene l'installazione non va nel Cestino"),
          AppMover::shouldTrashDownload(home + QStringLiteral("/.local"), install, home), false);
    if (failures == 0) {
        updOut(QStringLiteral("--- Update: TUTTO OK ---"));
        return 0;
    }
    // The status is 1 whatever the count, since an exit status keeps just eight bits on Linux and
    // 256 failures would read as 0.
    updOut(QStringLiteral("--- Update: %1 FAIL ---").arg(failures));
    return 1;
}

}  // namespace UpdateSelfTest

namespace UpdaterSelfTest {

int run() {
    int failures = 0;
    // Unlike the check of the other group, this one takes a finished yes or no, because the cases
    // compare values of many types.
    const auto check = [&](const QString& name, bool passed) {
        updOut((passed ? QStringLiteral("  OK   ") : QStringLiteral("  FAIL ")) + name);
        if (!passed) ++failures;
    };
    const QString host = AppUpdater::kDefaultHost;
    // S has the form of a SHA-256 digest, 64 hexadecimal digits, but is not the digest of the
    // sample file. H is the digest of the three bytes "abc", which that file holds.
    const QString S(64, QLatin1Char('a'));
    const QString H = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const auto https = [&](const QString& pathAndQuery) { return QStringLiteral("https://") + host + pathAndQuery; };
    const auto json = [](const QString& s) { return s.toUtf8(); };
    const QString sq = QStringLiteral("\"sha256\":\"") + S + QStringLiteral("\"");
    // A has the optional notes, B leaves them out, and C differs from B in giving the build as a
    // string.
    const QByteArray A = json(QStringLiteral(R"({"version":"1.1.1","build":1300,"url":"%1",%2,"size":1000,"notes_it":"novità"})").arg(https("/Tarbik.zip?v=1"), sq));
    const QByteArray B = json(QStringLiteral(R"({"version":"1.1.1","build":1300,"url":"%1",%2,"size":1000})").arg(https("/Tarbik.zip"), sq));
    const QByteArray C = json(QStringLiteral(R"({"version":"1.1.1","build":"1300","url":"%1",%2,"size":1000})").arg(https("/Tarbik.zip"), sq));
    const QByteArray D("<html>");
    // The stable build 1210 is older than the beta build 1230, so the two channels must give
    // different releases. Each placeholder %2 is replaced, which gives both entries the same
    // digest.
    const QByteArray E = json(QStringLiteral(R"({"version":"1.1.1","build":1210,"url":"%1",%2,"size":1000,"beta":{"version":"1.2.0","build":1230,"url":"%3",%2,"size":2000,"notes_it":"beta"}})")
                                  .arg(https("/Tarbik.zip?v=1"), sq, https("/Tarbik-beta.zip?v=2")));
    // Here the stable build 1260 is newer than the beta build 1230, the state after a beta has
    // ended.
    const QByteArray F = json(QStringLiteral(R"({"version":"1.2.0","build":1260,"url":"%1",%2,"size":1000,"beta":{"version":"1.2.0","build":1230,"url":"%3",%2,"size":2000}})")
                                  .arg(https("/Tarbik.zip"), sq, https("/Tarbik-beta.zip")));
    // The beta entry has a version and nothing else, so it cannot be used, while the stable part
    // is complete.
    const QByteArray G = json(QStringLiteral(R"({"version":"1.1.1","build":1210,"url":"%1",%2,"size":1000,"beta":{"version":"1.2.0"}})").arg(https("/Tarbik.zip"), sq));
    // The valid release from which the evaluation cases start. It has no signature and is still
    // expected to be available, so evaluate() does not judge the signature; that is tested
    // separately below.
    UpdateManifest M{QStringLiteral("1.1.1"), 1300, https("/Tarbik.zip?v=abcd1234"), S, 1000, std::nullopt, std::nullopt};
    // A fixed time, so that the request addresses below can be compared as exact strings.
    const QDateTime T = QDateTime::fromSecsSinceEpoch(1791000000, Qt::UTC);

    updOut(QStringLiteral("--- Updater self-test ---"));
    const auto a = AppUpdater::decodeManifest(A);
    check(QStringLiteral("manifest valido letto"), a && a->build == 1300);
    check(QStringLiteral("notes_it facoltativo"), AppUpdater::decodeManifest(B).has_value());
    // The opposite of version.json: the manifest needs a JSON number for the build and refuses the
    // string "1300".
    check(QStringLiteral("build come stringa rifiutato"), !AppUpdater::decodeManifest(C));
    check(QStringLiteral("JSON rotto rifiutato"), !AppUpdater::decodeManifest(D));
    const auto bManifest = AppUpdater::decodeManifest(B);
    // Compares the whole feed through its defaulted operator==. The decoded manifest is tested
    // first, since reading an empty optional is undefined.
    check(QStringLiteral("feed senza `beta` letto (stable = manifest, beta nil)"),
          bManifest && AppUpdater::decodeFeed(B) == std::optional<UpdateFeed>(UpdateFeed{*bManifest, std::nullopt}));
    const auto e = AppUpdater::decodeFeed(E);
    check(QStringLiteral("feed con `beta` letto"), e && e->beta && e->beta->build == 1230);
    const auto p = [](const QByteArray& doc, const char* channel) { return AppUpdater::parse(doc, QString::fromLatin1(channel)); };
    check(QStringLiteral("canale normale ignora la beta"), p(E, "stable") && p(E, "stable")->build == 1210);
    check(QStringLiteral("canale beta prende la beta"), p(E, "beta") && p(E, "beta")->version == QLatin1String("1.2.0"));
    check(QStringLiteral("canale beta senza voce beta → versione normale"), p(B, "beta") && p(B, "beta")->build == 1300);
    // The beta channel takes the newer of the two entries: 1260 wins over 1230, so someone on that
    // channel moves on to the stable release.
    check(QStringLiteral("canale beta: versione normale più nuova vince (fine della beta)"), p(F, "beta") && p(F, "beta")->build == 1260);
    const auto gManifest = AppUpdater::decodeManifest(G);
    // A broken beta entry must count as absent and must not make the whole feed unreadable.
    check(QStringLiteral("voce beta incompleta → ignorata, la versione normale si legge lo stesso"),
          gManifest && AppUpdater::decodeFeed(G) == std::optional<UpdateFeed>(UpdateFeed{*gManifest, std::nullopt}));
    check(QStringLiteral("voce beta incompleta: anche il canale beta resta sulla versione normale"), p(G, "beta") && p(G, "beta")->build == 1210);
    // An unknown or absent channel falls back to stable, while spaces and capitals around a known
    // one are forgiven.
    check(QStringLiteral("canale altro → stable"), AppVersion::channel(QJsonValue(QStringLiteral("boh"))) == QLatin1String("stable"));
    check(QStringLiteral("canale assente → stable"), AppVersion::channel(QJsonValue(QJsonValue::Undefined)) == QLatin1String("stable"));
    check(QStringLiteral("canale ' Beta ' → beta"), AppVersion::channel(QJsonValue(QStringLiteral(" Beta "))) == QLatin1String("beta"));
    check(QStringLiteral("display beta"), AppVersion::display(QStringLiteral("1.2.0"), 1230, QStringLiteral("beta")) == QLatin1String("1.2.0 beta (build 1230)"));
    check(QStringLiteral("display normale"), AppVersion::display(QStringLiteral("1.1.1"), 1210, QStringLiteral("stable")) == QLatin1String("1.1.1 (build 1210)"));
    // Either gap is enough for "dev": no version, or a build of 0.
    check(QStringLiteral("display dev"), AppVersion::display(std::nullopt, 1210, QStringLiteral("stable")) == QLatin1String("dev") &&
                                             AppVersion::display(QStringLiteral("1.1.1"), 0, QStringLiteral("stable")) == QLatin1String("dev"));
    const auto ev = [&](UpdateManifest m, qint64 current, bool local = false) { return AppUpdater::evaluate(m, current, local, host); };
    // Each case changes its own copy of M, so one change never leaks into the next and a refusal
    // has one cause.
    const auto with = [&](auto change) {
        UpdateManifest m = M;
        change(m);
        return m;
    };
    check(QStringLiteral("build più alto → disponibile"), ev(M, 1191) == UpdateEvaluation{UpdateEvaluation::Available{M}});
    check(QStringLiteral("build uguale → aggiornato"), ev(with([](UpdateManifest& m) { m.build = 1191; }), 1191).isUpToDate());
    check(QStringLiteral("build più basso → aggiornato"), ev(with([](UpdateManifest& m) { m.build = 1100; }), 1191).isUpToDate());
    // From here on the running build is 1, so the release with build 1300 is newer and the answer
    // depends on whether its data is valid.
    check(QStringLiteral("http rifiutato"), ev(with([&](UpdateManifest& m) { m.url = QStringLiteral("http://") + host + QStringLiteral("/Tarbik.zip"); }), 1).isInvalid());
    check(QStringLiteral("altro host rifiutato"), ev(with([](UpdateManifest& m) { m.url = QStringLiteral("https://example.org/Tarbik.zip"); }), 1).isInvalid());
    // This address begins with the right host but belongs to another domain, so the host must be
    // compared whole and not as a prefix.
    check(QStringLiteral("host-trappola rifiutato"), ev(with([&](UpdateManifest& m) { m.url = QStringLiteral("https://") + host + QStringLiteral(".evil.example/Tarbik.zip"); }), 1).isInvalid());
    const UpdateManifest fileM = with([](UpdateManifest& m) { m.url = QStringLiteral("file:///tmp/Tarbik.zip"); });
    // The same manifest is judged twice; only the flag for local trials differs.
    check(QStringLiteral("file:// rifiutato senza debug"), ev(fileM, 1, false).isInvalid());
    check(QStringLiteral("file:// ammesso in prova"), !ev(fileM, 1, true).isInvalid());
    check(QStringLiteral("localhost ammesso in prova"), !ev(with([](UpdateManifest& m) { m.url = QStringLiteral("http://localhost:8000/Tarbik.zip"); }), 1, true).isInvalid());
    // The digest needs 64 hexadecimal digits in either case: "abc" is too short, and 64 times 'z'
    // has the length but not the digits.
    check(QStringLiteral("sha corto rifiutato"), ev(with([](UpdateManifest& m) { m.sha256 = QStringLiteral("abc"); }), 1).isInvalid());
    check(QStringLiteral("sha non esadecimale rifiutato"), ev(with([](UpdateManifest& m) { m.sha256 = QString(64, QLatin1Char('z')); }), 1).isInvalid());
    check(QStringLiteral("sha MAIUSCOLO accettato"), !ev(with([](UpdateManifest& m) { m.sha256 = QString(64, QLatin1Char('A')); }), 1).isInvalid());
    check(QStringLiteral("size 0 rifiutato"), ev(with([](UpdateManifest& m) { m.size = 0; }), 1).isInvalid());
    const auto r1 = AppUpdater::requestURL(https("/latest.json"), T);
    check(QStringLiteral("https → ?t=<unix>"), r1 && r1->toString() == https("/latest.json?t=1791000000"));
    const auto r2 = AppUpdater::requestURL(QStringLiteral("http://localhost:8000/l.json?a=1&t=5"), T);
    // The old t=5 is replaced and not repeated, and a=1 stays.
    check(QStringLiteral("query esistente conservata, t sostituito"), r2 && r2->toString() == QLatin1String("http://localhost:8000/l.json?a=1&t=1791000000"));
    const auto r3 = AppUpdater::requestURL(QStringLiteral("file:///tmp/latest.json"), T);
    check(QStringLiteral("file:// senza t"), r3 && r3->toString() == QLatin1String("file:///tmp/latest.json"));
    // A copy runs from the build tree, a system folder or a folder the user owns; only the last is replaced.
    check(QStringLiteral("dist/Tarbik.app = sviluppo"),
          UpdateController::locationOf(std::nullopt, 1300) == UpdateController::Location::development &&
              UpdateController::locationOf(QStringLiteral("/opt/x"), 0) == UpdateController::Location::development);
    check(QStringLiteral("/Applications/Tarbik.app non è sviluppo"),
          UpdateController::locationOf(QStringLiteral("/usr"), 1300) != UpdateController::Location::development);

    // The signature stands where the code-signing requirement stood: a release counts only when
    // signed by the key the running copy trusts.
    const auto keys = AppUpdater::generateKeyPair();
    // The random part keeps runs side by side from sharing a file.
    const QString Z = QDir::tempPath() + QStringLiteral("/tarbik-selftest-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".zip");
    {
        // The inner block closes the file, so its bytes are written out before the checks read it
        // by path.
        QFile z(Z);
        if (z.open(QIODevice::WriteOnly)) z.write("abc");
    }
    // Signs the same bytes the file holds. If no key pair could be made, the signature stays empty
    // and the check below fails without touching the missing keys.
    const auto sig = keys ? AppUpdater::sign("abc", keys->first) : std::nullopt;
    const QString sig64 = sig ? QString::fromLatin1(sig->toBase64()) : QString();
    check(QStringLiteral("firma Ed25519: vale con la chiave fidata, non con un'altra"),
          keys && AppUpdater::verifySignature(Z, sig64, keys->second) &&
              !AppUpdater::verifySignature(Z, sig64, AppUpdater::builtInPublicKey()));
    check(QStringLiteral("sha256 di \"abc\""), AppUpdater::sha256Hex(Z) == H);

    // A throw-away install folder: the replacement must refuse every sample before touching it.
    const QString installParent = QDir::tempPath() + QStringLiteral("/tarbik-selftest-install-") +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(installParent + QStringLiteral("/tarbik/bin"));
    UpdateController::InstallContext ctx;
    ctx.installRoot = installParent + QStringLiteral("/tarbik");
    ctx.identifier = AppVersion::kIdentifier;
    // The context trusts the key that signed the sample, so the refusals below have to come from
    // the size, the digest or the archive itself.
    ctx.publicKey = keys ? keys->second : QByteArray();
    // Being refused is not enough: the message must contain the expected words, so a refusal for
    // another reason counts as a failure, and so does any outcome that is not an error.
    const auto refusal = [&](const char* name, const QString& sha, qint64 size, const char* expect) {
        UpdateManifest m = M;
        m.sha256 = sha;
        m.size = size;
        m.signature = sig64;
        const auto outcome = UpdateController::prepareAndReplace(Z, m, ctx);
        if (const auto* err = std::get_if<UpdateController::UpdateInstallError>(&outcome))
            check(QString::fromUtf8(name) + QStringLiteral(" (") + err->message + QLatin1Char(')'), err->message.contains(QString::fromUtf8(expect)));
        else
            check(QString::fromUtf8(name), false);
    };
    // The three samples go one step further each. The file is 3 bytes long, so 999 fails on size;
    // then size 3 with digest S fails on the hash; then both are right and unpacking fails,
    // because "abc" is no zip archive.
    refusal("size sbagliato → rifiuto", H, 999, "non è completo");
    refusal("sha sbagliato → rifiuto", S, 3, "sha256");
    refusal("zip finto → rifiuto allo scompattare", H, 3, "scompattare");
    QFile::remove(Z);
    QDir(installParent).removeRecursively();

    if (failures == 0) {
        updOut(QStringLiteral("--- Updater: TUTTO OK ---"));
        return 0;
    }
    updOut(QStringLiteral("--- Updater: %1 FAIL ---").arg(failures));
    return 1;
}

}  // namespace UpdaterSelfTest
