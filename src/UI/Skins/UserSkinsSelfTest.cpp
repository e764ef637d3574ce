#include "UI/Skins/UserSkinsSelfTest.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include "Core/Cameo/CameoClips.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Defaults.h"
#include "Storage/ArchiveWriter.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/UserSkins.h"

namespace UserSkinsSelfTest {
namespace {

using ActionTable = std::vector<std::pair<QString, int>>;

int skinsTestFailures = 0;

void line(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

void check(const QString& label, const QString& got, const QString& want) {
    if (got == want) {
        line(QStringLiteral("  OK   ") + label + QStringLiteral(": ") + got);
    } else {
        line(QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + got + QStringLiteral(", want ") + want);
        ++skinsTestFailures;
    }
}
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
void checkBool(const QString& label, bool got, bool want) { check(label, b(got), b(want)); }
QString num(qint64 v) { return QString::number(v); }
QString dbl(double v) {
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
}
QString list(const QStringList& l) {
    QStringList q;
    for (const QString& s : l) q << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + q.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString tmp(const QString& name) { return QDir::tempPath() + QLatin1Char('/') + name; }
QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

void writeTinyPNG(const QString& path, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    img.save(path, "PNG");
}

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

void makeSkinFolder(const QString& dir, const ActionTable& actions, const std::optional<QByteArray>& manifest,
                    int frameSize = 4) {
    QDir().mkpath(dir);
    if (manifest) writeText(dir + QStringLiteral("/manifest.json"), *manifest);
    for (const auto& [action, count] : actions) {
        const QString folder = dir + QStringLiteral("/actions/") + action;
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            writeTinyPNG(folder + QLatin1Char('/') + action + QString::asprintf("_%02d.png", i), frameSize);
    }
}

const ActionTable walkIdle{{QStringLiteral("walk"), 1}, {QStringLiteral("idle"), 1}};

void removeInstalled(const QString& name) {
    UserSkins::remove(name);
    SkinPackage::invalidateCache(name);
}

// Imports and reports "dovrebbe riuscire" on failure; the report on success.
std::optional<UserSkins::ImportReport> importOk(const QString& path, const QString& label) {
    const auto r = UserSkins::importPackage(path);
    if (const auto* e = std::get_if<UserSkins::ImportError>(&r)) {
        check(label, QStringLiteral("failure: ") + e->description(), QStringLiteral("success"));
        return std::nullopt;
    }
    return std::get<UserSkins::ImportReport>(r);
}

void expectRefusal(const QString& path, const QString& label, const UserSkins::ImportError& want,
                   const QString& successLabel) {
    const auto r = UserSkins::importPackage(path);
    if (const auto* e = std::get_if<UserSkins::ImportError>(&r)) check(label, e->description(), want.description());
    else check(successLabel, QStringLiteral("success"), QStringLiteral("failure"));
}

std::shared_ptr<SpriteSkin> reload(const QString& name) {
    SkinPackage::invalidateCache(name);
    return SpriteSkin::load(name);
}

// Keeps skin.active as it was found.
struct ActiveSkinKeeper {
    std::optional<QString> saved = Defaults::shared().optionalString(QStringLiteral("skin.active"));
    ~ActiveSkinKeeper() {
        if (saved) Defaults::shared().setString(QStringLiteral("skin.active"), *saved);
        else Defaults::shared().remove(QStringLiteral("skin.active"));
    }
};

// The lowest-ranked skins folder, the development one where this build has it.
QString developmentRoot() {
    const QStringList roots = SkinPackage::skinsRoots();
    return roots.size() > 2 ? roots.last() : QString();
}

void sectionRoots() {
    line(QStringLiteral("--- Precedenza dei percorsi ---"));
    const QStringList roots = SkinPackage::skinsRoots();
    checkBool(QStringLiteral("skinsRoots(): la radice UTENTE è la PRIMA"),
              !roots.isEmpty() && QDir::cleanPath(roots.first()) == QDir::cleanPath(UserSkins::skinsRoot()), true);
    const QStringList cameo = UserSkins::swordfishAssetSearchURLs();
    checkBool(QStringLiteral("cameo: il percorso UTENTE è il PRIMO candidato"),
              !cameo.isEmpty() && cameo.first() == UserSkins::cameoRoot() + QStringLiteral("/swordfish.png"), true);
}

void sectionMigration() {
    line(QStringLiteral("--- Migrazione one-shot deved→zevevodo ---"));
    ActiveSkinKeeper keep;
    Defaults& d = Defaults::shared();
    d.setString(QStringLiteral("skin.active"), QStringLiteral("deved"));
    UserSkins::migrateDevedSkinNameIfNeeded();
    check(QStringLiteral("skin.active 'deved' → 'zevevodo'"), d.stringValue(QStringLiteral("skin.active")),
          QStringLiteral("zevevodo"));
    d.setString(QStringLiteral("skin.active"), QStringLiteral("altro"));
    UserSkins::migrateDevedSkinNameIfNeeded();
    check(QStringLiteral("skin.active diverso da 'deved' → invariato"), d.stringValue(QStringLiteral("skin.active")),
          QStringLiteral("altro"));
}

void sectionPrecedence() {
    line(QStringLiteral("--- Precedenza: skin utente vince su skin repo/dev a parità di nome ---"));
    const QString name = QStringLiteral("zzz_tarbik_selftest_precedenza");
    const QString dev = developmentRoot() + QLatin1Char('/') + name;
    makeSkinFolder(dev, walkIdle, QByteArray(R"({"tuning":{"scale":1.0}})"));
    makeSkinFolder(UserSkins::skinsRoot() + QLatin1Char('/') + name, walkIdle, QByteArray(R"({"tuning":{"scale":42.0}})"));
    SkinPackage::invalidateCache(name);
    check(QStringLiteral("con ENTRAMBE presenti, tuning.scale viene dalla skin UTENTE"),
          dbl(SkinPackage::tuningForSkin(name).scale), QStringLiteral("42.0"));
    checkBool(QStringLiteral("isUserSkin(precName) == true (badge 'importata')"), UserSkins::listNames().contains(name), true);
    checkBool(QStringLiteral("listNames() contiene la skin appena creata"), UserSkins::listNames().contains(name), true);
    UserSkins::remove(name);
    SkinPackage::invalidateCache(name);
    check(QStringLiteral("rimossa la skin utente, il fallback torna al repo (scale 1.0)"),
          dbl(SkinPackage::tuningForSkin(name).scale), QStringLiteral("1.0"));
    checkBool(QStringLiteral("isUserSkin(precName) == false dopo la rimozione"), UserSkins::listNames().contains(name), false);
    QDir(dev).removeRecursively();
    SkinPackage::invalidateCache(name);
}

void sectionBeta() {
    line(QStringLiteral("--- Manifest: flag beta (badge \"· beta\", default TRUE pre-lancio) ---"));
    const QString name = QStringLiteral("zzz_tarbik_selftest_beta");
    const QString dev = developmentRoot() + QLatin1Char('/') + name;
    makeSkinFolder(dev, walkIdle, std::nullopt);
    const auto probe = [&](const QString& label, const std::optional<QByteArray>& manifest, bool want) {
        if (manifest) writeText(dev + QStringLiteral("/manifest.json"), *manifest);
        SkinPackage::invalidateCache(name);
        checkBool(label, SkinPackage::isBetaSkin(name), want);
    };
    probe(QStringLiteral("manifest ASSENTE → isBeta default TRUE"), std::nullopt, true);
    probe(QStringLiteral("manifest 'beta': false → isBeta FALSE (opt-out esplicito)"), QByteArray(R"({"beta": false})"), false);
    probe(QStringLiteral("manifest 'beta': true → isBeta TRUE (esplicito)"), QByteArray(R"({"beta": true})"), true);
    probe(QStringLiteral("manifest presente ma SENZA campo beta → default TRUE"), QByteArray(R"({"tuning":{"scale":1.0}})"), true);
    QDir(dev).removeRecursively();
    SkinPackage::invalidateCache(name);
}

bool zipFolder(const QString& archive, const QString& folder) {
    QFile::remove(archive);
    return ArchiveWriter::write(archive, ArchiveWriter::Format::zip, ArchiveWriter::entriesOfFolder(folder));
}

void sectionSound() {
    line(QStringLiteral("--- Import: pacchetto SANO (zip reale) → installato, frame equivalenti ---"));
    const QString src = tmp(QStringLiteral("tarbik-selftest-src-") + uuid());
    makeSkinFolder(src, {{QStringLiteral("walk"), 2}, {QStringLiteral("idle"), 1}, {QStringLiteral("sleep"), 1}},
                   QByteArray(R"({"tuning":{"scale":1.0}})"));
    const QString archive = tmp(QStringLiteral("zzz_tarbik_selftest_sano.tarbikskin"));
    zipFolder(archive, src);
    const QString name = QStringLiteral("zzz_tarbik_selftest_sano");
    if (const auto report = importOk(archive, QStringLiteral("import SANO dovrebbe riuscire"))) {
        check(QStringLiteral("nome skin installata"), report->installedSkinName.value_or(QString()), name);
        checkBool(QStringLiteral("fallbackWarnings non vuoto (azioni standard mancanti)"), !report->fallbackWarnings.isEmpty(), true);
        const auto skin = reload(name);
        checkBool(QStringLiteral("skin ricaricata dal path utente"), skin != nullptr, true);
        const auto frames = [&](const QString& a) { return skin ? num(skin->frames(a).size()) : QStringLiteral("-1"); };
        check(QStringLiteral("frame walk equivalenti (2)"), frames(QStringLiteral("walk")), QStringLiteral("2"));
        check(QStringLiteral("frame idle equivalenti (1)"), frames(QStringLiteral("idle")), QStringLiteral("1"));
        check(QStringLiteral("frame sleep equivalenti (1)"), frames(QStringLiteral("sleep")), QStringLiteral("1"));
    }
    removeInstalled(name);
    QDir(src).removeRecursively();
    QFile::remove(archive);
}

void sectionRefusals() {
    using E = UserSkins::ImportError;
    line(QStringLiteral("--- Import: cartella SENZA walk → annullato ---"));
    QString dir = tmp(QStringLiteral("tarbik-selftest-nowalk-") + uuid());
    makeSkinFolder(dir, {{QStringLiteral("idle"), 1}}, std::nullopt);
    expectRefusal(dir, QStringLiteral("errore = missingAction(walk)"), E::missingAction(QStringLiteral("walk")),
                  QStringLiteral("import SENZA walk dovrebbe fallire"));
    QDir(dir).removeRecursively();

    line(QStringLiteral("--- Import: cartella SENZA idle → annullato ---"));
    dir = tmp(QStringLiteral("tarbik-selftest-noidle-") + uuid());
    makeSkinFolder(dir, {{QStringLiteral("walk"), 1}}, std::nullopt);
    expectRefusal(dir, QStringLiteral("errore = missingAction(idle)"), E::missingAction(QStringLiteral("idle")),
                  QStringLiteral("import SENZA idle dovrebbe fallire"));
    QDir(dir).removeRecursively();

    line(QStringLiteral("--- Sicurezza: symlink nell'albero → import rifiutato ---"));
    dir = tmp(QStringLiteral("tarbik-selftest-symlink-") + uuid());
    makeSkinFolder(dir, walkIdle, std::nullopt);
    checkBool(QStringLiteral("containsSymlink su un albero PULITO → false"), UserSkins::containsSymlink(dir), false);
    QFile::link(QDir::homePath(), dir + QStringLiteral("/actions/walk/evil_link"));
    checkBool(QStringLiteral("containsSymlink rileva il symlink annidato in actions/walk/"), UserSkins::containsSymlink(dir), true);
    expectRefusal(dir, QStringLiteral("errore = containsSymlink"), E::containsSymlink(),
                  QStringLiteral("import con symlink dovrebbe fallire (exploit reviewer)"));
    QFile::remove(dir + QStringLiteral("/actions/walk/evil_link"));
    QDir(dir).removeRecursively();

    line(QStringLiteral("--- Import: manifest.json illeggibile → annullato ---"));
    dir = tmp(QStringLiteral("tarbik-selftest-badmanifest-") + uuid());
    makeSkinFolder(dir, walkIdle, QByteArray("{ questo non è json valido ]["));
    expectRefusal(dir, QStringLiteral("errore = manifestUnreadable"), E::manifestUnreadable(),
                  QStringLiteral("import con manifest corrotto dovrebbe fallire"));
    QDir(dir).removeRecursively();

    line(QStringLiteral("--- Import: zip corrotto → annullato senza crash ---"));
    const QString bad = tmp(QStringLiteral("tarbik-selftest-corrotto.tarbikskin"));
    writeText(bad, QByteArray("questo non è uno zip"));
    const auto r = UserSkins::importPackage(bad);
    if (const auto* e = std::get_if<E>(&r)) {
        if (e->kind() == E::Case::unzipFailed) check(QStringLiteral("errore = unzipFailed"), QStringLiteral("unzipFailed"), QStringLiteral("unzipFailed"));
        else check(QStringLiteral("errore = unzipFailed"), e->description(), QStringLiteral("unzipFailed(...)"));
    } else {
        check(QStringLiteral("import di zip corrotto dovrebbe fallire"), QStringLiteral("success"), QStringLiteral("failure"));
    }
    QFile::remove(bad);
}

void sectionListingSums() {
    line(QStringLiteral("--- Anti zip-bomb: parser della somma 'unzip -l' ---"));
    const QString a = QStringLiteral(
        "Archive:  finto.zip\n  Length      Date    Time    Name\n---------  ---------- -----   ----\n"
        "        0  08-22-2026 15:20   actions/\n     1898  08-22-2026 15:20   actions/walk/walk_00.png\n"
        "     2023  08-22-2026 15:20   actions/walk/walk_01.png\n     3769  08-22-2026 15:20   manifest.json\n"
        "---------                     -------\n     7690                     4 files");
    check(QStringLiteral("somma SOLO le righe-voce (1898+2023+3769+0), non il riepilogo finale"),
          QString::number(UserSkins::parseUnzipListTotal(a).value_or(0)), QStringLiteral("7690"));
    checkBool(QStringLiteral("output senza righe-voce → nil (formato irriconoscibile)"),
              !UserSkins::parseUnzipListTotal(QStringLiteral("qualcosa che non è affatto un listing")).has_value(), true);
    const QString bomb = QStringLiteral(
        "  Length      Date    Time    Name\n---------  ---------- -----   ----\n 629145600  08-22-2026 15:20   bomba.bin\n"
        "---------                     -------\n 629145600                     1 file");
    const quint64 total = UserSkins::parseUnzipListTotal(bomb).value_or(0);
    check(QStringLiteral("voce da 600 MB dichiarati: somma corretta"), QString::number(total), QStringLiteral("629145600"));
    checkBool(QStringLiteral("600 MB dichiarati > tetto 500 MB → verrebbe rifiutato"), total > UserSkins::sizeCap, true);

    const QString src = tmp(QStringLiteral("tarbik-selftest-src2-") + uuid());
    makeSkinFolder(src, walkIdle, std::nullopt);
    const QString archive = tmp(QStringLiteral("tarbik-selftest-sano2.tarbikskin"));
    zipFolder(archive, src);
    if (const auto real = UserSkins::totalUncompressedSize(archive))
        checkBool(QStringLiteral("zip REALE (minuscolo): totale dichiarato ben sotto il tetto 500 MB"), *real < UserSkins::sizeCap, true);
    else
        check(QStringLiteral("unzip -l su uno zip reale dovrebbe leggere un totale"), QStringLiteral("nil"), QStringLiteral("un numero"));
    QDir(src).removeRecursively();
    QFile::remove(archive);
}

void sectionCameoOnly() {
    line(QStringLiteral("--- Import: pacchetto SOLO-cameo (bebop-cameo) ---"));
    const QString dir = tmp(QStringLiteral("tarbik-selftest-cameo-") + uuid());
    QDir().mkpath(dir + QStringLiteral("/cameo"));
    writeTinyPNG(dir + QStringLiteral("/cameo/swordfish.png"), 4);
    // A picture the user had installed under that name is set aside and put back afterwards.
    const QString installed = UserSkins::cameoRoot() + QStringLiteral("/swordfish.png");
    const QString aside = installed + QStringLiteral(".selftest-") + uuid();
    const bool hadOwn = QFile::rename(installed, aside);
    if (const auto report = importOk(dir, QStringLiteral("import cameo-only dovrebbe riuscire"))) {
        checkBool(QStringLiteral("nessuna skin installata (pacchetto solo-cameo)"), !report->installedSkinName.has_value(), true);
        checkBool(QStringLiteral("cameoInstalled == true"), report->cameoInstalled, true);
        checkBool(QStringLiteral("il file è finito nel path atteso"), QFileInfo::exists(installed), true);
    }
    QFile::remove(installed);
    if (hadOwn) QFile::rename(aside, installed);
    QDir(dir).removeRecursively();
}

void sectionMissingPath() {
    line(QStringLiteral("--- Import: percorso inesistente → annullato senza crash ---"));
    expectRefusal(QStringLiteral("/percorso/che/non/esiste/mai/tarbik.tarbikskin"), QStringLiteral("errore = sourceNotFound"),
                  UserSkins::ImportError::sourceNotFound(), QStringLiteral("import di un percorso inesistente dovrebbe fallire"));
}

void sectionCanvas() {
    line(QStringLiteral("--- Canvas dedotto dal frame vero (nessun manifest.json) ---"));
    const QString name = QStringLiteral("zzz_tarbik_selftest_canvas");
    const QString dir = tmp(name);
    QDir(dir).removeRecursively();
    makeSkinFolder(dir, walkIdle, std::nullopt, 600);
    if (const auto report = importOk(dir, QStringLiteral("import senza manifest (canvas dedotto) dovrebbe riuscire"))) {
        check(QStringLiteral("nome skin installata"), report->installedSkinName.value_or(QString()), name);
        const auto skin = reload(name);
        checkBool(QStringLiteral("skin ricaricata"), skin != nullptr, true);
        check(QStringLiteral("canvasH dedotto dal frame idle (600, non 153)"),
              skin ? num(qint64(skin->geometry.canvasH)) : QStringLiteral("-1"), QStringLiteral("600"));
        check(QStringLiteral("characterHeight dedotto (600, non 153)"),
              skin ? num(std::max<qint64>(1, qint64(skin->geometry.baselineYFromTop - skin->geometry.charTop)))
                   : QStringLiteral("-1"),
              QStringLiteral("600"));
    }
    removeInstalled(name);
    QDir(dir).removeRecursively();
}

// Imports a skin folder built by `build`, reloads it and hands its cameo to `checks`.
void cameoSkinSection(const QString& name, const QString& importLabel, const QString& reloadLabel,
                      const std::function<void(const QString& dir)>& build,
                      const std::function<void(const UserSkins::ImportReport&)>& reportChecks,
                      const std::function<void(const CameoClips::SkinCameo&)>& cameoChecks) {
    const QString dir = tmp(name);
    QDir(dir).removeRecursively();
    makeSkinFolder(dir, walkIdle, std::nullopt);
    build(dir);
    if (const auto report = importOk(dir, importLabel)) {
        if (reportChecks) reportChecks(*report);
        if (!reload(name)) check(reloadLabel, QStringLiteral("nil"), QStringLiteral("SpriteSkin"));
        else cameoChecks(CameoClips::forSkin(name));
    }
    removeInstalled(name);
    QDir(dir).removeRecursively();
}

int flatCameoFrames(const QString& name) {
    const auto root = SkinPackage::packageRoot(name);
    return root ? int(SkinPackage::cameoFrameFileNames(*root + QStringLiteral("/cameo")).size()) : -1;
}

bool activeHasCameo() {
    const auto& info = CameoClips::active();
    return !info.clips.empty() || RenderDefaults::skinActive() == QStringLiteral("zevevodo");
}

void sectionCameoSkins() {
    line(QStringLiteral("--- Cameo per-skin: frame/meta propri + resolver activeHasCameo ---"));
    const QString skin = QStringLiteral("zzz_tarbik_selftest_cameoskin");
    cameoSkinSection(
        skin, QStringLiteral("import skin+cameo dovrebbe riuscire"), QStringLiteral("skin ricaricata dopo import"),
        [](const QString& dir) {
            QDir().mkpath(dir + QStringLiteral("/cameo"));
            for (int i = 0; i < 3; ++i) writeTinyPNG(dir + QString::asprintf("/cameo/frame_%02d.png", i), 4);
            writeText(dir + QStringLiteral("/cameo/cameo.json"), QByteArray(R"({"fps": 10, "name": "Venom"})"));
        },
        [&](const UserSkins::ImportReport& r) {
            check(QStringLiteral("nome skin installata"), r.installedSkinName.value_or(QString()), skin);
            checkBool(QStringLiteral("cameoInstalled == true (la skin porta il proprio cameo)"), r.cameoInstalled, true);
            checkBool(QStringLiteral("il cameo NON finisce nella radice condivisa (quella è solo-cameo legacy)"),
                      QFileInfo::exists(UserSkins::cameoRoot() + QStringLiteral("/frame_00.png")), false);
        },
        [&](const CameoClips::SkinCameo& c) {
            check(QStringLiteral("cameoFrames(): 3 frame trovati nella cartella installata"), num(flatCameoFrames(skin)), QStringLiteral("3"));
            check(QStringLiteral("cameoMeta().fps letto da cameo.json"), dbl(c.meta && c.meta->fps ? *c.meta->fps : -1.0), QStringLiteral("10.0"));
            check(QStringLiteral("cameoMeta().name letto da cameo.json"), c.meta && c.meta->name ? *c.meta->name : QString(), QStringLiteral("Venom"));
            ActiveSkinKeeper keep;
            Defaults& d = Defaults::shared();
            d.setString(QStringLiteral("skin.active"), skin);
            checkBool(QStringLiteral("activeHasCameo() == true (skin col proprio cameo attiva)"), activeHasCameo(), true);
            d.setString(QStringLiteral("skin.active"), QStringLiteral("pikachu"));
            checkBool(QStringLiteral("activeHasCameo() == false (skin SENZA cameo proprio, non zevevodo)"), activeHasCameo(), false);
            d.setString(QStringLiteral("skin.active"), QStringLiteral("zevevodo"));
            checkBool(QStringLiteral("activeHasCameo() == true (retro-compat: zevevodo anche senza cameo/ proprio)"), activeHasCameo(), true);
            d.remove(QStringLiteral("skin.active"));
            checkBool(QStringLiteral("activeHasCameo() == false (procedurale, nessuna skin attiva)"), activeHasCameo(), false);
        });

    line(QStringLiteral("--- Cameo per-skin: cameo.json assente → meta nil, frame ok ---"));
    const QString nojson = QStringLiteral("zzz_tarbik_selftest_cameo_nojson");
    cameoSkinSection(
        nojson, QStringLiteral("import skin+cameo senza json dovrebbe riuscire"), QStringLiteral("skin ricaricata dopo import"),
        [](const QString& dir) {
            QDir().mkpath(dir + QStringLiteral("/cameo"));
            writeTinyPNG(dir + QStringLiteral("/cameo/frame_00.png"), 4);
        },
        {},
        [&](const CameoClips::SkinCameo& c) {
            check(QStringLiteral("cameoFrames(): 1 frame anche senza cameo.json"), num(flatCameoFrames(nojson)), QStringLiteral("1"));
            checkBool(QStringLiteral("cameoMeta() nil senza cameo.json"), !c.meta.has_value(), true);
        });

    line(QStringLiteral("--- Doppio cameo: cameo.json a LISTA (popup + replace, sotto-cartelle) ---"));
    const QString dbl2 = QStringLiteral("zzz_tarbik_selftest_cameo_double");
    cameoSkinSection(
        dbl2, QStringLiteral("import skin col doppio cameo dovrebbe riuscire"),
        QStringLiteral("skin ricaricata dopo import (doppio cameo)"),
        [](const QString& dir) {
            QDir().mkpath(dir + QStringLiteral("/cameo/popup_venom"));
            QDir().mkpath(dir + QStringLiteral("/cameo/replace_venom"));
            writeTinyPNG(dir + QStringLiteral("/cameo/popup_venom/frame_00.png"), 4);
            writeTinyPNG(dir + QStringLiteral("/cameo/popup_venom/frame_01.png"), 4);
            writeTinyPNG(dir + QStringLiteral("/cameo/replace_venom/frame_00.png"), 4);
            writeText(dir + QStringLiteral("/cameo/cameo.json"),
                      QByteArray("[\n  {\"mode\": \"popup\", \"name\": \"Venom\", \"fps\": 8, \"folder\": \"popup_venom\"},\n"
                                 "  {\"mode\": \"replace\", \"name\": \"Venom\", \"fps\": 6, \"folder\": \"replace_venom\", "
                                 "\"anchorX\": 310, \"charH\": 132}\n]"));
        },
        {},
        [&](const CameoClips::SkinCameo& c) {
            check(QStringLiteral("resolvedCameoEvents(): 2 eventi (popup + replace)"), num(qint64(c.clips.size())), QStringLiteral("2"));
            if (c.clips.size() == 2) {
                const auto& e0 = c.clips[0];
                const auto& e1 = c.clips[1];
                checkBool(QStringLiteral("evento 0 == .popup"), e0.event.playMode() == QLatin1String("popup"), true);
                check(QStringLiteral("evento 0: 2 frame dalla sua sotto-cartella"), num(e0.frameCount), QStringLiteral("2"));
                check(QStringLiteral("evento 0: fps letto (8)"), dbl(e0.event.effectiveFps()), QStringLiteral("8.0"));
                checkBool(QStringLiteral("evento 0 SENZA anchorX/charH dichiarati → nil (fallback centro+canvas)"),
                          !e0.event.anchorX && !e0.event.charH, true);
                checkBool(QStringLiteral("evento 1 == .replace (VERA sostituzione)"), e1.event.playMode() == QLatin1String("replace"), true);
                check(QStringLiteral("evento 1: 1 frame dalla sua sotto-cartella (NON quelli del popup)"), num(e1.frameCount), QStringLiteral("1"));
                check(QStringLiteral("evento 1: anchorX letto da cameo.json"), dbl(e1.event.anchorX.value_or(-1.0)), QStringLiteral("310.0"));
                check(QStringLiteral("evento 1: charH letto da cameo.json"), dbl(e1.event.charH.value_or(-1.0)), QStringLiteral("132.0"));
            }
            ActiveSkinKeeper keep;
            Defaults::shared().setString(QStringLiteral("skin.active"), dbl2);
            checkBool(QStringLiteral("activeHasCameo() == true col formato a lista (non solo il legacy flat)"), activeHasCameo(), true);
        });

    line(QStringLiteral("--- Doppio cameo: il formato VECCHIO passa anche da resolvedCameoEvents() ---"));
    const QString legacy = QStringLiteral("zzz_tarbik_selftest_cameo_legacy_via_resolved");
    cameoSkinSection(
        legacy, QStringLiteral("import skin cameo legacy dovrebbe riuscire"),
        QStringLiteral("skin ricaricata dopo import (legacy via resolved)"),
        [](const QString& dir) {
            QDir().mkpath(dir + QStringLiteral("/cameo"));
            writeTinyPNG(dir + QStringLiteral("/cameo/frame_00.png"), 4);
            writeTinyPNG(dir + QStringLiteral("/cameo/frame_01.png"), 4);
            writeText(dir + QStringLiteral("/cameo/cameo.json"), QByteArray(R"({"fps": 12, "name": "Swordfish Vecchia"})"));
        },
        {},
        [&](const CameoClips::SkinCameo& c) {
            check(QStringLiteral("resolvedCameoEvents(): il vecchio oggetto singolo diventa 1 evento .cross"),
                  num(qint64(c.clips.size())), QStringLiteral("1"));
            if (c.clips.size() == 1) {
                const auto& e = c.clips[0];
                checkBool(QStringLiteral("evento unico == .cross (default retro-compat)"), e.event.playMode() == QLatin1String("cross"), true);
                check(QStringLiteral("evento unico: fps dal vecchio cameo.json"), dbl(e.event.effectiveFps()), QStringLiteral("12.0"));
                check(QStringLiteral("evento unico: name dal vecchio cameo.json"), e.event.name.value_or(QString()),
                      QStringLiteral("Swordfish Vecchia"));
                check(QStringLiteral("evento unico: frame piatti (2)"), num(e.frameCount), QStringLiteral("2"));
            }
        });
}

void sectionSignature() {
    line(QStringLiteral("--- Mossa-firma: signature.action stringa vs lista ---"));
    const auto one = [](const QString& name, const QByteArray& manifest, const QString& importLabel, const QString& label,
                        const QString& want) {
        const QString dir = tmp(name);
        QDir(dir).removeRecursively();
        makeSkinFolder(dir, walkIdle, manifest);
        if (importOk(dir, importLabel)) {
            const auto skin = reload(name);
            check(label, list(skin && skin->signature ? skin->signature->actions : QStringList()), want);
        }
        removeInstalled(name);
        QDir(dir).removeRecursively();
    };
    one(QStringLiteral("zzz_tarbik_selftest_sig_string"),
        QByteArray(R"({"signature": {"action": "kamehameha", "label": "Kamehameha 🔥"}})"),
        QStringLiteral("import con signature stringa dovrebbe riuscire"),
        QStringLiteral("signature.action STRINGA → actions = [\"kamehameha\"]"), QStringLiteral("[\"kamehameha\"]"));
    one(QStringLiteral("zzz_tarbik_selftest_sig_list"),
        QByteArray(R"({"signature": {"action": ["selfy", "selfy_testa_in_giu", "photo_ceeling"], "label": "Foto! 📸"}})"),
        QStringLiteral("import con signature lista dovrebbe riuscire"),
        QStringLiteral("signature.action LISTA → 3 azioni lette in ordine"),
        QStringLiteral("[\"selfy\", \"selfy_testa_in_giu\", \"photo_ceeling\"]"));
}

}  // namespace

int run() {
    skinsTestFailures = 0;
    line(QStringLiteral("--- 🧩 UserSkins self-test ---"));
    sectionRoots();
    sectionMigration();
    sectionPrecedence();
    sectionBeta();
    sectionSound();
    sectionRefusals();
    sectionListingSums();
    sectionCameoOnly();
    sectionMissingPath();
    sectionCanvas();
    sectionCameoSkins();
    sectionSignature();
    if (skinsTestFailures == 0) line(QStringLiteral("--- Esito: TUTTO OK ---"));
    else line(QStringLiteral("--- Esito: ") + QString::number(skinsTestFailures) + QStringLiteral(" FALLIMENTI ---"));
    std::fflush(stdout);
    return skinsTestFailures == 0 ? 0 : 1;
}

}  // namespace UserSkinsSelfTest
