#pragma once

// The balance simulators keep their purse in fractional coins, while the model's purchases spend whole coins.
// For the length of one model operation this hands the purse's whole part to the model as its coins, and
// afterwards puts whatever the model has left back into the purse with the fraction it could not hold.

#include "game/model/river_game_model.h"

#include <cmath>
#include <cstdint>

class PurseSync {
public:
    PurseSync(RiverGameModel& model, double& purse) : model_(model), purse_(purse) {
        const double whole = std::floor(purse_);
        fraction_ = purse_ - whole;
        model_.coins = static_cast<std::int64_t>(whole);
    }
    ~PurseSync() { purse_ = static_cast<double>(model_.coins) + fraction_; }
    PurseSync(const PurseSync&) = delete;
    PurseSync& operator=(const PurseSync&) = delete;

private:
    RiverGameModel& model_;
    double& purse_;
    double fraction_ = 0.0;
};
