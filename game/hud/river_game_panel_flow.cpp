// Opening and closing the gameplay panels, the milestone and fishing-order claims, and travelling to another
// watershed. The six panels (facility, research, fish guide, milestone guide, watershed map, statistics)
// exclude each other: every opener in play hides the other five, so at most one stands over the river.
// Every handler writes its outcome into the hidden status line for the record.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/scene/camera_2d.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/scene/river_game.h"

namespace {

constexpr std::array<std::string_view, 4> FACILITY_CATEGORIES = {"inlet", "hand_net", "net", "rod"};

} // namespace

void RiverGame::_write_status_text(std::string_view text) {
    if (message_label) message_label->set_text(text);
}

void RiverGame::_hide_gameplay_panels_except(const engine::Control* keep) {
    for (engine::Control* panel :
         {upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel, statistics_panel}) {
        if (panel && panel != keep) panel->hide();
    }
    // A hidden facility panel has no character in focus.
    if (keep != upgrade_panel) facility_focus.clear();
}

void RiverGame::_on_facility_npc_button_pressed(std::string_view category) {
    if (std::find(FACILITY_CATEGORIES.begin(), FACILITY_CATEGORIES.end(), category) == FACILITY_CATEGORIES.end()) {
        return;
    }
    facility_focus = std::string(category);
    if (upgrade_panel) upgrade_panel->show();
    _hide_gameplay_panels_except(upgrade_panel);
    _set_facility_focus(category);
    _refresh_facility_panel_position();
    _write_status_text("河岸 NPC 已打开对应设施；升级会继续提高高等级鱼的成功捕获率。");
    _refresh_hud();
}

void RiverGame::_on_close_facility_panel_pressed() {
    if (upgrade_panel) upgrade_panel->hide();
    facility_focus.clear();
    _set_facility_focus("");
    _write_status_text("已关闭设施升级面板。");
    queue_redraw();
}

void RiverGame::_on_close_ecology_panel_pressed() {
    if (ecology_project_panel) ecology_project_panel->hide();
    _write_status_text("已关闭河流研究面板。");
    queue_redraw();
}

void RiverGame::_on_close_milestone_panel_pressed() {
    if (milestone_panel) milestone_panel->hide();
    _write_status_text("已关闭河段发展目标。");
    queue_redraw();
}

void RiverGame::_on_watershed_button_pressed() {
    if (watershed_panel) watershed_panel->show();
    _hide_gameplay_panels_except(watershed_panel);
    _write_status_text("流域地图：每个关卡仍是一条连续河道，但会拥有不同宽度、流速和经营重点。");
    _refresh_hud();
}

void RiverGame::_on_close_watershed_panel_pressed() {
    if (watershed_panel) watershed_panel->hide();
    _write_status_text("已关闭流域地图。");
    queue_redraw();
}

void RiverGame::_on_statistics_npc_button_pressed() {
    if (!statistics_panel) return;
    const bool opening = !statistics_panel->is_visible();
    statistics_panel->set_visible(opening);
    // A second visit to the accountant only closes the books.
    if (!opening) return;
    _center_npc_panel(statistics_panel);
    _hide_gameplay_panels_except(statistics_panel);
    _write_status_text("渔场账房：这里记录鱼群去向与各类工具收益。");
    _refresh_hud();
}

void RiverGame::_on_milestone_claim_button_pressed() {
    if (model.all_milestones_claimed()) {
        _write_status_text(model.boss_defeated ? "本关已通关。" : "主线已完成，击败本关首领才能解锁下一流域。");
        return;
    }
    const std::string title(model.current_milestone_definition().title);
    const std::int64_t reward = model.claim_current_milestone();
    if (reward > 0) {
        _play_sfx("reward");
        _write_status_text(fmt::format("阶段目标完成：{}，获得 {} 金币。", title, reward));
    } else {
        _write_status_text(fmt::format("目标尚未完成：{}（{}）。", title, model.milestone_progress_text()));
    }
    _refresh_hud();
}

void RiverGame::_on_fishing_order_claim_pressed() {
    std::string name(model.current_fishing_order().name);
    if (name.empty()) name = "渔场订单";
    const std::int64_t reward = model.claim_fishing_order();
    if (reward <= 0) {
        _write_status_text(fmt::format("{}尚未完成。", name));
        return;
    }
    _play_sfx("reward");
    _write_status_text(fmt::format("{}已交付，获得 {} 金币。账房已经送来下一张订单。", name, reward));
    _refresh_hud();
}

void RiverGame::_on_watershed_select_button_pressed(std::string_view watershed_id) {
    // The current watershed, one not built yet and one still locked are refused, and the map stays open.
    if (!model.switch_watershed(watershed_id)) return;
    // The new river starts afresh: no fish, debris, boss, placement or effect comes along, and the first
    // automatic event is a full first delay away.
    _clear_runtime_entities();
    _roll_next_weather();
    spawn_elapsed = std::max(0.0, model.spawn_interval() - WATERSHED_ARRIVAL_SPAWN_LEAD);
    if (camera) camera->set_position(river_point(WATERSHED_ARRIVAL_CAMERA_PROGRESS, 0.0));
    _refresh_facility_npc_positions();
    _refresh_legacy_npc_positions();
    if (watershed_panel) watershed_panel->hide();
    const WatershedDefinition& arrived = model.current_watershed_definition();
    _write_status_text(fmt::format("已前往{}：{}", arrived.name, arrived.core));
    // No save here: the model's change marks the game for the next autosave.
    _refresh_hud();
    queue_redraw();
}
