#pragma once

// Plays the first half hour of the valley with a scripted player who catches by hand, then buys the first rod,
// the first net and two inlet levels as soon as the purse allows, and reports when each step came and how much
// each lifted the income. It runs on its own fresh model and its own purse, draws no random numbers, and leaves
// everything outside the run untouched.

#include "game/model/balance_simulator_span.h"
#include "game/model/river_game_model.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <vector>

class EarlyGameBalanceSimulator {
public:
    static constexpr double STEP_MINUTES = 1.0 / 60.0;
    static constexpr double MAX_MINUTES = 30.0;
    static constexpr int STEP_COUNT = 1800;
    static constexpr int STEPS_PER_MINUTE = 60;
    static constexpr double ACTIVE_MANUAL_ATTEMPTS_PER_MINUTE = 4.0;
    static constexpr double AUTOMATED_MANUAL_ATTEMPTS_PER_MINUTE = 1.5;
    static constexpr int SURVEYED_INLET_LEVELS = 6;

    // Fish per minute by tool, and the coins they bring.
    struct Income {
        double total = 0.0;
        double manual_catches = 0.0;
        double rod_catches = 0.0;
        double net_catches = 0.0;
    };

    // One value per step of the opening; empty for a step the run did not reach.
    struct Stages {
        std::optional<double> first_catch;
        std::optional<double> first_rod;
        std::optional<double> first_net;
        std::optional<double> inlet_l2;
        std::optional<double> inlet_l3;
    };

    struct Checkpoint {
        int minute = 0;
        double coins = 0.0;
        int inlet_level = 1;
        bool rod_owned = false;
        int net_count = 0;
        double income_per_minute = 0.0;
    };

    struct Report {
        // The minute at which each step happened.
        Stages events;
        std::vector<Checkpoint> checkpoints;
        double coins = 0.0;
        int inlet_level = 1;
        double income_per_minute = 0.0;
        std::array<double, SURVEYED_INLET_LEVELS> weighted_fish_values{};
        std::array<double, SURVEYED_INLET_LEVELS> fish_flows{};
        // Income per minute right after each purchase; the start is the income before any. first_catch stays empty.
        double start_income = 0.0;
        Stages income_stages;
        // Minutes a purchase takes to pay for itself from the income it added. first_catch stays empty.
        Stages roi_minutes;

        nlohmann::json to_json() const;
    };

    // Ends the run after this many minutes (whole steps), at most MAX_MINUTES.
    void limit_minutes(double minutes) { span_.limit_to(minutes); }

    Report run() const;

    static Income income_per_minute(const RiverGameModel& model);

private:
    SimulatedSpan span_{MAX_MINUTES};
};
