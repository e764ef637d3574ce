#include "UI/Skins/SpriteSkinRenderer.h"

#include "Core/Skins/SignatureMotion.h"

#include "Core/Anim/AnimDebugRules.h"

#include <cmath>
#include <limits>

#include <QPainter>

#include "Core/Pet/Pet.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"

namespace {

const QString kJump = QStringLiteral("jump");
const QString kSwinging = QStringLiteral("swinging");
const QString kClimbUp = QStringLiteral("climb_up");
const QString kClimbDown = QStringLiteral("climb_down");
const QString kZevevodo = QStringLiteral("zevevodo");

// Character height in points at neutral tuning (1.6 × the 33-point body radius).
constexpr double kSkinBaseHeight = 52.8;

int clampIndex(long long i, int n) { return int(std::clamp<long long>(i, 0, n - 1)); }

bool isClimbFolder(const QString& f) { return f == kClimbUp || f == kClimbDown; }

// The pet starts by falling, then idles and walks.
const QStringList& startFolders() {
    static const QStringList folders{QStringLiteral("fall"), QStringLiteral("idle"), QStringLiteral("walk")};
    return folders;
}

}  // namespace

bool SpriteSkinRenderer::isTimeDrivenClimbSkin(const QString& name) {
    static const QStringList names{"zevevodo", "robot", "pink_neko", "nekarota", "notturna"};
    return names.contains(name);
}

std::unique_ptr<SpriteSkinRenderer> SpriteSkinRenderer::create(const QString& skinName, const Clock& clock) {
    return create(SpriteSkin::cachedSkin(skinName), clock);
}

std::unique_ptr<SpriteSkinRenderer> SpriteSkinRenderer::create(std::shared_ptr<SpriteSkin> skin, const Clock& clock) {
    if (!skin || !skin->anyFirstFrame()) return nullptr;
    return std::make_unique<SpriteSkinRenderer>(std::move(skin), clock);
}

bool SpriteSkinRenderer::readyToStart(SpriteSkin& skin) {
    // Every decode is begun at the first call, so they run side by side.
    bool ready = true;
    for (const QString& folder : startFolders()) ready = skin.framesReady(folder) && ready;
    // A hero lands in its own frames at the end of the first fall.
    if (skin.landingStyle == QStringLiteral("hero")) ready = skin.framesReady(QStringLiteral("landing")) && ready;
    return skin.firstFrameReady() && ready;
}

std::unique_ptr<SpriteSkinRenderer> SpriteSkinRenderer::create(const QString& skinName) {
    return create(skinName, Clock::system());
}

SpriteSkinRenderer::SpriteSkinRenderer(std::shared_ptr<SpriteSkin> skin, const Clock& clock)
    : skin_(std::move(skin)),
      clock_(clock),
      lastX_(std::numeric_limits<double>::quiet_NaN()),
      lastSampleTime_(clock.now()) {
    // Have the frames the pet starts with ready off the main thread.
    for (const QString& folder : startFolders()) skin_->prefetch(folder);
}

// --- Drawing pass ---------------------------------------------------------------------------------

void SpriteSkinRenderer::draw(QPainter& painter, const Pet& pet, double backingScale) {
    if (!prepare(pet)) return;
    const Prepared& f = *prepared_;
    const QImage& image = f.flight.isNull() ? f.choice.frames[f.index] : f.flight;
    placeAndDraw(painter, pet, f.choice, f.index, image, !f.flight.isNull(), backingScale, f.dt, f.now);
    maybeLaunchEnergyBall(pet, f.choice, f.index);
    // The balls keep their own time: a frame prepared earlier at this instant has a step of 0.
    const double ballDt = std::isnan(lastBallUpdate_) ? f.dt : std::clamp(f.now - lastBallUpdate_, 0.0, 0.1);
    lastBallUpdate_ = f.now;
    updateAndDrawEnergyBalls(painter, pet, ballDt);
}

std::optional<SpriteSkinRenderer::Drawn> SpriteSkinRenderer::prepare(const Pet& pet) {
    const double now = clock_.now();
    double dt = 0;
    if (!std::isnan(lastX_)) {
        dt = std::clamp(now - lastSampleTime_, 0.0, 0.1);
        if (dt > 0.0001) {
            const double speed = std::min(std::abs(pet.x - lastX_) / dt, 1500.0);
            observedSpeed_ = 0.8 * observedSpeed_ + 0.2 * speed;
        }
    }
    lastX_ = pet.x;
    lastSampleTime_ = now;

    const Choice choice = chooseFolder(pet);
    if (choice.frames.isEmpty()) {
        prepared_.reset();
        return std::nullopt;
    }

    const QString group = choice.kind == ChoiceKind::signature ? QStringLiteral("signature") : actionGroup(choice.folder);
    if (group != currentGroup_) {
        currentGroup_ = group;
        animPhase_ = 0;
        if (choice.folder == kJump) {
            jumpLaunchVy_ = std::max(pet.vy, 1.0);
            jumpFacingRight_ = std::abs(pet.vx) <= 1 ? pet.facingRight : pet.vx > 0;
        }
    }

    const int n = int(choice.frames.size());
    QImage flight;
    int index = 0;
    switch (choice.kind) {
    case ChoiceKind::signature:
        index = signatureIndex(pet, n, choice.meta, dt, now);
        break;
    case ChoiceKind::heroLanding: {
        const double duration = n / std::max(choice.meta.fps, 0.1);
        const double elapsed = now - pet.heroLandingPreplayStart.value_or(now);
        const double progress = elapsed < 0 ? 0 : std::min(elapsed / std::max(duration, 0.001), 1.0);
        index = std::min(int(std::floor(progress * n)), n - 1);
        break;
    }
    case ChoiceKind::duck:
        index = 0;
        break;
    case ChoiceKind::ordinary:
        if (choice.folder == kJump) index = jumpIndex(pet, n, choice.meta, now, flight);
        else if (isClimbFolder(choice.folder)) {
            const bool timeDriven = (skin_->locomotionStyle == QStringLiteral("spider") ||
                                     isTimeDrivenClimbSkin(skin_->name)) &&
                                    n > 1;
            index = timeDriven ? int(advance(std::max(choice.meta.fps, 0.1) * fpsKnob(), dt) % n)
                               : climbFrameIndex(pet, n);
        } else if (choice.folder == kSwinging) index = swingFrameIndex(pet, n, choice.meta, dt);
        else index = ordinaryIndex(pet, n, choice.meta, dt);
        break;
    }
    index = clampIndex(index, n);

    const bool isFlight = !flight.isNull();
    lastDrawn_ = Drawn{choice.folder, index, choice.kind == ChoiceKind::signature, isFlight};
    prepared_ = Prepared{choice, index, std::move(flight), dt, now};
    return lastDrawn_;
}

// --- Folder choice --------------------------------------------------------------------------------

SpriteSkinRenderer::Choice SpriteSkinRenderer::chooseFolder(const Pet& pet) {
    auto chosen = [this](const QString& folder, ChoiceKind kind) {
        return Choice{folder, skin_->frames(folder), skin_->meta(folder), kind};
    };
    if (pet.signatureMove && pet.state.isIdle() && skin_->hasFrames(*pet.signatureMove))
        return chosen(*pet.signatureMove, ChoiceKind::signature);
    if (pet.state == PetState::fall && skin_->landingStyle == QStringLiteral("hero") &&
        pet.heroLandingPreplayStart && skin_->hasFrames(QStringLiteral("landing")))
        return chosen(QStringLiteral("landing"), ChoiceKind::heroLanding);
    if (pet.ducking) {
        if (auto duck = duckFolder()) return chosen(*duck, ChoiceKind::duck);
    }
    // A ducking pet without duck frames is drawn squashed (see placeAndDraw).
    return framesWithFallback(desiredFolder(pet));
}

std::optional<QString> SpriteSkinRenderer::duckFolder() {
    for (const char* f : {"crouch", "duck", "crawlUnder", "dash"}) {
        const QString folder = QString::fromLatin1(f);
        if (skin_->hasFrames(folder)) return folder;
    }
    return std::nullopt;
}

QString SpriteSkinRenderer::desiredFolder(const Pet& pet) {
    if (pet.chaseFolder && skin_->hasFrames(*pet.chaseFolder)) return *pet.chaseFolder;
    if (pet.state == PetState::hiding) {
        if (skin_->name == kZevevodo && pet.hidingArriveT < 0 && skin_->hasFrames(QStringLiteral("running")))
            return QStringLiteral("running");
        return QStringLiteral("hiding");
    }
    if (pet.state == PetState::walk) {
        if (pet.crawlingLow) {
            if (skin_->hasFrames(QStringLiteral("crawlUnder"))) return QStringLiteral("crawlUnder");
            if (skin_->name == kZevevodo && skin_->hasFrames(QStringLiteral("dash"))) return QStringLiteral("dash");
        }
        if (!pet.carrots.empty()) {
            if (skin_->hasFrames(QStringLiteral("dash"))) return QStringLiteral("dash");
            if (skin_->hasFrames(QStringLiteral("running"))) return QStringLiteral("running");
        }
        if (auto from = skin_->framesFrom(QStringLiteral("walk")); from && skin_->hasFrames(*from)) return *from;
        return QStringLiteral("walk");
    }
    return pet.state.spriteActionFolder();
}

SpriteSkinRenderer::Choice SpriteSkinRenderer::framesWithFallback(const QString& folder) {
    if (auto f = skin_->frames(folder); !f.isEmpty()) return Choice{folder, f, skin_->meta(folder), ChoiceKind::ordinary};
    const QString idle = QStringLiteral("idle");
    if (auto f = skin_->frames(idle); !f.isEmpty()) return Choice{idle, f, skin_->meta(idle), ChoiceKind::ordinary};
    if (auto first = skin_->anyFirstFrame()) {
        SpriteSkin::ActionMeta meta;
        meta.fps = 1.0;
        return Choice{QString(), {*first}, meta, ChoiceKind::ordinary};
    }
    return Choice{};
}

QString SpriteSkinRenderer::actionGroup(const QString& folder) {
    static const QStringList loco{"walk", "running", "crawlUnder", "dash"};
    return loco.contains(folder) ? QStringLiteral("loco") : folder;
}

// --- Frame index ----------------------------------------------------------------------------------

double SpriteSkinRenderer::fpsKnob() const { return SkinPackage::feelKnob(QStringLiteral("fpsScale"), skin_->name); }

long long SpriteSkinRenderer::advance(double rate, double dt) {
    animPhase_ += dt * rate;
    return (long long)(animPhase_);
}

int SpriteSkinRenderer::signatureIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt, double now) {
    if (pet.signatureMoveHoldLast) return n - 1;
    // A move that travels: its plan knows which frames go with each arc and slide.
    if (pet.signatureMotion) return std::clamp(pet.signatureMotion->frameIndex(now, meta.fps), 0, n - 1);
    if (!pet.signatureMoveLoop) {
        const double progress =
            std::min(std::max(now - pet.signatureMoveStart, 0.0) / std::max(pet.signatureMoveDuration, 0.1), 1.0);
        return std::min(int(std::floor(progress * n)), n - 1);
    }
    return int(advance(std::max(meta.fps, 0.1) * fpsKnob(), dt) % n);
}

int SpriteSkinRenderer::jumpIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double now, QImage& flight) {
    const bool charge = SkinPackage::resolvesChargeJump(skin_->jumpStyle, skin_->name);
    if (charge && pet.stateTimer < 0.14) return std::min(int(std::floor(pet.stateTimer / 0.14 * 3)), 2);
    jumpLaunchVy_ = std::max(jumpLaunchVy_, pet.vy);
    const double t = std::clamp((jumpLaunchVy_ - pet.vy) / (2 * jumpLaunchVy_), 0.0, 1.0);
    if (charge) return std::min(int(std::floor(t * std::max(n - 3, 1))) + 3, n - 1);
    if (meta.flightFrames && !meta.flightFrames->isEmpty()) {
        if (t < 0.2) return 0;
        if (t >= 0.85) return n - 1;
        const auto& names = *meta.flightFrames;
        const long long slot = (long long)std::floor(now * 6);
        const qsizetype at = qsizetype(((slot % names.size()) + names.size()) % names.size());
        if (auto img = skin_->actionAsset(kJump, names[at])) flight = *img;
        return 0;
    }
    if (meta.flightFrame && *meta.flightFrame >= 0 && *meta.flightFrame < n) {
        if (t < 0.2) return 0;
        if (t < 0.85) return *meta.flightFrame;
        return n - 1;
    }
    return std::min(int(std::floor(t * n)), n - 1);
}

int SpriteSkinRenderer::climbFrameIndex(const Pet& pet, int n) const {
    if (!pet.wall || !(pet.wall->yMin < pet.wall->yMax)) return 0;
    const double f = std::clamp((pet.y - pet.wall->yMin) / (pet.wall->yMax - pet.wall->yMin), 0.0, 1.0);
    return clampIndex(std::llround(f * (n - 1)), n);
}

int SpriteSkinRenderer::swingFrameIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt) {
    const double r = std::max(meta.fps, 0.1) * fpsKnob();
    const long long k = advance(r, dt);
    const bool spider = skin_->locomotionStyle == QStringLiteral("spider");
    auto holdOr = [&](int fallback) {
        return meta.holdFrame && *meta.holdFrame >= 0 && *meta.holdFrame < n ? *meta.holdFrame : fallback;
    };
    if (skin_->swingStyle == QStringLiteral("cloud") && meta.loopFrom && *meta.loopFrom >= 1 && *meta.loopFrom < n)
        return int(std::min<long long>(*meta.loopFrom, k));
    if (pet.swingClimbing && spider) return AnimDebugRules::webClimbHoldFrame(meta.holdFrame, n);
    if (spider) {
        if (const auto f = AnimDebugRules::swingThrowLoopFrame(meta.swingThrowFrames, meta.swingLoopFrames,
                                                               pet.swingArcTimer, r, k, n))
            return *f;
    }
    if (meta.loop) return int(k % n);
    if (pet.swingClimbing && meta.holdFrame && *meta.holdFrame >= 0 && *meta.holdFrame < n) return *meta.holdFrame;
    if (k < n - 1) return int(k);
    return holdOr(n - 1);
}

double SpriteSkinRenderer::baseLocoSpeed() const {
    return skin_->tuning.moveScale * 75 * SkinPackage::feelKnob(QStringLiteral("moveScale"), skin_->name);
}

int SpriteSkinRenderer::ordinaryIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt) {
    const bool walking = pet.state == PetState::walk;
    double rate;
    if (walking) {
        const double base = baseLocoSpeed();
        const double ratio = std::clamp(base >= 1 ? observedSpeed_ / base : observedSpeed_, 0.4, 3.0);
        rate = std::max(skin_->meta(QStringLiteral("walk")).fps, 0.1) * skin_->tuning.fpsScale * fpsKnob() * ratio;
    } else {
        rate = std::max(meta.fps, 0.1) * fpsKnob();
    }
    const long long k = advance(rate, dt);
    if (meta.loopFrom && *meta.loopFrom >= 1 && *meta.loopFrom < n) {
        const long long L = *meta.loopFrom;
        return int(k < L ? k : L + (k - L) % (n - L));
    }
    if (walking || meta.loop) return int(k % n);
    return int(std::min<long long>(k, n - 1));
}

// --- Placement ------------------------------------------------------------------------------------

double SpriteSkinRenderer::imageScale(const Pet& pet) const {
    const double base = Pet::skinIsActive(clock_, Defaults::shared()) ? kSkinBaseHeight : 1.6 * stageRadius_;
    const auto& g = skin_->geometry;
    return base * skin_->tuning.scale * SkinPackage::feelKnob(QStringLiteral("scale"), skin_->name) /
           std::max(g.baselineYFromTop - g.charTop, 1.0);
}

Point SpriteSkinRenderer::gripPoint(const Pet& pet) const {
    const double ySign = pet.orientation == Orientation::ceiling ? -1 : 1;
    const auto& g = skin_->geometry;
    const double x = pet.x + (pet.state == PetState::swinging ? swingSwayScreenX_ : 0);
    return {x, pet.y + ySign * imageScale(pet) * std::max(g.baselineYFromTop - g.charTop, 1.0) * 0.9};
}

void SpriteSkinRenderer::placeAndDraw(QPainter& painter, const Pet& pet, const Choice& choice, int i,
                                      const QImage& image, bool isFlightImage, double backingScale, double dt,
                                      double now) {
    const QString& folder = choice.folder;
    const int n = int(choice.frames.size());
    const double scale = imageScale(pet);
    const SkinPackage::Geometry& geom = skin_->geometryFor(folder);
    const SkinPackage::Geometry& skinGeom = skin_->geometry;
    const double B = geom.baselineYFromTop;
    const double w = image.width(), h = image.height();
    const double W = scale * w, H = scale * h;
    const bool ceiling = pet.orientation == Orientation::ceiling;
    const bool signature = choice.kind == ChoiceKind::signature;

    // A climb canvas may hold a taller character than the skin's: lift it as the climb goes on.
    double lift = 0;
    if (isClimbFolder(folder) && n > 1) {
        const double extra = std::max(std::max(B - geom.charTop, 1.0) -
                                          std::max(skinGeom.baselineYFromTop - skinGeom.charTop, 1.0),
                                      0.0);
        lift = scale * (double(i) / (n - 1)) * extra;
    }

    double bobX = 0, bobY = 0;
    if (skin_->swingStyle == QStringLiteral("cloud")) {
        if (folder == kSwinging) {
            bobY = std::sin(now * 1.5) * W * 0.02;
            bobX = std::sin(now * 0.85 + 1.3) * W * 0.025;
        } else if (isClimbFolder(folder)) {
            bobX = std::sin(now * 1.9) * W * 0.04;
            bobY = std::sin(now * 1.3 + 0.7) * W * 0.02;
        }
    }

    double hop = 0;
    if (skin_->locomotionStyle == QStringLiteral("spider") && folder == QStringLiteral("running") && n > 1) {
        double d = std::abs(i - 6);
        d = std::min(d, n - d);
        const double factor = std::max(1 - d / 3, 0.0);
        hop = factor * (ceiling ? -H : H) * 0.22;
    }

    const bool facing = folder == kJump ? jumpFacingRight_ : pet.facingRight;
    const bool artFacing = (folder == kJump || signature) ? skin_->jumpFacingDefaultRight : skin_->facingDefaultRight;
    const double xSign = facing == artFacing ? 1 : -1;
    const double ySign = ceiling ? -1 : 1;

    double swayShift = 0;
    if (folder == kSwinging && !signature) {
        const auto centroids = skin_->horizontalCentroidOffsets(folder);
        const double c = i >= 0 && size_t(i) < centroids.size() ? centroids[size_t(i)] : 0;
        const double target = xSign * scale * c;
        const double blend = pet.swingClimbing ? 0.15 : 1.0;
        const double f = swingSwayFactor_ + std::min(dt * 6, 1.0) * (blend - swingSwayFactor_);
        swayShift = -target * (1 - f);
        swingSwayScreenX_ = target * f;
        swingSwayFactor_ = f;
    } else {
        swingSwayFactor_ = 1.0;
        swingSwayScreenX_ = 0;
    }

    // A ducking pet whose skin has no duck frames is squashed instead.
    const bool squash = pet.ducking && choice.kind == ChoiceKind::ordinary;
    const double sqX = squash ? 1.08 : 1.0, sqY = squash ? 0.72 : 1.0;

    const QImage drawn = isFlightImage ? image : scaledFrame(image, folder, i, scale, backingScale);
    const auto [dx, dy] = SkinPackage::frameOffsetDelta(choice.meta.frameOffsets, i, scale);
    placement_ = Placement{pet.x + swayShift + bobX, pet.y + bobY + hop, xSign, ySign,
                           dx - W / 2, dy - (h - B) * scale - lift, W, H, scale};

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(pet.x + swayShift + bobX, pet.y + bobY + hop);
    painter.scale(xSign * sqX, ySign * sqY);
    // The painter's y grows upwards; images are stored top row first, so flip once more to draw
    // them upright. The rectangle's bottom edge (y up) is dy − (h − B)·scale − lift.
    painter.scale(1, -1);
    const double bottomUp = dy - (h - B) * scale - lift;
    painter.drawImage(QRectF(dx - W / 2, -(bottomUp + H), W, H), drawn);
    painter.restore();
}

QImage SpriteSkinRenderer::scaledFrame(const QImage& image, const QString& folder, int index, double scale,
                                       double backing) {
    if (std::abs(scale - scaledCacheScale_) > 0.0005 || backing != scaledCacheBacking_) {
        scaledFrames_.clear();
        scaledCacheScale_ = scale;
        scaledCacheBacking_ = backing;
    }
    const QString key = folder + QLatin1Char('#') + QString::number(index);
    if (auto it = scaledFrames_.constFind(key); it != scaledFrames_.constEnd()) return *it;
    const int w = image.width(), h = image.height();
    const int pw = std::max(1, int(std::lround(w * scale * backing)));
    const int ph = std::max(1, int(std::lround(h * scale * backing)));
    if (pw < w && ph < h) {
        QImage scaled = image.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull()) return image;
        scaledFrames_.insert(key, scaled);
        return scaled;
    }
    return image;
}
