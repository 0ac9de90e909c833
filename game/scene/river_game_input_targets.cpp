// What the scene's input reaches in topics that are still to come: the arrivals' skip, the picking of
// characters and ice holes, the placement confirmations, the watershed activities' clicks and the HUD's
// panel handlers. Each routine is the least its caller needs and moves to its own topic's file when that
// topic is built.

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

void RiverGame::_advance_npc_arrival_sequence() {
    // The arrival's camera focus, hold and return come with the bank characters; until then a skip ends it.
    if (!npc_arrival_active) return;
    _cancel_npc_arrival_sequence(false);
}

std::string RiverGame::_npc_at_world_position(engine::Vector2 /*world_position*/) const {
    // Picking a character comes with the characters' markers; until then no click lands on one.
    return {};
}

int RiverGame::_ice_hole_at_position(engine::Vector2 /*world_position*/) const {
    // Picking an ice hole comes with the ice holes.
    return -1;
}

void RiverGame::_update_placement_touch_preview(engine::Vector2 screen_position) {
    const engine::Vector2 point = screen_to_world(screen_position);
    placement_preview_position = point;
    hatchery_preview_position = point;
    ice_hole_preview_position = point;
    queue_redraw();
}

bool RiverGame::_place_guide(engine::Vector2 /*point*/) {
    // Moving the gorge's guide comes with placement; until then the spot is refused and the mode stays.
    return false;
}

bool RiverGame::_place_pending_net(engine::Vector2 /*target_position*/) {
    // Confirming a net's spot comes with placement; until then nothing is bought and the mode stays.
    return false;
}

bool RiverGame::_place_pending_hatchery(engine::Vector2 /*target_position*/) {
    // Confirming a box's spot comes with placement; until then nothing is bought and the mode stays.
    return false;
}

bool RiverGame::_place_pending_ice_hole(engine::Vector2 /*target_position*/) {
    // Confirming a hole's spot comes with placement; until then nothing is bought and the mode stays.
    return false;
}

bool RiverGame::_forest_feeding_click(engine::Vector2 /*world_position*/) {
    // The forest's feeding comes with its watershed; until then it takes no click.
    return false;
}

bool RiverGame::_snow_activity_click(engine::Vector2 /*world_position*/) {
    // The snow activity comes with its watershed; until then it takes no click.
    return false;
}

bool RiverGame::_gorge_works_click(engine::Vector2 /*world_position*/) {
    // The gorge works come with their watershed; until then they take no click.
    return false;
}

void RiverGame::_on_facility_npc_button_pressed(std::string_view category) {
    static constexpr std::string_view FACILITIES[] = {"inlet", "hand_net", "net", "rod"};
    bool known = false;
    for (std::string_view id : FACILITIES) known = known || id == category;
    if (!known) return;
    facility_focus = std::string(category);
    for (engine::Control* panel :
         {ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel, statistics_panel}) {
        if (panel) panel->hide();
    }
    if (upgrade_panel) upgrade_panel->show();
    _set_facility_focus(category);
    _center_npc_panel(upgrade_panel);
    _refresh_hud();
}

void RiverGame::_on_ecology_npc_button_pressed() {
    // The research panel comes with the HUD; until then the researcher has nothing to open.
    if (!ecology_project_panel) return;
    ecology_project_panel->set_visible(!ecology_project_panel->is_visible());
    _refresh_hud();
}

void RiverGame::_on_statistics_npc_button_pressed() {
    if (!statistics_panel) return;
    const bool opening = !statistics_panel->is_visible();
    statistics_panel->set_visible(opening);
    if (opening) {
        for (engine::Control* panel :
             {upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel}) {
            if (panel) panel->hide();
        }
        facility_focus.clear();
        _center_npc_panel(statistics_panel);
    }
    _refresh_hud();
}

void RiverGame::_on_close_facility_panel_pressed() {
    if (upgrade_panel) upgrade_panel->hide();
    facility_focus.clear();
    _set_facility_focus("");
    queue_redraw();
}

void RiverGame::_on_close_watershed_panel_pressed() {
    if (watershed_panel) watershed_panel->hide();
    queue_redraw();
}

void RiverGame::_on_close_milestone_panel_pressed() {
    if (milestone_panel) milestone_panel->hide();
    queue_redraw();
}

void RiverGame::_on_close_ecology_panel_pressed() {
    if (ecology_project_panel) ecology_project_panel->hide();
    queue_redraw();
}

void RiverGame::_queue_fish_discovery_animation(std::string_view /*fish_id*/) {
    // The discovery cards come with the fish guide.
}
