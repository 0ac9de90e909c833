// The bank characters: their markers, the queue of arrivals and the centring of their panels.

#include <algorithm>
#include <cmath>

#include "engine/ui/control.h"
#include "game/scene/river_game.h"

bool RiverGame::_update_npc_arrival_sequence(double /*delta*/) {
    // The arrival sequences come with the bank characters; until then a queued arrival waits and only a
    // sequence already marked as running holds the frame.
    return npc_arrival_active;
}

void RiverGame::_cancel_npc_arrival_sequence(bool clear_queue) {
    // The arrival's camera focus and bubble come with the bank characters.
    npc_arrival_active = false;
    if (clear_queue) npc_arrival_queue.clear();
}

void RiverGame::_queue_newly_unlocked_npc_arrivals() {
    for (std::string_view id : model.unlocked_npc_ids()) {
        const auto known = [id](const std::string& other) { return other == id; };
        if (std::any_of(announced_npc_ids.begin(), announced_npc_ids.end(), known)) continue;
        if (!npc_arrival_sequences_enabled) {
            announced_npc_ids.emplace_back(id);
        } else if (std::none_of(npc_arrival_queue.begin(), npc_arrival_queue.end(), known)) {
            npc_arrival_queue.emplace_back(id);
        }
    }
}

void RiverGame::_refresh_npc_unlock_visibility() {
    // The characters' markers come with the bank characters.
}

void RiverGame::_refresh_facility_npc_positions() {
    // The characters' markers come with the bank characters.
}

void RiverGame::_refresh_legacy_npc_positions() {
    // The researcher's and accountant's markers come with the bank characters.
}

void RiverGame::_refresh_npc_hover_panel() {
    // The name tip comes with the bank characters.
}

void RiverGame::_center_npc_panel(engine::Control* panel) {
    if (!panel) return;
    if (panel == statistics_panel) panel->set_size(STATISTICS_PANEL_SIZE);
    if (panel == milestone_panel) panel->set_size(MILESTONE_PANEL_SIZE);
    const engine::Vector2 area = _ui_viewport_size();
    const engine::Vector2 size = panel->get_size();
    panel->set_position({std::round((area.x - size.x) * 0.5), std::round((area.y - size.y) * 0.5)});
}

void RiverGame::_refresh_facility_panel_position() {
    if (upgrade_panel && upgrade_panel->is_visible() && !facility_focus.empty()) _center_npc_panel(upgrade_panel);
}

void RiverGame::_refresh_legacy_panel_positions() {
    for (engine::Control* panel : {milestone_panel, ecology_project_panel, statistics_panel}) {
        if (panel && panel->is_visible()) _center_npc_panel(panel);
    }
}
