#include "UI/PetView/PetView.h"

#include "UI/Effects/LaserTargetPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBackingStore>
#include <QBitmap>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include "Core/World/Services/SystemMonitor.h"
#include "Core/Moves/HidingHush.h"
#include "Core/World/World.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Platform/Defaults.h"
#include "Platform/Clock.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "Platform/X11/X11ShmUploader.h"
#include "UI/Bodies/HybridMarkers.h"
#include "UI/Bodies/ProceduralBody.h"
#include "UI/PetView/OverlayCoordinateSpace.h"
#include "UI/PetView/ProcOverlays.h"
#include "UI/PetView/RedrawTally.h"
#include "UI/PetView/SkinSilkEffects.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "UI/Windows/BubbleLayout.h"

namespace {

constexpr double kMaxStep = 0.05;
// A still pointer is asked for this often anyway: a warp moves it without a motion event, and each
// question is a round trip that wakes the display server and both of our threads. Real motion is
// seen at once; a warp is rare and may wait half a second, a calm pet's a whole one.
constexpr double kPointerRefresh = 0.5;
constexpr double kCalmPointerRefresh = 1.0;

Rect squareAround(Point c, double side) { return {c.x - side / 2, c.y - side / 2, side, side}; }

// Grown outward to a coarse grid: the area drawn around drifting particles then changes only when
// one crosses into another cell, not with every pixel it moves.
Rect snappedOutward(const Rect& r, double grid) {
    const double x0 = std::floor(r.minX() / grid) * grid, y0 = std::floor(r.minY() / grid) * grid;
    const double x1 = std::ceil(r.maxX() / grid) * grid, y1 = std::ceil(r.maxY() / grid) * grid;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Folds the values a drawing depends on into one number; a collision would only cost one frame.
// Each part of the key is folded on its own too, so the redraw tally can tell which one changed.
struct RedrawKeyBuilder {
    quint64 h = 0xcbf29ce484222325ULL;
    std::array<quint64, RedrawTally::partCount> parts{};
    int current = 0;
    void part(RedrawTally::Part p) { current = p; }
    void add(qint64 v) {
        h ^= quint64(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0x100000001b3ULL;
        quint64& q = parts[size_t(current)];
        q = (q ^ quint64(v)) * 0x100000001b3ULL + 1;
    }
    // `v` in steps of 1/q.
    void add(double v, double q) { add(qint64(std::llround(v * q))); }
};

// The hiding scene a frame draws for the pet, with `renderer` the active sprite renderer (the
// generic door of a skin without hiding frames) or without one (the procedural body's realm), and
// what it is drawn from; nothing when the pet is not drawn as a scene. The frame's rectangle is
// taken from the same answer, so it holds the scene that is drawn.
struct ShownScene {
    int realm;
    HidingScenes::Input input;
};
std::optional<ShownScene> hidingSceneShown(const World& world, const SpriteSkinRenderer* renderer) {
    const Pet& pet = world.pet;
    if (renderer) {
        const auto realm = PetView::hidingSceneRealm(world);
        if (!realm) return std::nullopt;
        return ShownScene{*realm, HidingScenes::inputFor(pet, PetView::bodyRadius(world), true)};
    }
    // The procedural body's scene: its realm's, whatever skin is named but cannot be drawn.
    if (!PetView::hidesInScene(pet) || ProceduralBody::engineDrawsBody(pet.stats.dna, pet.stats.currentEra))
        return std::nullopt;
    RenderDefaults::refreshIfStale();
    return ShownScene{HidingScenes::sceneRealm(RenderDefaults::forcedRealm(), pet.stats.currentEra, pet.stats.dna),
                      HidingScenes::inputFor(pet, PetView::bodyRadius(world), false)};
}

}  // namespace

PetView::PetView(World& world, const Clock& clock, QWidget* parent)
    : QWidget(parent), world_(world), clock_(clock), lastUpdate_(clock.now()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (lcPetView().isDebugEnabled()) tally_ = std::make_unique<RedrawTally>();
    // Which skins this run can wear, said once: a skin author sees whether a new package was found.
    SkinPackage::logDiscoveredSkins();
}

PetView::~PetView() {
    if (tally_) {
        tally_->writeToLog();
        if (sleepingBody_.drawn())
            qCDebug(lcPetView).noquote()
                << QStringLiteral("PetView:   sleeping body copied %1 times, its layer drawn %2 times, drawn over "
                                  "something under it %3 times")
                       .arg(sleepingBody_.reused())
                       .arg(sleepingBody_.drawn())
                       .arg(sleepingBody_.blended());
    }
}

SpriteSkinRenderer* PetView::activeSpriteRenderer() {
    RenderDefaults::refreshIfStale();
    const auto name = RenderDefaults::skinActive();
    if (!name || name->isEmpty()) {
        spriteRenderer_.reset();
        spriteRendererAttempted_.reset();
        warmingSkin_.reset();
        return nullptr;
    }
    const auto generation = qint64(SkinPackage::cacheGeneration());
    if (spriteRendererAttempted_ != name || spriteRendererGeneration_ != generation) {
        spriteRendererAttempted_ = name;
        spriteRendererGeneration_ = generation;
        spriteRenderer_.reset();
        warmingSkin_ = SpriteSkin::cachedSkin(*name);
    }
    // Asked again on every frame: the renderer comes on the first frame after the decodes end, and
    // only for the skin and generation still worn (another skin or a reinstall started afresh above).
    if (warmingSkin_ && SpriteSkinRenderer::readyToStart(*warmingSkin_)) {
        spriteRenderer_ = SpriteSkinRenderer::create(std::move(warmingSkin_), clock_);
        warmingSkin_.reset();
    }
    return spriteRenderer_.get();
}

double PetView::bodyRadius(const World& world) { return world.petBodyRadius(); }

bool PetView::petIsCalm(const World& world) {
    const Pet& pet = world.pet;
    if (pet.bubble || !pet.bubbleQueue.empty()) return false;
    if (pet.musicBobIntensity > 0.05) return false;
    if (world.pursuit.laserToyOn) return false;
    // A visitor flying across the screen is drawn at the full frame rate.
    if (world.cameo.flight) return false;
    const auto k = pet.state.kind();
    return k == PetState::Kind::idle || k == PetState::Kind::sleep || k == PetState::Kind::collapsed;
}

double PetView::poseHz(PetState::Kind kind) {
    using K = PetState::Kind;
    switch (kind) {
    case K::walk: return kWalkPoseHz;
    case K::exercise: return kWalkPoseHz;
    case K::running: return kRunPoseHz;
    case K::yoga: return kYogaPoseHz;
    default: return 0;
    }
}

bool PetView::drawingIsKeyed(const World& world) {
    if (petIsCalm(world)) return true;
    const Pet& pet = world.pet;
    if (pet.musicBobIntensity > 0.05 || world.pursuit.laserToyOn) return false;
    if (hidingSceneRealm(world)) return true;
    return poseHz(pet.state.kind()) > 0;
}

std::optional<Rect> PetView::currentRenderRect(const World& world, const SpriteSkinRenderer* renderer) {
    const Pet& pet = world.pet;
    using K = PetState::Kind;
    const auto kind = pet.state.kind();
    const double R = bodyRadius(world);
    const double k = spriteRatio(renderer, world);
    if (kind == K::hiding && !world.cameo.flight) {
        // A pet hiding in a scene stands still on its door spot and is drawn as the scene, which
        // says how far it reaches. A balloon or anything else still shown around it is redrawn with
        // it, so that nothing it leaves behind stays on the screen while the pet hides.
        if (const auto scene = hidingSceneShown(world, renderer))
            return withOverlays(world, k, HidingScenes::sceneBounds(scene->realm, scene->input));
    }
    // A newer realm's pet whose engine draws its body hides in its own pose, where its body would be.
    const bool hidingInEngine = kind == K::hiding && hidesInScene(pet) && !renderer &&
                                (!RenderDefaults::skinActive() || RenderDefaults::skinActive()->isEmpty()) &&
                                ProceduralBody::engineDrawsBody(pet.stats.dna, pet.stats.currentEra);
    if ((kind == K::hiding && !hidingInEngine) || kind == K::phoenixAscension || kind == K::sageAscension ||
        kind == K::swinging) {
        return std::nullopt;
    }
    if (pet.signatureMove) return std::nullopt;
    // A projectile outlives the move that threw it and may be anywhere on the screen.
    if (renderer && !renderer->energyBalls().empty()) return std::nullopt;
    if (world.game.gameModeActive) return std::nullopt;
    // A visiting character crosses the whole screen.
    if (world.cameo.flight) return std::nullopt;
    const auto skinName = RenderDefaults::skinActive();
    const auto skin = skinName ? SpriteSkin::cachedSkin(*skinName) : nullptr;
    // A spider's web lines reach far from the body.
    if (skin && skin->locomotionStyle == QStringLiteral("spider")) return std::nullopt;

    const double x = pet.x, y = pet.y;
    const double S = skin ? SkinPackage::feelKnob(QStringLiteral("scale"), skin->name) * 1.6 * R * skin->tuning.scale
                          : 2.6 * R;
    const double m = std::max(4 * R + 40, 2.5 * S);
    return withOverlays(world, k, Rect{x - m, y - m, 2 * m, 2 * m});
}

Rect PetView::withOverlays(const World& world, double k, Rect r) {
    const Pet& pet = world.pet;
    const double x = pet.x, y = pet.y, R = bodyRadius(world);
    const auto both = [&](double px, double py, double side) {
        r = r.united(snappedOutward(squareAround({px, py}, side), 32));
        r = r.united(snappedOutward(squareAround({x + k * (px - x), y + k * (py - y)}, side), 32));
    };
    for (const auto& z : pet.zParticles) both(z.x, z.y, 68);
    for (const auto& d : pet.sweatDrops) both(d.x, d.y, 44);
    for (const auto& c : pet.carrots) r = r.united(Rect{c.x - 20, c.y - 45, 40, 80});
    for (const auto& d : pet.diceThrows) {
        const double e = 2 * d.size + 14;
        r = r.united(Rect{d.x - e, d.y - e, 2 * e, 2 * e});
    }
    if (pet.coinThrow) {
        const double e = 2 * pet.coinThrow->size + 14;
        r = r.united(Rect{pet.coinThrow->x - e, pet.coinThrow->y - e, 2 * e, 2 * e});
    }
    if (pet.thoughtNumber) {
        const double cy = pet.orientation == Orientation::floor ? y + 2 * R + 28 : y - 2 * R - 28;
        r = r.united(squareAround({x, cy}, 96));
    }
    if (pet.bubble) {
        const auto b = BubbleLayout::compute(pet.bubble->text, pet);
        r = r.united(Rect{b.x - 12, b.y - 14, b.width + 24, b.height + 28});
    }
    if (world.pursuit.laserToyOn) r = r.united(squareAround(world.geometry.mouseLocation, 80));
    return r;
}

void PetView::tick() {
    const double now = clock_.now();
    // A stall (a suspended machine, a debugger) is not simulated: beyond the budget time is lost.
    const double budget = std::max(kMaxStep, 2 * tickInterval_);
    const double elapsed = std::clamp(now - lastUpdate_, 0.0, budget);
    lastUpdate_ = now;
    // Asking for the pointer costs the display server a round trip: only after it moved.
    if (ScreenMapping::cursorMayHaveMoved() ||
        now - lastPointerQuery_ >= (calmPaced_ ? kCalmPointerRefresh : kPointerRefresh)) {
        world_.geometry.mouseLocation = ScreenMapping::cursorLocation();
        lastPointerQuery_ = now;
    }
    const int steps = std::max(1, int(std::ceil(elapsed / kMaxStep - 1e-9)));
    for (int i = 0; i < steps; ++i) world_.step(elapsed / steps);
    ++frameTick_;
    const Pet& pet = world_.pet;
    const qint64 wholeX = std::llround(pet.x), wholeY = std::llround(pet.y);
    const double pose = poseHz(pet.state.kind());
    movingInPlace_ = !petIsCalm(world_) && pose > 0 && pose <= kWalkPoseHz && drawingIsKeyed(world_) &&
                     wholeX == lastWholeX_ && wholeY == lastWholeY_;
    // Answers waiting behind the door are not drawn until the pet comes out: they do not hurry the scene.
    const bool hiding = pet.state.is(PetState::Kind::hiding) && !pet.bubble &&
                        (pet.bubbleQueue.empty() || HidingHush::active(pet)) && !world_.cameo.flight;
    const std::optional<int> sceneRealm = hiding ? hidingSceneRealm(world_) : std::nullopt;
    hidingInScene_ = sceneRealm && drawingIsKeyed(world_) && !needsContinuousRedraw() && wholeX == lastWholeX_ &&
                     wholeY == lastWholeY_;
    hidingStillFor_ = hidingInScene_ ? HidingScenes::stillFor(*sceneRealm, pet.stateTimer) : 0;
    lastWholeX_ = wholeX;
    lastWholeY_ = wholeY;
    if (tally_) {
        const auto ms = qint64(now * 1000);
        if (!tally_->ticks) tally_->firstTickMs = ms;
        tally_->lastTickMs = ms;
        ++tally_->ticks;
    }
    if (unseen_) {
        // Whatever changed meanwhile is drawn on the first tick it can be seen.
        shownKey_.reset();
        return;
    }
    if (petIsCalm(world_) && !calmPaced_ && frameTick_ % 3 != 0) {
        if (tally_) ++tally_->pacedOut;
        return;
    }
    invalidateForCurrentFrame();
}

QRect PetView::toWidget(const Rect& global) const {
    const Rect local = OverlayCoordinateSpace::toLocal(global, overlayOrigin_);
    // Local y-up → widget y-down; rounded outward so no antialiased edge is left behind.
    const double top = height() - local.maxY();
    return QRect(QPoint(int(std::floor(local.minX())), int(std::floor(top))),
                 QPoint(int(std::ceil(local.maxX())) - 1, int(std::ceil(top + local.height())) - 1));
}

void PetView::invalidateForCurrentFrame() {
    ++redrawRequests_;
    syncToolkitPainting();
    RenderDefaults::refreshIfStale();
    const bool fullRedraw = RenderDefaults::fullRedraw();
    const auto global = fullRedraw ? std::nullopt : currentRenderRect(world_, activeSpriteRenderer());
    if (tally_) ++tally_->requests;
    if (global) {
        const QRect r = toWidget(*global).intersected(rect());
        const bool keyed = drawingIsKeyed(world_);
        if (!keyed && tally_) {
            ++tally_->unkeyed[RedrawTally::notCalm];
            ++tally_->notCalmByKind[size_t(world_.pet.state.kind())];
        }
        const auto key = keyed ? redrawKey(r) : std::nullopt;
        if (key && key == shownKey_ && r == lastRenderRect_) {
            // The same drawing again: nothing to send to the display, nothing for it to compose.
            ++skippedRepaints_;
            if (tally_) ++tally_->skipped;
            return;
        }
        if (tally_) ++tally_->drawn;
        shownKey_ = key;
        const QRect dirty = r.united(lastRenderRect_).intersected(rect());
        if (!uploadDirectly(dirty) && toolkitPaints_) {
            beforeToolkitPaint();
            update(dirty);
        }
        lastRenderRect_ = r;
    } else {
        if (tally_) {
            ++tally_->unkeyed[RedrawTally::wholeView];
            ++tally_->drawn;
        }
        shownKey_.reset();
        lastRenderRect_ = rect();
        if (!uploadDirectly(rect(), true) && toolkitPaints_) {
            beforeToolkitPaint();
            update();
        }
    }
    if (shapeSink_) updateShape(global);
}

QImage PetView::renderPetArea(const QRect& area) {
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    paintPetArea(img, area);
    return img;
}

void PetView::paintPetArea(QImage& into, const QRect& area) {
    into.fill(Qt::transparent);
    QPainter p(&into);
    p.translate(-area.x(), -area.y());
    p.translate(0, height());
    p.scale(1, -1);
    p.translate(-overlayOrigin_.x, -overlayOrigin_.y);
    drawPetLayers(p);
}

bool PetView::uploadDirectly(const QRect& area, bool wholeView) {
    // The toolkit's own path sends a whole round trip to the display server before each paint
    // that overlaps the last upload; a frame drawn here and sent as one request costs no wait.
    if (area.isEmpty() || !isVisible()) return false;
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    if (!handle || !handle->isExposed()) return false;
    prepareUploader();
    if (!uploader_) return false;
    // While the toolkit paints the window (no compositor), the frames of the whole view stay its own.
    if (wholeView && toolkitPaints_) return false;
    QImage* image = qFuzzyCompare(handle->devicePixelRatio(), 1.0) ? uploader_->begin(area.size()) : nullptr;
    if (!image) {
        if (!toolkitPaints_) {
            qCInfo(lcPetView) << "the pet cannot be drawn without the toolkit any more: the toolkit draws it";
            toolkitFallback_ = true;
            syncToolkitPainting();
        }
        return false;
    }
    paintPetArea(*image, area);
    // Right after the toolkit drew the whole view, its frame must be on the screen before ours.
    if (toolkitAskedSinceUpload_) X11ShmUploader::syncToolkit();
    toolkitAskedSinceUpload_ = false;
    const QPoint at = mapTo(window(), area.topLeft());
    if (clearOutsideNext_) {
        // Everything but this frame's area, cleared by the server: no copy of the window is needed.
        uploader_->clear(QRegion(window()->rect()).subtracted(QRect(at, area.size())));
        clearOutsideNext_ = false;
    }
    uploader_->upload(at);
    // The frames to come are the pet's area again: the whole-screen image is given back.
    if (!wholeView) uploader_->releaseLarge();
    uploadedSinceToolkit_ = true;
    if (!uploadedOnce_) {
        uploadedOnce_ = true;
        emit firstFrameUploaded();
    }
    return true;
}

void PetView::prepareUploader() {
    if (uploaderTried_) return;
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    if (!handle || !qFuzzyCompare(handle->devicePixelRatio(), 1.0)) return;
    uploaderTried_ = true;
    if (qEnvironmentVariableIsEmpty("TARBIK_TOOLKIT_UPLOAD")) uploader_ = X11ShmUploader::create(handle->winId());
    if (!uploader_) return;
    // What the server loses (the window first shown, a window moved away without a compositor) is
    // drawn again from here; the first expose, before the toolkit sees it, also decides who paints
    // (whether the window is shaped is known by then).
    handle->installEventFilter(this);
}

void PetView::syncToolkitPainting() {
    // The toolkit paints from a copy of the whole window (1920 × 1080 × 4 bytes on a full HD
    // screen); the uploader needs none. Without a compositor the window is shaped to the drawing
    // and the toolkit keeps the frames of the whole view, as it does where the uploader fails.
    const bool toolkit = !uploader_ || bool(shapeSink_) || toolkitFallback_;
    if (toolkit == toolkitPaints_) return;
    toolkitPaints_ = toolkit;
    QWidget* top = window();
    if (toolkit) {
        beforeToolkitPaint();
        top->setUpdatesEnabled(true);  // which repaints all of it
        return;
    }
    // No update, expose or moved child makes the toolkit paint the window any more, and its copy is
    // given back (it would be sized again if it ever painted).
    top->setUpdatesEnabled(false);
    if (QBackingStore* store = top->backingStore(); store && store->size().width() > 1) store->resize(QSize(1, 1));
    markScreenUnknown();
}

void PetView::markScreenUnknown() {
    if (uploader_) uploader_->forgetScreen();
    shownKey_.reset();
    clearOutsideNext_ = true;
}

void PetView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the window is first exposed, so that the toolkit never paints it when it needs not.
    prepareUploader();
}

void PetView::beforeToolkitPaint() {
    if (uploader_) uploader_->forgetScreen();
    if (uploadedSinceToolkit_ && uploader_) uploader_->sync();
    uploadedSinceToolkit_ = false;
    toolkitAskedSinceUpload_ = true;
}

bool PetView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && window() && watched == window()->windowHandle()) {
        syncToolkitPainting();
        if (toolkitPaints_) {
            // Its copy misses what was put on the screen directly since it last painted: it paints
            // anew (before the first upload the copy is whole, and it flushes that as it is).
            if (uploadedOnce_) {
                beforeToolkitPaint();
                update();
            }
        } else if (window()->windowHandle()->isExposed()) {
            // The toolkit has no copy to paint from: the pet's area is drawn anew, the rest cleared.
            markScreenUnknown();
            invalidateForCurrentFrame();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PetView::classicBodyOnly() const {
    // What ProceduralBody draws besides the classic body, each of which moves with the clock.
    const Pet& pet = world_.pet;
    const PetStats& stats = pet.stats;
    if (!stats.equippedAccessories.isEmpty() || stats.filesEaten >= 500) return false;  // worn things, angel wings
    if (stats.ascensionPath && *stats.ascensionPath == QLatin1String("sage")) return false;
    if (pet.pantIntensity > 0.05) return false;
    if (RenderDefaults::alwaysLegacy()) return true;
    if (ProceduralBody::validForcedRealm() || stats.currentEra >= 2) return false;
    if (HybridMarkers::dnaMarkers(stats.dna, std::nullopt).empty()) return true;
    // The emblems of the first era stay hidden until they start fading in.
    return HybridMarkers::firstEraFade(stats.currentEra, world_.virtualAgeInDays(),
                                       world_.evolutionConfig.eraDay2Threshold) <= 0.02;
}

std::optional<quint64> PetView::sleepingBodyKey(std::optional<double> lift) {
    const Pet& pet = world_.pet;
    // Only while the Zs drift: they alone change ten times a second around a body that stays put.
    if (!pet.state.is(PetState::Kind::sleep) || pet.zParticles.empty() || !petIsCalm(world_)) return std::nullopt;
    if (pet.signatureMove || world_.cameo.flight || world_.game.gameModeActive || needsContinuousRedraw())
        return std::nullopt;
    // The classic body on its own, drawn by nothing but the values below: no skin, no realm body,
    // no emblems (not even fading in), nothing worn.
    if (activeSpriteRenderer() || !classicBodyOnly()) return std::nullopt;
    if (!RenderDefaults::alwaysLegacy() &&
        (ProceduralBody::validForcedRealm() || !HybridMarkers::dnaMarkers(pet.stats.dna, std::nullopt).empty()))
        return std::nullopt;
    const auto exact = [](double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    RedrawKeyBuilder k;
    k.add(qint64(world_.defaults().generation()));
    k.add(qint64(SkinPackage::cacheGeneration()));
    k.add(qint64(exact(pet.x)));
    k.add(qint64(exact(pet.y)));
    if (lift) k.add(qint64(exact(*lift)));
    k.add(qint64(exact(world_.petBodyRadius())));
    k.add(qint64(exact(world_.geometry.screenFrame.minY())));
    k.add(qint64(exact(world_.geometry.screenFrame.height())));
    k.add(pet.facingRight);
    k.add(qint64(pet.orientation));
    k.add(pet.ducking);
    k.add(pet.openMouth);
    k.add(std::fmod(pet.idleBlink, 4.5) < 0.12);
    k.add(std::fmod(pet.idleBlink, 9.0) < 2.2);
    k.add(pet.lookTarget.has_value());
    if (pet.lookTarget) {
        k.add(qint64(exact(pet.lookTarget->x)));
        k.add(qint64(exact(pet.lookTarget->y)));
    }
    k.add(pet.stats.energy < 15);
    k.add(pet.stats.energy < 20);
    k.add(pet.stats.hunger <= 70 && pet.stats.happiness >= 25);
    k.add(pet.stats.xp);
    k.add(pet.stats.filesEaten);
    k.add(qint64(pet.juiceBubbles.size()));
    k.add(qint64(world_.currentMood()));
    k.add(!pet.pendingFiles.empty());
    k.add(pet.stats.currentEra);
    k.add(FeatureSwitches::hardwareReactionsEnabled(world_.defaults()));
    if (const auto& mon = world_.services().sysMon) k.add(qint64(exact(mon->cpuPercent)));
    // Once a second regardless, as the view itself looks at a resting classic body again (the body
    // as drawn, with its lift; the measurement of its feet goes by the drawing alone).
    if (lift) k.add(qint64(std::floor(clock_.now() * kStillBodyHz)));
    return k.h;
}

bool PetView::needsContinuousRedraw() const {
    return std::any_of(animationSources_.begin(), animationSources_.end(), [](const auto& f) { return f(); });
}

std::optional<quint64> PetView::redrawKey(const QRect& area) {
    if (area.isEmpty()) return unkeyed(RedrawTally::emptyArea);
    if (needsContinuousRedraw()) return unkeyed(RedrawTally::animationSource);
    const Pet& pet = world_.pet;
    // Carrots bob, dice and coins fly, the thought number counts, a visitor flies: all with the clock.
    if (!pet.carrots.empty() || !pet.diceThrows.empty() || pet.coinThrow || pet.thoughtNumber || world_.cameo.flight)
        return unkeyed(RedrawTally::clockOverlays);
    const bool calm = petIsCalm(world_);
    const double now = clock_.now();

    RedrawKeyBuilder k;
    k.part(RedrawTally::area);
    k.add(area.x());
    k.add(area.y());
    k.add(area.width());
    k.add(area.height());
    // A setting or a skin can change the drawing without the pet moving.
    k.part(RedrawTally::generations);
    k.add(qint64(world_.defaults().generation()));
    k.add(qint64(SkinPackage::cacheGeneration()));
    const double px = backingScale();
    k.part(RedrawTally::position);
    k.add(pet.x, px);
    k.add(pet.y, px);
    k.part(RedrawTally::pose);
    const auto kind = pet.state.kind();
    k.add(qint64(kind));
    if (kind == PetState::Kind::idle) k.add(qint64(pet.state.idleAction()));
    k.add(pet.facingRight);
    k.add(qint64(pet.orientation));
    k.add(pet.ducking);
    k.add(pet.openMouth);

    if (const auto scene = hidingSceneRealm(world_)) {
        // The pet is its hiding scene: it moves at the scene's pace, and not at all while only a
        // remnant of it shows.
        k.part(RedrawTally::bodyClock);
        k.add(qint64(*scene));
        k.add(qint64(HidingScenes::redrawKey(*scene, pet.stateTimer, kHidingSceneHz)));
    } else if (SpriteSkinRenderer* renderer = activeSpriteRenderer()) {
        const auto frame = renderer->prepare(pet);
        k.part(RedrawTally::spriteFrame);
        if (frame) {
            k.add(qint64(qHash(frame->folder)));
            k.add(frame->index);
            k.add(frame->signature);
            k.add(frame->flightImage);
            const SpriteSkin& skin = renderer->skin();
            const bool ownEffects =
                skin.name == QStringLiteral("zevevodo") || skin.locomotionStyle == QStringLiteral("spider");
            // The skins' auras and halos pulse with the clock; the deved and spider skins' own
            // effects move with it while the pet is up and about.
            if ((skin.proc(frame->folder) && !ownEffects) || (ownEffects && !calm))
                return unkeyed(RedrawTally::skinAura);
        } else {
            k.add(-1);
        }
    } else {
        // The procedural bodies move with the clock (realm bodies, emblems, accessories, wings): a
        // few steps a second are enough while the pet rests. The classic body alone moves only by
        // what the key names below, so it is looked at again once a second just in case. Its pose
        // eases in and out over the first and last 0.35 s of an idle action, too fast for those
        // steps, and a blink is shorter than one. A body walking or running in place is drawn at
        // the pace of a drawn walk cycle.
        const double t = pet.stateTimer;
        if (kind == PetState::Kind::idle && (t < 0.35 || t > pet.stateDuration - 0.35))
            return unkeyed(RedrawTally::idleEase);
        k.part(RedrawTally::bodyClock);
        const double hz = calm ? (classicBodyOnly() ? kStillBodyHz : kCalmBodyHz) : poseHz(kind);
        k.add(qint64(std::floor(now * hz)));
        k.part(RedrawTally::blink);
        k.add(std::fmod(pet.idleBlink, 4.5) < 0.12);
        k.part(RedrawTally::yawn);
        if (kind == PetState::Kind::idle && pet.state.idleAction() == IdleAction::yawn) k.add(std::sin(5 * t) > 0.4);
        k.part(RedrawTally::eyes);
        if (pet.lookTarget) {
            // The eyes turn toward it: a direction in 64 steps.
            const double R = bodyRadius(world_);
            const double a = std::atan2(pet.lookTarget->y - (pet.y + R), pet.lookTarget->x - pet.x);
            k.add(a, 64 / (2 * M_PI));
        }
        // Eyes, mouth and colours follow thresholds of the needs, the mood and the machine's load
        // (its colour shades from 60 % up).
        k.part(RedrawTally::needsAndMood);
        k.add(pet.stats.energy < 15);
        k.add(pet.stats.energy < 20);
        k.add(pet.stats.hunger <= 70 && pet.stats.happiness >= 25);
        k.add(qint64(world_.currentMood()));
        k.add(std::fmod(pet.idleBlink, 9.0) < 2.2);  // a playful pet's happy eyes
        k.part(RedrawTally::machineLoad);
        if (const auto& mon = world_.services().sysMon) k.add(mon->cpuPercent < 60 ? 0.0 : mon->cpuPercent, 1);
        k.part(RedrawTally::pendingAndEra);
        k.add(!pet.pendingFiles.empty());
        k.add(pet.stats.currentEra);
    }

    // Overlays, each at the precision it is drawn with. The sleep Zs drift and fade slowly: they
    // move on at their own few steps a second.
    k.part(RedrawTally::zParticles);
    k.add(qint64(pet.zParticles.size()));
    if (!pet.zParticles.empty()) k.add(qint64(std::floor(now * kZParticleHz)));
    k.part(RedrawTally::sweat);
    k.add(qint64(pet.sweatDrops.size()));
    for (const SweatDrop& d : pet.sweatDrops) {
        k.add(d.x, px);
        k.add(d.y, px);
        k.add(d.life, 64);
    }
    k.part(RedrawTally::pinBadge);
    if (world_.isPinned()) {
        const Point m = world_.geometry.mouseLocation;
        k.add(pinBadgeAlpha(std::hypot(m.x - pet.x, m.y - pet.y)), 64);
    }
    k.part(RedrawTally::bubble);
    if (pet.bubble) {
        k.add(qint64(qHash(pet.bubble->text)));
        k.add(pet.bubble->startTime, 1000);
        k.add(pet.bubble->isSpontaneous);
        k.add(balloonAlpha(pet, now), 64);
    }
    k.part(RedrawTally::battery);
    if (const auto& mon = world_.services().sysMon; mon && mon->batteryPercent) {
        k.add(*mon->batteryPercent, 4);
        k.add(mon->isPlugged);
        k.add(mon->isCharging);
    }
    if (tally_) tally_->noteKeyParts(k.parts);
    return k.h;
}

std::optional<quint64> PetView::unkeyed(int why) {
    if (tally_) ++tally_->unkeyed[size_t(why)];
    return std::nullopt;
}

void PetView::updateShape(const std::optional<Rect>& global) {
    // Without a compositor the window shows exactly the pixels the pet covers: draw the pet into a
    // small image and take its alpha as the window's shape.
    const QRect area = global ? toWidget(*global).intersected(rect()) : rect();
    if (area.isEmpty()) {
        shapeSink_(QRegion());
        return;
    }
    QImage img = renderPetArea(area);
    QRegion region(QBitmap::fromImage(img.createAlphaMask()));
    shapeSink_(region.translated(area.topLeft()));
}

void PetView::paintEvent(QPaintEvent* event) {
    if (tally_) ++tally_->paints;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(event->rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRegion(event->region());
    p.translate(0, height());
    p.scale(1, -1);
    p.translate(-overlayOrigin_.x, -overlayOrigin_.y);
    drawPetLayers(p);
}

double PetView::backingScale() const {
    if (window()) return window()->devicePixelRatioF();
    return 2.0;
}

void PetView::drawPetLayers(QPainter& p) {
    drawZParticles(p);
    drawCarrots(p);
    drawSwingRope(p);
    const double now = clock_.now();
    SkinSilkEffects::drawDevedHideDoor(p, world_, now);
    Pet& pet = world_.pet;
    SpriteSkinRenderer* renderer = activeSpriteRenderer();
    if (visitorStandsIn(world_)) {
        // The visitor stands in for the pet: the pet, and any scene it hides in, is not drawn.
    } else if (pet.state.is(PetState::Kind::hiding) && pet.hidingIsWindowPeek && pet.windowPeekRevealing) {
        drawWindowPeekReveal(p);
    } else if (renderer) {
        if (const auto scene = hidingSceneShown(world_, renderer))
            HidingScenes::drawScene(p, scene->realm, scene->input);
        else if (!SkinSilkEffects::devedSpriteSuppressed(world_))
            renderer->draw(p, pet, backingScale());
    } else {
        const double lift = bodyFootLift();
        const auto drawProceduralBody = [&](QPainter& q) {
            if (lift > 0) {
                q.save();
                q.translate(0, lift);
            }
            ProceduralBody::drawBody(q, world_, pet.stats.dna);
            if (lift > 0) q.restore();
            drawHidingScene(q);
        };
        const auto sleepingKey = sleepingBodyKey(lift);
        if (!sleepingKey) sleepingBody_.clear();
        if (!sleepingKey || !sleepingBody_.draw(p, *sleepingKey, drawProceduralBody)) drawProceduralBody(p);
    }
    if (renderer)
        SkinSilkEffects::drawSpider(p, world_, std::max(1.8 * spriteRatio(renderer, world_) * bodyRadius(world_), 8.0), now);
    SkinSilkEffects::drawDevedEffects(p, world_, now);
    drawGenericSkinEffects(p);
    drawSweat(p);
    drawPinBadge(p);
    drawBatteryBadge(p);
    drawDiceThrows(p);
    drawCoinThrow(p);
    drawThoughtNumber(p);
    drawCameo(p);
    drawLaserDot(p);
    drawBubble(p);
}

void PetView::drawLaserDot(QPainter& p) {
    if (!world_.pursuit.laserToyOn) return;
    LaserTargetPainter::draw(p, world_.currentLaserTarget(), world_.geometry.mouseLocation, clock_.now(),
                             world_.pursuit.laserTargetFacingRight);
}

void PetView::drawGenericSkinEffects(QPainter& p) {
    SpriteSkinRenderer* renderer = activeSpriteRenderer();
    if (!renderer) return;
    const SpriteSkin& skin = renderer->skin();
    // The deved and spider skins draw their own effects.
    if (skin.name == QStringLiteral("zevevodo") || skin.locomotionStyle == QStringLiteral("spider")) return;
    // The action the pet is playing, not the fallback the renderer may have drawn for it.
    const QString action = world_.pet.signatureMove.value_or(world_.pet.state.spriteActionFolder());
    const auto proc = skin.proc(action);
    if (!proc) return;
    const double charH = std::max(1.8 * spriteRatio(renderer, world_) * bodyRadius(world_), 8.0);
    const double t = clock_.now();
    const Pet& pet = world_.pet;
    if (*proc == QStringLiteral("alert")) ProcOverlays::drawAlert(p, pet, charH, t);
    else if (*proc == QStringLiteral("aura-zen")) ProcOverlays::drawAuraZen(p, pet, charH, {}, t);
    else if (*proc == QStringLiteral("fire-aura")) ProcOverlays::drawFireAura(p, pet, charH, t);
    else if (*proc == QStringLiteral("halo")) ProcOverlays::drawHalo(p, pet, charH, t);
}

void PetView::drawWindowPeekReveal(QPainter& p) {
    Pet& pet = world_.pet;
    // Drawn standing, not in its hiding pose; the stored state is put back afterwards.
    const PetState kept = pet.state;
    pet.state = PetState::idle(IdleAction::lookAround);
    p.save();
    p.setClipRect(QRectF(pet.windowPeekClipMinX, pet.windowPeekClipY,
                         std::max(pet.windowPeekClipMaxX - pet.windowPeekClipMinX, 1.0), 4000),
                  Qt::IntersectClip);
    if (SpriteSkinRenderer* renderer = activeSpriteRenderer()) {
        renderer->draw(p, pet, backingScale());
    } else {
        ProceduralBody::drawBody(p, world_, pet.stats.dna);
    }
    p.restore();
    pet.state = kept;
}

double PetView::balloonAlpha(const Pet& pet, double now) {
    if (!pet.bubble) return 0;
    const double age = now - pet.bubble->startTime;
    if (age < 0) return 0;
    const double remaining = pet.bubble->duration - age;
    // A frozen line stays fully drawn however old it is.
    const double fadeOut = pet.bubbleFrozen || remaining >= 0.3 ? 1.0 : std::max(remaining / 0.3, 0.0);
    return std::min(age / 0.18, 1.0) * fadeOut;
}

void PetView::drawBubble(QPainter& p) {
    // Only the balloon: the words are in the bubble window laid over it.
    const Pet& pet = world_.pet;
    if (!pet.bubble) return;
    const SpeechBubble& bubble = *pet.bubble;
    const double alpha = balloonAlpha(pet, clock_.now());
    if (alpha <= 0.01) return;
    const auto b = BubbleLayout::compute(bubble.text, pet);
    // The balloon fades in steps of 1/64 of opacity; between fades it is copied, not redrawn.
    const double a = std::round(alpha * 64) / 64;
    const bool spontaneous = bubble.isSpontaneous;
    const double W = b.width, H = b.height;
    const double tail = std::clamp(pet.x, b.x + 14, std::max(b.x + 14, b.x + b.width - 14)) - b.x;
    StampCache::draw(p, QStringLiteral("bubble|%1|%2|%3|%4|%5").arg(W).arg(H).arg(tail).arg(a).arg(spontaneous),
                     QPointF(b.x, b.y), QRectF(-2, -9, W + 4, H + 11), [=](QPainter& q) {
        const QColor fill = spontaneous ? QColor::fromRgbF(1, 0.97, 0.86, 0.97 * a) : QColor::fromRgbF(1, 1, 1, 0.97 * a);
        const QPen stroke(QColor::fromRgbF(0.2, 0.2, 0.2, a), 1.4);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(stroke);
        q.setBrush(fill);
        q.drawRoundedRect(QRectF(0, 0, W, H), 10, 10);
        QPolygonF tip;
        tip << QPointF(tail - 6, 1) << QPointF(tail, -7) << QPointF(tail + 6, 1);
        q.setPen(Qt::NoPen);
        q.drawPolygon(tip);
        q.setPen(stroke);
        q.setBrush(Qt::NoBrush);
        q.drawPolyline(tip);
        if (spontaneous) {
            q.setPen(Qt::NoPen);
            q.setBrush(QColor::fromRgbF(0.95, 0.6, 0.2, a));
            q.drawEllipse(QRectF(W - 10, H - 10, 6, 6));
        }
    });
}

bool PetView::visitorStandsIn(const World& world) {
    return world.cameo.flight && world.cameo.flight->mode == CameoPlayMode::replace;
}

bool PetView::hidesInScene(const Pet& pet) {
    return pet.state.is(PetState::Kind::hiding) && !pet.hidingIsWindowPeek;
}

std::optional<int> PetView::hidingSceneRealm(const World& world) {
    const Pet& pet = world.pet;
    if (!hidesInScene(pet)) return std::nullopt;
    RenderDefaults::refreshIfStale();
    const auto skinName = RenderDefaults::skinActive();
    if (skinName && !skinName->isEmpty()) {
        if (const auto skin = SpriteSkin::cachedSkin(*skinName)) {
            // A skin with hiding frames, or a door of its own, hides its own way; the others would
            // stand idle on the spot for minutes: they get the generic door.
            if (skin->proc(QStringLiteral("hiding")) || skin->hasFrames(QStringLiteral("hiding"))) return std::nullopt;
            return 12;
        }
    }
    // A newer realm's body hides in its own pose, but only where its engine draws the body: a pet
    // still in the classic form would otherwise vanish with nothing on the screen.
    if (ProceduralBody::engineDrawsBody(pet.stats.dna, pet.stats.currentEra)) return std::nullopt;
    return HidingScenes::sceneRealm(RenderDefaults::forcedRealm(), pet.stats.currentEra, pet.stats.dna);
}

void PetView::drawHidingScene(QPainter& p) {
    if (const auto scene = hidingSceneShown(world_, nullptr)) HidingScenes::drawScene(p, scene->realm, scene->input);
}

double PetView::bodyFootLift() {
    Pet& pet = world_.pet;
    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::climb: case K::fall: case K::jump: case K::carried: case K::swinging: case K::hiding:
    case K::phoenixAscension: case K::sageAscension:
        return 0;
    default:
        break;
    }
    if (pet.orientation != Orientation::floor || world_.geometry.screenFrame.height() <= 0) return 0;
    const double radius = world_.petBodyRadius();
    const PetStats& stats = pet.stats;
    // Everything the body's outline depends on: its realm and era, its state and pose, its size
    // and what it wears.
    const int realm =
        ProceduralBody::validForcedRealm().value_or(ProceduralBody::dominantRealm(stats.dna).value_or(-1));
    long long key = realm + 1;
    key = key * 8 + std::clamp(stats.currentEra, 0, 7);
    key = key * 32 + int(pet.state.kind());
    key = key * 16 + int(pet.state.idleAction());
    key = key * 4096 + std::clamp(int(radius * 4), 0, 4095);
    key = key * 65536 + (qHash(stats.equippedAccessories.join(QLatin1Char('|'))) & 0xffff);
    const double footX = pet.x, footY = pet.y;
    // A sleeping classic body drawn exactly as at its last measurement reaches no further.
    const auto drawing = sleepingBodyKey(std::nullopt);
    return footClearance_.liftFor(key, drawing, clock_.now(), footY, world_.geometry.screenFrame.minY(), [&] {
        return PetFootClearance::measureOverhang(
            [&](QPainter& q) { ProceduralBody::drawBody(q, world_, pet.stats.dna); }, footX, footY, radius);
    });
}
