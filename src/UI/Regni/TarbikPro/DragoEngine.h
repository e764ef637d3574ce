#pragma once

#include <functional>
#include <optional>

#include <QPainterPath>

class Pet;
class PetState;
class QColor;
class QPainter;

// The pose-based engine of the five newer realms (drago, brace, gatto, astro, funghi). Each frame
// turns the pet's state into an action, computes a pose (a transform of the body, its face and the
// props around it) from the action's cycle phase, and draws the realm's ambient particles, the props
// behind, the body under the pose and the props in front. Stateless from frame to frame.
namespace DragoEngine {

enum class Regno { drago, brace, gatto, astro, funghi };

enum class Action {
    walk, climb, jump, fall, lookAround, stretch, yawn, sit, sleep, alert, carried, eat, thinking,
    askingFeed, exercise, running, yoga, collapsed, drinking, swinging, relaxing, askingSelfSnack, hiding,
    phoenixAscension, sageAscension
};

// The inputs of one frame.
struct State {
    double radius = 20;
    double x = 0, y = 0;  // the base point, y up
    bool facingRight = true;
    double stateTimer = 0;
    double idleBlink = 0;
    bool eyesClosed = false;
    double mouthOpen = 0;
};

using Prop = std::function<void(QPainter&)>;

// One animation instant.
struct Pose {
    double dx = 0, dy = 0, rot = 0, sx = 1, sy = 1, pivotY = 0, alpha = 1;
    bool hidden = false;
    bool eyesClosed = false;
    double mouth = 0;
    Prop pre, post;
};

// The engine's action for a pet state; every state has one.
std::optional<Action> actionFor(const PetState& state);
// The action's cycle length in seconds of scaled time.
double duration(Action a);
double timeScale(Regno regno);
double hopFactor(Regno regno);
Pose poseFor(Action a, const State& p, double ph, double ts, Regno regno);
// Draws one frame.
void render(QPainter& ctx, Action action, const State& p, Regno regno);
// Draws realm 12 + regno for the pet, mirrored about its y on a ceiling; nothing when its state has
// no action.
void drawForPet(QPainter& ctx, const Pet& pet, double radius, Regno regno);

// The realms' ambient particles.
void profileFX(QPainter& ctx, const State& p, double ts, Regno regno);

// The five bodies.
void dragoBody(QPainter& ctx, const State& p);
void drago2Body(QPainter& ctx, const State& p);
void gattoBody(QPainter& ctx, const State& p);
void astroBody(QPainter& ctx, const State& p);
void funghiBody(QPainter& ctx, const State& p);

// Shared pieces of the bodies and props.
void eyePair(QPainter& ctx, const State& p, double ex1, double ex2, double ey, double w, double h);
void openMouth(QPainter& ctx, const State& p, double mx, double my);
QPainterPath sparkle4(double cx, double cy, double outer, double inner);
QPainterPath star5(double cx, double cy, double outer, double inner);
void softGlowEllipse(QPainter& ctx, const QRectF& core, const QColor& coreColor, const QColor& glow);
void textStamp(QPainter& ctx, const QString& text, double size, const QColor& color, double cx, double cy);
// The radial gradients, drawn clipped to what the caller set up.
enum class Grad { phoenixGlow, sageGlow, dragonFlame };
void radial(QPainter& ctx, Grad g, QPointF c0, double r0, QPointF c1, double r1);

// Poses told per realm or for the ascensions.
Pose phoenixPose(const State& p, double ph, double ts);
Pose sagePose(const State& p, double ph, double ts);
Pose realmPose(Action a, const State& p, double ph, double ts, Regno regno);

}  // namespace DragoEngine
