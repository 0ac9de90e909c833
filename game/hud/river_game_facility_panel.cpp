// The facility panel of the four bank characters: which rows, title, status line and action buttons each
// character's panel shows in each watershed, the upgrade handlers behind the rows, and the three rows that
// start a placement instead of buying at once. Handlers read the row's price before they act, for the
// refusal; a refusal changes nothing in the model and only writes the outcome into the status text.

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/hud/hud_number_format.h"
#include "game/scene/river_game.h"

namespace {

// One model operation by the name the rod rows and the panel reward use for it.
struct RodOperation {
    std::string_view action;
    // A null member pointer is never stored here, so run_rod_operation calls it without a test.
    bool (RiverGameModel::*run)();
};

constexpr RodOperation ROD_OPERATIONS[] = {
        {"purchase_rod", &RiverGameModel::purchase_rod},
        {"upgrade_rod_count", &RiverGameModel::upgrade_rod_count},
        {"upgrade_rod_speed", &RiverGameModel::upgrade_rod_speed},
        {"upgrade_rod_quality", &RiverGameModel::upgrade_rod_quality},
        {"upgrade_waterwheel_transport", &RiverGameModel::upgrade_waterwheel_transport},
};

// The waterwheel alone has a transport to upgrade.
bool run_rod_operation(RiverGameModel& model, std::string_view action, bool allow_transport) {
    for (const RodOperation& operation : ROD_OPERATIONS) {
        if (operation.action != action) continue;
        // The transport row is recognised by its function rather than by its name. With
        // allow_transport false the answer is false before the model is touched.
        if (!allow_transport && operation.run == &RiverGameModel::upgrade_waterwheel_transport) return false;
        return (model.*operation.run)();
    }
    // An unknown action gives the same false as a step the model refused, so callers cannot tell
    // the two apart.
    return false;
}

struct FocusTitle {
    std::string_view category;
    // Null matches in any watershed, so a category's row without a test has to come after its rows
    // with one. If the plain "net" row came first, the basket title would never be reached.
    bool (RiverGameModel::*watershed)() const;
    std::string_view title;
};

// The first row whose category matches and whose watershed test holds (none: any watershed) names the panel.
constexpr FocusTitle FOCUS_TITLES[] = {
        {"inlet", nullptr, "入水口工程师"},
        {"hand_net", nullptr, "手抄网渔夫"},
        {"net", &RiverGameModel::basket_is_available, "林湾鱼篓匠"},
        {"net", nullptr, "拦河网工匠"},
        {"rod", &RiverGameModel::waterwheel_is_available, "水轮匠"},
        {"rod", &RiverGameModel::geothermal_is_available, "地热工程师"},
        {"rod", &RiverGameModel::ice_fishing_is_available, "打窝仙人 · 冰洞围捕"},
        {"rod", nullptr, "钓鱼佬"},
};

} // namespace

// ---- Focus ---------------------------------------------------------------------------------------------

void RiverGame::_set_facility_focus(std::string_view category) {
    // Shows the rows of one category and hides those of the others. It reads the model but does
    // not store the category: a caller that changes the focus sets facility_focus itself. An empty
    // category matches none of the four flags and so hides the category rows.
    const bool snow = model.ice_fishing_is_available();
    const bool gorge = model.waterwheel_is_available();
    const bool lava = model.geothermal_is_available();
    const bool forest = model.basket_is_available();
    const bool inlet = category == "inlet";
    const bool hand_net = category == "hand_net";
    const bool net = category == "net";
    const bool rod = category == "rod";

    if (guide_button) {
        guide_button->set_visible(rod && gorge);
        // The guide is visible in the gorge before the first wheel is bought, but cannot be
        // pressed until then.
        guide_button->set_disabled(!model.rod_owned);
    }
    if (facility_tip_label) facility_tip_label->hide();
    if (relocate_button) {
        relocate_button->set_visible(inlet || net || (rod && snow));
        // The last branch counts nets for every category other than inlet and rod. That is enough,
        // because the button is visible only for inlet, net, and rod in the snow watershed.
        const bool has_one = inlet ? model.hatchery_count() > 0
                             : rod ? model.ice_hole_count() > 0
                                   : model.net_count() > 0;
        relocate_button->set_disabled(!has_one);
    }
    // These two stand for the rest of the panel: the rows and labels below are used without a
    // check of their own, so they have to exist whenever these do.
    if (!upgrade_status_label || !inlet_button) return;

    upgrade_status_label->set_visible(rod && lava);
    for (engine::Button* row : {inlet_button, add_hatchery_button, hatchery_speed_button, hatchery_quality_button}) {
        row->set_visible(inlet);
    }
    for (engine::Button* row : {hand_net_size_button, hand_net_button, auto_hand_net_button, fish_king_lure_button}) {
        row->set_visible(hand_net);
    }
    for (engine::Button* row : {net_button, add_net_button, net_maintenance_button}) row->set_visible(net);
    basket_bait_button->set_visible(net && forest);
    rod_slot->set_visible(rod && !snow);
    // The purchase button and the upgrade row exclude each other by ownership alone. After a first
    // purchase this method has to run again for the upgrades to take the button's place.
    rod_button->set_visible(!model.rod_owned);
    rod_upgrade_row->set_visible(model.rod_owned);
    wheel_transport_button->set_visible(gorge);
    for (engine::Button* row : {ice_add_hole_button, ice_bait_button, ice_net_button, ice_auto_button}) {
        row->set_visible(rod && snow);
    }
    ice_pull_button->hide();

    const FocusTitle* title = nullptr;
    // Rows are tried in table order and the first match wins. In the snow watershed "rod" fails
    // the waterwheel and geothermal tests, then takes the ice fishing title.
    for (const FocusTitle& row : FOCUS_TITLES) {
        if (row.category == category && (!row.watershed || (model.*row.watershed)())) {
            title = &row;
            break;
        }
    }
    // Reached for a category without a row, such as the empty one passed when a placement closes
    // the panel. It returns before the panel is resized.
    if (!title) {
        upgrade_title_label->set_text("河岸设施");
        upgrade_status_label->set_text("");
        return;
    }
    upgrade_title_label->set_text(title->title);
    upgrade_panel->set_size(FACILITY_PANEL_SIZE);
    if (rod && lava) {
        hud_text_scratch.clear();
        // The count reads 0 until the first purchase, whatever rod_count holds at that time.
        fmt::format_to(std::back_inserter(hud_text_scratch),
                       "{} 座热泉 · 每 {:.1f} 秒育鱼 · 售价 ×{:.2f}\n育成鱼释放入河，请用手抄网或拦河网收获",
                       model.rod_owned ? model.rod_count : 0, model.geothermal_interval(),
                       model.geothermal_value_multiplier());
        upgrade_status_label->set_text(hud_text_scratch);
    }
    if (inlet) _refresh_hatchery_status_label();
}

void RiverGame::_refresh_hatchery_status_label() {
    if (!upgrade_status_label) return;
    hud_text_scratch.clear();
    auto out = std::back_inserter(hud_text_scratch);
    // Three cases, tested in this order: no box yet, boxes but no species to breed, and a running
    // countdown. The number of boxes is also printed as the number of fish per round.
    const int boxes = model.hatchery_count();
    if (boxes == 0) {
        fmt::format_to(out, "{} L{} · 尚未建造养殖箱", model.inlet_type_name(), model.inlet_level);
    } else if (const std::size_t broods = model.hatchery_available_fish_types().size(); broods == 0) {
        fmt::format_to(out, "养殖箱 {}/6 · 暂停繁育\n请先用手抄网发现本流域鱼种", boxes);
    } else {
        // A speed upgrade shortens the interval without resetting hatchery_elapsed, so the elapsed
        // time can exceed it. With 9 s elapsed and a new interval of 8 s the difference is -1, and
        // the label shows the time for 0 instead.
        const double left = std::max(0.0, model.hatchery_spawn_interval() - hatchery_elapsed);
        fmt::format_to(out, "养殖箱 {}/6 · 每轮 {} 条 · 亲本 {} 种\n下一轮 {} 秒", boxes, boxes, broods,
                       seconds_text(left).view());
    }
    upgrade_status_label->set_text(hud_text_scratch);
}

void RiverGame::_close_facility_panel_for_placement() {
    // The flow ad button would sit over the river where the facility goes; the ad poll keeps it hidden
    // for as long as the placement lasts.
    if (rewarded_ad_button) rewarded_ad_button->hide();
    // Clears the touch index left by an earlier placement, so the new one starts without a tracked
    // touch.
    placement_touch_index = -1;
    const engine::SceneTree* tree = get_tree();
    // Without a tree the placement falls back to being handled as one without touch.
    placement_uses_touch = tree && tree->get_services().os.has_touchscreen();
    // Reads hatchery_placement_active, so a hatchery placement has to set that flag before calling
    // this method. The hatchery's preview starts at 0.2 and every other placement's at 0.65.
    placement_preview_position = river_point(hatchery_placement_active ? 0.2 : 0.65, 0.0);
    // Both of the other preview positions get the same point, so whichever one the open placement
    // reads, it does not start from where an earlier placement ended.
    hatchery_preview_position = placement_preview_position;
    ice_hole_preview_position = placement_preview_position;
    // Comes after the preview positions are set, so the feedback is worked out for the new
    // starting point and not for the last placement's.
    _refresh_placement_feedback();
    if (upgrade_panel) upgrade_panel->hide();
    // The stored focus and the visible rows are cleared together; clearing just one would leave
    // the panel's state and its rows in disagreement.
    facility_focus.clear();
    _set_facility_focus("");
}

// ---- Upgrade handlers ----------------------------------------------------------------------------------

namespace {

// Text without arguments resolves to this overload, since a plain function is preferred to a
// template on an equal match. The text is shown as it stands, so it may also be chosen at run
// time. A null label drops the message, while the purchase behind it still counts.
void write_status(engine::Label* label, std::string_view text) {
    if (label) label->set_text(text);
}

// The arguments are evaluated at the call even without a label, but the text is formatted only
// when there is one.
template <typename... Args>
void write_status(engine::Label* label, fmt::format_string<Args...> format, Args&&... args) {
    if (label) label->set_text(fmt::format(format, std::forward<Args>(args)...));
}

} // namespace

void RiverGame::_on_inlet_button_pressed() {
    // No price is read here, so one refusal text has to cover both a shortage of coins and the
    // level cap.
    if (!model.upgrade_inlet()) {
        write_status(message_label, "金币不足，或入水口已达到原型上限。");
        return;
    }
    // Tested after the upgrade, so this is the message for the step that reaches the cap. It
    // speaks of flow and weights instead of naming a newly opened fish.
    if (model.inlet_level >= RiverGameModel::MAX_INLET_LEVEL) {
        write_status(message_label, "唯一入水口升级为{}：鱼流扩容，高级鱼出现权重提高！", model.inlet_type_name());
        return;
    }
    const auto unlocked = model.unlocked_fish_types();
    // The message names the last fish of the unlocked list as the new one, so it relies on that
    // list ending with the latest. An empty list gives an empty name instead of reading past its
    // end.
    const std::string_view newest = unlocked.empty() ? std::string_view() : std::string_view(unlocked.back()->name);
    write_status(message_label, "唯一入水口升级为{}，开放{}！", model.inlet_type_name(), newest);
}

void RiverGame::_on_hatchery_speed_button_pressed() {
    // Most handlers below follow this pattern: try the step, and on refusal let the price pick the
    // text. A price of 0 means the cap; any other price is reported as the coins needed. With 300
    // coins and a price of 500 the text asks for 500.
    const std::int64_t price = model.hatchery_speed_upgrade_cost();
    if (model.upgrade_hatchery_speed()) {
        // The level and interval are read after the step, so they are the new ones.
        // hatchery_elapsed is left alone, and the running round keeps the time it has already
        // gathered.
        write_status(message_label, "养殖箱繁育速度升到 L{}：每 {} 秒产出一轮。", model.hatchery_speed_level,
                     seconds_text(model.hatchery_spawn_interval()).view());
    } else if (price == 0) {
        write_status(message_label, "养殖箱繁育速度已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币升级繁育速度。", price);
    }
}

void RiverGame::_on_hatchery_quality_button_pressed() {
    const std::int64_t price = model.hatchery_quality_upgrade_cost();
    if (model.upgrade_hatchery_quality()) {
        write_status(message_label, "养殖箱鱼苗品质升到 L{}：高级鱼产出权重提高。", model.hatchery_quality_level);
    } else if (price == 0) {
        write_status(message_label, "养殖箱鱼苗品质已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币升级鱼苗品质。", price);
    }
}

void RiverGame::_on_ice_bait_button_pressed() {
    const std::int64_t price = model.ice_bait_upgrade_cost();
    if (model.upgrade_ice_bait()) {
        // The gathering wait starts over, so time collected under the old interval does not count
        // towards the new one.
        ice_gather_elapsed = 0.0;
        write_status(message_label, "投饵升到 L{}：每 {} 秒向各冰洞聚集一条鱼。", model.ice_bait_level,
                     seconds_text(model.ice_gather_interval()).view());
    } else if (price == 0) {
        write_status(message_label, "投饵速度已达上限。");
    } else {
        write_status(message_label, "升级投饵需要 {} 金币。", price);
    }
}

void RiverGame::_on_ice_net_button_pressed() {
    const std::int64_t price = model.ice_net_upgrade_cost();
    if (model.upgrade_ice_net()) {
        write_status(message_label, "冰洞扩充到 L{}：洞口扩大，每口容量提高到 {} 条。", model.ice_net_level,
                     model.ice_hole_capacity());
        // The hole's size changes on the river itself, not just in the panel, so the scene has to
        // be drawn again.
        queue_redraw();
    } else if (price == 0) {
        write_status(message_label, "冰洞扩充已达上限。");
    } else {
        write_status(message_label, "扩充冰洞需要 {} 金币。", price);
    }
}

void RiverGame::_on_ice_auto_button_pressed() {
    const std::int64_t price = model.ice_auto_upgrade_cost();
    if (model.unlock_ice_automation()) {
        // Without the reset, time counted before the unlock could trigger the first automatic pull
        // early.
        ice_auto_pull_elapsed = 0.0;
        write_status(message_label, "自动收网已启用：打窝仙人会定期拉起已有鱼群。");
    } else if (model.ice_auto_level > 0) {
        write_status(message_label, "自动收网已经启用。");
    } else {
        write_status(message_label, "启用自动收网需要 {} 金币。", price);
    }
}

void RiverGame::_on_ice_pull_button_pressed() {
    // Every hole at once; the pull refreshes the HUD itself.
    _pull_ice_holes(false);
}

void RiverGame::_on_hand_net_button_pressed() {
    const std::int64_t price = model.hand_net_upgrade_cost();
    if (model.upgrade_hand_net()) {
        write_status(message_label, "手抄网升级到 L{}，更容易捕获高级鱼。", model.hand_net_level);
    } else if (price == 0) {
        write_status(message_label, "手抄网的高级鱼捕获能力已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币升级手抄网。", price);
    }
}

void RiverGame::_on_hand_net_size_button_pressed() {
    const std::int64_t price = model.hand_net_size_upgrade_cost();
    if (model.upgrade_hand_net_size()) {
        // The radius is read after the upgrade and rounded to a whole number for the text.
        write_status(message_label, "手抄网大小升到 L{}，网圈半径扩大到 {:.0f}。", model.hand_net_size_level,
                     model.hand_net_radius());
    } else if (price == 0) {
        write_status(message_label, "手抄网大小已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币扩大手抄网。", price);
    }
}

void RiverGame::_on_auto_hand_net_button_pressed() {
    const std::int64_t price = model.auto_hand_net_upgrade_cost();
    if (model.upgrade_auto_hand_net()) {
        // The first cast of the new level comes one full interval later.
        auto_hand_net_elapsed = 0.0;
        write_status(message_label, "自动抄网升到 L{}：每 {} 秒自动瞄准随机鱼群。", model.auto_hand_net_level,
                     seconds_text(model.auto_hand_net_interval()).view());
    } else if (price == 0) {
        write_status(message_label, "自动抄网已达到最高等级。");
    } else {
        write_status(message_label, "升级自动抄网需要 {} 金币。", price);
    }
}

void RiverGame::_on_fish_king_lure_button_pressed() {
    const std::int64_t price = model.fish_king_lure_upgrade_cost();
    if (model.upgrade_fish_king_lure()) {
        // The chance is a fraction and the text a percentage: 0.015 is shown as 1.50%.
        write_status(message_label, "鱼王诱饵升到 L{}：当地鱼王出现率提高至 {:.2f}%。", model.fish_king_lure_level,
                     model.fish_king_spawn_chance() * 100.0);
    } else if (price == 0) {
        write_status(message_label, "鱼王诱饵已经达到最高等级。");
    } else {
        write_status(message_label, "升级鱼王诱饵需要 {} 金币。", price);
    }
    // Runs after a refusal as well as after a purchase.
    _refresh_hud();
}

void RiverGame::_on_net_button_pressed() {
    // Baskets and nets share upgrade_net, so the basket watershed is handled first, with its own
    // wording. Its single refusal text covers coins, a missing basket and the cap.
    if (model.basket_is_available()) {
        if (model.upgrade_net()) {
            write_status(message_label, "篓体已扩容，每篓可存 {} 条鱼。", model.basket_capacity());
        } else {
            write_status(message_label, "金币不足、尚未放置鱼篓或篓体已满级。");
        }
        return;
    }
    // Asked before the price, so a player without a net is told to place one instead of being told
    // to find coins.
    if (model.net_count() == 0) {
        write_status(message_label, "请先购买并在河道后半段放置一张拦河网。");
        return;
    }
    const std::int64_t price = model.net_upgrade_cost();
    if (model.upgrade_net()) {
        write_status(message_label, "全部拦河网升级到 L{}：高级鱼能力与抗堵能力提高。", model.net_level);
        queue_redraw();
    } else if (price == 0) {
        write_status(message_label, "拦河网已达到当前版本最高等级。");
    } else {
        write_status(message_label, "需要 {} 金币升级拦河网。", price);
    }
}

void RiverGame::_on_net_maintenance_button_pressed() {
    if (model.basket_is_available()) {
        // One button serves two steps: the first press hires the crew and later presses upgrade
        // it. Ownership is read before either call, so one press never does both.
        const bool done =
                model.net_maintenance_owned() ? model.upgrade_net_maintenance() : model.purchase_net_maintenance();
        if (done) {
            write_status(message_label, "巡篓员已就绪，每 {:.1f} 秒收获全部鱼篓。", model.net_maintenance_interval());
        } else {
            write_status(message_label, "金币不足、尚无鱼篓或巡篓员已满级。");
        }
        return;
    }
    // Cleaning needs something to clean, so an empty river is refused before any price is read or
    // paid.
    if (model.net_count() == 0) {
        write_status(message_label, "请先放置一张拦河网，再启用自动清网。");
        return;
    }
    if (!model.net_maintenance_owned()) {
        const std::int64_t price = model.net_maintenance_purchase_cost();
        if (model.purchase_net_maintenance()) {
            // Starts the wait from zero, so the first automatic cleaning comes a full interval
            // after the purchase.
            net_maintenance_elapsed = 0.0;
            write_status(message_label, "已启用自动清网：拦河网工匠会定期清理堵塞最严重的网。");
        } else {
            write_status(message_label, "启用自动清网需要 {} 金币。", price);
        }
    } else {
        // This is the upgrade price, a different query from the purchase price above. After the
        // step, 9 s already waited against an interval cut to 8 s is held at 8 s, while 5 s waited
        // stays 5 s.
        const std::int64_t price = model.net_maintenance_upgrade_cost();
        if (model.upgrade_net_maintenance()) {
            // A faster crew keeps no more than one new interval of waiting.
            net_maintenance_elapsed = std::min(net_maintenance_elapsed, model.net_maintenance_interval());
            write_status(message_label, "自动清网升到 L{}，巡检间隔缩短为 {:.1f} 秒。", model.net_maintenance_level(),
                         model.net_maintenance_interval());
        } else if (price == 0) {
            write_status(message_label, "自动清网速度已达到上限。");
        } else {
            write_status(message_label, "升级自动清网需要 {} 金币。", price);
        }
    }
    _refresh_hud();
}

void RiverGame::_on_basket_bait_button_pressed() {
    // No status text: the model's change refreshes the row.
    model.upgrade_basket_bait();
}

void RiverGame::_on_rod_button_pressed() {
    // The same button buys a waterwheel, a hot spring or a fishing rod, depending on the
    // watershed. The two special watersheds are handed to their own runners, which write their own
    // status text.
    if (model.waterwheel_is_available()) {
        _run_waterwheel_upgrade("purchase_rod");
        return;
    }
    if (model.geothermal_is_available()) {
        _run_geothermal_upgrade("purchase_rod");
        return;
    }
    const std::int64_t price = model.rod_purchase_cost();
    // There is no cap case here: a refused purchase is reported as a shortage of coins, with the
    // price read before the attempt.
    if (!model.purchase_rod()) {
        write_status(message_label, "需要 {} 金币购买岸边钓鱼竿。", price);
        return;
    }
    // The panel stays on the rod keeper, now with the three upgrade rows in place of the purchase.
    write_status(message_label, "岸边钓鱼竿已架设；现在可以分别升级数量、速度和高级鱼能力。");
    // The focus is stored here because _set_facility_focus does not store it. That call then finds
    // rod_owned true and swaps the purchase button for the upgrade row, and the panel is
    // positioned once its rows are settled.
    facility_focus = "rod";
    upgrade_panel->show();
    _set_facility_focus("rod");
    _refresh_facility_panel_position();
    _refresh_hud();
    queue_redraw();
}

void RiverGame::_on_rod_count_button_pressed() {
    if (model.waterwheel_is_available()) {
        _run_waterwheel_upgrade("upgrade_rod_count");
        return;
    }
    if (model.geothermal_is_available()) {
        _run_geothermal_upgrade("upgrade_rod_count");
        return;
    }
    const std::int64_t price = model.rod_count_upgrade_cost();
    if (model.upgrade_rod_count()) {
        write_status(message_label, "钓鱼竿数量增加到 {} 根，每轮可以尝试更多目标。", model.rod_count);
        // An added rod stands on the bank, so the river has to be redrawn as well as the text.
        queue_redraw();
    } else if (price == 0) {
        write_status(message_label, "钓鱼竿数量已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币增加钓鱼竿数量。", price);
    }
}

void RiverGame::_on_rod_speed_button_pressed() {
    if (model.waterwheel_is_available()) {
        _run_waterwheel_upgrade("upgrade_rod_speed");
        return;
    }
    if (model.geothermal_is_available()) {
        _run_geothermal_upgrade("upgrade_rod_speed");
        return;
    }
    const std::int64_t price = model.rod_speed_upgrade_cost();
    if (model.upgrade_rod_speed()) {
        // Read after the step, so the text gives the new interval. No timer is reset here, and the
        // current wait keeps the time it has gathered.
        write_status(message_label, "垂钓速度升到 L{}，间隔缩短为 {:.1f} 秒。", model.rod_speed_level,
                     model.rod_interval());
    } else if (price == 0) {
        write_status(message_label, "垂钓速度已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币升级垂钓速度。", price);
    }
}

void RiverGame::_on_rod_quality_button_pressed() {
    if (model.waterwheel_is_available()) {
        _run_waterwheel_upgrade("upgrade_rod_quality");
        return;
    }
    if (model.geothermal_is_available()) {
        _run_geothermal_upgrade("upgrade_rod_quality");
        return;
    }
    const std::int64_t price = model.rod_quality_upgrade_cost();
    if (model.upgrade_rod_quality()) {
        write_status(message_label, "钓鱼竿高级鱼能力升到 L{}。", model.rod_quality_level);
    } else if (price == 0) {
        write_status(message_label, "钓鱼竿高级鱼能力已达上限。");
    } else {
        write_status(message_label, "需要 {} 金币升级高级鱼能力。", price);
    }
}

// No watershed test is needed here: outside the gorge the runner refuses the action before looking
// it up.
void RiverGame::_on_wheel_transport_button_pressed() { _run_waterwheel_upgrade("upgrade_waterwheel_transport"); }

bool RiverGame::_run_waterwheel_upgrade(std::string_view action) {
    // The availability test comes first, so elsewhere no operation runs and the result is a plain
    // refusal.
    const bool done = model.waterwheel_is_available() && run_rod_operation(model, action, true);
    // The panel keeps its focus: after the first wheel the upgrade rows replace the purchase row.
    _refresh_hud();
    // Written after the HUD refresh, so the outcome is the last text this method sets. The rod
    // quality level doubles as the most fish each wheel lifts per round.
    if (done) {
        write_status(message_label, "水轮已更新：{} 台，每 {:.1f} 秒提鱼，每轮每台最多 {} 条；点击鱼仓出售。",
                     model.rod_count, model.rod_interval(), model.rod_quality_level);
    } else {
        // The runner returns just true or false, so one text has to name all the possible reasons.
        write_status(message_label, "金币不足、尚未建设水轮，或升级已满级。");
    }
    queue_redraw();
    return done;
}

bool RiverGame::_run_geothermal_upgrade(std::string_view action) {
    // Passing false shuts out the transport step, which belongs to the waterwheel; asking for it
    // here is refused without changing the model.
    const bool done = model.geothermal_is_available() && run_rod_operation(model, action, false);
    // Unlike the waterwheel runner, this one sets the focus and opens the panel itself, even after
    // a refusal. The position is refreshed last, once the HUD has updated the rows.
    facility_focus = "rod";
    if (upgrade_panel) upgrade_panel->show();
    _refresh_hud();
    _refresh_facility_panel_position();
    if (done) {
        // rod_count appears twice, as the number of springs and as the fish released per round:
        // three springs release three fish.
        write_status(message_label, "地热设施已更新：{} 座，每 {:.1f} 秒释放 {} 条鱼，育成鱼售价 ×{:.2f}。",
                     model.rod_count, model.geothermal_interval(), model.rod_count,
                     model.geothermal_value_multiplier());
    } else {
        write_status(message_label, "金币不足、尚未建设热泉，或该项目已满级。");
    }
    queue_redraw();
    return done;
}

// ---- Placement starts ----------------------------------------------------------------------------------

void RiverGame::_on_guide_button_pressed() { _begin_guide_placement(); }

void RiverGame::_on_add_hatchery_button_pressed() {
    const std::int64_t price = model.hatchery_purchase_cost();
    // A price of 0 means that every place is taken, so it is tested before the purse; compared
    // with the coins it would look affordable.
    if (price == 0) {
        write_status(message_label, "当前流域已放满 6 个养殖箱。");
        return;
    }
    // Coins equal to the price are enough: 200 coins at a price of 200 start the placement. The
    // check only decides whether placement mode opens, and no coins are taken here.
    if (model.coins < price) {
        write_status(message_label, "需要 {} 金币购买下一个养殖箱。", price);
        return;
    }
    // Nothing is paid yet: the purchase happens when the click lands on a valid spot. The start ends any
    // placement or relocation still open, so no add button ever moves a facility instead of buying one.
    _begin_hatchery_placement();
    write_status(message_label, "养殖箱放置模式：点击河道上游区域确认；按 Esc 取消且不扣款。");
    _refresh_hud();
    queue_redraw();
}

void RiverGame::_on_ice_add_hole_button_pressed() {
    const std::int64_t price = model.ice_hole_purchase_cost();
    if (price == 0) {
        write_status(message_label, "雪岭河面已开满 6 口冰洞。");
        return;
    }
    // As with the hatchery, being short of coins stops the start, so placement mode does not open
    // for a hole the purse cannot pay for.
    if (model.coins < price) {
        write_status(message_label, "开凿下一口冰洞需要 {} 金币。", price);
        return;
    }
    // The mode opens before the status text is written, so the instructions for placing are the
    // text that remains after the start.
    _begin_ice_hole_placement();
    write_status(message_label, "开凿模式：点击雪岭河面中上段确认；按 Esc 取消且不扣款。");
    _refresh_hud();
    queue_redraw();
}

void RiverGame::_on_add_net_button_pressed() {
    // Baskets are bought through the same net price and the same placement; only the instructions
    // below differ by watershed.
    const std::int64_t price = model.net_purchase_cost();
    if (price == 0) {
        write_status(message_label, "拦河网数量已达到 6 张上限。");
        return;
    }
    if (model.coins < price) {
        write_status(message_label, "需要 {} 金币购买下一张拦河网。", price);
        return;
    }
    _begin_net_placement();
    // The text is chosen at run time and has no arguments, so it goes through the plain
    // write_status, not the formatting one.
    write_status(message_label, model.basket_is_available()
                                        ? "鱼篓放置：选择鱼群经过的水域，诱鱼范围 180；点击确认，Esc 取消。"
                                        : "放置模式：点击河道后半段确认位置；按 Esc 取消且不扣款。");
    _refresh_hud();
    queue_redraw();
}
