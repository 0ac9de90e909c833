#pragma once

// Plays the whole campaign, all five chapters and their bosses, in quarter-minute steps with a goal-first player
// who always works on the current milestone, and reports how long each goal, chapter and boss fight took, where
// the run got stuck and the longest wait between two purchases. Discoveries and debris catches are drawn from a
// generator seeded by the caller, so one seed and one activity always give the same report. Each run builds its
// own model and purse and leaves everything outside them untouched.

#include "game/model/balance_simulator_harvest_tally.h"
#include "game/model/balance_simulator_span.h"
#include "game/model/boss_definition.h"
#include "game/model/full_progression_balance_simulator.h"
#include "game/model/milestone_definition.h"
#include "game/model/river_game_model.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CampaignBalanceSimulator {
public:
    static constexpr double STEP = 0.25;
    static constexpr double MAX_MINUTES = 600.0;
    static constexpr int CHAPTER_COUNT = 5;
    static constexpr int DEFAULT_SEED = 42;

    // The fixed figures of the estimate. Everything done by hand is multiplied by the caller's activity.
    static constexpr double OPERATING_UPTIME = 0.82;
    static constexpr double HATCHERY_YIELD = 0.7;
    static constexpr double GEOTHERMAL_YIELD = 0.75;
    static constexpr double MANUAL_CASTS_PER_MINUTE = 12.0;
    static constexpr double GORGE_WHEEL_YIELD = 0.8;
    static constexpr double BASKET_FLOW_SHARE = 0.45;
    static constexpr double BASKET_ROUNDS_PER_MINUTE = 2.0;
    static constexpr double BASKET_BAIT_BASE_YIELD = 0.45;
    static constexpr double BASKET_BAIT_YIELD_PER_LEVEL = 0.11;
    static constexpr double ICE_PULLS_PER_MINUTE = 2.0;
    static constexpr double DEBRIS_CATCHES_PER_MINUTE = 1.5;
    static constexpr double BOSS_HITS_PER_MINUTE = 20.0;
    static constexpr double BOSS_HIT_SHARE = 0.65;
    static constexpr double BOSS_ARRIVAL_MINUTES = 0.3;
    static constexpr double BOSS_FIGHT_INCOME_SHARE = 0.6;

    // Which share of the river's flow the hand net works on. The plain estimate has the hand net take its
    // catches first and the machines share what passes; a player after a goal that counts the machines'
    // harvests leaves them their share first and nets only what they miss.
    enum class FlowOrder { hand_net_first, machines_first };

    struct Income {
        double total = 0.0;
        double manual = 0.0;
        double rod = 0.0;
        double net = 0.0;
        double catches = 0.0;
        double ice = 0.0;
    };

    struct ChapterRecord {
        std::string basin;
        // Time in the chapter, its boss fight included.
        double minutes = 0.0;
        double boss_minutes = 0.0;
        // The last income per minute of the chapter.
        std::int64_t income = 0;
    };

    struct GoalRecord {
        std::string basin;
        std::string id;
        double minutes = 0.0;
    };

    struct Report {
        double minutes = 0.0;
        bool complete = false;
        std::vector<ChapterRecord> chapters;
        std::vector<GoalRecord> goals;
        // The goal that was open when the run ended; empty once the campaign is complete.
        MilestoneDefinition stuck;
        std::int64_t coins = 0;
        double purchase_gap = 0.0;

        nlohmann::json to_json() const;
    };

    // By default the run follows the plain rules and stops at the forest's basket goal. Counting the harvests
    // also has the player lay the gorge's guide current as soon as the stone anchor stands, and leave the
    // baskets, waterwheels and nets their share of the flow while a goal counts their harvests.
    explicit CampaignBalanceSimulator(HarvestTally::Mode harvests = HarvestTally::Mode::ignored)
        : harvests_(harvests) {}

    // Ends the run after this many minutes, at most MAX_MINUTES.
    void limit_minutes(double minutes) { span_.limit_to(minutes); }

    // An activity of 0 or less is a player who does nothing by hand.
    Report run(int seed_value = DEFAULT_SEED, double activity = 1.0) const;

    static Income income_per_minute(const RiverGameModel& model, double activity,
                                    FlowOrder order = FlowOrder::hand_net_first);
    // Nothing when the hand net cannot hurt the boss at this activity: the fight would never end.
    static std::optional<double> boss_fight_minutes(const RiverGameModel& model, const BossDefinition& boss,
                                                    double activity);
    // The purse after a won fight: the income earned while fighting and the boss's reward, which the model pays
    // into its coins and the purse must carry, since the next purchase step sets the coins from the purse.
    static double settle_boss_fight(RiverGameModel& model, double purse, double income_per_minute, double fight_minutes,
                                    const BossDefinition& boss);

private:
    bool _run_goal_action(RiverGameModel& model) const;
    // Machines first while the current goal counts their harvests and the run counts them at all.
    FlowOrder _flow_order(const RiverGameModel& model) const;

    HarvestTally::Mode harvests_ = HarvestTally::Mode::ignored;
    SimulatedSpan span_{MAX_MINUTES};
};
