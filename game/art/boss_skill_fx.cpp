/*
 * Plays a short timed effect: process adds up the elapsed time, and draw turns it into a progress
 * t from 0 to 1 that drives both opacity and shape. The ability name picks colour and shape
 * separately, so stealth and plunder have their own colours but share the spiral with every
 * ability other than dash and guard.
 */
#include "game/art/boss_skill_fx.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"

using engine::Color;
using engine::PI;
using engine::TAU;
using engine::Vector2;

namespace {

constexpr int SPIRAL_ARMS = 4;
constexpr int SPIRAL_POINTS = 36;
constexpr int RING_POINTS = 72;
constexpr int GUARD_RING_POINTS = 64;
constexpr double DASH_STREAK_SPACING = 22.0;
// The streak's tail stays this far behind its head once it is under way.
constexpr double DASH_TAIL_LAG = 0.4;

} // namespace

Color BossSkillFx::color_for(std::string_view ability_id) {
    if (ability_id == "guard") return Color::from_rgba8(0xff, 0xe2, 0x9a);
    if (ability_id == "stealth") return Color::from_rgba8(0x98, 0x88, 0xdc);
    if (ability_id == "plunder") return Color::from_rgba8(0xe9, 0xbb, 0x62);
    return Color::from_rgba8(0x8a, 0xee, 0xe3);
}

// A zero or negative duration counts as finished, which also avoids dividing by zero.
double BossSkillFx::progress() const { return duration > 0.0 ? std::clamp(_elapsed / duration, 0.0, 1.0) : 1.0; }

float BossSkillFx::alpha() const { return float(PEAK_ALPHA * std::sin(PI * progress())); }

void BossSkillFx::enter_tree() { queue_redraw(); }

void BossSkillFx::process(double delta) {
    // Deletion is only queued, so a further step may still arrive; this keeps it from advancing
    // the time or queueing again.
    if (is_queued_for_deletion()) return;
    _elapsed += delta;
    if (_elapsed >= duration) {
        queue_free();
        return;
    }
    queue_redraw();
}

void BossSkillFx::draw(engine::Canvas& canvas) {
    const double t = progress();
    const Color color = color_for(ability).with_alpha(alpha());
    if (ability == "dash") {
        _draw_dash(canvas, color, t);
    } else if (ability == "guard") {
        _draw_guard(canvas, color, t);
    } else {
        _draw_spiral(canvas, color, t);
    }
}

void BossSkillFx::_draw_dash(engine::Canvas& canvas, Color color, double t) const {
    // A dash that ends where it began has no direction to streak along: nothing to show.
    if (!(destination.length_squared() > 0.0) || !destination.is_finite()) return;
    // A unit vector at right angles to the dash: a destination of (100, 0) gives (0, -1). It
    // spreads the three streaks 22 apart.
    const Vector2 side = Vector2{destination.y, -destination.x}.normalized();
    for (int i = 0; i < 3; ++i) {
        const Vector2 offset = side * ((i - 1) * DASH_STREAK_SPACING);
        // The tail waits at the start until t passes 0.4. For a dash of 300, at t = 0.5 the streak
        // runs from 30 to 150.
        const Vector2 tail = destination * std::max(0.0, t - DASH_TAIL_LAG) + offset;
        const Vector2 head = destination * t + offset;
        canvas.draw_line(tail, head, color, 6.0 - i, true);
    }
}

// The ring grows from 112 to 122 at half-time and shrinks back.
void BossSkillFx::_draw_guard(engine::Canvas& canvas, Color color, double t) const {
    // The guard's shell is the boss's own size: the reach plays no part.
    canvas.draw_arc({}, 112.0 + 10.0 * std::sin(PI * t), 0.0, TAU, GUARD_RING_POINTS, color, 7.0, true);
}

void BossSkillFx::_draw_spiral(engine::Canvas& canvas, Color color, double t) const {
    std::array<Vector2, SPIRAL_POINTS> arm;
    for (int a = 0; a < SPIRAL_ARMS; ++a) {
        for (int j = 0; j < SPIRAL_POINTS; ++j) {
            // Dividing by one less than the point count makes f reach exactly 1 at the arm's tip.
            const double f = double(j) / (SPIRAL_POINTS - 1);
            // Each arm bends 2.8 radians from centre to tip, arms sit a quarter turn apart, and
            // the whole figure turns 4 radians over its life.
            const double angle = 2.8 * f + a * TAU / SPIRAL_ARMS + 4.0 * t;
            arm[std::size_t(j)] = Vector2::from_angle(angle) * (radius * f * (1.0 - 0.45 * t));
        }
        canvas.draw_polyline(arm, color, 4.0, true);
    }
    // The ring closes to 30 % of the radius, 340 down to 102, while the arms shrink only to 55 %.
    canvas.draw_arc({}, radius * (1.0 - 0.7 * t), 0.0, TAU, RING_POINTS, color.with_alpha(color.a * 0.35f), 3.0, true);
}
