// The HUD refresh: everything visible brought in line with the model, watershed by watershed. The order is
// load-bearing: the watershed relabels overwrite the generic row texts before the prices are cut from them,
// and the focus is set before the comparisons, which only treat visible rows. Rows are written into their
// bookkeeping first and reach the button once, with the price already cut, so a row whose words did not
// change is neither laid out nor drawn again.

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/facility_price_text.h"
#include "game/hud/hud_number_format.h"
#include "game/scene/river_game.h"

namespace {

// The blanks between a rod row's caption and its level, and between the level and the price.
constexpr std::string_view ROD_CAPTION_GAP = "                         ";
constexpr std::string_view ROD_PRICE_GAP = "    ";

// Only the enabled state reaches the button here. The words wait in written_text, flagged by
// text_written, until _refresh_facility_purchase_visual cuts the price out and hands the rest to
// the button, so a later write in the same refresh replaces an earlier one unseen. A row without
// bookkeeping or without a button is skipped.
template <typename... Args>
void write_row(FacilityRowState* row, bool disabled, fmt::format_string<Args...> format, Args&&... args) {
    if (!row || !row->button) return;
    // clear() leaves the string's buffer in place, so rewriting a row of similar length needs no
    // new memory.
    row->written_text.clear();
    fmt::format_to(std::back_inserter(row->written_text), format, std::forward<Args>(args)...);
    row->text_written = true;
    row->button->set_disabled(disabled);
}

// Same as write_row, leaving the enabled state the generic row gave.
template <typename... Args>
void relabel_row(FacilityRowState* row, fmt::format_string<Args...> format, Args&&... args) {
    // Checked here as well as in write_row, because is_disabled() is read from the button before
    // write_row gets the chance to test it.
    if (!row || !row->button) return;
    write_row(row, row->button->is_disabled(), format, std::forward<Args>(args)...);
}

// The model's tables are indexed from 0 by level: the entry at the current level is the next level's value.
template <typename Table>
auto next_level_entry(const Table& table, int level) {
    // With five entries, level 2 reads index 2 and level 5 is held at index 4 instead of running
    // past the end. The table must have at least one entry, since clamp needs an upper bound no
    // lower than 0.
    return table[static_cast<std::size_t>(std::clamp<int>(level, 0, int(table.size()) - 1))];
}

// Compares piece by piece so that no path string has to be built just to find that nothing
// changed. The length test comes first: it keeps substr within the path and rules out a longer
// name that merely begins with the icon's.
bool is_icon_path(const std::string& path, std::string_view icon) {
    constexpr std::string_view EXTENSION = ".png";
    const std::string_view folder = RiverGame::FACILITY_ICON_FOLDER;
    return path.size() == folder.size() + icon.size() + EXTENSION.size() && path.starts_with(folder) &&
           std::string_view(path).substr(folder.size(), icon.size()) == icon && path.ends_with(EXTENSION);
}

} // namespace

void RiverGame::_queue_hud_refresh() {
    // The repaint hook of the build runs it; a direct refresh meanwhile takes the request with it.
    hud_refresh_pending = true;
}

void RiverGame::_refresh_hud() {
    // Cleared before the work, not after it, so a request queued by something the refresh itself
    // calls stays pending for another run.
    hud_refresh_pending = false;
    ++hud_refresh_count;
    // 1-2.
    _refresh_placement_feedback();
    _refresh_npc_unlock_visibility();
    // Past this point the top labels, rod_slot, rod_button, rod_upgrade_row and ice_pull_button
    // are used without a check of their own. They must therefore exist whenever upgrade_panel
    // does. Without the panel only the two refreshes above take effect, though the run is still
    // counted.
    if (!upgrade_panel) return;

    const std::int64_t c = model.coins;
    const bool snow = model.ice_fishing_is_available();
    const bool gorge = model.waterwheel_is_available();
    const bool lava = model.geothermal_is_available();
    const bool forest = model.basket_is_available();
    // The lookup may yield null for a button; write_row and relabel_row both accept that and do
    // nothing.
    auto row = [this](engine::Button* button) { return _facility_row_state(button); };

    // 3. The top bar.
    // Whole coins, every digit: a player weighs them against the exact prices on the badges.
    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "{}", c);
    top_coins_label->set_text(hud_text_scratch);
    hud_text_scratch.clear();
    // Rounded, not truncated: a value of 12.6 is shown as 13.
    fmt::format_to(std::back_inserter(hud_text_scratch), "{:.0f}", model.ecology_value);
    top_ecology_label->set_text(hud_text_scratch);
    top_phase_label->set_text(model.progression_phase_name());

    // 4. The generic rows: inlet, hand net, nets, the rod slot, the ice holes.
    if (const std::int64_t k = model.inlet_upgrade_cost(); k == 0) {
        // A cost of 0 is how the model says there is nothing further to buy, here and in most rows
        // below. The word 上限 in the text matters too: the badge refresh looks for it to show 满级.
        write_row(row(inlet_button), true, "{}已达上限", model.inlet_type_name());
    } else {
        // The test is strict, so a player holding exactly the price can buy: 300 coins against a
        // cost of 300 leaves the row enabled. The price has to be part of the words, as the badge
        // takes its number from them.
        write_row(row(inlet_button), c < k, "升级为{}（{} 金币）", model.next_inlet_type_name(), k);
    }
    const bool no_hatchery = model.hatchery_count() == 0;
    if (const std::int64_t k = model.hatchery_purchase_cost(); k == 0) {
        write_row(row(add_hatchery_button), true, "养殖箱数量已达上限（6/6）");
    } else {
        // Numbers the box about to be bought, so with two owned the row reads 3/6.
        write_row(row(add_hatchery_button), c < k, "新增养殖箱 {}/6（{} 金币）", model.hatchery_count() + 1, k);
    }
    if (const std::int64_t k = model.hatchery_speed_upgrade_cost(); k == 0) {
        write_row(row(hatchery_speed_button), true, "繁育速度 L{} 已达上限", model.hatchery_speed_level);
    } else {
        const double next = next_level_entry(RiverGameModel::HATCHERY_SPAWN_INTERVALS, model.hatchery_speed_level);
        // Without a hatchery the row still names its next level and price but stays disabled
        // however many coins there are. The quality row follows the same rule.
        write_row(row(hatchery_speed_button), c < k || no_hatchery, "繁育速度 L{} · {}秒（{} 金币）",
                  model.hatchery_speed_level + 1, seconds_text(next).view(), k);
    }
    if (const std::int64_t k = model.hatchery_quality_upgrade_cost(); k == 0) {
        write_row(row(hatchery_quality_button), true, "鱼苗品质 L{} 已达上限", model.hatchery_quality_level);
    } else {
        write_row(row(hatchery_quality_button), c < k || no_hatchery, "鱼苗品质 L{} · 高级鱼权重提升（{} 金币）",
                  model.hatchery_quality_level + 1, k);
    }

    if (const std::int64_t k = model.hand_net_upgrade_cost(); k == 0) {
        write_row(row(hand_net_button), true, "手抄网 L{}：高级鱼能力已达上限", model.hand_net_level);
    } else {
        write_row(row(hand_net_button), c < k, "手抄网高级能力 L{}（{} 金币）", model.hand_net_level + 1, k);
    }
    if (const std::int64_t k = model.hand_net_size_upgrade_cost(); k == 0) {
        write_row(row(hand_net_size_button), true, "手抄网大小 L{} 已达上限", model.hand_net_size_level);
    } else {
        write_row(row(hand_net_size_button), c < k, "手抄网大小 L{}（{} 金币）", model.hand_net_size_level + 1, k);
    }
    if (const std::int64_t k = model.auto_hand_net_upgrade_cost(); k == 0) {
        write_row(row(auto_hand_net_button), true, "自动抄网 L{} · 每 {} 秒 · 已达上限", model.auto_hand_net_level,
                  seconds_text(model.auto_hand_net_interval()).view());
    } else if (model.auto_hand_net_level == 0) {
        // Level 0 means the net is not yet unlocked, so the row offers the unlock instead of a
        // next level and interval.
        write_row(row(auto_hand_net_button), c < k, "解锁自动抄网（{} 金币）", k);
    } else {
        const double next = next_level_entry(RiverGameModel::AUTO_HAND_NET_INTERVALS, model.auto_hand_net_level);
        write_row(row(auto_hand_net_button), c < k, "自动抄网 L{} · 每 {} 秒（{} 金币）", model.auto_hand_net_level + 1,
                  seconds_text(next).view(), k);
    }
    if (const std::int64_t k = model.fish_king_lure_upgrade_cost(); k == 0) {
        write_row(row(fish_king_lure_button), true, "鱼王诱饵 L{} · {:.2f}% · 已达上限", model.fish_king_lure_level,
                  model.fish_king_spawn_chance() * 100.0);
    } else {
        // Read one entry further than the other tables: here index n belongs to level n, with
        // level 0 having an entry of its own. At level 2 the row announces L3 and reads index 3.
        // The chance is a fraction, so 0.015 is shown as 1.50%.
        const double next = next_level_entry(RiverGameModel::FISH_KING_LURE_CHANCES, model.fish_king_lure_level + 1);
        write_row(row(fish_king_lure_button), c < k, "鱼王诱饵 L{} · {:.2f}%（{} 金币）",
                  model.fish_king_lure_level + 1, next * 100.0, k);
    }

    const bool no_net = model.net_count() == 0;
    // Tested before the costs, so with no net placed the row asks for one instead of quoting a
    // price.
    if (no_net) {
        write_row(row(net_button), true, "拦河网升级：先放置一张");
    } else if (const std::int64_t k = model.net_upgrade_cost(); k == 0) {
        write_row(row(net_button), true, "拦河网 L{} 已达上限", model.net_level);
    } else {
        write_row(row(net_button), c < k, "升级拦河网 L{}（{} 金币）", model.net_level + 1, k);
    }
    if (const std::int64_t k = model.net_purchase_cost(); k == 0) {
        write_row(row(add_net_button), true, "拦河网数量 6/6 已达上限");
    } else if (net_placement_active) {
        // Disabled while a placement is open, so the row cannot start a second one. The cap is
        // tested earlier and wins over this text.
        write_row(row(add_net_button), true, "正在放置第 {} 张（Esc 取消）", model.net_count() + 1);
    } else {
        write_row(row(add_net_button), c < k, "放置第 {} 张网（{}）", model.net_count() + 1, k);
    }
    if (no_net) {
        write_row(row(net_maintenance_button), true, "自动清网 · 先放置拦河网");
    } else if (!model.net_maintenance_owned()) {
        // The row goes through stages: no net yet, then the purchase with its own cost, then
        // upgrades until their cost is 0.
        const std::int64_t k = model.net_maintenance_purchase_cost();
        write_row(row(net_maintenance_button), c < k, "启用自动清网（{} 金币）", k);
    } else if (const std::int64_t k = model.net_maintenance_upgrade_cost(); k == 0) {
        write_row(row(net_maintenance_button), true, "自动清网 L{} · 每 {:.1f} 秒 · 已达上限",
                  model.net_maintenance_level(), model.net_maintenance_interval());
    } else {
        const int level = model.net_maintenance_level();
        // Worked out from the current level, which gives the interval of the next one: at level 1
        // the row offers L2 at the base divided by 1.25, or 80% of it, and at level 4 it offers L5
        // at half the base.
        const double next = RiverGameModel::BASE_NET_MAINTENANCE_INTERVAL / (1.0 + 0.25 * level);
        write_row(row(net_maintenance_button), c < k, "自动清网 L{} · 每 {:.1f} 秒（{} 金币）", level + 1, next, k);
    }

    // The snow watershed uses the ice rows in place of the rod, so the slot stays hidden there
    // even when the focus is on "rod".
    rod_slot->set_visible(facility_focus == "rod" && !snow);
    rod_button->set_visible(!model.rod_owned);
    rod_upgrade_row->set_visible(model.rod_owned);
    // Only one of the two groups is written per refresh. Rows of the other keep text_written
    // false, and the badge pass then treats them as holding no price.
    if (!snow) {
        if (!model.rod_owned) {
            const std::int64_t k = model.rod_purchase_cost();
            write_row(row(rod_button), c < k, "购买岸边钓鱼竿（{} 金币）", k);
        } else {
            _refresh_rod_upgrade_button(rod_count_button, "数量", model.rod_count, model.rod_count_upgrade_cost());
            _refresh_rod_upgrade_button(rod_speed_button, "速度", model.rod_speed_level,
                                        model.rod_speed_upgrade_cost());
            _refresh_rod_upgrade_button(rod_quality_button, "高级", model.rod_quality_level,
                                        model.rod_quality_upgrade_cost());
        }
    } else {
        // Bait and capacity upgrades, like the automatic hauling, need a hole to work on, so all
        // three stay disabled until the first is cut.
        const bool no_hole = model.ice_hole_count() == 0;
        if (const std::int64_t k = model.ice_hole_purchase_cost(); k == 0) {
            write_row(row(ice_add_hole_button), true, "冰洞已达上限（6/6）");
        } else if (ice_hole_placement_active) {
            write_row(row(ice_add_hole_button), true, "正在选择冰洞位置（Esc 取消）");
        } else {
            write_row(row(ice_add_hole_button), c < k, "开凿第 {} 口冰洞（{} 金币）", model.ice_hole_count() + 1, k);
        }
        if (const std::int64_t k = model.ice_bait_upgrade_cost(); k == 0) {
            write_row(row(ice_bait_button), true, "投饵 L{} 已达上限 · 每 {} 秒", model.ice_bait_level,
                      seconds_text(model.ice_gather_interval()).view());
        } else {
            const double next = next_level_entry(RiverGameModel::ICE_GATHER_INTERVALS, model.ice_bait_level);
            write_row(row(ice_bait_button), c < k || no_hole, "投饵 L{} · 每 {} 秒（{} 金币）",
                      model.ice_bait_level + 1, seconds_text(next).view(), k);
        }
        if (const std::int64_t k = model.ice_net_upgrade_cost(); k == 0) {
            write_row(row(ice_net_button), true, "冰洞 L{} 已达上限 · 每洞 {} 条", model.ice_net_level,
                      model.ice_hole_capacity());
        } else {
            const int next = next_level_entry(RiverGameModel::ICE_HOLE_CAPACITIES, model.ice_net_level);
            write_row(row(ice_net_button), c < k || no_hole, "扩充冰洞 L{} · 每洞 {} 条（{} 金币）",
                      model.ice_net_level + 1, next, k);
        }
        // This upgrade has a single step, so any level above 0 counts as finished and the cost is
        // not asked for.
        if (model.ice_auto_level > 0) {
            write_row(row(ice_auto_button), true, "自动收网已启用");
        } else {
            const std::int64_t k = model.ice_auto_upgrade_cost();
            write_row(row(ice_auto_button), no_hole || c < k, "启用自动收网（{} 金币）", k);
        }
        ice_pull_button->hide();
    }

    // 5.
    _refresh_research_rows();
    if (ecology_project_panel) ecology_project_panel->set_size(RESEARCH_PANEL_SIZE);

    // 6.
    _refresh_fish_guide();
    _refresh_milestone_hud();
    _refresh_watershed_map();

    // 7. The watershed relabels, each over the generic text.
    if (lava) {
        if (!model.rod_owned) {
            // Replaces the whole text, so the price has to be named again or the badge would lose
            // it. The enabled state is the one the generic rod row set in step 4.
            relabel_row(row(rod_button), "建设地热泉（{} 金币）", model.rod_purchase_cost());
        } else {
            // The same buttons, levels and costs as in step 4, under other captions. This second
            // write simply replaces the first, since neither has reached the button yet.
            _refresh_rod_upgrade_button(rod_count_button, "热泉数量", model.rod_count, model.rod_count_upgrade_cost());
            _refresh_rod_upgrade_button(rod_speed_button, "冷却循环", model.rod_speed_level,
                                        model.rod_speed_upgrade_cost());
            _refresh_rod_upgrade_button(rod_quality_button, "矿晶培育", model.rod_quality_level,
                                        model.rod_quality_upgrade_cost());
        }
    }
    // Run in every watershed, not only the geothermal one, because it also puts the plain rod and
    // net pictures back after a special watershed has changed them.
    _refresh_geothermal_icons();
    if (gorge) {
        if (!model.rod_owned) {
            relabel_row(row(rod_button), "建造水轮提鱼机（{} 金币）", model.rod_purchase_cost());
        } else {
            _refresh_rod_upgrade_button(rod_count_button, "水轮数量", model.rod_count, model.rod_count_upgrade_cost());
            _refresh_rod_upgrade_button(rod_speed_button, "水轮转速", model.rod_speed_level,
                                        model.rod_speed_upgrade_cost());
            _refresh_rod_upgrade_button(rod_quality_button, "捞斗容量", model.rod_quality_level,
                                        model.rod_quality_upgrade_cost());
        }
        if (const std::int64_t k = model.waterwheel_transport_cost(); k == 0) {
            // Uses write_row because no generic row precedes this one: there is no enabled state
            // to inherit.
            write_row(row(wheel_transport_button), true, "自动运鱼已达上限");
        } else {
            write_row(row(wheel_transport_button), c < k, "自动运鱼 L{}（{} 金币）", model.gorge_transport_level + 1,
                      k);
        }
        // Must come once after each write. A second pass would find the price already cut and take
        // it off the badge, which is why this row is absent from the list in
        // _refresh_all_facility_purchase_visuals.
        _refresh_facility_purchase_visual(wheel_transport_button);
    }
    if (forest) {
        if (const std::int64_t k = model.net_upgrade_cost(); k == 0) {
            // Only words change in the three net rows. One that the generic block disabled, for
            // want of a net, for lack of coins or during a placement, stays disabled under its
            // basket caption.
            relabel_row(row(net_button), "篓体容量已达上限");
        } else {
            // Announces the capacity after the upgrade, 6 for a present 4. The step of 2 is
            // written out here, so it has to be kept in line with the model's.
            relabel_row(row(net_button), "篓体容量 {} 条（{} 金币）", model.basket_capacity() + 2, k);
        }
        if (const std::int64_t k = model.net_purchase_cost(); k == 0) {
            relabel_row(row(add_net_button), "鱼篓数量已达上限");
        } else {
            relabel_row(row(add_net_button), "放置鱼篓 {}/6（{} 金币）", model.net_count(), k);
        }
        // One variable covers both stages: the purchase cost until the patrol is owned, the
        // upgrade cost afterwards, with 0 read as the cap.
        const std::int64_t patrol = model.net_maintenance_owned() ? model.net_maintenance_upgrade_cost()
                                                                  : model.net_maintenance_purchase_cost();
        if (patrol == 0) {
            relabel_row(row(net_maintenance_button), "自动巡篓已达上限");
        } else {
            relabel_row(row(net_maintenance_button), "自动巡篓（{} 金币）", patrol);
        }
        if (const std::int64_t k = model.basket_bait_cost(); k == 0) {
            // A cost of 0 has two meanings here, no basket yet or the top level, and the text
            // names both. It lacks the word 上限, so the badge shows the lock without 满级.
            write_row(row(basket_bait_button), true, "诱饵 · 先放鱼篓或已满级");
        } else {
            write_row(row(basket_bait_button), c < k, "诱饵 L{}（{} 金币）", model.forest_basket_bait_level + 1, k);
        }
        _refresh_facility_purchase_visual(basket_bait_button);
    }

    // 8-10.
    _refresh_all_facility_purchase_visuals();
    _set_facility_focus(facility_focus);
    _refresh_upgrade_comparisons();

    // 11. The fishing-order card and the record tiles.
    _refresh_statistics_records();
    if (statistics_order_label) {
        const FishingOrderDefinition& order = model.current_fishing_order();
        hud_text_scratch.clear();
        // The index counts from 0, so the first order is shown as number 1. An order with an empty
        // name gets the general title.
        fmt::format_to(std::back_inserter(hud_text_scratch), "第 {} 单 · {}\n{}\u3000{}", model.fishing_order_index + 1,
                       order.name.empty() ? std::string_view("渔场订单") : order.name,
                       model.fishing_order_requirement_text(), model.fishing_order_progress_text());
        statistics_order_label->set_text(hud_text_scratch);
    }
    if (statistics_order_claim_button) {
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "领取 {} 金币", model.fishing_order_reward());
        statistics_order_claim_button->set_text(hud_text_scratch);
        // The reward is shown from the start, but it can be claimed only once the order is
        // complete.
        statistics_order_claim_button->set_disabled(!model.fishing_order_is_complete());
    }

    // 12-13.
    _refresh_event_hud();
    _queue_world_repaint();
}

// Writes one rod row through write_row, so the button keeps its old words until the badge pass.
// The caller supplies the level and cost, while the coins are read from the model here. For level
// 2 and cost 300 the row offers L3 at 300 and is disabled below 300 coins. A cost of 0 gives the
// cap text and ignores the level.
void RiverGame::_refresh_rod_upgrade_button(engine::Button* button, std::string_view label_text, int level,
                                            std::int64_t cost) {
    FacilityRowState* row = _facility_row_state(button);
    if (cost == 0) {
        write_row(row, true, "{}{}已达上限", label_text, ROD_CAPTION_GAP);
    } else {
        write_row(row, model.coins < cost, "{}{}L{}{}{} 金币", label_text, ROD_CAPTION_GAP, level + 1, ROD_PRICE_GAP,
                  cost);
    }
}

void RiverGame::_refresh_geothermal_icons() {
    const bool forest = model.basket_is_available();
    const bool gorge = model.waterwheel_is_available();
    const bool lava = model.geothermal_is_available();
    // The waterwheel is tested first, so it would win if both watershed tests held.
    const std::string_view rod = gorge ? "wheel" : lava ? "spring" : "rod";
    const std::string_view net = forest ? "basket" : "barrier_net";
    const std::pair<engine::Button*, std::string_view> icons[] = {
            {rod_button, rod},           {rod_count_button, rod},
            {rod_speed_button, "speed"}, {rod_quality_button, gorge ? "nursery" : "quality"},
            {net_button, net},           {add_net_button, net},
    };
    for (const auto& [button, icon] : icons) {
        FacilityRowState* state = _facility_row_state(button);
        // Most refreshes stop here for every button, as the picture is already the right one. Rows
        // without an icon are passed over too.
        if (!state || !state->icon || is_icon_path(state->icon_path, icon)) continue;
        // The path is recorded before the texture is fetched: it serves as the key for the cache
        // and as the mark the next refresh compares against.
        state->icon_path.assign(FACILITY_ICON_FOLDER).append(icon).append(".png");
        state->icon->set_texture(get_tree()->get_texture_cache().get(state->icon_path));
    }
}

// Turns the words written for a row into a caption and a price badge. A row written with a price
// of 300 ends with that piece gone from its caption and "300" on the badge. Run it once per write,
// after the last relabel, since the first run consumes the price.
void RiverGame::_refresh_facility_purchase_visual(engine::Button* row) {
    FacilityRowState* state = _facility_row_state(row);
    if (!state || !state->badge) return;
    engine::Button* badge = state->badge;
    // While the comparison label stands in for the caption, the row's own text stays empty and its words
    // live in cut_text; writing them onto the row would only have the comparison clear them again.
    const bool covered = _upgrade_comparison_covers(row);
    // A row not written since its last cut holds no price any more.
    const std::string_view text = state->text_written ? std::string_view(state->written_text)
                                  : covered           ? std::string_view(state->cut_text)
                                                      : row->get_text();
    // The words kept in cut_text have had their price cut already.
    const FacilityPriceMatch price = state->text_written || !covered ? find_facility_price(text) : FacilityPriceMatch{};
    // Taken from the row, where write_row has already set it; badge text, visibility and lock icon
    // below all follow this one value.
    const bool disabled = row->is_disabled();
    if (price.found) {
        // text never views cut_text at this point, although cut_text is being overwritten: the
        // case that views it was given an empty match and goes to the other branch.
        remove_facility_price(text, price.piece, state->cut_text);
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}", price.price);
        badge->set_text(hud_text_scratch);
        badge->show();
    } else {
        // Words without a price are kept whole, so cut_text holds the caption in either branch. If
        // nothing was written, cut_text is left alone, as it may be the only copy of a covered
        // row's words.
        if (state->text_written) state->cut_text = state->written_text;
        // A row disabled for some other reason, such as a missing net, gets a badge with no words,
        // just the lock.
        badge->set_text(engine::contains(text, "上限") ? "满级" : "");
        // An enabled row with no price has nothing to tell, so its badge is hidden.
        badge->set_visible(disabled);
    }
    // Skipped when there is neither a new text nor a price to cut, which spares the button a
    // needless change. It comes after the last use of text, which may view the words being
    // replaced here.
    if (state->text_written || price.found) row->set_text(covered ? std::string_view() : state->cut_text);
    // Ends the row's turn: until the next write, written_text counts as stale and is not searched
    // for a price.
    state->text_written = false;
    badge->set_disabled(disabled);
    badge->set_icon(disabled ? price_lock_icon : price_coin_icon);
    badge->add_theme_constant_override(engine::ThemeConstant::IconMaxWidth, PRICE_BADGE_ICON_WIDTH);
}

void RiverGame::_refresh_all_facility_purchase_visuals() {
    // The bait and transport rows are cut right after their own watershed writes them, and only there.
    for (engine::Button* row :
         {inlet_button, add_hatchery_button, hatchery_speed_button, hatchery_quality_button, hand_net_size_button,
          hand_net_button, auto_hand_net_button, fish_king_lure_button, net_button, add_net_button,
          net_maintenance_button, rod_button, rod_count_button, rod_speed_button, rod_quality_button,
          ice_add_hole_button, ice_bait_button, ice_net_button, ice_auto_button}) {
        _refresh_facility_purchase_visual(row);
    }
}

// Presses the row on the badge's behalf and returns the name of the sound played, or an empty view
// if there was none. Success is judged by the coins alone: going from 500 to 200 sounds the
// upgrade, while a press that leaves 500 stays silent.
std::string_view RiverGame::_on_facility_price_button_pressed(engine::Button* row) {
    if (!row || row->is_disabled()) return {};
    // Must be read before the press, and the comparison after it relies on the row's handlers
    // having run by the time emit_pressed returns.
    const std::int64_t before = model.coins;
    row->emit_pressed();
    // A placement start spends nothing yet: the placement sounds when it lands.
    if (model.coins >= before) return {};
    _play_sfx("upgrade");
    return "upgrade";
}
