// The snow source's migration run into the ice holes and its ice block, and their painting.

#include "game/scene/snow_activity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"
#include "game/scene/watershed_activity_marks.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr std::string_view GHOST_FISH_ID = "brook_trout";
constexpr Color LANE_PREVIEW{0.7f, 0.9f, 1.0f, 0.3f};
constexpr Color GHOST_TINT{0.55f, 0.85f, 0.93f, 0.65f};
constexpr Color ICE_FILL{0.79f, 0.92f, 0.96f, 0.7f};
constexpr Color ICE_RING = Color::from_rgba8(0xd8, 0xf2, 0xf2);
constexpr Color FROZEN_FISH_TINT{0.4f, 0.7f, 0.8f, 0.6f};
constexpr Color CRACK = Color::from_rgba8(0xee, 0xfe, 0xff);
constexpr Color CRACK_BRANCH = Color::from_rgba8(0xef, 0xff, 0xff);
constexpr Color SHARD{0.85f, 0.98f, 1.0f, 1.0f};
constexpr Color LABEL_OUTLINE = Color::from_rgba8(0x28, 0x49, 0x58);
constexpr Color LABEL_FILL = Color::from_rgba8(0xff, 0xf5, 0xde);
constexpr double ICE_RADIUS = 60.0;
constexpr std::array<Vector2, 3> SHARD_CORNERS = {{{-5.0, -4.0}, {7.0, -2.0}, {1.0, 6.0}}};

// The stay of the released fish at the research level the model holds.
double released_stay(const RiverGameModel& model) {
    // At level zero the stay is zero, and the hold test in update() then fails from the first
    // frame, so the freed fish are never held in place.
    return SnowActivity::STAY_PER_FISH_PASS_LEVEL *
           watershed_activity::capped_research_level(model, RiverGameModel::PROJECT_FISH_PASS);
}

} // namespace

// Leaves lane, elapsed, ice_center and broken as they were: with ice_time at zero and running
// false nothing reads them, and _start_run() sets them again before they count.
void SnowActivity::reset() {
    wait_time = FIRST_WAIT;
    running = false;
    ice_time = 0.0;
    taken.reset();
    preview = false;
    ice_hits = 0;
    hit_flash = 0.0;
    released.clear();
}

// Worked out from elapsed alone, with no stored position per ghost, so the take test and the
// painting agree. Index 0 leads on the lane itself; index 1 trails one spacing behind, shifted
// sideways by sin(2.4), about 0.68 of the spread.
Vector2 SnowActivity::fish_position(const RiverGame& game, int index) const {
    return game.river_point(RUN_START_PROGRESS + elapsed * RUN_PROGRESS_PER_SECOND - GHOST_SPACING_PROGRESS * index,
                            lane + GHOST_LANE_SPREAD * std::sin(2.4 * index));
}

void SnowActivity::update(RiverGame& game, double delta) {
    RiverGameModel& model = game.model;
    // Runs on each update while ice fishing is unavailable, so the full first wait starts over
    // when it becomes available.
    if (!model.ice_fishing_is_available()) {
        reset();
        return;
    }
    hit_flash = std::max(0.0, hit_flash - delta);
    // The broken block's clock runs down from at least MIN_BROKEN_TIME, so the fish stay for its last `stay`.
    if (broken && ice_time > std::max(0.0, MIN_BROKEN_TIME - released_stay(model))) _hold_released_fish(game);
    // Sits above the early return below, so the block ages both between runs and during them.
    ice_time = std::max(0.0, ice_time - delta);

    if (!running) {
        wait_time -= delta;
        // Without the research the lead is zero: no preview is shown and _start_run() draws the
        // lane itself.
        const double lead = PREVIEW_LEAD_PER_LEVEL *
                            watershed_activity::capped_research_level(model, RiverGameModel::PROJECT_REED_BUFFER);
        // The flag lets the lane be drawn only once per wait. _start_run() keeps that lane, so the
        // line shown beforehand is the route the school really takes.
        if (!preview && lead > 0.0 && wait_time <= lead) {
            lane = game.rng.randf_range(-LANE_REACH, LANE_REACH) * game.river_half_width();
            preview = true;
        }
        if (wait_time <= 0.0) _start_run(game);
        return;
    }
    elapsed += delta;
    _run_ghosts_into_holes(game);
    // Ghosts that found no hole simply stop being shown; the next wait counts from the end of this
    // run, not from its start.
    if (elapsed >= RUN_DURATION) {
        running = false;
        wait_time = WAIT_BETWEEN_RUNS;
    }
}

// Replaces whatever is left of the previous block. Clearing broken also ends the hold on fish
// freed from it, which would otherwise be drawn to the new block's centre.
void SnowActivity::_start_run(RiverGame& game) {
    running = true;
    elapsed = 0.0;
    if (!preview) lane = game.rng.randf_range(-LANE_REACH, LANE_REACH) * game.river_half_width();
    preview = false;
    taken.reset();
    _place_ice_block(game);
    ice_time = ICE_DURATION;
    broken = false;
    ice_hits = 0;
    hit_flash = 0.0;
}

// Needs the lane to be settled first, since the first try mirrors it: a lane at 50 puts the block
// at -30.
void SnowActivity::_place_ice_block(RiverGame& game) {
    const std::vector<engine::Vector2>& holes = game.model.ice_hole_positions;
    const auto crowded = [&] {
        // Reads ice_center by reference, so each call judges the place tried last. With no holes
        // it is false and the first place stands.
        return std::any_of(holes.begin(), holes.end(),
                           [&](Vector2 hole) { return hole.distance_to(ice_center) < ICE_HOLE_CLEARANCE; });
    };
    // First across the river from the lane, so the school and the block do not sit on each other.
    ice_center = game.river_point(game.rng.randf_range(0.3, 0.7), -0.6 * lane);
    // The tries are bounded, so when none of them is clear the last place is kept, even close to a
    // hole.
    for (int attempt = 0; attempt < ICE_PLACE_ATTEMPTS && crowded(); ++attempt) {
        const double progress = game.rng.randf_range(0.2, 0.8);
        const double lateral = game.rng.randf_range(-0.5, 0.5) * game.river_half_width();
        ice_center = game.river_point(progress, lateral);
    }
}

void SnowActivity::_hold_released_fish(RiverGame& game) {
    engine::SceneTree* tree = game.get_tree();
    if (!tree) return;
    // Ids are kept instead of pointers because a fish may be caught or deleted during the stay; an
    // id that no longer finds a RiverFish is skipped.
    for (const std::uint64_t id : released) {
        auto* fish = dynamic_cast<RiverFish*>(tree->instance_from_id(id));
        if (!fish || fish->is_queued_for_deletion() || fish->is_captured() || fish->basket_target_id >= 0) continue;
        fish->feeding_orbit_center = ice_center;
        // Renewed on each update rather than set once for the whole stay, so the renewal ends as
        // soon as the stay is over or a new run begins.
        fish->feeding_orbit_time = ORBIT_HOLD;
    }
}

void SnowActivity::_run_ghosts_into_holes(RiverGame& game) {
    RiverGameModel& model = game.model;
    const std::vector<engine::Vector2>& holes = model.ice_hole_positions;
    if (holes.empty()) return;
    // One stock per hole, whatever an older record left.
    if (model.ice_hole_stocks.size() < holes.size()) model.ice_hole_stocks.resize(holes.size(), 0);
    std::vector<int>& stocks = model.ice_hole_stocks;
    const int capacity = model.ice_hole_capacity();
    const int tier = watershed_activity::capped_research_level(model, RiverGameModel::PROJECT_SPAWNING_BED);
    const double overflow_reach = OVERFLOW_BASE_REACH + OVERFLOW_REACH_PER_LEVEL * tier;
    for (int i = 0; i < GHOST_COUNT; ++i) {
        if (taken[std::size_t(i)]) continue;
        const Vector2 q = fish_position(game, i);
        for (std::size_t h = 0; h < holes.size(); ++h) {
            if (q.distance_to(holes[h]) > HOLE_TAKE_RADIUS) continue;
            std::size_t chosen = h;
            if (stocks[h] >= capacity) {
                // Without the spawning beds a full hole turns the ghost away; with them it moves on nearby.
                if (tier == 0) continue;
                // The hole count stands for "none found".
                chosen = holes.size();
                // Takes the first hole with room in list order, not the nearest: if holes 2 and 3
                // are both in reach, 2 wins even when 3 is closer. The full hole itself fails the
                // stock test.
                for (std::size_t j = 0; j < holes.size(); ++j) {
                    if (stocks[j] < capacity && holes[j].distance_to(holes[h]) <= overflow_reach) {
                        chosen = j;
                        break;
                    }
                }
                // The ghost stays untaken, so it may still use another hole it touches now or try
                // again on a later update.
                if (chosen == holes.size()) continue;
            }
            // Counted at once, so ghosts arriving in the same update see the new stock and cannot
            // push a hole past its capacity.
            ++stocks[chosen];
            taken.set(std::size_t(i));
            // Counts the fish and tells the scene, once per ghost, so the stock is saved and shown.
            model.record_fish_spawned();
            break;
        }
    }
}

// True for every hit that lands, including those that only crack the block.
bool SnowActivity::click(RiverGame& game, Vector2 point) {
    if (!game.model.ice_fishing_is_available() || ice_time <= 0.0 || broken) return false;
    if (point.distance_to(ice_center) > ICE_CLICK_RADIUS) return false;
    ++ice_hits;
    hit_flash = HIT_FLASH_DURATION;
    if (ice_hits < ICE_HITS_TO_BREAK) return true;
    broken = true;
    // The clock starts at the longer of the two, and update() holds the fish for the first
    // released_stay() seconds of it. With a minimum of 3 and a stay of 1, they are held while the
    // clock is above 2.
    ice_time = std::max(MIN_BROKEN_TIME, released_stay(game.model));
    // Must come before _release_fish(), which appends the new ids.
    released.clear();
    _release_fish(game);
    return true;
}

void SnowActivity::_release_fish(RiverGame& game) {
    if (!game.fish_container) return;
    const auto types = game.model.unlocked_fish_types();
    if (types.empty()) return;
    for (int k = 0; k < RELEASED_FISH; ++k) {
        // Wraps round the unlocked types: with three of them, fish 0 to 3 get types 0, 1, 2 and 0.
        const RiverFishType type(*types[std::size_t(k) % types.size()]);
        // _spawn_fish() returns nothing, so the new fish is recognised as the child at the old
        // count. If the count did not grow, no id is stored.
        const int before = game.fish_container->get_child_count();
        // Ordinary fish: they roll rarity, speed and size as any other and pay only when caught.
        game._spawn_fish(0.0, &type, ice_center + Vector2::from_angle(engine::PI / 3.0 * k) * RELEASE_RING_RADIUS);
        if (game.fish_container->get_child_count() > before) {
            released.push_back(game.fish_container->get_child(before)->get_instance_id());
        }
    }
}

void SnowActivity::draw(RiverGame& game, engine::Canvas& canvas) {
    engine::SceneTree* tree = game.get_tree();
    if (!game.model.ice_fishing_is_available() || !tree) return;
    if (!_ghost_loaded) {
        if (const FishTypeRecord* ghost = RiverGameModel::find_fish_type(GHOST_FISH_ID)) {
            _ghost_texture = tree->get_texture_cache().get(ghost->texture_path);
        }
        // Set even when no picture was found, so the lookup is not repeated on each draw; the
        // painting below checks the texture itself.
        _ghost_loaded = true;
    }

    if (preview) {
        canvas.draw_line(game.river_point(0.08, lane), game.river_point(0.9, lane), LANE_PREVIEW, 4.0, true);
    }
    if (running && _ghost_texture) {
        const double angle = game.river_direction().angle();
        for (int i = 0; i < GHOST_COUNT; ++i) {
            if (taken[std::size_t(i)]) continue;
            // The picture faces left; mirrored, the ghost faces downstream.
            canvas.draw_set_transform(fish_position(game, i), angle);
            canvas.draw_texture_rect(_ghost_texture, {{20.0, -10.0}, {-40.0, 20.0}}, false, GHOST_TINT);
        }
        // Back to the plain transform, or the block and label would be drawn turned and shifted
        // with the last ghost.
        canvas.draw_set_transform({0.0, 0.0});
    }
    if (ice_time <= 0.0) return;

    // A shake that dies with the flash of the last hit.
    const Vector2 visual = ice_center + Vector2{10.0 * hit_flash * std::sin(70.0 * hit_flash), 0.0};
    if (broken) {
        // The shards last only as long as the flash, though ice_time runs on for the freed fish.
        if (hit_flash <= 0.0) return;
        // Grows from 0 to 35 as the flash fades, so the shards fly from 50 out to 85 while turning
        // transparent.
        const double spread = (1.0 - hit_flash / HIT_FLASH_DURATION) * 35.0;
        const Color shard = SHARD.with_alpha(float(hit_flash / HIT_FLASH_DURATION));
        for (int j = 0; j < 8; ++j) {
            const Vector2 at = ice_center + Vector2::from_angle(engine::PI / 4.0 * j) * (50.0 + spread);
            const std::array<Vector2, 3> triangle = {at + SHARD_CORNERS[0], at + SHARD_CORNERS[1],
                                                     at + SHARD_CORNERS[2]};
            canvas.draw_colored_polygon(triangle, shard);
        }
        return;
    }

    canvas.draw_circle(visual, ICE_RADIUS, ICE_FILL);
    canvas.draw_arc(visual, ICE_RADIUS + 1.0, 0.0, engine::TAU, 32, ICE_RING, 4.0, true);
    if (_ghost_texture) {
        for (int k = 0; k < 4; ++k) {
            const Vector2 at = visual + Vector2::from_angle(2.4 * k) * 30.0;
            canvas.draw_texture_rect(_ghost_texture, {at - Vector2{15.0, 8.0}, {30.0, 16.0}}, false, FROZEN_FISH_TINT);
        }
    }
    // Damage shows in length and number: no hits give one crack of 24, one hit gives four of 38,
    // two hits give seven of 52 with side branches.
    const double length = 24.0 + 14.0 * ice_hits;
    for (int c = 0; c < 1 + 3 * ice_hits; ++c) {
        const Vector2 d = Vector2::from_angle(2.4 * c);
        // Perpendicular to the crack; shifting the midpoint along it by 7 gives each crack its
        // bend.
        const Vector2 n{d.y, -d.x};
        const Vector2 middle = visual + d * (length * 0.5) + n * 7.0;
        const std::array<Vector2, 3> crack = {visual, middle, visual + d * length};
        canvas.draw_polyline(crack, CRACK, 1.5 + 0.6 * ice_hits, true);
        if (ice_hits > 1) canvas.draw_line(middle, middle + n * 15.0 + d * 12.0, CRACK_BRANCH, 2.0, true);
    }
    if (const std::shared_ptr<engine::Font>& font = tree->get_default_font()) {
        watershed_activity::draw_outlined_label(canvas, *font, ice_center.x, ice_center.y - 75.0, "点击破冰", 20, 5,
                                                LABEL_OUTLINE, LABEL_FILL);
    }
}
