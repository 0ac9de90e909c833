// Placing and moving facilities: which placement is active, its preview under the pointer and the net the
// pointer hovers.

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"

std::string RiverGame::_placement_kind() const {
    if (guide_placement_active) return "guide";
    if (hatchery_placement_active) return "hatchery";
    if (ice_hole_placement_active) return "ice";
    if (net_placement_active) return model.basket_is_available() ? "basket" : "net";
    return "";
}

void RiverGame::_cancel_placement() {
    net_placement_active = false;
    hatchery_placement_active = false;
    ice_hole_placement_active = false;
    guide_placement_active = false;
    relocation_active = false;
    relocation_index = -1;
    placement_touch_index = -1;
    placement_cancel_touch = -1;
    _refresh_placement_feedback();
    _refresh_hud();
    queue_redraw();
}

void RiverGame::_refresh_placement_feedback() {
    // The placement overlay and its hint panel come with placement.
}

bool RiverGame::_migrate_legacy_net_positions() {
    // Moving stray nets back into the river comes with placement; until then stored nets stay where they are.
    return false;
}

int RiverGame::_net_at_position(engine::Vector2 /*world_position*/) const {
    // Picking a net by the pointer comes with the nets in the river.
    return -1;
}

void RiverGame::_update_placement_preview() {
    const engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const engine::Vector2 pointer = screen_to_world(tree->get_root()->get_mouse_position());
    if (!_placement_kind().empty()) {
        // A touch placement keeps its finger's spot; only a mouse drags the preview along.
        if (!placement_uses_touch && !tree->get_services().os.has_touchscreen()) {
            placement_preview_position = pointer;
            if (hatchery_placement_active) hatchery_preview_position = pointer;
            if (ice_hole_placement_active) ice_hole_preview_position = pointer;
        }
        queue_redraw();
        return;
    }
    const int hovered = _net_at_position(pointer);
    if (hovered != hovered_net_id) {
        hovered_net_id = hovered;
        queue_redraw();
    }
}
