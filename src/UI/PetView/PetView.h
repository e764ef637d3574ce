#pragma once

#include <QHash>
#include <QImage>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>
#include <QWidget>

#include "Core/Pet/PetState.h"
#include "Geometry/Point.h"
#include "Geometry/Rect.h"
#include "UI/PetView/BodyLayerCache.h"
#include "UI/PetView/PetFootClearance.h"

class Clock;
class SpriteSkin;
class SpriteSkinRenderer;
class Pet;
class World;
class QPainter;
class QPainterPath;
class RedrawTally;
class X11ShmUploader;

// The view that draws the pet, and the frame pump of the simulation: each tick reads the pointer,
// steps the world and marks for redrawing the part of the screen the pet occupies now and occupied
// before. A calm pet is looked at on every third tick only. A calm pet, and one walking, running or
// exercising in place, is redrawn only when something its drawing depends on has changed (see
// redrawKey). Drawing happens in world coordinates (y up, global screen points): the painter is
// flipped and shifted by the overlay's origin.
class PetView : public QWidget {
    Q_OBJECT
public:
    // `world` and `clock` must outlive the view.
    PetView(World& world, const Clock& clock, QWidget* parent = nullptr);
    ~PetView() override;

    void tick();
    // The frame timer runs at the calm pace: a calm pet is redrawn on every tick, not one in three.
    void setCalmPaced(bool paced) { calmPaced_ = paced; }
    // The frame timer's interval while the pet can be seen (0 in the slow mode, where the time the
    // view does not step is credited elsewhere). A tick steps the world by up to twice that, in
    // steps no longer than the step cap, so a slow pace loses no simulated time.
    void setTickInterval(double seconds) { tickInterval_ = seconds; }
    // The last tick found the pet walking, exercising or doing yoga where it stood: its drawing
    // changes at most kWalkPoseHz times a second, so the frame timer may slow down to that.
    bool movingInPlace() const { return movingInPlace_; }
    // The last tick found the pet hiding in its scene, standing on its door spot: its drawing
    // changes at most kHidingSceneHz times a second.
    bool hidingInScene() const { return hidingInScene_; }
    // While it hides in its scene: how long from the last tick its drawing stays as it is (0 while
    // something in the scene moves), so the frame timer may sleep until then.
    double hidingStillFor() const { return hidingStillFor_; }
    // The pet cannot be seen (screen locked, display asleep, overlay covered): the world goes on,
    // nothing is drawn until it can be seen again.
    void setUnseen(bool unseen) { unseen_ = unseen; }

    // The overlay's bottom-left corner in world coordinates (0,0 on the primary screen).
    void setOverlayOrigin(Point origin) { overlayOrigin_ = origin; }
    // Called after each redraw request with the region the pet's pixels cover, in widget
    // coordinates, when the overlay must be shaped to its drawing (no compositor).
    void setShapeSink(std::function<void(const QRegion&)> sink) { shapeSink_ = std::move(sink); }
    bool hasShapeSink() const { return bool(shapeSink_); }

    // Quiet enough to redraw one tick in three.
    static bool petIsCalm(const World& world);
    // How often a calm body that moves on its own (breathing, eyes following the pointer, wings) is
    // redrawn: a few times a second instead of at every tick.
    static constexpr double kCalmBodyHz = 5;
    // The classic body alone moves only with what the redraw key names: once a second is a safety net.
    static constexpr double kStillBodyHz = 1;
    // How often a procedural body moving in place is redrawn: the pace of a drawn walk cycle
    // (about ten poses a step), faster for a run, slower for yoga's slow stretches.
    static constexpr double kWalkPoseHz = 15;
    static constexpr double kRunPoseHz = 30;
    static constexpr double kYogaPoseHz = 10;
    // Sleep Zs drift and fade slowly: they move on this many times a second.
    static constexpr double kZParticleHz = 10;
    // The pose pace of a state whose body moves in place; 0 for the others.
    static double poseHz(PetState::Kind kind);
    // Whether the drawing is compared by key (calm, or moving in place without music or the laser
    // toy) rather than drawn on every tick.
    static bool drawingIsKeyed(const World& world);

    // Something drawn over the pet that moves with time (an accessory that sways, an effect that
    // glows) registers here: while any source answers true a calm pet is redrawn on every tick,
    // since nothing else in the view knows that its pixels change.
    void addAnimationSource(std::function<bool()> animating) { animationSources_.push_back(std::move(animating)); }
    bool needsContinuousRedraw() const;
    // The global rectangle the pet and its effects cover; nothing means the whole view.
    static std::optional<Rect> currentRenderRect(const World& world, const SpriteSkinRenderer* renderer = nullptr);
    // `r` grown by what is drawn around the pet besides its body: Zs, sweat, carrots, dice, the coin,
    // the thought number, the balloon and the laser dot (`k` the sprite ratio).
    static Rect withOverlays(const World& world, double k, Rect r);
    // The body radius the drawings use: 33 with a sprite skin, else the stage radius.
    static double bodyRadius(const World& world);

    // Draws the pet's layers for the world into a painter already in world coordinates.
    void drawPetLayers(QPainter& p);
    // The drawn character's height over the nominal 59.4 pt: effects spawned around a nominal pet
    // are pulled toward it or pushed away by this ratio. 1 without a sprite renderer.
    static double spriteRatio(const SpriteSkinRenderer* renderer, const World& world);

    // Layers, in the order a frame draws them (each returns at once when it has nothing to show).
    void drawZParticles(QPainter& p);
    void drawCarrots(QPainter& p);
    // While the pet rises from behind a window's top edge, only its part above the edge shows.
    void drawWindowPeekReveal(QPainter& p);
    // The overlays a skin's manifest names for the action being drawn ("alert", "aura-zen",
    // "fire-aura", "halo").
    void drawGenericSkinEffects(QPainter& p);
    void drawSweat(QPainter& p);
    void drawPinBadge(QPainter& p);
    void drawBatteryBadge(QPainter& p);
    void drawDiceThrows(QPainter& p);
    void drawCoinThrow(QPainter& p);
    void drawThoughtNumber(QPainter& p);

    // A die's outline centred on the origin.
    static QPainterPath dicePath(int sides, double size);
    static double diceFontSize(int face, double size);
    // The pin shows fully within 100 pt of the pointer and fades out by 130 pt.
    static double pinBadgeAlpha(double distance);
    // While the pet swings: the line it hangs from, from the anchor down to its hands.
    void drawSwingRope(QPainter& p);
    // A sprite skin's own rope: "web" silk, an "electric" beam, else a pink cord. `phase` runs 0…1.
    // The realm whose rope look a swinging pet hangs from: the forced one, else the dominant one
    // from the second era on; -1 for the plain rope.
    static int ropeRealm(int era, const std::vector<double>& dna);
    static void drawThemedSpriteRope(QPainter& p, const QString& theme, Point anchor, Point grip, double phase);
    // The procedural pet's arms gripping the line hand over hand while it climbs, from its body top.
    static void drawClimbHands(QPainter& p, const Pet& pet, double R, double bodyTopX, double bodyTopY);
    // While the pet hides (not behind a window), the scene of its realm in place of its body.
    void drawHidingScene(QPainter& p);
    // A visitor in "replace" mode stands in for the pet: the pet is not drawn meanwhile.
    static bool visitorStandsIn(const World& world);
    // The pet hides on the floor where a hiding scene is drawn (not behind a window).
    static bool hidesInScene(const Pet& pet);
    // The realm of the scene a hiding pet is drawn as (12 and up: the generic door, which is also
    // what a sprite skin without hiding frames or a door of its own gets); nothing when it hides
    // otherwise (behind a window, in a newer realm's own pose, in its skin's frames) or not at all.
    static std::optional<int> hidingSceneRealm(const World& world);
    // How often a hiding scene is redrawn while something in it moves.
    static constexpr double kHidingSceneHz = 30;
    // The skin's visiting character while a cameo flies, crossing or standing beside the pet.
    void drawCameo(QPainter& p);
    // The speech balloon with its tail under the pet's current line, fading in and out.
    void drawBubble(QPainter& p);
    // The laser toy's target at the pointer, over the pet, while the toy is on.
    void drawLaserDot(QPainter& p);
    // The renderer of the active sprite skin, rebuilt only when the skin name or the skin cache
    // changes; a skin that cannot be drawn is not retried until then. A skin's first frames decode
    // off the main thread: until they are ready there is no renderer and the pet keeps its own look.
    SpriteSkinRenderer* activeSpriteRenderer();
    // The worn skin's first frames are still decoding.
    bool spriteSkinWarming() const { return warmingSkin_ != nullptr; }

    qint64 frameTick() const { return frameTick_; }
    // How many ticks asked for a redraw.
    qint64 redrawRequests() const { return redrawRequests_; }
    // Redraws of a calm pet left out because nothing its drawing depends on had changed.
    qint64 skippedRepaints() const { return skippedRepaints_; }
    // A sleeping body kept while its Zs drift: how often it stood in for drawing the body again.
    const BodyLayerCache& sleepingBody() const { return sleepingBody_; }
    QRect lastRenderRect() const { return lastRenderRect_; }

signals:
    // The first frame went to the screen without the toolkit (which then sends no paint event).
    void firstFrameUploaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // How far the procedural body is raised so that its feet stay above the screen's bottom edge.
    double bodyFootLift();
    void invalidateForCurrentFrame();
    QRect toWidget(const Rect& global) const;
    // The window's device pixel ratio, 2 without a window.
    double backingScale() const;
    void updateShape(const std::optional<Rect>& global);
    // What a calm pet's drawing in `area` depends on, folded into one number: the sprite frame, the
    // whole device pixel the pet stands on, its pose, the overlays shown, and for a body that moves
    // on its own the time in steps of 1/kCalmBodyHz. Nothing when something drawn moves with time at
    // full rate: then every tick is drawn.
    std::optional<quint64> redrawKey(const QRect& area);
    // No key for this frame, for the given reason (counted by the redraw tally).
    std::optional<quint64> unkeyed(int why);
    // The balloon's opacity as it fades in and out.
    static double balloonAlpha(const Pet& pet, double now);
    // The procedural body draws the classic body and nothing that moves with the clock.
    bool classicBodyOnly() const;
    // The pet's layers alone, drawn into an image of the given widget area.
    QImage renderPetArea(const QRect& area);
    // The same into `into`, whose top-left pixel is the area's; cleared first.
    void paintPetArea(QImage& into, const QRect& area);
    // Draws the widget area itself and puts it on the screen without the toolkit; false when it
    // cannot (then the toolkit draws it). `wholeView`: the frame of a mode that draws anywhere.
    bool uploadDirectly(const QRect& area, bool wholeView = false);
    // Before the toolkit draws: what was put on the screen directly must be there first.
    void beforeToolkitPaint();
    // Sets up the direct upload once the window exists, before it is first exposed.
    void prepareUploader();
    // Lets the toolkit paint the window only where the uploader cannot draw everything.
    void syncToolkitPainting();
    // The window's pixels are unknown: the next frame is drawn whole and the rest cleared.
    void markScreenUnknown();

    World& world_;
    const Clock& clock_;
    double lastUpdate_;
    double lastPointerQuery_ = -1e9;
    double tickInterval_ = 0;
    bool movingInPlace_ = false;
    bool hidingInScene_ = false;
    double hidingStillFor_ = 0;
    bool unseen_ = false;
    qint64 lastWholeX_ = 0, lastWholeY_ = 0;
    qint64 frameTick_ = 0;
    bool calmPaced_ = false;
    qint64 redrawRequests_ = 0;
    qint64 skippedRepaints_ = 0;
    std::optional<quint64> shownKey_;
    std::vector<std::function<bool()>> animationSources_;
    // Counts of who asks for redraws, kept only while the view's debug log is on.
    std::unique_ptr<RedrawTally> tally_;
    PetFootClearance footClearance_;
    QRect lastRenderRect_;
    Point overlayOrigin_;
    std::function<void(const QRegion&)> shapeSink_;
    std::unique_ptr<SpriteSkinRenderer> spriteRenderer_;
    qint64 spriteRendererGeneration_ = -1;
    std::optional<QString> spriteRendererAttempted_;
    // The skin whose first frames are decoding for the renderer of the name and generation above.
    std::shared_ptr<SpriteSkin> warmingSkin_;
    // Direct upload of the redrawn area (X11 only): tried once the window is shown.
    std::unique_ptr<X11ShmUploader> uploader_;
    bool uploaderTried_ = false;
    bool uploadedSinceToolkit_ = false;
    bool toolkitAskedSinceUpload_ = false;
    // Whether the toolkit paints the window (and keeps its whole-window copy to paint from).
    bool toolkitPaints_ = true;
    // The uploader could not draw a frame: the toolkit draws from then on.
    bool toolkitFallback_ = false;
    // The next direct frame clears the rest of the window.
    bool clearOutsideNext_ = false;
    // Some frame went to the screen through the uploader.
    bool uploadedOnce_ = false;
    // Everything a sleeping classic body is drawn from, raised by `lift` (without one: its drawing
    // before any lift); nothing when the body is not one whose drawing those values decide (see
    // BodyLayerCache).
    std::optional<quint64> sleepingBodyKey(std::optional<double> lift);
    BodyLayerCache sleepingBody_;
    // Decoded cameo frames by folder, dropped when the skin caches change.
    QHash<QString, QList<QImage>> cameoFrames_;
    quint64 cameoFramesGeneration_ = 0;
};
