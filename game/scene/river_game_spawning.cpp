// What enters the river on the frame loop's timers: fish batches, hatchery and geothermal fish (debris and the
// boss have files of their own); and the scene's answer to a fish that swims out at the lower end.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

namespace {

// The one weighted draw of every type choice: a roll over the total weight, taken off option by option in
// list order. Rounding can leave the roll above zero after the last option; then `fallback` wins.
template <typename Options, typename Weight>
const FishTypeRecord* draw_weighted(engine::RandomNumberGenerator& rng, const Options& options, Weight weight,
                                    const FishTypeRecord* fallback) {
    double total = 0.0;
    for (const FishTypeRecord* option : options) total += weight(*option);
    double roll = rng.randf() * total;
    for (const FishTypeRecord* option : options) {
        roll -= weight(*option);
        if (roll <= 0.0) return option;
    }
    return fallback;
}

} // namespace

void RiverGame::_spawn_fish(double batch_phase_offset, const RiverFishType* fish_type_override,
                            std::optional<engine::Vector2> spawn_position_override, bool play_hatchery_release) {
    if (!fish_container) return;
    // The draws keep this order so one seed replays the same river.
    const bool rare = rng.randf() < model.rare_chance();
    RiverFishType type =
            fish_type_override ? *fish_type_override : RiverFishType(_choose_fish_type(model.unlocked_fish_types()));
    const double speed =
            rng.randf_range(FISH_MIN_SPAWN_SPEED, FISH_MAX_SPAWN_SPEED) * model.watershed_fish_speed_multiplier();
    const double reach = river_half_width() - FISH_SPAWN_BANK_CLEARANCE;
    // Drawn even when the start is given, so every source uses the generator alike.
    const double lateral = rng.randf_range(-reach, reach);
    const engine::Vector2 start = spawn_position_override.value_or(river_point(FISH_SPAWN_PROGRESS, lateral));
    const FishSpecimenProfile profile = _roll_fish_specimen_profile(play_hatchery_release, type.record.id);
    // Fish of one batch are offset in their beat so they never wiggle in step.
    const double phase = rng.randf_range(0.0, engine::TAU) + batch_phase_offset;

    auto fish = std::make_unique<RiverFish>();
    fish->configure(start, speed, type, rare, phase, river_direction(), river_length() * FISH_EXIT_RIVER_LENGTHS,
                    profile.scale, profile.fish_king);
    fish->set_environment_vitality(_environment_visual_state(model.ecology_value).fish_vitality);
    fish->caught.connect(lifetime(),
                         [this](std::int64_t value, bool is_rare, engine::Vector2 at, const std::string& source,
                                const std::string& name, double weight,
                                bool king) { _on_fish_caught(value, is_rare, at, source, name, weight, king); });
    fish->escaped.connect(lifetime(), [this] { _on_fish_escaped(); });
    fish->basket_arrived.connect(lifetime(),
                                 [this](RiverFish* arrived, int index) { _on_basket_fish_arrived(arrived, index); });
    RiverFish* placed = fish_container->add_child(std::move(fish));
    if (play_hatchery_release) placed->play_hatchery_release();
    model.record_fish_spawned();
}

const FishTypeRecord& RiverGame::_choose_fish_type(std::span<const FishTypeRecord* const> fish_options) {
    if (fish_options.empty()) return RiverGameModel::FISH_CATALOG.front();
    const auto weight = [this](const FishTypeRecord& type) {
        return model.fish_spawn_weight(type.unlock_level) * model.event_fish_spawn_weight_multiplier(type.id);
    };
    return *draw_weighted(rng, fish_options, weight, fish_options.back());
}

RiverGame::FishSpecimenProfile RiverGame::_roll_fish_specimen_profile(bool from_hatchery, std::string_view fish_id) {
    if (rng.randf() < model.fish_king_spawn_chance(from_hatchery, fish_id)) {
        // A king keeps its own size whatever the hatchery's quality.
        return {rng.randf_range(1.66, 1.8), true};
    }
    const double size_class = rng.randf();
    double scale = 0.0;
    if (size_class < 0.018) {
        scale = rng.randf_range(1.36, 1.56);
    } else if (size_class < 0.16) {
        scale = rng.randf_range(1.12, 1.34);
    } else {
        scale = rng.randf_range(0.82, 1.12);
    }
    if (from_hatchery) scale += 0.025 * (model.hatchery_quality_level - 1);
    return {std::clamp(scale, 0.82, 1.62), false};
}

bool RiverGame::_spawn_hatchery_fish(int hatchery_index) {
    if (hatchery_index < 0 || hatchery_index >= model.hatchery_count()) return false;
    if (hatchery_index >= int(model.hatchery_positions.size())) return false;
    const std::vector<const FishTypeRecord*> brood = model.hatchery_available_fish_types();
    if (brood.empty()) return false;
    const auto weight = [this](const FishTypeRecord& type) { return model.hatchery_fish_weight(type.unlock_level); };
    const RiverFishType type(*draw_weighted(rng, brood, weight, brood.front()));
    _spawn_fish(0.31 * hatchery_index, &type, model.hatchery_positions[std::size_t(hatchery_index)], true);
    hatchery_spawn_pulses[hatchery_index] = HATCHERY_PULSE_DURATION;
    queue_redraw();
    return true;
}

void RiverGame::_release_geothermal_fish() {
    if (!model.geothermal_is_available() || !model.rod_owned) return;
    for (int spring = 0; spring < model.rod_count; ++spring) {
        // A copy of the row: the spring's warmth raises only this fish's price.
        RiverFishType type(_choose_fish_type(model.unlocked_fish_types()));
        type.sale_multiplier = model.geothermal_value_multiplier();
        _spawn_fish(0.3 * spring, &type, _geothermal_spring_position(spring), true);
    }
}

engine::Vector2 RiverGame::_geothermal_spring_position(int index) const {
    return river_point(0.16 + 0.075 * index, river_half_width() - 60.0);
}

void RiverGame::_on_fish_escaped() { model.record_fish_escaped(); }

double RiverGame::_hatchery_cycle_progress() const {
    if (model.hatchery_count() <= 0 || model.hatchery_available_fish_types().empty()) return 0.0;
    return std::clamp(hatchery_elapsed / std::max(0.1, model.hatchery_spawn_interval()), 0.0, 1.0);
}
