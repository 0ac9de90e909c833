#pragma once

// The short flash of shapes that marks a boss's ability where the boss stood when it used it: spiral arms
// and a shrinking ring for eating and stealing, a swelling ring for the guard, three streaks along a dash.
// The scene sets its fields and drops it in the boss container; it fades in and out over its duration and
// frees itself. It keeps no reference to the boss or the scene.

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/scene/node_2d.h"

namespace engine {
class Canvas;
} // namespace engine

class BossSkillFx : public engine::Node2D {
public:
    static constexpr double DEFAULT_RADIUS = 340.0;
    static constexpr double DEFAULT_DURATION = 1.25;
    static constexpr float PEAK_ALPHA = 0.75f;

    BossSkillFx() : Node2D("BossSkillFx") {}

    // The ability's colour at full opacity; an unknown ability shows as devour does.
    static engine::Color color_for(std::string_view ability);
    // Elapsed time over duration, in [0, 1].
    double progress() const;
    // The effect's opacity now: 0 at both ends, PEAK_ALPHA half-way.
    float alpha() const;
    double get_elapsed() const { return _elapsed; }

    std::string ability = "devour";
    double radius = DEFAULT_RADIUS;
    // The dash target relative to the node.
    engine::Vector2 destination;
    double duration = DEFAULT_DURATION;

protected:
    void enter_tree() override;
    void process(double delta) override;
    void draw(engine::Canvas& canvas) override;

private:
    void _draw_dash(engine::Canvas& canvas, engine::Color color, double t) const;
    void _draw_guard(engine::Canvas& canvas, engine::Color color, double t) const;
    void _draw_spiral(engine::Canvas& canvas, engine::Color color, double t) const;

    double _elapsed = 0.0;
};
