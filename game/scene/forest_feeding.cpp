// The forest's feeding zone: its waits, its pull and circling, the bait and the choice of its centre, and its
// painting.

#include "game/scene/forest_feeding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"
#include "game/scene/watershed_activity_marks.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr Color BAITED_TINT = Color::from_rgba8(0xe9, 0xd6, 0x96);
constexpr Color PLAIN_TINT = Color::from_rgba8(0xb2, 0xe8, 0xd3);
constexpr Color PELLET = Color::from_rgba8(0xe3, 0xc5, 0x84);
constexpr Color LABEL_OUTLINE = Color::from_rgba8(0x28, 0x49, 0x3e);
constexpr Color LABEL_FILL = Color::from_rgba8(0xff, 0xf3, 0xd6);

} // namespace

void ForestFeeding::reset() {
    wait_time = FIRST_WAIT;
    remaining = 0.0;
    baited = false;
}

// Seconds for the whole opening, read once when the zone opens: research finished later counts
// from the next zone. Level 2 gives 30 + 6 * 2 = 42 s.
double ForestFeeding::zone_duration(const RiverGameModel& model) {
    return ZONE_TIME + ZONE_TIME_PER_SHELTER_LEVEL *
                               watershed_activity::capped_research_level(model, RiverGameModel::PROJECT_FOREST_SHELTER);
}

void ForestFeeding::update(RiverGame& game, double delta) {
    const RiverGameModel& model = game.model;
    if (!model.basket_is_available()) {
        // Runs every frame while the basket is unavailable, so the countdown starts from the full
        // FIRST_WAIT once it becomes available.
        reset();
        return;
    }
    phase += delta;
    if (!is_open()) {
        wait_time -= delta;
        if (wait_time <= 0.0) {
            // The centre is fixed for the whole opening. Setting remaining above zero is what
            // opens the zone, and clearing baited makes each zone need its own click.
            center = choose_position(game);
            remaining = zone_duration(model);
            baited = false;
        }
        // A new zone pulls from the next frame on.
        return;
    }
    remaining = std::max(0.0, remaining - delta);
    if (remaining <= 0.0) {
        // baited may stay true through the wait; click() and draw() both test is_open() first, and
        // the next opening clears it.
        wait_time = WAIT_BETWEEN_ZONES;
        return;
    }
    if (!game.fish_container) return;

    // A plain zone reaches 230, a baited one 340 plus 60 per level: 460 at level 2.
    const double reach = baited ? BAITED_REACH + BAITED_REACH_PER_SPAWNING_BED_LEVEL *
                                                         watershed_activity::capped_research_level(
                                                                 model, RiverGameModel::PROJECT_SPAWNING_BED)
                                : REACH;
    // The farthest a fish is pulled this frame: at 0.1 s, 3 units plain and 13 baited.
    const double pull = (baited ? BAITED_PULL_SPEED : PULL_SPEED) * delta;
    // By index: pulling and circling neither add nor remove fish, and the frame needs no copy of the list.
    for (int i = 0; i < game.fish_container->get_child_count(); ++i) {
        // Children that are not RiverFish come back null and are skipped, as are fish on their way
        // out, the fish king and fish that already have a basket target.
        auto* fish = game.fish_container->get_child(i)->as<RiverFish>();
        if (!fish || fish->is_queued_for_deletion() || fish->is_captured() || fish->is_fish_king ||
            fish->basket_target_id >= 0) {
            continue;
        }
        const Vector2 offset = center - fish->get_position();
        const double distance = offset.length();
        if (distance > reach) continue;
        if (distance <= ZONE_RADIUS) {
            fish->feeding_orbit_center = center;
            fish->feeding_orbit_time = ORBIT_HOLD;
        } else {
            // The limit shortens long offsets to the pull but keeps their direction: a fish 300
            // away in a baited zone moves 13 units in a 0.1 s frame.
            fish->apply_current_drift(offset.limit_length(pull));
        }
    }
}

// False leaves the click unused here, which includes a second click on a zone that is already
// baited.
bool ForestFeeding::click(RiverGame& game, Vector2 point) {
    if (!game.model.basket_is_available() || !is_open() || baited) return false;
    if (point.distance_to(center) > ZONE_RADIUS) return false;
    baited = true;
    return true;
}

Vector2 ForestFeeding::choose_position(RiverGame& game) {
    // Held at zero for a river narrower than the clearance, where every candidate then lies on the
    // centre line.
    const double lateral_reach = std::max(0.0, game.river_half_width() - BANK_CLEARANCE);
    const std::vector<engine::Vector2>& baskets = game.model.net_positions;
    Vector2 best;
    // Starts below any real distance, so the first rejected candidate always becomes the fallback.
    double best_distance = -1.0;
    for (int i = 0; i < POSITION_CANDIDATES; ++i) {
        const double progress = game.rng.randf_range(0.18, 0.8);
        const double lateral = game.rng.randf_range(-1.0, 1.0) * lateral_reach;
        const Vector2 candidate = game.river_point(progress, lateral);
        double nearest = std::numeric_limits<double>::infinity();
        // Without baskets the distance stays infinite and the first candidate is taken at once.
        // Otherwise the nearest basket decides: candidates at 120, 250 and 250 leave the second as
        // the fallback.
        for (const Vector2 basket : baskets) nearest = std::min(nearest, candidate.distance_to(basket));
        if (nearest >= BASKET_CLEARANCE) return candidate;
        // The earlier candidate keeps a tie.
        if (nearest > best_distance) {
            best_distance = nearest;
            best = candidate;
        }
    }
    return best;
}

void ForestFeeding::draw(RiverGame& game, engine::Canvas& canvas) {
    if (!game.model.basket_is_available() || !is_open() || !game.get_tree()) return;
    const Color tint = baited ? BAITED_TINT : PLAIN_TINT;
    canvas.draw_circle(center, ZONE_RADIUS, tint.with_alpha(0.09f));
    // Three rings widen and fade in turn, each once every 1 / 0.3 s.
    for (int i = 0; i < 3; ++i) {
        // The offset of a third per ring spaces them evenly in the cycle. As t runs from 0 to 1
        // the radius grows from 65 to 115, the edge of the zone, and the alpha falls from 0.6 to
        // 0.
        const double t = engine::fract(phase * 0.3 + i / 3.0);
        canvas.draw_arc(center, 65.0 + 50.0 * t, 0.2 + i, 4.8 + i, 40, tint.with_alpha(float((1.0 - t) * 0.6)), 2.0,
                        true);
    }
    if (baited) {
        for (int i = 0; i < 7; ++i) {
            // A turn of 2.4 radians per pellet with a radius growing from 12 to 42 spreads the
            // seven in a spiral; the sine sways them together by up to 0.1 radian.
            const double angle = 2.4 * i + 0.1 * std::sin(phase);
            canvas.draw_circle(center + Vector2::from_angle(angle) * (12.0 + 5.0 * i), 2.5, PELLET);
        }
    }
    if (const std::shared_ptr<engine::Font>& font = game.get_tree()->get_default_font()) {
        watershed_activity::draw_outlined_label(canvas, *font, center.x, center.y - 124.0,
                                                baited ? "聚鱼中" : "点击撒饵", 20, 5, LABEL_OUTLINE, LABEL_FILL);
    }
}
