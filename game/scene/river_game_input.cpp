// Pointer, touch and key input of the gameplay scene. The early stage sees every event before any control
// and serves only touch placement; the late stage gets what the interface did not take and decides, in a fixed
// order, whether it belongs to an arrival, the HUD, a menu or panel, the camera, Esc or the world. Touches go
// through a small tracker that tells taps from one-finger pans and two-finger pinches; a tap becomes a left
// click at the same point, so one click path serves mouse and finger alike. Held camera keys are polled by
// the frame loop, not here.

#include <array>
#include <cmath>
#include <variant>

#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "game/scene/river_game.h"

namespace {

bool control_contains(engine::Control* control, engine::Vector2 screen_position) {
    if (!control || !control->is_visible_in_tree()) return false;
    const engine::Vector2 local = control->get_local_point(screen_position);
    const engine::Vector2 size = control->get_size();
    return local.x >= 0.0 && local.y >= 0.0 && local.x <= size.x && local.y <= size.y;
}

bool is_key_press(const engine::InputEvent& event, engine::Key key, bool allow_echo) {
    const auto* key_event = std::get_if<engine::InputEventKey>(&event);
    return key_event && key_event->pressed && key_event->keycode == key && (allow_echo || !key_event->echo);
}

bool is_pointer_event(const engine::InputEvent& event) {
    return engine::is_mouse_event(event) || engine::is_touch_event(event);
}

// The buttons that drag the camera: the right one, and the middle one for mice that have it.
bool is_drag_button(engine::MouseButton button) {
    return button == engine::MouseButton::Right || button == engine::MouseButton::Middle;
}

} // namespace

// ---- Early stage: touch placement ---------------------------------------------------------------------------

void RiverGame::input(const engine::InputEvent& event) {
    if (!engine::is_touch_event(event)) return;
    if (application_suspended || _rewarded_ad_pending()) return;
    // Paused play, a denied gate and whatever covers the HUD own the screen: a finger on the menu or the
    // gate's pages must never become a placing finger and buy or move a facility behind them.
    if (!gameplay_active || _access_denied() || _layer_above_hud_visible()) return;
    if (_placement_kind().empty()) return;
    if (placement_hint_panel && !placement_hint_panel->is_visible_in_tree()) return;
    if (_handle_placement_touch(event)) get_tree()->get_root()->set_input_as_handled();
}

bool RiverGame::_handle_placement_touch(const engine::InputEvent& event) {
    if (const auto* drag = std::get_if<engine::InputEventScreenDrag>(&event)) {
        if (drag->index != placement_touch_index) return false;
        _update_placement_touch_preview(drag->position);
        return true;
    }
    const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event);
    if (!touch) return false;
    bool handled = false;

    // The cancel button answers its own finger: pressed and lifted on it, the placement ends unbought.
    const bool on_cancel = control_contains(placement_cancel_button, touch->position);
    if (touch->pressed && on_cancel) {
        placement_cancel_touch = touch->index;
        handled = true;
    } else if (!touch->pressed && touch->index == placement_cancel_touch) {
        placement_cancel_touch = -1;
        if (on_cancel && !touch->canceled) _cancel_placement();
        handled = true;
    }

    if (touch->pressed && placement_touch_index < 0 && !_pointer_over_game_ui(touch->position)) {
        placement_touch_index = touch->index;
        placement_uses_touch = true;
        _update_placement_touch_preview(touch->position);
        handled = true;
    } else if (!touch->pressed && touch->index == placement_touch_index) {
        placement_touch_index = -1;
        if (!touch->canceled && !_pointer_over_game_ui(touch->position)) {
            const engine::Vector2 w = screen_to_world(touch->position);
            const std::string kind = _placement_kind();
            if (kind == "guide") {
                _place_guide(w);
            } else if (kind == "hatchery") {
                _place_pending_hatchery(w);
            } else if (kind == "ice") {
                _place_pending_ice_hole(w);
            } else if (kind == "net" || kind == "basket") {
                _place_pending_net(w);
            }
        }
        _refresh_placement_feedback();
        handled = true;
    }
    return handled;
}

bool RiverGame::_layer_above_hud_visible() const {
    if (_start_menu_visible() || _ad_consent_dialog_visible()) return true;
    const engine::SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return false;
    // The menu, the gate's pages and any outside screen live on layers above the HUD; an empty or hidden layer
    // covers nothing. The world's own containers hold no layers, so the walk skips them.
    const auto covers = [this](const engine::Node* node, const auto& self) -> bool {
        if (node == fish_container || node == debris_container || node == boss_container) return false;
        if (const auto* layer = node->as<engine::CanvasLayer>()) {
            if (layer->get_layer() <= HUD_LAYER || !layer->is_visible()) return false;
            for (int i = 0; i < layer->get_child_count(); ++i) {
                const auto* item = layer->get_child(i)->as<engine::CanvasItem>();
                if (item && item->is_visible_in_tree()) return true;
            }
            return false;
        }
        if (node->as<engine::Control>()) return false;
        for (int i = 0; i < node->get_child_count(); ++i) {
            if (self(node->get_child(i), self)) return true;
        }
        return false;
    };
    return covers(tree->get_root(), covers);
}

// ---- Late stage ---------------------------------------------------------------------------------------------

void RiverGame::unhandled_input(const engine::InputEvent& event) {
    // 1. Outside screens own the input.
    if (application_suspended || _access_denied() || _rewarded_ad_pending()) return;
    engine::Viewport* viewport = get_tree()->get_root();

    // 2. An arrival takes every event; a press only moves it on.
    if (gameplay_active && npc_arrival_active) {
        const auto* button = std::get_if<engine::InputEventMouseButton>(&event);
        const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event);
        const bool skip =
                (touch && touch->pressed) ||
                (button && button->pressed && button->button == engine::MouseButton::Left) ||
                is_key_press(event, engine::Key::Space, false) || is_key_press(event, engine::Key::Enter, false) ||
                is_key_press(event, engine::Key::KpEnter, false) || is_key_press(event, engine::Key::Escape, false);
        if (skip) _advance_npc_arrival_sequence();
        viewport->set_input_as_handled();
        return;
    }

    const bool fish_guide_open = fish_guide_panel && fish_guide_panel->is_visible_in_tree();
    // 3. Over the HUD the world takes nothing; a lifted finger is still forgotten by the tracker.
    if (!fish_guide_open && is_pointer_event(event)) {
        if (const auto* button = std::get_if<engine::InputEventMouseButton>(&event)) {
            if (!button->pressed && is_drag_button(button->button)) camera_drag_active = false;
        }
        const engine::Vector2* position = engine::event_position(event);
        if (position && _pointer_over_game_ui(*position)) {
            camera_drag_active = false;
            const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event);
            if (touch && !touch->pressed) _handle_mobile_touch(event);
            return;
        }
    }

    // 4. The fish guide is modal.
    if (fish_guide_open) {
        if (is_key_press(event, engine::Key::Escape, true)) _on_close_fish_guide_panel_pressed();
        return;
    }

    // 5. Fingers.
    if (engine::is_touch_event(event)) {
        _handle_mobile_touch(event);
        return;
    }

    // 6. The menu: Esc resumes only a game the player paused.
    if (_start_menu_visible()) {
        if (is_key_press(event, engine::Key::Escape, false) && menu_opened_from_game) _resume_game_from_menu();
        return;
    }

    // 7. Paused play.
    if (!gameplay_active) return;

    // 8-9. The camera.
    if (const auto* button = std::get_if<engine::InputEventMouseButton>(&event)) {
        if (is_drag_button(button->button)) {
            camera_drag_active = button->pressed;
            return;
        }
        if (button->pressed && button->button == engine::MouseButton::WheelUp) {
            _apply_camera_zoom_at(WHEEL_ZOOM_STEP, button->position);
            return;
        }
        if (button->pressed && button->button == engine::MouseButton::WheelDown) {
            _apply_camera_zoom_at(1.0 / WHEEL_ZOOM_STEP, button->position);
            return;
        }
        // 11. A left press acts on the world.
        if (button->pressed && button->button == engine::MouseButton::Left) {
            _handle_world_click(button->position);
            viewport->set_input_as_handled();
        }
        return;
    }
    if (const auto* motion = std::get_if<engine::InputEventMouseMotion>(&event)) {
        // The world follows the pointer.
        if (camera_drag_active && camera) _pan_camera(motion->relative * (-1.0 / camera->get_zoom()));
        return;
    }

    // 10. Esc, its repeats included.
    if (is_key_press(event, engine::Key::Escape, true)) {
        _handle_escape();
        viewport->set_input_as_handled();
    }
}

bool RiverGame::_pointer_over_game_ui(engine::Vector2 screen_position) {
    // The catch feed, the status lines, the name tip and the arrival bubble leave the world to the pointer.
    const std::array<engine::Control*, 15> covers = {
            upgrade_panel,    ecology_project_panel, fish_guide_panel,     milestone_panel, watershed_panel,
            statistics_panel, top_status_panel,      side_panel,           event_banner,    menu_button,
            watershed_button, gm_coins_button,       placement_hint_panel, journey_result,  rewarded_ad_button};
    for (engine::Control* cover : covers) {
        if (control_contains(cover, screen_position)) return true;
    }
    return false;
}

void RiverGame::_handle_escape() {
    if (journey_result && journey_result->is_visible()) {
        journey_result->hide();
    } else if (upgrade_panel && upgrade_panel->is_visible()) {
        _on_close_facility_panel_pressed();
    } else if (watershed_panel && watershed_panel->is_visible()) {
        _on_close_watershed_panel_pressed();
    } else if (milestone_panel && milestone_panel->is_visible()) {
        _on_close_milestone_panel_pressed();
    } else if (statistics_panel && statistics_panel->is_visible()) {
        _on_close_statistics_panel_pressed();
    } else if (ecology_project_panel && ecology_project_panel->is_visible()) {
        _on_close_ecology_panel_pressed();
    } else if (relocation_active || guide_placement_active) {
        _cancel_placement();
    } else if (net_placement_active || hatchery_placement_active || ice_hole_placement_active) {
        // A pending purchase ends without any charge: nothing was bought yet.
        if (net_placement_active) {
            net_placement_active = false;
            _write_status_text("已取消放置拦河网，没有扣除金币。");
        } else if (hatchery_placement_active) {
            hatchery_placement_active = false;
            _write_status_text("已取消放置养殖箱，没有扣除金币。");
        } else {
            ice_hole_placement_active = false;
            _write_status_text("已取消开凿冰洞，没有扣除金币。");
        }
        _refresh_hud();
        queue_redraw();
    } else {
        _open_game_menu();
    }
}

void RiverGame::_handle_world_click(engine::Vector2 screen_position) {
    const engine::Vector2 w = screen_to_world(screen_position);
    // Relocation runs under the facility flags, so its clicks take the same rows as a new facility's.
    if (guide_placement_active) {
        _place_guide(w);
        return;
    }
    if (ice_hole_placement_active) {
        _place_pending_ice_hole(w);
        return;
    }
    if (hatchery_placement_active) {
        _place_pending_hatchery(w);
        return;
    }
    if (net_placement_active) {
        _place_pending_net(w);
        return;
    }
    if (const int hole = _ice_hole_at_position(w); hole >= 0) {
        _pull_ice_hole_at(hole, false);
        return;
    }
    if (_close_panels_when_clicking_outside(screen_position)) return;
    const int net = _net_at_position(w);
    if (net < 0 && _forest_feeding_click(w)) {
        queue_redraw();
        return;
    }
    if (_snow_activity_click(w)) {
        queue_redraw();
        return;
    }
    if (_gorge_works_click(w)) return;
    // A character standing on a net leaves the click to the net.
    if (const NpcHit npc = _npc_at_world_position(w); !npc.empty() && net < 0) {
        if (npc.id == "researcher") {
            _on_ecology_npc_button_pressed();
        } else if (npc.id == "accountant") {
            _on_statistics_npc_button_pressed();
        } else {
            _on_facility_npc_button_pressed(npc.id);
        }
        return;
    }
    if (net >= 0) {
        _try_clean_clicked_net(w);
        return;
    }
    _cast_hand_net(w);
}

bool RiverGame::_close_panels_when_clicking_outside(engine::Vector2 screen_position) {
    const std::array<engine::Control*, 6> panels = {upgrade_panel,   ecology_project_panel, fish_guide_panel,
                                                    milestone_panel, watershed_panel,       statistics_panel};
    bool any_open = false;
    for (engine::Control* panel : panels) {
        if (!panel || !panel->is_visible()) continue;
        any_open = true;
        if (panel->get_rect().has_point(screen_position)) return false;
    }
    if (!any_open) return false;
    for (engine::Control* panel : panels) {
        if (panel) panel->hide();
    }
    facility_focus.clear();
    _set_facility_focus("");
    queue_redraw();
    return true;
}

// ---- The touch tracker --------------------------------------------------------------------------------------

void RiverGame::_handle_mobile_touch(const engine::InputEvent& event) {
    const auto find = [this](int index) {
        for (auto it = mobile_touch_points.begin(); it != mobile_touch_points.end(); ++it) {
            if (it->index == index) return it;
        }
        return mobile_touch_points.end();
    };
    const auto first_two_distance = [this] {
        return mobile_touch_points[0].position.distance_to(mobile_touch_points[1].position);
    };

    if (const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event)) {
        if (touch->pressed) {
            auto it = find(touch->index);
            if (it == mobile_touch_points.end()) {
                mobile_touch_points.push_back({touch->index, touch->position, touch->position, false});
            } else {
                *it = {touch->index, touch->position, touch->position, false};
            }
            if (mobile_touch_points.size() >= 2) {
                mobile_pinch_distance = first_two_distance();
                mobile_multitouch_gesture = true;
                _mark_mobile_touches_moved();
            }
            return;
        }
        auto it = find(touch->index);
        const bool moved = it == mobile_touch_points.end() || it->moved;
        const bool multitouch = mobile_multitouch_gesture || mobile_touch_points.size() > 1;
        if (it != mobile_touch_points.end()) mobile_touch_points.erase(it);
        if (mobile_touch_points.size() < 2) mobile_pinch_distance = 0.0;
        if (mobile_touch_points.empty()) {
            if (!multitouch && !moved && !touch->canceled) {
                const engine::Vector2 at = touch->position;
                get_tree()->call_deferred(this, [this, at] { _dispatch_mobile_tap(at); });
            }
            mobile_multitouch_gesture = false;
        }
        return;
    }

    const auto* drag = std::get_if<engine::InputEventScreenDrag>(&event);
    if (!drag) return;
    auto it = find(drag->index);
    if (it == mobile_touch_points.end()) return;
    it->position = drag->position;
    if (!it->moved && it->position.distance_to(it->start) >= MOBILE_TOUCH_DRAG_THRESHOLD) it->moved = true;

    if (mobile_touch_points.size() >= 2) {
        const double distance = first_two_distance();
        if (gameplay_active && mobile_pinch_distance > 1.0 && distance > 1.0) {
            const double factor =
                    std::clamp(distance / mobile_pinch_distance, MOBILE_PINCH_FACTOR_MIN, MOBILE_PINCH_FACTOR_MAX);
            const engine::Vector2 centre = (mobile_touch_points[0].position + mobile_touch_points[1].position) * 0.5;
            _apply_camera_zoom_at(factor, centre);
        }
        mobile_pinch_distance = distance;
        mobile_multitouch_gesture = true;
        _mark_mobile_touches_moved();
        return;
    }
    // The drag that crosses the dead zone pans by its own motion; the creep before it is not applied.
    if (gameplay_active && it->moved && camera) {
        _pan_camera(drag->relative * (-1.0 / camera->get_zoom()));
        queue_redraw();
    }
}

void RiverGame::_mark_mobile_touches_moved() {
    for (MobileTouchPoint& point : mobile_touch_points) point.moved = true;
}

void RiverGame::_dispatch_mobile_tap(engine::Vector2 screen_position) {
    if (_pointer_over_game_ui(screen_position)) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    ++mobile_taps_dispatched;
    // Through the whole input path, so the HUD's buttons take a tap exactly as they take a click.
    tree->push_input(engine::InputEventMouseButton{engine::MouseButton::Left, true, screen_position});
    tree->push_input(engine::InputEventMouseButton{engine::MouseButton::Left, false, screen_position});
}
