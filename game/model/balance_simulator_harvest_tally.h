#pragma once

// Three goals of the later watersheds count harvests rather than catches: fish taken out of the forest baskets,
// fish the gorge waterwheels lift into their warehouse, and fish the nets below the wheels catch. The simulators'
// plain rules never produce those harvests, so their runs stop at the first such goal. When asked to, this tally
// books the simulated rod and net catches into those counters the way the model's own catch records do, so a run
// can go on to the later chapters.

#include "game/model/river_game_model.h"

#include <cmath>
#include <cstdint>

class HarvestTally {
public:
    enum class Mode { ignored, counted };

    explicit HarvestTally(Mode mode) : mode_(mode) {}

    Mode mode() const { return mode_; }

    // Fractions of a fish wait for the next call.
    void book(RiverGameModel& model, double rod_catches, double net_catches) {
        if (mode_ == Mode::ignored) return;
        const std::int64_t lifted = take_whole(rod_sum_, rod_catches);
        const std::int64_t netted = take_whole(net_sum_, net_catches);
        if (model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND) {
            model.basket_harvested += netted;
        } else if (model.current_watershed_id == RiverGameModel::WATERSHED_STONE_GORGE) {
            model.gorge_wheel_harvested += lifted;
            model.gorge_net_harvested += netted;
        }
    }

private:
    static std::int64_t take_whole(double& sum, double amount) {
        sum += amount;
        const double whole = std::floor(sum);
        sum -= whole;
        return static_cast<std::int64_t>(whole);
    }

    Mode mode_;
    double rod_sum_ = 0.0;
    double net_sum_ = 0.0;
};
