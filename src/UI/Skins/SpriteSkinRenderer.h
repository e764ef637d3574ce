#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QImage>
#include <QString>

#include "Geometry/Point.h"
#include "UI/Skins/SpriteSkin.h"

class Clock;
class Pet;
class QPainter;

// Draws the pet from the frames of the active sprite skin. Once per drawn frame it chooses the
// action folder that stands for what the pet is doing and the frame of it to show, keeping the
// little animation state this needs between frames, then places the frame on the pet's feet,
// scaled, mirrored to its facing and flipped on a ceiling. It reads the pet and never changes it.
// The pet view owns one and rebuilds it when the active skin or the skin-cache generation changes.
// Main thread only.
class SpriteSkinRenderer {
public:
    // Nothing when the skin cannot be loaded or has no frame in any action folder.
    static std::unique_ptr<SpriteSkinRenderer> create(const QString& skinName, const Clock& clock);
    static std::unique_ptr<SpriteSkinRenderer> create(const QString& skinName);
    static std::unique_ptr<SpriteSkinRenderer> create(std::shared_ptr<SpriteSkin> skin, const Clock& clock);
    // True once a renderer of the skin can be made and draw its first frames without decoding any;
    // until then the decodes run off the calling thread. Never waits.
    static bool readyToStart(SpriteSkin& skin);

    // Draws the pet for this frame. The painter works in global screen points with y growing
    // upwards (the pet view maps them to its widget); backingScale is the screen's device pixel
    // ratio.
    void draw(QPainter& painter, const Pet& pet, double backingScale);

    // Where the pet's hands hold a rope, in global points (y up).
    Point gripPoint(const Pet& pet) const;
    // Points per canvas pixel.
    double imageScale(const Pet& pet) const;

    const SpriteSkin& skin() const { return *skin_; }
    // Body radius used for the size when no skin is active (the pet's stage radius).
    void setStageRadius(double radius) { stageRadius_ = radius; }

    // What the last pass drew, for the pet view's effects and for diagnostics.
    struct Drawn {
        QString folder;
        int index = 0;
        bool signature = false;
        bool flightImage = false;
    };
    const std::optional<Drawn>& lastDrawn() const { return lastDrawn_; }
    // Moves the animation to now and chooses the frame the next draw shows, without drawing: the
    // pet view compares it with the frame on screen to know whether a redraw would change anything.
    // Asking twice at the same instant changes nothing. Nothing when the skin has no frame to show.
    std::optional<Drawn> prepare(const Pet& pet);

    // Skins whose climb frames advance with time rather than with the height climbed.
    static bool isTimeDrivenClimbSkin(const QString& name);

    SpriteSkinRenderer(std::shared_ptr<SpriteSkin> skin, const Clock& clock);

    // A projectile a signature move throws: flies straight away from the pet and fades in 1.3 s.
    struct EnergyBall {
        double x = 0, y = 0;  // centre, global points
        double vx = 0;        // points per second
        double life = 1.0;    // also the drawn opacity
        bool dirRight = true;
    };
    const std::vector<EnergyBall>& energyBalls() const { return energyBalls_; }

private:
    enum class ChoiceKind { ordinary, signature, heroLanding, duck };
    struct Choice {
        QString folder;
        QList<QImage> frames;
        SpriteSkin::ActionMeta meta;
        ChoiceKind kind = ChoiceKind::ordinary;
    };

    Choice chooseFolder(const Pet& pet);
    QString desiredFolder(const Pet& pet);
    std::optional<QString> duckFolder();
    Choice framesWithFallback(const QString& folder);
    static QString actionGroup(const QString& folder);

    int signatureIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt, double now);
    int jumpIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double now, QImage& flight);
    int climbFrameIndex(const Pet& pet, int n) const;
    int swingFrameIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt);
    int ordinaryIndex(const Pet& pet, int n, const SpriteSkin::ActionMeta& meta, double dt);
    double baseLocoSpeed() const;
    double fpsKnob() const;
    // Advances the phase at `rate` frames per second and returns the whole frames elapsed.
    long long advance(double rate, double dt);

    void placeAndDraw(QPainter& painter, const Pet& pet, const Choice& choice, int index, const QImage& image,
                      bool isFlightImage, double backingScale, double dt, double now);
    // Where the last frame was placed: enough to map a canvas pixel of it to the screen.
    struct Placement {
        double originX = 0, originY = 0;  // the pet plus the frame's shifts
        double xSign = 1, ySign = 1;
        double rectX = 0, rectBottom = 0;  // the drawing rectangle, in the pet's mirrored frame
        double W = 0, H = 0, scale = 1;
    };
    void maybeLaunchEnergyBall(const Pet& pet, const Choice& choice, int index);
    void updateAndDrawEnergyBalls(QPainter& painter, const Pet& pet, double dt);
    QImage scaledFrame(const QImage& image, const QString& folder, int index, double scale, double backing);

    std::shared_ptr<SpriteSkin> skin_;
    const Clock& clock_;
    double stageRadius_ = 33;

    QString currentGroup_;
    double animPhase_ = 0;
    double lastX_;
    double lastSampleTime_;
    double observedSpeed_ = 0;
    double jumpLaunchVy_ = 1.0;
    bool jumpFacingRight_ = true;
    double swingSwayScreenX_ = 0;
    double swingSwayFactor_ = 1.0;
    QHash<QString, QImage> scaledFrames_;
    double scaledCacheScale_ = 0;
    double scaledCacheBacking_ = 0;
    std::optional<Drawn> lastDrawn_;
    Placement placement_;
    std::vector<EnergyBall> energyBalls_;
    bool ballSpawnedThisMove_ = false;
    double lastBallUpdate_ = std::numeric_limits<double>::quiet_NaN();
    struct Prepared {
        Choice choice;
        int index = 0;
        QImage flight;
        double dt = 0;
        double now = 0;
    };
    std::optional<Prepared> prepared_;
};
