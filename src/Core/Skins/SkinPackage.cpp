#include "Core/Skins/SkinPackage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "Core/Skins/NaturalOrder.h"
#include "Core/Skins/RenderDefaults.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "SourcePaths.h"

TARBIK_DEFINE_LOG(lcSkinPackage, "skinpackage")

namespace {

constexpr double kFallbackW = 138;
constexpr double kFallbackH = 153;

struct StaticCaches {
    QHash<QString, SkinPackage::Tuning> tuning;
    QHash<QString, bool> beta;
    QHash<QString, QString> swingStyle;
    quint64 generation = 0;
    bool discoveryLogged = false;
    std::vector<std::function<void(const QString&)>> listeners;
};

StaticCaches& caches() {
    static StaticCaches c;
    return c;
}

std::optional<QString> lowered(const std::optional<QString>& s) {
    if (!s) return std::nullopt;
    return s->toLower();
}

bool facesRight(const std::optional<QString>& facing) {
    return facing.value_or(QStringLiteral("right")).toLower() != QLatin1String("left");
}

// Width and height from a PNG's header, without decoding it.
std::optional<QSize> pngHeaderSize(const QString& path) {
    QFile f;
    if (!SkinPackage::openFrameFile(path, f)) return std::nullopt;
    const QByteArray head = f.read(24);
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (head.size() < 24 || !head.startsWith(signature) || head.mid(12, 4) != "IHDR") return std::nullopt;
    auto be32 = [&](int at) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData() + at);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    };
    const quint32 w = be32(16), h = be32(20);
    if (w < 1 || h < 1 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return QSize(int(w), int(h));
}

}  // namespace

SkinPackage::SkinPackage(QString name_, QString rootPath_, const std::optional<SpriteManifest>& manifest)
    : name(std::move(name_)), rootPath(std::move(rootPath_)) {
    double fw = kFallbackW, fh = kFallbackH;
    if (!manifest || !manifest->canvas) {
        auto size = firstFramePixelSize(rootPath, QStringLiteral("idle"));
        if (!size) size = firstFramePixelSize(rootPath, QStringLiteral("walk"));
        if (size) {
            fw = size->width();
            fh = size->height();
        }
    }
    geometry = makeGeometry(manifest ? manifest->canvas : std::nullopt, fw, fh);
    if (!manifest) return;

    facingDefaultRight = facesRight(manifest->facing_default);
    jumpFacingDefaultRight = facesRight(manifest->jumpFacing ? manifest->jumpFacing : manifest->facing_default);
    if (manifest->tuning) {
        tuning.scale = manifest->tuning->scale.value_or(1);
        tuning.fpsScale = manifest->tuning->fpsScale.value_or(1);
        tuning.moveScale = manifest->tuning->moveScale.value_or(1);
    }
    if (manifest->swingStyle) swingStyle = manifest->swingStyle->toLower();
    ropeTheme = lowered(manifest->ropeTheme);
    locomotionStyle = lowered(manifest->locomotionStyle);
    landingStyle = lowered(manifest->landingStyle);
    carriedStyle = lowered(manifest->carriedStyle);
    jumpStyle = lowered(manifest->jumpStyle);
    if (manifest->signature) {
        const auto& s = *manifest->signature;
        signature = SpriteSignature{s.actions, s.label, s.ball, s.fireFrame};
    }
    chasesMouse = manifest->chases_mouse.value_or(false);
    isBeta = manifest->beta.value_or(true);
    if (manifest->actions) manifestActions_ = *manifest->actions;
    for (const auto& [folder, action] : manifestActions_) {
        if (action.canvas) actionGeoms.insert(folder, makeGeometry(action.canvas, geometry.canvasW, geometry.canvasH));
    }
}

SkinPackage::Geometry SkinPackage::makeGeometry(const std::optional<SpriteManifest::Canvas>& canvas, double W,
                                                double H) {
    if (!canvas) return Geometry{W, H, H, 0};
    auto positive = [](const std::optional<int>& v) -> std::optional<double> {
        if (v && *v > 0) return double(*v);
        return std::nullopt;
    };
    Geometry g;
    g.canvasW = positive(canvas->w).value_or(W);
    g.canvasH = positive(canvas->h).value_or(H);
    g.baselineYFromTop = positive(canvas->baseline_y).value_or(g.canvasH);
    g.charTop = positive(canvas->char_top).value_or(0);
    return g;
}

const SpriteManifest::Action* SkinPackage::manifestAction(const QString& folder) const {
    for (const auto& [key, action] : manifestActions_)
        if (key == folder) return &action;
    return nullptr;
}

SkinPackage::ActionMeta SkinPackage::meta(const QString& folder) const {
    ActionMeta m;
    const auto* a = manifestAction(folder);
    if (!a) return m;
    m.fps = a->fps.value_or(6);
    m.loop = a->loop.value_or(true);
    m.loopFrom = a->loop_from;
    m.flightFrame = a->flightFrame;
    m.flightFrames = a->flightFrames;
    m.holdFrame = a->holdFrame;
    m.swingThrowFrames = a->swingThrowFrames;
    m.swingLoopFrames = a->swingLoopFrames;
    m.motionSegments = a->motionSegments;
    m.motionIsList = a->motionIsList;
    m.anchors = a->anchors;
    m.frameOffsets = a->frameOffsets;
    return m;
}

std::optional<QString> SkinPackage::framesFrom(const QString& folder) const {
    const auto* a = manifestAction(folder);
    if (!a || !a->frames_from || a->frames_from->isEmpty()) return std::nullopt;
    return a->frames_from;
}

std::optional<QString> SkinPackage::proc(const QString& folder) const {
    const auto* a = manifestAction(folder);
    return a ? a->proc : std::nullopt;
}

const SkinPackage::Geometry& SkinPackage::geometryFor(const QString& folder) const {
    auto it = actionGeoms.constFind(folder);
    return it == actionGeoms.constEnd() ? geometry : *it;
}

// --- Packages on disk ---------------------------------------------------------------------------

QStringList SkinPackage::skinsRoots() {
    QStringList roots;
    roots << Paths::appSupport() + QStringLiteral("/Tarbik/skins");
    const QString resources = Paths::resourcesDir();
    if (!resources.isEmpty()) roots << resources + QStringLiteral("/skins");
    // Development fallbacks: never searched by an installed build.
    const QString sourceResources = QStringLiteral(TARBIK_SOURCE_RESOURCES);
    if (!sourceResources.isEmpty()) {
        roots << QFileInfo(sourceResources).absolutePath() + QStringLiteral("/assets/skins");
        roots << QDir::currentPath() + QStringLiteral("/assets/skins");
    }
    return roots;
}

std::optional<QString> SkinPackage::packageRoot(const QString& name) {
    // A name is one folder: anything that could walk out of a root is not a skin.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    for (const QString& root : skinsRoots()) {
        const QString pkg = root + QLatin1Char('/') + name;
        if (QFileInfo(pkg + QStringLiteral("/actions")).isDir()) return pkg;
    }
    return std::nullopt;
}

std::optional<SpriteManifest> SkinPackage::readManifest(const QString& pkg) {
    const auto bytes = FileUtil::read(pkg + QStringLiteral("/manifest.json"));
    if (!bytes) return std::nullopt;
    auto manifest = SpriteManifest::decode(*bytes);
    // The skin still loads on its defaults; the line tells a skin author why.
    if (!manifest)
        qCInfo(lcSkinPackage).noquote() << "SpriteSkin: manifest.json illeggibile, uso i valori predefiniti:" << pkg;
    return manifest;
}

std::shared_ptr<SkinPackage> SkinPackage::load(const QString& name) {
    const auto pkg = packageRoot(name);
    if (!pkg) return nullptr;
    return std::make_shared<SkinPackage>(name, *pkg, readManifest(*pkg));
}

QStringList SkinPackage::availableSkins() {
    QStringList names;
    QSet<QString> seen;
    for (const QString& root : skinsRoots()) {
        QDir dir(root);
        if (!dir.exists()) continue;
        const auto entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& e : entries) {
            const QString n = e.fileName();
            if (n.startsWith(QLatin1Char('.')) || seen.contains(n)) continue;
            if (!QFileInfo::exists(e.filePath() + QStringLiteral("/manifest.json"))) continue;
            seen.insert(n);
            names << n;
        }
    }
    NaturalOrder::sort(names);
    return names;
}

void SkinPackage::logDiscoveredSkins() {
    auto& c = caches();
    if (c.discoveryLogged) return;
    c.discoveryLogged = true;
    const QStringList skins = availableSkins();
    const QString active = Defaults::shared().stringValue(QStringLiteral("skin.active"));
    const QString line = QStringLiteral("🎨 [SpriteSkin] skin disponibili: ") +
                         (skins.isEmpty() ? QStringLiteral("(nessuna)") : skins.join(QStringLiteral(", "))) +
                         QStringLiteral(" — attiva: ") +
                         (active.isEmpty() ? QStringLiteral("procedurale (skin.active vuota)") : active);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

namespace {

QStringList pngFileNames(const QString& folderPath, bool skipUnderscored) {
    QDir dir(folderPath);
    if (!dir.exists()) return {};
    QStringList out;
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : entries) {
        if (skipUnderscored && n.startsWith(QLatin1Char('_'))) continue;
        if (QFileInfo(n).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) continue;
        out << n;
    }
    NaturalOrder::sort(out);
    return out;
}

}  // namespace

QStringList SkinPackage::frameFileNames(const QString& folderPath) { return pngFileNames(folderPath, true); }

QStringList SkinPackage::cameoFrameFileNames(const QString& folderPath) { return pngFileNames(folderPath, false); }

bool SkinPackage::openFrameFile(const QString& path, QFile& file, QString* why) {
    const FileUtil::Opened opened = FileUtil::openRegular(path, O_RDONLY);
    if (opened.fd < 0) {
        if (why) *why = FileUtil::refusal(opened.kind, opened.error);
        return false;
    }
    // A read-only open of a valid descriptor does not fail; the handle is the file's from here on.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (why) *why = file.errorString();
        return false;
    }
    return true;
}

std::optional<QSize> SkinPackage::firstFramePixelSize(const QString& pkg, const QString& folder) {
    const QString path = pkg + QStringLiteral("/actions/") + folder;
    for (const QString& file : frameFileNames(path)) {
        if (auto size = pngHeaderSize(path + QLatin1Char('/') + file)) return size;
    }
    return std::nullopt;
}

// --- Process-wide caches ------------------------------------------------------------------------

quint64 SkinPackage::cacheGeneration() { return caches().generation; }

void SkinPackage::addInvalidationListener(std::function<void(const QString&)> listener) {
    caches().listeners.push_back(std::move(listener));
}

SkinPackage::Tuning SkinPackage::tuningForSkin(const QString& name) {
    auto& c = caches();
    if (auto it = c.tuning.constFind(name); it != c.tuning.constEnd()) return *it;
    const auto skin = load(name);
    const Tuning t = skin ? skin->tuning : Tuning{};
    c.tuning.insert(name, t);
    return t;
}

bool SkinPackage::isBetaSkin(const QString& name) {
    auto& c = caches();
    if (auto it = c.beta.constFind(name); it != c.beta.constEnd()) return *it;
    const auto skin = load(name);
    const bool beta = skin ? skin->isBeta : true;
    c.beta.insert(name, beta);
    return beta;
}

// --- Per-frame data ------------------------------------------------------------------------------

namespace {

// A whole decimal integer with an optional sign, digits only.
std::optional<long long> parseFrameKey(const QString& key) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(key).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long v = key.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

bool usablePair(const std::vector<double>& v) {
    return v.size() == 2 && std::isfinite(v[0]) && std::isfinite(v[1]);
}

}  // namespace

std::optional<std::pair<double, double>> SkinPackage::anchorValue(const std::optional<SpriteAnchorTable>& anchors,
                                                                  const QString& named, int frameIndex) {
    if (!anchors || frameIndex < 0) return std::nullopt;
    const SpriteFrameTable* entries = nullptr;
    for (const auto& [n, table] : *anchors) {
        if (n == named) {
            entries = &table;
            break;
        }
    }
    if (!entries) return std::nullopt;
    std::optional<long long> bestFrame;
    std::optional<std::pair<double, double>> best;
    for (const auto& [key, value] : *entries) {
        const auto frame = parseFrameKey(key);
        if (!frame || *frame < 0 || *frame > frameIndex || !usablePair(value)) continue;
        if (!bestFrame || *frame > *bestFrame) {
            bestFrame = frame;
            best = std::make_pair(value[0], value[1]);
        }
    }
    return best;
}

std::pair<double, double> SkinPackage::frameOffsetDelta(const std::optional<SpriteFrameTable>& offsets,
                                                        int frameIndex, double scale) {
    if (!offsets) return {0, 0};
    const QString key = QString::number(frameIndex);
    for (const auto& [k, value] : *offsets) {
        if (k != key) continue;
        if (!usablePair(value)) return {0, 0};
        return {value[0] * scale, value[1] * scale};
    }
    return {0, 0};
}

std::optional<QString> SkinPackage::pickSignatureAction(const QStringList& actions,
                                                        const std::optional<QString>& avoiding,
                                                        const std::function<int(int)>& randomIndex) {
    if (actions.isEmpty()) return std::nullopt;
    if (actions.size() == 1) return actions.first();
    QStringList pool = actions;
    if (avoiding) {
        pool.removeAll(*avoiding);
        if (pool.isEmpty()) pool = actions;
    }
    const int i = std::clamp(randomIndex(int(pool.size())), 0, int(pool.size()) - 1);
    return pool[i];
}

// --- Probes --------------------------------------------------------------------------------------

std::optional<SkinPackage::MotionPerAction> SkinPackage::probeActionMotions(const QByteArray& json) {
    const auto m = SpriteManifest::decode(json);
    if (!m) return std::nullopt;
    MotionPerAction out;
    if (m->actions) {
        for (const auto& [name, a] : *m->actions) {
            std::optional<SpriteMotion> first;
            if (a.motionSegments && !a.motionSegments->empty()) first = a.motionSegments->front();
            out[name] = first;
        }
    }
    return out;
}

std::optional<SkinPackage::MotionCountPerAction> SkinPackage::probeActionMotionList(const QByteArray& json) {
    const auto m = SpriteManifest::decode(json);
    if (!m) return std::nullopt;
    MotionCountPerAction out;
    if (m->actions) {
        for (const auto& [name, a] : *m->actions)
            out[name] = {a.motionSegments ? int(a.motionSegments->size()) : 0, a.motionIsList};
    }
    return out;
}

std::optional<SkinPackage::OffsetsPerAction> SkinPackage::probeActionFrameOffsets(const QByteArray& json) {
    const auto m = SpriteManifest::decode(json);
    if (!m) return std::nullopt;
    OffsetsPerAction out;
    if (m->actions) {
        for (const auto& [name, a] : *m->actions) out[name] = a.frameOffsets;
    }
    return out;
}

std::optional<SkinPackage::Styles> SkinPackage::probeSkinStyles(const QByteArray& json) {
    const auto m = SpriteManifest::decode(json);
    if (!m) return std::nullopt;
    return Styles{m->carriedStyle, m->jumpStyle, m->swingStyle, m->landingStyle};
}

// --- Invalidation and tuning ---------------------------------------------------------------------

void SkinPackage::invalidateCache(const QString& name) {
    auto& c = caches();
    c.tuning.remove(name);
    c.beta.remove(name);
    c.swingStyle.remove(name);
    c.generation += 1;
    // Copied: a listener may register another.
    const auto listeners = c.listeners;
    for (const auto& l : listeners) l(name);
}

double SkinPackage::feelKnob(const QString& knob, const std::optional<QString>& skinName) {
    if (skinName && !skinName->isEmpty()) {
        const double v = RenderDefaults::knob(QStringLiteral("skin.") + *skinName + QLatin1Char('.') + knob);
        if (v > 0.01) return v;
    }
    const double v = RenderDefaults::knob(QStringLiteral("skin.") + knob);
    if (v > 0.01) return v;
    return 1.0;
}

std::optional<QString> SkinPackage::activeSwingStyle() {
    const auto active = RenderDefaults::skinActive();
    if (!active) return std::nullopt;
    auto& c = caches();
    if (auto it = c.swingStyle.constFind(*active); it != c.swingStyle.constEnd()) return *it;
    const auto skin = load(*active);
    const QString style = skin ? skin->swingStyle : QStringLiteral("rope");
    c.swingStyle.insert(*active, style);
    return style;
}

bool SkinPackage::resolvesCarriedPendulum(const std::optional<QString>& carriedStyle,
                                          const std::optional<QString>& locomotionStyle) {
    if (carriedStyle == QStringLiteral("pendulum")) return true;
    if (carriedStyle == QStringLiteral("classic")) return false;
    return locomotionStyle == QStringLiteral("spider");
}

bool SkinPackage::resolvesLadderSwing(const std::optional<QString>& swingStyle,
                                      const std::optional<QString>& skinName) {
    return swingStyle == QStringLiteral("ladder") || skinName == QStringLiteral("zevevodo");
}

bool SkinPackage::resolvesChargeJump(const std::optional<QString>& jumpStyle, const std::optional<QString>& skinName) {
    return jumpStyle == QStringLiteral("charge") || skinName == QStringLiteral("zevevodo");
}
