#pragma once

// Plays the valley and then the forest, goal first, one minute at a time, with a scripted player who buys what
// the current milestone asks for and does the hand work it needs, and reports how long each goal and chapter took
// and how sharply purchases raised the income. It draws no random numbers; each run builds its own model and purse
// and leaves everything outside them untouched.

#include "game/model/balance_simulator_capture_profile.h"
#include "game/model/balance_simulator_harvest_tally.h"
#include "game/model/balance_simulator_span.h"
#include "game/model/river_game_model.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FullProgressionSimulator {
public:
    static constexpr double STEP_MINUTES = 1.0;
    static constexpr double MAX_TOTAL_MINUTES = 300.0;
    static constexpr double ACTIVE_MANUAL_ATTEMPTS_PER_MINUTE = 4.0;
    static constexpr double AUTOMATED_MANUAL_ATTEMPTS_PER_MINUTE = 1.5;
    static constexpr double OPERATING_UPTIME = 0.82;
    static constexpr double DISCOVERY_CATCHES_PER_SPECIES = 8.0;
    static constexpr double VALLEY_ECOLOGY_WORK_PER_MINUTE = 1.0;
    static constexpr double FOREST_ECOLOGY_WORK_PER_MINUTE = 0.9;
    static constexpr double FOREST_CLEANUP_PER_MINUTE = 0.6;
    static constexpr double CLEANUP_ECOLOGY_GAIN = 0.35;
    static constexpr int CHECKPOINT_INTERVAL_MINUTES = 15;

    // The research every watershed offers, in tie-break order.
    static constexpr std::array<std::string_view, 3> COMMON_RESEARCH = {RiverGameModel::PROJECT_REED_BUFFER,
                                                                        RiverGameModel::PROJECT_SPAWNING_BED,
                                                                        RiverGameModel::PROJECT_FISH_PASS};

    struct Income {
        double total = 0.0;
        double background = 0.0;
        double manual_catches = 0.0;
        double rod_catches = 0.0;
        double net_catches = 0.0;
        double total_catches = 0.0;
    };

    struct GoalRecord {
        std::string watershed;
        std::string id;
        // When it was claimed, and how long it was the current goal.
        double minute = 0.0;
        double duration = 0.0;
    };

    struct Checkpoint {
        double minute = 0.0;
        std::string watershed;
        std::string goal;
        std::int64_t coins = 0;
        double income_per_minute = 0.0;
        int inlet_level = 1;
        int rod_count = 0;
        int net_count = 0;
        int research_level = 0;
    };

    struct Report {
        // -1 for a watershed that was never done; the forest's figure counts only the minutes spent there.
        double valley_minutes = -1.0;
        double forest_minutes = -1.0;
        double total_minutes = 0.0;
        bool valley_complete = false;
        bool forest_complete = false;
        double longest_goal_minutes = 0.0;
        double largest_income_jump = 1.0;
        double forest_background_share = 0.0;
        std::vector<GoalRecord> milestones;
        std::vector<Checkpoint> checkpoints;
        double ending_coins = 0.0;

        nlohmann::json to_json() const;
    };

    // By default the run follows the plain rules and stops at the forest's basket goal.
    explicit FullProgressionSimulator(HarvestTally::Mode harvests = HarvestTally::Mode::ignored)
        : harvests_(harvests) {}

    // Ends the run after this many minutes, at most MAX_TOTAL_MINUTES.
    void limit_minutes(double minutes) { span_.limit_to(minutes); }

    Report run() const;

    static Income income_per_minute(const RiverGameModel& model);
    static CaptureProfile capture_profile(const RiverGameModel& model, CaptureProfile::Tool tool);
    // Builds the cheapest project among the ids that the watershed offers and whose ecology threshold is met.
    static bool build_cheapest_research(RiverGameModel& model, std::span<const std::string_view> project_ids);
    // How many times the income grew across a purchase; 1 when there was no income to grow from.
    static double income_jump(double income_before, double income_after);

private:
    static bool _run_goal_action(RiverGameModel& model);

    HarvestTally::Mode harvests_ = HarvestTally::Mode::ignored;
    SimulatedSpan span_{MAX_TOTAL_MINUTES};
};
