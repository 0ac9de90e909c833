// What the scene's input reaches in topics that are still to come: the watershed activities' clicks and the
// HUD's panel handlers. Each routine is the least its caller needs and moves to its own topic's file when that
// topic is built.

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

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

void RiverGame::_push_catch_feed(std::string_view /*fish_id*/, std::string_view /*fish_name*/, double /*weight*/,
                                 std::int64_t /*value*/, std::string_view source, bool /*rare*/, bool /*fish_king*/,
                                 bool /*new_record*/, int /*combo_level*/) {
    // Only the player's own casts are announced; the automatic net works quietly.
    if (!catch_feed || source != RiverFish::SOURCE_HAND_NET) return;
    if (active_hand_net_cast_context && active_hand_net_cast_context->automatic) return;
    // The feed's entries come with the HUD's catch feed.
}
