#include "game/model/balance_simulator_capture_profile.h"

#include "game/model/river_game_model.h"

#include <algorithm>

namespace {

// A rare fish sells for four times its price, so each rare chance point is worth three extra fish.
constexpr double RARE_VALUE_BONUS = 3.0;
// Keeps an empty fish list from dividing by zero; the profile then reads as catching nothing.
constexpr double MIN_WEIGHT_SUM = 0.001;

double tool_chance(const RiverGameModel& model, CaptureProfile::Tool tool, int tier) {
    switch (tool) {
    case CaptureProfile::Tool::hand_net:
        return model.hand_net_capture_chance(tier);
    case CaptureProfile::Tool::rod:
        return model.rod_fish_capture_chance(tier);
    case CaptureProfile::Tool::net:
        return model.net_fish_capture_chance(tier);
    }
    return 1.0;
}

} // namespace

CaptureProfile CaptureProfile::of(const RiverGameModel& model, Tool tool, Valuation valuation) {
    double weight_sum = 0.0;
    double caught_weight_sum = 0.0;
    double caught_value_sum = 0.0;
    for (const FishTypeRecord* fish : model.unlocked_fish_types()) {
        const int tier = fish->unlock_level;
        const double weight = model.fish_spawn_weight(tier);
        const double chance = tool_chance(model, tool, tier);
        const double value = valuation == Valuation::base_value
                                     ? static_cast<double>(fish->base_value)
                                     : static_cast<double>(model.scaled_fish_value(fish->base_value));
        weight_sum += weight;
        caught_weight_sum += weight * chance;
        caught_value_sum += weight * chance * value;
    }
    CaptureProfile profile;
    profile.success = caught_weight_sum / std::max(MIN_WEIGHT_SUM, weight_sum);
    profile.value = caught_value_sum / std::max(MIN_WEIGHT_SUM, caught_weight_sum) *
                    (1.0 + model.rare_chance() * RARE_VALUE_BONUS);
    return profile;
}
