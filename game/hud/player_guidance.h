#pragma once

// Turns the model's state into advice: what the next step of each facility upgrade would change, the short
// metric that describes an upgrade's current effect, the recommended next action of the milestone guide and
// the one-line task of the goal card. It holds no state and never changes the model it is given: an upgrade
// is previewed by performing it on a copy, so the advertised effect is always what the purchase gives.
//
// Everything it reads comes from the model alone (the boss's defeat included); the scene adds what only it
// knows, such as whether the boss is still swimming in, around these texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/vector2.h"

class RiverGameModel;

// One upgrade step of a facility panel, keyed by its upgrade key. The operation performs the step and says
// whether it acted; the cost query prices it (0 or less: not available, or at its cap).
struct UpgradeActionRow {
    std::string_view key;
    // The model's own names of the two, as the panels and logs speak of them.
    std::string_view operation;
    std::string_view cost_query;
    std::string_view title;
    // The placement purchases ("hatchery", "ice_hole") build at `position`; every other step ignores it.
    bool takes_position = false;
    bool (*perform)(RiverGameModel& model, engine::Vector2 position) = nullptr;
    std::int64_t (*price)(const RiverGameModel& model) = nullptr;
};

// What one upgrade step would change. `after` equals `before` when the step is not available; `cost` is the
// live model's price whatever the purse holds, since a shortfall is the panel's to report.
struct UpgradePreviewRecord {
    std::string title;
    std::string before;
    std::string after;
    std::int64_t cost = 0;
    bool available = false;
    // Empty exactly when available.
    std::string reason;
};

// The milestone guide's recommendation. `action` is "claim", "map", "river", "inlet", "researcher", "net"
// or "rod"; the guide's button carries it out.
struct GuidanceGoalRecord {
    std::string action;
    std::string button;
    std::string detail;
};

class PlayerGuidance {
public:
    static constexpr std::size_t ACTION_COUNT = 21;
    // The coins a preview's copy gets when the price is lower, so the purse never decides the trial.
    static constexpr std::int64_t PREVIEW_COINS = 1000000000;

    // The 21 upgrade steps of the facility panels, in panel order.
    static const std::array<UpgradeActionRow, ACTION_COUNT> ACTIONS;
    // What the "maintenance" row stands for until the automatic net cleaning is owned: buying it.
    static const UpgradeActionRow MAINTENANCE_PURCHASE_ACTION;

    // The row for `key` as it applies to this model (the maintenance substitution applied); null for a key
    // that is not in the table. Every reader of the table goes through here.
    static const UpgradeActionRow* action_for(const RiverGameModel& model, std::string_view key);

    // An unknown key gives an unavailable record with the general refusal text and no metric.
    UpgradePreviewRecord preview(const RiverGameModel& model, std::string_view key) const;
    // "" for a key that is not in the table.
    std::string metric(const RiverGameModel& model, std::string_view key) const;
    GuidanceGoalRecord goal(const RiverGameModel& model) const;
    // The same recommendation written over `record`, whose strings keep their storage between refreshes.
    void goal_into(const RiverGameModel& model, GuidanceGoalRecord& record) const;
    // "" once every milestone of the watershed is claimed; otherwise one line that ends with the count in
    // full-width parentheses and "。", so the goal card can cut it at "（".
    std::string task_text(const RiverGameModel& model) const;
    // The same line appended to `out`.
    void append_task_text(const RiverGameModel& model, std::string& out) const;

    // "解锁" and the next watershed's name, or "全部流域通关" in the last one.
    static std::string next_step_name(const RiverGameModel& model);
    static void append_next_step_name(const RiverGameModel& model, std::string& out);

private:
    static std::string _refusal_reason(const RiverGameModel& model, std::string_view key, std::int64_t cost);
    static std::string _preview_title(const RiverGameModel& model, const UpgradeActionRow& row);
    static std::string _goal_action(const RiverGameModel& model, std::string_view milestone_id, std::int64_t target);
};
