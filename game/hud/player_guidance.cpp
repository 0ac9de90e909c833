/*
 * Works out what the player is told about upgrades and goals, straight from the model. Upgrades go
 * through a table that pairs a key with a price query and a purchase step; preview() finds the
 * row, looks for a refusal, then performs the step on a copy of the model and compares the metric
 * before and after. Goals turn the current milestone into a place to go, a button and explaining
 * texts. Milestone ids are largely matched by the words inside them, so the order of tests
 * matters, and a new id has to be traced through both _goal_action and append_task_text.
 */
#include "game/hud/player_guidance.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "engine/core/strings.h"
#include "game/model/river_game_model.h"

namespace {

using engine::Vector2;

// Wraps a model method that needs no position in the signature the table rows share. The method is
// a template argument, so each instantiation is a plain function with nothing captured.
template <bool (RiverGameModel::*Step)()>
bool perform_step(RiverGameModel& model, Vector2 /*position*/) {
    return (model.*Step)();
}

// The counterpart for steps that place something: same signature, but the position is passed on.
template <bool (RiverGameModel::*Placement)(Vector2)>
bool perform_placement(RiverGameModel& model, Vector2 position) {
    return (model.*Placement)(position);
}

// Takes const queries only, so a price that would change the model does not compile into the
// table.
template <std::int64_t (RiverGameModel::*Query)() const>
std::int64_t price_of(const RiverGameModel& model) {
    return (model.*Query)();
}

// True as soon as one needle occurs anywhere in the text, even inside a longer word; an empty list
// matches nothing. Milestone ids are sorted with it, so "anchor" finds "gorge_anchor_one".
bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [text](std::string_view needle) { return engine::contains(text, needle); });
}

// Compares whole ids, unlike contains_any, so "net" does not match "add_net".
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), text) != ids.end();
}

// Every `from` in `text` after `begin` becomes `to`, in place.
void replace_all_from(std::string& text, std::size_t begin, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: an empty one is found at every position and the loop would
    // not end.
    for (std::size_t at = text.find(from, begin); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The fish tier every capture metric is quoted for: the best fish of a river, the one players chase.
constexpr int QUOTED_TIER = 5;
// Seconds per transport run at level 1; each level divides it.
constexpr double TRANSPORT_BASE_SECONDS = 12.0;
// Given when no specific reason is known: for a key without a row, and when the trial purchase in
// preview() fails.
constexpr std::string_view GENERAL_REFUSAL = "尚未满足建设条件";
constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";

} // namespace

// ---- The upgrade table --------------------------------------------------------------------------------------

const std::array<UpgradeActionRow, PlayerGuidance::ACTION_COUNT> PlayerGuidance::ACTIONS = {{
        {"inlet", "upgrade_inlet", "inlet_upgrade_cost", "扩建入水口", false,
         perform_step<&RiverGameModel::upgrade_inlet>, price_of<&RiverGameModel::inlet_upgrade_cost>},
        {"hatchery", "purchase_hatchery_at", "hatchery_purchase_cost", "新增养殖箱", true,
         perform_placement<&RiverGameModel::purchase_hatchery_at>, price_of<&RiverGameModel::hatchery_purchase_cost>},
        {"hatchery_speed", "upgrade_hatchery_speed", "hatchery_speed_upgrade_cost", "繁育速度", false,
         perform_step<&RiverGameModel::upgrade_hatchery_speed>, price_of<&RiverGameModel::hatchery_speed_upgrade_cost>},
        {"hatchery_quality", "upgrade_hatchery_quality", "hatchery_quality_upgrade_cost", "鱼苗品质", false,
         perform_step<&RiverGameModel::upgrade_hatchery_quality>,
         price_of<&RiverGameModel::hatchery_quality_upgrade_cost>},
        {"hand", "upgrade_hand_net", "hand_net_upgrade_cost", "高级鱼捕获能力", false,
         perform_step<&RiverGameModel::upgrade_hand_net>, price_of<&RiverGameModel::hand_net_upgrade_cost>},
        {"hand_size", "upgrade_hand_net_size", "hand_net_size_upgrade_cost", "手抄网范围", false,
         perform_step<&RiverGameModel::upgrade_hand_net_size>, price_of<&RiverGameModel::hand_net_size_upgrade_cost>},
        {"auto_hand", "upgrade_auto_hand_net", "auto_hand_net_upgrade_cost", "自动抄网", false,
         perform_step<&RiverGameModel::upgrade_auto_hand_net>, price_of<&RiverGameModel::auto_hand_net_upgrade_cost>},
        {"lure", "upgrade_fish_king_lure", "fish_king_lure_upgrade_cost", "鱼王诱饵", false,
         perform_step<&RiverGameModel::upgrade_fish_king_lure>, price_of<&RiverGameModel::fish_king_lure_upgrade_cost>},
        {"net", "upgrade_net", "net_upgrade_cost", "拦网捕获能力", false, perform_step<&RiverGameModel::upgrade_net>,
         price_of<&RiverGameModel::net_upgrade_cost>},
        {"add_net", "purchase_net", "net_purchase_cost", "新增拦河网", false,
         perform_step<&RiverGameModel::purchase_net>, price_of<&RiverGameModel::net_purchase_cost>},
        {"maintenance", "upgrade_net_maintenance", "net_maintenance_upgrade_cost", "自动清网", false,
         perform_step<&RiverGameModel::upgrade_net_maintenance>,
         price_of<&RiverGameModel::net_maintenance_upgrade_cost>},
        {"bait", "upgrade_basket_bait", "basket_bait_cost", "鱼篓诱饵", false,
         perform_step<&RiverGameModel::upgrade_basket_bait>, price_of<&RiverGameModel::basket_bait_cost>},
        {"rod", "purchase_rod", "rod_purchase_cost", "建设自动设施", false, perform_step<&RiverGameModel::purchase_rod>,
         price_of<&RiverGameModel::rod_purchase_cost>},
        {"rod_count", "upgrade_rod_count", "rod_count_upgrade_cost", "设施数量", false,
         perform_step<&RiverGameModel::upgrade_rod_count>, price_of<&RiverGameModel::rod_count_upgrade_cost>},
        {"rod_speed", "upgrade_rod_speed", "rod_speed_upgrade_cost", "捕鱼速度", false,
         perform_step<&RiverGameModel::upgrade_rod_speed>, price_of<&RiverGameModel::rod_speed_upgrade_cost>},
        {"rod_quality", "upgrade_rod_quality", "rod_quality_upgrade_cost", "高级鱼捕获能力", false,
         perform_step<&RiverGameModel::upgrade_rod_quality>, price_of<&RiverGameModel::rod_quality_upgrade_cost>},
        {"transport", "upgrade_waterwheel_transport", "waterwheel_transport_cost", "自动运鱼", false,
         perform_step<&RiverGameModel::upgrade_waterwheel_transport>,
         price_of<&RiverGameModel::waterwheel_transport_cost>},
        {"ice_hole", "purchase_ice_hole_at", "ice_hole_purchase_cost", "开凿冰洞", true,
         perform_placement<&RiverGameModel::purchase_ice_hole_at>, price_of<&RiverGameModel::ice_hole_purchase_cost>},
        {"ice_bait", "upgrade_ice_bait", "ice_bait_upgrade_cost", "投饵速度", false,
         perform_step<&RiverGameModel::upgrade_ice_bait>, price_of<&RiverGameModel::ice_bait_upgrade_cost>},
        {"ice_net", "upgrade_ice_net", "ice_net_upgrade_cost", "冰洞容量", false,
         perform_step<&RiverGameModel::upgrade_ice_net>, price_of<&RiverGameModel::ice_net_upgrade_cost>},
        {"ice_auto", "unlock_ice_automation", "ice_auto_upgrade_cost", "自动收网", false,
         perform_step<&RiverGameModel::unlock_ice_automation>, price_of<&RiverGameModel::ice_auto_upgrade_cost>},
}};
// Fixes the number of rows. The array fills missing rows with blank ones rather than failing to
// compile, so ACTION_COUNT, this check and the list above have to change together.
static_assert(PlayerGuidance::ACTIONS.size() == 21);

// Shares its key with the "maintenance" row of ACTIONS but buys the service instead of raising its
// level. It stays outside the table because a lookup by key stops at the first match and could
// reach only one of the two.
const UpgradeActionRow PlayerGuidance::MAINTENANCE_PURCHASE_ACTION = {
        "maintenance",
        "purchase_net_maintenance",
        "net_maintenance_purchase_cost",
        "自动清网",
        false,
        perform_step<&RiverGameModel::purchase_net_maintenance>,
        price_of<&RiverGameModel::net_maintenance_purchase_cost>};

// Until the manager is hired, "maintenance" means the purchase, so that case is tested before the
// table. Afterwards the same key finds the upgrade row. The pointer refers to a static row and
// stays valid; an unknown key gives null, which callers must check.
const UpgradeActionRow* PlayerGuidance::action_for(const RiverGameModel& model, std::string_view key) {
    if (key == MAINTENANCE_PURCHASE_ACTION.key && !model.manager_hired) return &MAINTENANCE_PURCHASE_ACTION;
    for (const UpgradeActionRow& row : ACTIONS) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// ---- Upgrade previews ---------------------------------------------------------------------------------------

std::string PlayerGuidance::_refusal_reason(const RiverGameModel& model, std::string_view key, std::int64_t cost) {
    // A missing facility is named before the price: the step may well have a price, but nothing to act on.
    if (is_one_of(key, {"hatchery_speed", "hatchery_quality"}) && model.hatchery_count() == 0) return "先放置养殖箱";
    // "add_net" is not listed, because it is the step that places the first net; asking for a net
    // there would block it for good. "hatchery", "rod" and "ice_hole" are left out of their groups
    // in the same way.
    if (is_one_of(key, {"net", "maintenance", "bait"}) && model.net_count() == 0) {
        return model.basket_is_available() ? "先放置鱼篓" : "先放置拦河网";
    }
    // These keys serve whichever facility the watershed has, hence the neutral wording.
    if (is_one_of(key, {"rod_count", "rod_speed", "rod_quality", "transport"}) && !model.rod_owned) {
        return "先建设设施";
    }
    if (is_one_of(key, {"ice_bait", "ice_net", "ice_auto"}) && model.ice_hole_count() == 0) return "先开凿冰洞";
    // A price of zero or less is read as "no further level", so a price query must return a
    // positive number for a step that can still be bought.
    if (cost <= 0) return "已达上限";
    return {};
}

// Rewords the row's title for the current watershed; a key without special wording keeps the
// table's title. With baskets available "net" reads "篓体容量", elsewhere "拦网捕获能力".
std::string PlayerGuidance::_preview_title(const RiverGameModel& model, const UpgradeActionRow& row) {
    const std::string_view key = row.key;
    if (model.basket_is_available()) {
        if (key == "net") return "篓体容量";
        if (key == "add_net") return "新增鱼篓";
        if (key == "maintenance") return "自动巡篓";
    }
    if (key == "rod") {
        // The facility is named, not its keeper.
        std::string name = model.npc_display_name("rod");
        // Each replacement acts only where its own phrase occurs, and none yields text that a
        // later one would match. "水轮匠" becomes "水轮", which makes the title "建设水轮".
        name = engine::replace(name, "钓鱼佬", "钓鱼竿");
        name = engine::replace(name, "水轮匠", "水轮");
        name = engine::replace(name, "地热工程师", "地热泉");
        return "建设" + name;
    }
    // The keys stay the same in each watershed and only the wording changes. metric() picks the
    // figures by these availability checks as well, so a title changed here needs a look at its
    // figure there.
    if (model.waterwheel_is_available()) {
        if (key == "rod_speed") return "水轮提鱼周期";
        if (key == "rod_quality") return "每轮每台提鱼";
    }
    if (model.geothermal_is_available()) {
        if (key == "rod_speed") return "冷却循环";
        if (key == "rod_quality") return "矿晶培育";
    }
    return std::string(row.title);
}

// Takes the "after" figure from the real purchase step run on a copy, so the preview follows the
// upgrade rules without repeating them. The player's model is const here and stays untouched.
UpgradePreviewRecord PlayerGuidance::preview(const RiverGameModel& model, std::string_view key) const {
    UpgradePreviewRecord record;
    const UpgradeActionRow* row = action_for(model, key);
    if (!row) {
        // With no row there is nothing to price or measure, so the other fields keep their
        // defaults.
        record.reason = GENERAL_REFUSAL;
        return record;
    }
    record.title = _preview_title(model, *row);
    record.cost = row->price(model);
    record.reason = _refusal_reason(model, row->key, record.cost);
    record.before = metric(model, row->key);
    // Starts equal to `before`, so a refusal of either kind shows two identical figures and
    // promises no gain.
    record.after = record.before;
    if (record.reason.empty()) {
        // The copy carries no listener, so the trial reaches no one; only its metric is kept.
        RiverGameModel trial = model;
        // The trial's purse is set, not topped up: PREVIEW_COINS, or the price itself if that is
        // higher. What the player really holds therefore never decides the result, and the "after"
        // figure appears even for a step they cannot pay for yet.
        trial.coins = std::max(record.cost, PREVIEW_COINS);
        // No spot has been chosen during a preview, so placement steps get the origin. They have
        // to accept it for the preview to come out available. A false result covers any rule that
        // _refusal_reason does not name.
        if (row->perform(trial, Vector2{0.0, 0.0})) {
            record.after = metric(trial, row->key);
        } else {
            record.reason = GENERAL_REFUSAL;
        }
    }
    // Derived from the reason, so the two cannot disagree. It says that the step is open, not that
    // the player can afford it.
    record.available = record.reason.empty();
    return record;
}

// ---- Metrics ------------------------------------------------------------------------------------------------

std::string PlayerGuidance::metric(const RiverGameModel& m, std::string_view key) const {
    // Keys are compared whole here, so the order of the tests has no effect, unlike with the
    // milestone ids further down. Each text carries its own unit, and an unknown key ends in an
    // empty string.
    if (key == "inlet") return fmt::sprintf("鱼流 %.0f/分", m.estimated_fish_per_minute());
    if (key == "hatchery") return fmt::sprintf("%d 个", m.hatchery_count());
    if (key == "hatchery_speed") return fmt::sprintf("%.1f 秒", m.hatchery_spawn_interval());
    if (key == "hatchery_quality") return fmt::sprintf("五阶权重 %.2f", m.hatchery_fish_weight(QUOTED_TIER));
    // Chances are fractions and are shown as whole percent: 0.35 reads "五阶基础 35%".
    if (key == "hand") return fmt::sprintf("五阶基础 %.0f%%", m.hand_net_capture_chance(QUOTED_TIER) * 100.0);
    if (key == "hand_size") return fmt::sprintf("半径 %.0f", m.hand_net_radius());
    if (key == "auto_hand") {
        // Level 0 means switched off, so it is named as such before an interval is asked for.
        if (m.auto_hand_net_level == 0) return "未启用";
        return fmt::sprintf("%.1f 秒", m.auto_hand_net_interval());
    }
    if (key == "lure") return fmt::sprintf("出现率 %.2f%%", m.fish_king_spawn_chance() * 100.0);
    if (key == "net") {
        if (m.basket_is_available()) return fmt::sprintf("%d 条/篓", m.basket_capacity());
        // A catch has to pass both the net's own chance and the one for the fish's tier, so the
        // two are multiplied: 0.8 and 0.5 give "40%".
        return fmt::sprintf("五阶基础 %.0f%%", m.net_capture_chance() * m.net_fish_capture_chance(QUOTED_TIER) * 100.0);
    }
    if (key == "add_net") return fmt::sprintf("%d 个", m.net_count());
    if (key == "maintenance") {
        if (!m.net_maintenance_owned()) return "未启用";
        return fmt::sprintf("%.1f 秒", m.net_maintenance_interval());
    }
    if (key == "bait") return fmt::sprintf("吸引至 %d 阶鱼", m.forest_basket_bait_level);
    // The count shows as 0 until the facility is owned, whatever rod_count holds, so the preview
    // of "rod" starts from "0 台".
    if (key == "rod" || key == "rod_count") return fmt::sprintf("%d 台", m.rod_owned ? m.rod_count : 0);
    if (key == "rod_speed") {
        return fmt::sprintf("%.1f 秒", m.geothermal_is_available() ? m.geothermal_interval() : m.rod_interval());
    }
    if (key == "rod_quality") {
        // One key, three meanings: a value multiplier, fish per round, or a capture chance. Title
        // and figure agree as long as the geothermal and waterwheel checks do not both hold, since
        // _preview_title asks them in the other order.
        if (m.geothermal_is_available()) return fmt::sprintf("×%.2f", m.geothermal_value_multiplier());
        if (m.waterwheel_is_available()) return fmt::sprintf("%d 条", m.rod_quality_level);
        return fmt::sprintf("五阶基础 %.0f%%", m.rod_fish_capture_chance(QUOTED_TIER) * 100.0);
    }
    if (key == "transport") {
        // Also keeps the division below away from zero.
        if (m.gorge_transport_level <= 0) return "未启用";
        // The base time is shared out over the levels: level 3 gives 12 / 3, shown as "4.0 秒/次".
        return fmt::sprintf("%.1f 秒/次", TRANSPORT_BASE_SECONDS / m.gorge_transport_level);
    }
    if (key == "ice_hole") return fmt::sprintf("%d 口", m.ice_hole_count());
    if (key == "ice_bait") return fmt::sprintf("%.1f 秒", m.ice_gather_interval());
    if (key == "ice_net") return fmt::sprintf("%d 条/洞", m.ice_hole_capacity());
    if (key == "ice_auto") return m.ice_auto_level > 0 ? "自动收网" : "手动收网";
    return {};
}

// ---- The recommended action ---------------------------------------------------------------------------------

std::string PlayerGuidance::next_step_name(const RiverGameModel& model) {
    std::string name;
    append_next_step_name(model, name);
    return name;
}

void PlayerGuidance::append_next_step_name(const RiverGameModel& model, std::string& out) {
    const auto& catalog = RiverGameModel::WATERSHED_CATALOG;
    // The catalog's order is the order of unlocking, so the entry after the current one is what
    // opens next. Stopping one short keeps catalog[i + 1] in range; the last watershed, like an id
    // not in the catalog, falls through to the closing text. Writing the bound as i + 1 also
    // avoids an unsigned wrap on an empty catalog.
    for (std::size_t i = 0; i + 1 < catalog.size(); ++i) {
        if (catalog[i].id == model.current_watershed_id) {
            out.append("解锁").append(catalog[i + 1].name);
            return;
        }
    }
    out.append("全部流域通关");
}

std::string PlayerGuidance::_goal_action(const RiverGameModel& model, std::string_view id, std::int64_t target) {
    // Overrides first: these milestones are met in the river itself, or by two characters in turn.
    if (is_one_of(id, {"forest_automation_three", "gorge_automation_four", "gorge_research_eight"})) return "river";
    // Building the stone anchor comes first, with the researcher; once its level is 1 the goal
    // moves on to the "rod" character. It has to stand above the general "anchor" test, which
    // would keep sending the player to the researcher.
    if (id == "gorge_anchor_one") {
        return model.ecology_project_level(RiverGameModel::PROJECT_STONE_ANCHOR) < 1 ? "researcher" : "rod";
    }
    // From here on the first match wins, mostly by words inside the id. The result is either
    // "river" or a character key that goal_into passes to npc_display_name and npc_is_unlocked, so
    // a new return value must be known to both.
    if (contains_any(id, {"inlet", "hatchery"}) || id == "lava_final") return "inlet";
    if (contains_any(id, {"ecology", "research", "project", "shelter", "anchor"})) return "researcher";
    if (engine::contains(id, "net")) return "net";
    if (contains_any(id, {"rod", "hole"}) ||
        is_one_of(id, {"lava_spring", "lava_cooling", "lava_crystal", "lava_expand", "lava_refine", "snow_upgrades"})) {
        return "rod";
    }
    // Automation goals need nets and rods alike, so the nets are filled up first: with a target of
    // 3, two nets still lead to "net" and three lead to "rod".
    if (engine::contains(id, "automation")) return model.net_count() < target ? "net" : "rod";
    // Whatever no test has claimed, such as a "discover" or "survey" id, is worked on in the
    // river.
    return "river";
}

GuidanceGoalRecord PlayerGuidance::goal(const RiverGameModel& model) const {
    GuidanceGoalRecord record;
    goal_into(model, record);
    return record;
}

// Refills a record the caller keeps, so its strings can reuse their storage from call to call. All
// three are cleared first because the detail is built by appending. There are three outcomes: the
// map once the boss is beaten, the river while the boss remains, otherwise the current milestone.
void PlayerGuidance::goal_into(const RiverGameModel& model, GuidanceGoalRecord& record) const {
    record.action.clear();
    record.button.clear();
    record.detail.clear();
    const int count = model.milestone_count();
    // Clamped so that an index past the end cannot make the remaining count at the bottom
    // negative.
    const int claimed = std::min(model.milestone_index, count);

    // Has to be settled before current_milestone_definition() is asked, as no milestone is current
    // once all are claimed.
    if (model.all_milestones_claimed()) {
        if (model.boss_defeated) {
            record.action.assign("map");
            record.button.assign("查看流域航图");
            record.detail.assign("本关阶段与首领均已完成。\n");
            append_next_step_name(model, record.detail);
            record.detail.append("。可前往航图继续经营与收藏。");
            return;
        }
        record.action.assign("river");
        record.button.assign("返回河面挑战");
        record.detail.assign(
                "阶段奖励已全部领取，首领挑战已开放。\n用手抄网瞄准首领的移动路径，持续抛网。升级手抄网可提高伤害。\n"
                "击败首领后：");
        append_next_step_name(model, record.detail);
        return;
    }

    const MilestoneDefinition milestone = model.current_milestone_definition();
    const bool forest = model.basket_is_available();
    record.action.assign(_goal_action(model, milestone.id, milestone.target));

    if (record.action == "river") {
        record.button.assign("返回河面捕鱼");
    } else {
        // In the ice-fishing watershed the "rod" place is unlocked under the key "ice_master".
        // Only the unlock check uses that key; the action and the display name stay with "rod".
        const bool snow_rod = record.action == "rod" && model.ice_fishing_is_available();
        record.button.assign("前往");
        if (record.action == "net" && forest) {
            record.button.append("林湾鱼篓匠");
        } else {
            record.button.append(model.npc_display_name(record.action));
        }
        // A character the player has not met yet cannot be visited; progress in the river opens them.
        if (!model.npc_is_unlocked(snow_rod ? std::string_view("ice_master") : std::string_view(record.action))) {
            // The view of record.action made for the check above is no longer in use here, so the
            // string may be overwritten.
            record.action.assign("river");
            record.button.assign("返回河面积累进度");
        }
    }
    // Comes after the routing so that a finished milestone overrides it, including the fallback to
    // the river for a locked character. Claiming is then the one step left.
    const bool complete = model.milestone_is_complete();
    if (complete) {
        record.action.assign("claim");
        record.button.assign("领取阶段奖励");
    }

    std::string& detail = record.detail;
    detail.append(milestone.title).append(IDEOGRAPHIC_SPACE).append(model.milestone_progress_text()).append("\n\n");
    if (complete) {
        detail.append("本项目标已达成。领取奖励后才会推进阶段与首领解锁进度。");
    } else {
        // Marks where the description begins, so the renaming below leaves the title and the
        // progress text alone.
        const std::size_t explanation = detail.size();
        detail.append(milestone.description);
        if (forest) {
            // Neither phrase contains the other, so the longer one need not go first.
            replace_all_from(detail, explanation, "拦河网", "鱼篓");
            replace_all_from(detail, explanation, "拦网", "鱼篓");
        }
        // Added after the renaming, so this hint is kept word for word.
        if (engine::contains(milestone.id, "discover")) detail.append(" 用手抄网首次捕获才会登记新鱼种。");
    }
    // The remaining count includes the current milestone, even a finished one, until its reward is
    // claimed: with 5 of 12 claimed it reads "5/12" and "还需 7 项".
    fmt::format_to(std::back_inserter(detail), "\n\n阶段奖励 {}/{} 已领取；还需 {} 项，再击败首领。\n完成本关后：",
                   claimed, count, count - claimed);
    append_next_step_name(model, detail);
}

// ---- The goal card's task -----------------------------------------------------------------------------------

std::string PlayerGuidance::task_text(const RiverGameModel& model) const {
    std::string text;
    append_task_text(model, text);
    return text;
}

void PlayerGuidance::append_task_text(const RiverGameModel& model, std::string& out) const {
    // Nothing is appended once all rewards are claimed, so an empty task_text() means there is no
    // task to show.
    if (model.all_milestones_claimed()) return;
    const MilestoneDefinition milestone = model.current_milestone_definition();
    const std::string_view id = milestone.id;
    const std::int64_t target = milestone.target;

    // These four count something other than the milestone's own counter, so they carry their count inside.
    if (id == "forest_automation_three") {
        // The count stops at the goal, so 15 harvested fish still read "12/12". The number stands
        // in the sentence, in the fraction and in the clamp; all three have to change together.
        // The next two cases work the same way.
        fmt::format_to(std::back_inserter(out), "从鱼篓收获12条鱼，点击或自动巡篓均可（{}/12）。",
                       std::min<std::int64_t>(model.basket_harvested, 12));
        return;
    }
    if (id == "gorge_automation_four") {
        fmt::format_to(std::back_inserter(out), "从水轮鱼仓运出24条鱼，点击鱼仓或自动运输均可（{}/24）。",
                       std::min<std::int64_t>(model.gorge_wheel_harvested, 24));
        return;
    }
    if (id == "gorge_research_eight") {
        fmt::format_to(std::back_inserter(out), "用下游拦河网捕获12条鱼（{}/12）。",
                       std::min<std::int64_t>(model.gorge_net_harvested, 12));
        return;
    }
    // Two actions at two characters have no common count, so this text ends without one. The early
    // return also keeps the id from the "anchor" branch below, which would ask for a level.
    if (id == "gorge_anchor_one") {
        out.append("找研究员建设石锚导流桩，再到水轮匠处设置导流口。");
        return;
    }

    const bool forest = model.basket_is_available();
    const bool gorge = model.waterwheel_is_available();
    // The first match wins, so an id with several of these words is described by the earliest in
    // this chain: "automation" is tried before "net" and "rod". _goal_action sorts the same ids in
    // a different order, so check that a new id gets a character there that fits its sentence
    // here.
    if (engine::contains(id, "discover")) {
        fmt::format_to(std::back_inserter(out), "用手抄网捕获 {} 种不同的当地鱼", target);
    } else if (engine::contains(id, "survey") || id == "first_catch") {
        fmt::format_to(std::back_inserter(out), "点击河面，用手抄网捕获 {} 条鱼", target);
    } else if (engine::contains(id, "clear")) {
        fmt::format_to(std::back_inserter(out), "用手抄网捞起 {} 件漂流垃圾", target);
    } else if (engine::contains(id, "ecology")) {
        fmt::format_to(std::back_inserter(out), "找研究员治理河岸，把生态提高到 {}", target);
    } else if (engine::contains(id, "shelter")) {
        fmt::format_to(std::back_inserter(out), "找研究员把林荫聚鱼升到 {} 级", target);
    } else if (engine::contains(id, "anchor")) {
        fmt::format_to(std::back_inserter(out), "找研究员把石锚导流桩升到 {} 级", target);
    } else if (engine::contains(id, "project")) {
        // Any one upgrade will do, so the sentence names no number; the fraction added at the end
        // still shows the progress.
        out.append("找研究员升级任意一项生态研究");
    } else if (engine::contains(id, "research")) {
        fmt::format_to(std::back_inserter(out), "找研究员把各项研究合计升到 {} 级", target);
    } else if (engine::contains(id, "inlet") || id == "lava_final") {
        fmt::format_to(std::back_inserter(out), "找入水口工程师把入水口升到 {} 级", target);
    } else if (engine::contains(id, "hatchery")) {
        fmt::format_to(std::back_inserter(out), "找入水口工程师购买并放置 {} 个养殖箱", target);
    } else if (engine::contains(id, "automation")) {
        // The gorge sentence has its numbers written in, while the other two use the target for
        // both halves: a target of 3 asks for 3 nets or baskets and 3 rods.
        if (gorge) {
            out.append("建造4台水轮、放置4张拦河网，并启用自动运鱼");
        } else if (forest) {
            fmt::format_to(std::back_inserter(out), "放置 {} 只鱼篓并购买 {} 根鱼竿", target, target);
        } else {
            fmt::format_to(std::back_inserter(out), "放置 {} 张拦河网并购买 {} 根鱼竿", target, target);
        }
    } else if (engine::contains(id, "net")) {
        fmt::format_to(std::back_inserter(out), "{}{}{}", forest ? "找鱼篓匠购买并放置 " : "找拦河网工匠购买并放置 ",
                       target, forest ? " 只鱼篓" : " 张渔网");
    } else if (engine::contains(id, "hole")) {
        fmt::format_to(std::back_inserter(out), "找打窝仙人开凿 {} 口冰洞", target);
    } else if (id == "snow_upgrades") {
        // This id and the next contain none of the words tested above, so they are matched whole.
        fmt::format_to(std::back_inserter(out), "找打窝仙人把投饵和冰洞容量合计升到 {} 级", target);
    } else if (id == "snow_catch_twenty") {
        fmt::format_to(std::back_inserter(out), "从冰洞收网，累计捕获 {} 条鱼", target);
    } else if (engine::contains(id, "rod")) {
        // Worded for the first facility only, whatever the target is.
        out.append(gorge ? "找水轮匠建造第一台水轮" : "找钓鱼佬购买第一根鱼竿");
    } else if (is_one_of(id, {"lava_spring", "lava_expand"})) {
        fmt::format_to(std::back_inserter(out), "找地热工程师建造 {} 座热泉", target);
    } else if (id == "lava_cooling") {
        fmt::format_to(std::back_inserter(out), "找地热工程师把冷却循环升到 {} 级", target);
    } else if (id == "lava_crystal") {
        fmt::format_to(std::back_inserter(out), "找地热工程师把矿晶培育升到 {} 级", target);
    } else if (id == "lava_refine") {
        fmt::format_to(std::back_inserter(out), "把冷却循环和矿晶培育分别升到 {} 级", target);
    } else {
        // The fallback for plain catch totals. An id that no branch knows lands here as well, so a
        // milestone that counts something else needs its own branch above.
        fmt::format_to(std::back_inserter(out), "累计捕获 {} 条当地鱼", target);
    }
    // Closes each sentence of the chain, which is why the branches write no full stop. The value
    // is capped at the target: 14 of 10 reads "（10/10）。".
    fmt::format_to(std::back_inserter(out), "（{}/{}）。", std::min(model.current_milestone_value(), target), target);
}
