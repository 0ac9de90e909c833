// The shore rods and the snow's ice holes. On each rod interval every rod goes for one fish, the
// highest-tier fish in the river first and the slowest among equals, and reels in what it hooks. The ice
// holes fill with fish on their own timer (the frame loop gathers); a pull sells what they hold straight
// into the books, at the ice's own prices, with coins of its own and no catch feed.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

using engine::Vector2;

void RiverGame::_try_rod_catches() {
    if (!fish_container) return;
    std::vector<RiverFish*> candidates;
    for (int i = 0; i < fish_container->get_child_count(); ++i) {
        if (RiverFish* fish = _fish_in_play(fish_container->get_child(i))) candidates.push_back(fish);
    }
    // Stable, so fish alike in tier and speed keep the river's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const RiverFish* a, const RiverFish* b) {
        if (a->fish_tier != b->fish_tier) return a->fish_tier > b->fish_tier;
        return a->swim_speed < b->swim_speed;
    });
    const int attempts = std::min<int>(std::max(0, model.rod_count), int(candidates.size()));
    const Vector2 direction = river_direction();
    const Vector2 row = river_point(ROD_PROGRESS, river_half_width() + ROD_BANK_OFFSET);
    for (int i = 0; i < attempts; ++i) {
        RiverFish* fish = candidates[std::size_t(i)];
        const Vector2 rod = row + direction * ((i - (attempts - 1) / 2.0) * ROD_SPACING);
        const Vector2 tip = rod - Vector2{0.0, ROD_TIP_HEIGHT};
        const double chance = model.rod_fish_capture_chance(fish->fish_tier) * fish->capture_difficulty_multiplier();
        if (_chance_roll_succeeds(rng.randf(), chance)) {
            rod_reel_effects.push_back({fish->get_instance_id(), fish->get_global_position(), tip, ROD_REEL_DURATION});
            if (rod_reel_effects.size() > MAX_TRANSIENT_FISHING_EFFECTS)
                rod_reel_effects.erase(rod_reel_effects.begin());
            fish->capture(RiverFish::SOURCE_SHORE_ROD, tip);
        } else {
            model.record_capture_failure();
            fish->play_escape_reaction(RiverFish::SOURCE_SHORE_ROD, tip);
        }
    }
    // The reel lines are fishing marks; a catch repaints the world through the model change.
    if (attempts > 0) _queue_fishing_marks_redraw();
}

int RiverGame::_ice_stock_total() const {
    return std::accumulate(model.ice_hole_stocks.begin(), model.ice_hole_stocks.end(), 0);
}

int RiverGame::_pull_ice_holes(bool /*automatic*/, int selected_hole_index) {
    const bool one = selected_hole_index >= 0;
    const int available = one ? (std::size_t(selected_hole_index) < model.ice_hole_stocks.size()
                                         ? model.ice_hole_stocks[std::size_t(selected_hole_index)]
                                         : 0)
                              : _ice_stock_total();
    if (available <= 0) return 0;
    const std::span<const FishTypeRecord* const> options = model.unlocked_fish_types();
    // With nothing to name the fish by, the holes keep them.
    if (options.empty()) return 0;
    const int pulled = one ? model.pull_ice_hole(selected_hole_index) : model.pull_ice_holes();
    const std::vector<Vector2>& holes = model.ice_hole_positions;
    const double rare_chance = std::clamp(model.rare_chance() + ICE_RARE_CHANCE_PER_NET_LEVEL *
                                                                        (std::clamp(model.ice_net_level, 1, 5) - 1),
                                          0.0, ICE_MAX_RARE_CHANCE);
    for (int j = 0; j < pulled; ++j) {
        const FishTypeRecord& type = _choose_fish_type(options);
        const bool rare = rng.randf() < rare_chance;
        // Halves round up.
        std::int64_t value = std::int64_t(
                std::floor(double(model.scaled_fish_value(type.base_value)) * ICE_CATCH_VALUE_MULTIPLIER + 0.5));
        if (rare) value = std::int64_t(double(value) * ICE_RARE_VALUE_MULTIPLIER);
        model.record_ice_catch(value, rare, type.name);
        const std::size_t hole =
                one ? std::size_t(selected_hole_index) : std::size_t(j) % std::max<std::size_t>(1, holes.size());
        if (hole >= holes.size()) continue;
        _spawn_coin_burst(holes[hole], value, rare);
        _push_water_splash(holes[hole]);
    }
    _refresh_hud();
    queue_redraw();
    return pulled;
}

int RiverGame::_pull_ice_hole_at(int index, bool automatic) {
    // A negative index would mean every hole; a click or the automation names one.
    if (index < 0) return 0;
    return _pull_ice_holes(automatic, index);
}
