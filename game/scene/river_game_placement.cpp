// Placing and moving facilities. Buying a net, basket, hatchery box or ice hole takes two steps: a panel
// button opens the kind's placement mode without charging anything, and the purchase happens only when the
// player confirms a valid spot in the river. Facilities already standing can be moved for free (relocation:
// pick one, then its new spot), keeping their levels, blockage and stock. This file holds each kind's spot
// rules, the confirmations, the picking of nets, baskets and ice holes, the bottom hint with its cancel
// button, the preview position and the repair of stored nets that break the rules.

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/art/placement_region.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

using engine::Vector2;

namespace {

constexpr Vector2 CANCEL_BUTTON_MIN_SIZE{100.0, 44.0};
constexpr int HINT_ROW_SEPARATION = 12;

// The stretch of the river a kind may use and how far inside the banks it must stay.
struct SpotRule {
    double margin = 0.0;
    double min_progress = 0.0;
    double max_progress = 0.0;
};

SpotRule net_rule(bool baskets) {
    if (baskets) {
        return {RiverGame::BASKET_PLACEMENT_MARGIN, RiverGame::BASKET_PLACEMENT_MIN_PROGRESS,
                RiverGame::BASKET_PLACEMENT_MAX_PROGRESS};
    }
    return {RiverGame::NET_PLACEMENT_MARGIN, RiverGame::NET_PLACEMENT_MIN_PROGRESS,
            RiverGame::NET_PLACEMENT_MAX_PROGRESS};
}

bool within(const RiverGame& game, Vector2 point, const SpotRule& rule) {
    const double progress = game.river_progress(point);
    const double lateral = game.river_lateral_offset(point);
    // Non-finite points fail every comparison and so are refused.
    return progress >= rule.min_progress - RiverGame::PROGRESS_TOLERANCE &&
           progress <= rule.max_progress + RiverGame::PROGRESS_TOLERANCE &&
           std::abs(lateral) <= game.river_half_width() - rule.margin + RiverGame::POSITION_TOLERANCE;
}

// No other facility of the list closer than `spacing`; the one being moved never blocks its own new spot.
bool keeps_spacing(const RiverGame& game, const std::vector<Vector2>& positions, Vector2 point, double spacing) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (game.relocation_active && int(i) == game.relocation_index) continue;
        if (positions[i].distance_to(point) < spacing - RiverGame::POSITION_TOLERANCE) return false;
    }
    return true;
}

// The first line of the hint for each kind.
std::string_view hint_heading(std::string_view kind) {
    if (kind == "guide") return "导流口 · 河道中上段";
    if (kind == "hatchery") return "养殖箱 · 河道上游";
    if (kind == "ice") return "冰洞 · 河道中上段";
    if (kind == "basket") return "鱼篓 · 河道内";
    return "拦河网 · 河道后半段";
}

// Enters a purchase's placement mode. Every add button starts from no placement at all, so a relocation
// or another kind's mode can never linger under the new one.
bool begin_purchase_placement(RiverGame& game, bool RiverGame::*flag, std::int64_t price) {
    game._cancel_placement();
    if (price <= 0 || game.model.coins < price) return false;
    game.*flag = true;
    game._close_facility_panel_for_placement();
    game._refresh_hud();
    game.queue_redraw();
    return true;
}

} // namespace

// ---- Spot rules -----------------------------------------------------------------------------------------

std::string RiverGame::_placement_kind() const {
    if (guide_placement_active) return "guide";
    if (hatchery_placement_active) return "hatchery";
    if (ice_hole_placement_active) return "ice";
    if (net_placement_active) return model.basket_is_available() ? "basket" : "net";
    return "";
}

bool RiverGame::_placement_position_valid(Vector2 point) const {
    if (guide_placement_active) {
        return model.waterwheel_is_available() &&
               within(*this, point,
                      {GUIDE_PLACEMENT_MARGIN, RiverGameModel::GORGE_GUIDE_MIN_PROGRESS,
                       RiverGameModel::GORGE_GUIDE_MAX_PROGRESS});
    }
    if (hatchery_placement_active) return _is_valid_hatchery_position(point);
    if (ice_hole_placement_active) return _is_valid_ice_hole_position(point);
    if (net_placement_active) return _is_valid_net_position(point);
    return false;
}

bool RiverGame::_is_valid_hatchery_position(Vector2 point) const {
    return within(*this, point,
                  {HATCHERY_PLACEMENT_MARGIN, HATCHERY_PLACEMENT_MIN_PROGRESS, HATCHERY_PLACEMENT_MAX_PROGRESS}) &&
           keeps_spacing(*this, model.hatchery_positions, point, RiverGameModel::HATCHERY_SPACING);
}

bool RiverGame::_is_valid_ice_hole_position(Vector2 point) const {
    return model.ice_fishing_is_available() &&
           within(*this, point,
                  {ICE_HOLE_PLACEMENT_MARGIN, ICE_HOLE_PLACEMENT_MIN_PROGRESS, ICE_HOLE_PLACEMENT_MAX_PROGRESS}) &&
           keeps_spacing(*this, model.ice_hole_positions, point, RiverGameModel::ICE_HOLE_SPACING);
}

bool RiverGame::_is_valid_net_position(Vector2 point) const {
    if (!within(*this, point, net_rule(model.basket_is_available()))) return false;
    // Two new nets may share a spot; only a moved one keeps its distance from the others.
    return !relocation_active || keeps_spacing(*this, model.net_positions, point, RiverGameModel::NET_SPACING);
}

// ---- Entering and leaving a mode ------------------------------------------------------------------------

bool RiverGame::_begin_net_placement() {
    return begin_purchase_placement(*this, &RiverGame::net_placement_active, model.net_purchase_cost());
}

bool RiverGame::_begin_hatchery_placement() {
    return begin_purchase_placement(*this, &RiverGame::hatchery_placement_active, model.hatchery_purchase_cost());
}

bool RiverGame::_begin_ice_hole_placement() {
    return begin_purchase_placement(*this, &RiverGame::ice_hole_placement_active, model.ice_hole_purchase_cost());
}

bool RiverGame::_begin_guide_placement() {
    if (!model.waterwheel_is_available() || !model.rod_owned) return false;
    _cancel_placement();
    guide_placement_active = true;
    _close_facility_panel_for_placement();
    // Where the guide is drawn, not the raw stored value: a stored spot beyond the bank starts on the stone.
    placement_preview_position = gorge_works.guide_position(*this);
    queue_redraw();
    return true;
}

void RiverGame::_begin_relocation() {
    const std::string focus = facility_focus;
    _cancel_placement();
    if (focus == "inlet") {
        hatchery_placement_active = true;
    } else if (focus == "rod" && model.ice_fishing_is_available()) {
        ice_hole_placement_active = true;
    } else if (focus == "net") {
        net_placement_active = true;
    } else {
        // No movable kind behind this panel: a relocation without its kind's flag would outlive every way
        // out of a placement.
        return;
    }
    relocation_active = true;
    relocation_index = -1;
    _close_facility_panel_for_placement();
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

// ---- Confirming a spot ----------------------------------------------------------------------------------

bool RiverGame::_place_pending_net(Vector2 target_position) {
    if (relocation_active) return _relocate_at(target_position);
    if (!net_placement_active || !_is_valid_net_position(target_position)) return false;
    if (!model.purchase_net_at(target_position)) {
        // Coins spent meanwhile or the cap reached: the mode ends with nothing charged.
        _cancel_placement();
        return false;
    }
    // The new net judges only what is still upstream of it.
    _mark_net_passed_downstream(model.net_count() - 1, river_progress(target_position));
    _cancel_placement();
    _play_sfx("upgrade");
    return true;
}

bool RiverGame::_place_pending_hatchery(Vector2 target_position) {
    if (relocation_active) return _relocate_at(target_position);
    if (!hatchery_placement_active || !_is_valid_hatchery_position(target_position)) return false;
    if (!model.purchase_hatchery_at(target_position)) {
        _cancel_placement();
        return false;
    }
    hatchery_elapsed = 0.0;
    _cancel_placement();
    _play_sfx("upgrade");
    return true;
}

bool RiverGame::_place_pending_ice_hole(Vector2 target_position) {
    if (relocation_active) return _relocate_at(target_position);
    if (!ice_hole_placement_active || !_is_valid_ice_hole_position(target_position)) return false;
    if (!model.purchase_ice_hole_at(target_position)) {
        _cancel_placement();
        return false;
    }
    ice_gather_elapsed = 0.0;
    _cancel_placement();
    _play_sfx("upgrade");
    return true;
}

bool RiverGame::_place_guide(Vector2 point) {
    if (!guide_placement_active || !_placement_position_valid(point)) return false;
    if (!model.set_gorge_guide(river_progress(point), river_lateral_offset(point))) return false;
    _cancel_placement();
    _show_activity_note("导流口已调整");
    _flush_pending_save();
    return true;
}

// ---- Relocation -----------------------------------------------------------------------------------------

const std::vector<Vector2>& RiverGame::_relocation_positions() const {
    if (hatchery_placement_active) return model.hatchery_positions;
    if (ice_hole_placement_active) return model.ice_hole_positions;
    return model.net_positions;
}

bool RiverGame::_relocate_at(Vector2 point) {
    const std::vector<Vector2>& positions = _relocation_positions();
    if (relocation_index < 0) {
        // The picking click never moves anything, even on a valid spot.
        double best = RELOCATION_PICK_DISTANCE;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const double distance = positions[i].distance_to(point);
            if (distance < best) {
                best = distance;
                relocation_index = int(i);
            }
        }
        _refresh_placement_feedback();
        queue_redraw();
        return false;
    }
    if (!_placement_position_valid(point)) {
        if (message_label) message_label->set_text("此处不能放置，请选择绿色区域。");
        return false;
    }
    const std::string kind = _placement_kind();
    const int moved = relocation_index;
    if (!model.move_facility(kind, moved, point)) return false;
    if (kind == "net" || kind == "basket") {
        if (fish_container) {
            for (int i = 0; i < fish_container->get_child_count(); ++i) {
                auto* fish = fish_container->get_child(i)->as<RiverFish>();
                if (!fish || fish->basket_target_id != moved) continue;
                fish->basket_target_id = -1;
                fish->swim_direction = river_direction();
            }
        }
        // Marks are only added: what met the net before it moved does not meet it again.
        _mark_net_passed_downstream(moved, river_progress(point));
    }
    _cancel_placement();
    if (message_label) message_label->set_text("设施已移动，等级和库存保留，未消耗金币。");
    _show_activity_note("已移动 · 等级和库存保留");
    _flush_pending_save();
    return true;
}

// ---- Picking --------------------------------------------------------------------------------------------

double RiverGame::_basket_visual_width() const { return 58.0 + 7.0 * (std::clamp(model.net_level, 1, 5) - 1); }

int RiverGame::_net_at_position(Vector2 target_position) const {
    if (!_is_point_in_river(target_position)) return -1;
    const bool baskets = model.basket_is_available();
    const Vector2 direction = river_direction();
    const Vector2 normal = river_normal();
    int best = -1;
    double best_distance = 0.0;
    for (std::size_t i = 0; i < model.net_positions.size(); ++i) {
        const Vector2 offset = target_position - model.net_positions[i];
        const bool candidate =
                baskets ? offset.length() <= _basket_visual_width() * 0.5 + BASKET_PICK_EXTRA + POSITION_TOLERANCE
                        : std::abs(offset.dot(direction)) <= NET_PICK_ALONG + POSITION_TOLERANCE &&
                                  std::abs(offset.dot(normal)) <=
                                          NET_LENGTH * 0.5 + NET_PICK_ACROSS_EXTRA + POSITION_TOLERANCE;
        if (!candidate) continue;
        // The nearest wins; an equal distance keeps the earlier net.
        const double distance = offset.length();
        if (best < 0 || distance < best_distance) {
            best = int(i);
            best_distance = distance;
        }
    }
    return best;
}

int RiverGame::_ice_hole_at_position(Vector2 world_position) const {
    if (!model.ice_fishing_is_available()) return -1;
    const double reach = _ice_hole_visual_radius() + ICE_HOLE_PICK_EXTRA + POSITION_TOLERANCE;
    for (std::size_t i = 0; i < model.ice_hole_positions.size(); ++i) {
        if (model.ice_hole_positions[i].distance_to(world_position) <= reach) return int(i);
    }
    return -1;
}

// ---- Feedback -------------------------------------------------------------------------------------------

void RiverGame::_create_placement_hint(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto region = std::make_unique<PlacementRegion>();
    region->game = this;
    region->set_z_index(PLACEMENT_OVERLAY_Z);
    region->hide();
    placement_region = add_child(std::move(region));

    auto* panel = canvas->make_child<engine::PanelContainer>("PlacementHintPanel");
    RiverUIStyle::apply_panel(*panel, "light");
    auto* row = panel->make_child<engine::HBoxContainer>("Row");
    row->set_separation(HINT_ROW_SEPARATION);
    placement_hint_label = row->make_child<engine::Label>();
    placement_hint_label->set_name("PlacementHintLabel");
    placement_hint_label->add_theme_font_size_override(PLACEMENT_HINT_FONT_SIZE);
    placement_hint_label->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    auto* cancel = row->make_child<engine::Button>("取消放置");
    cancel->set_name("PlacementCancelButton");
    cancel->set_custom_minimum_size(CANCEL_BUTTON_MIN_SIZE);
    cancel->add_theme_font_size_override(PLACEMENT_HINT_FONT_SIZE);
    RiverUIStyle::apply_button(*cancel);
    cancel->pressed.connect(lifetime(), [this] { _cancel_placement(); });
    placement_cancel_button = cancel;
    panel->hide();
    placement_hint_panel = panel;
}

void RiverGame::_refresh_placement_feedback() {
    // A relocation lives under one facility flag; whatever cleared that flag ended the relocation too.
    if (relocation_active && !net_placement_active && !hatchery_placement_active && !ice_hole_placement_active) {
        relocation_active = false;
        relocation_index = -1;
    }
    if (!placement_region) return;
    placement_region->refresh();
    const std::string kind = _placement_kind();
    if (!placement_hint_panel) return;
    placement_hint_panel->set_visible(!kind.empty());
    if (kind.empty()) return;

    // Written every frame while a mode runs; the inline buffer keeps that free of allocation.
    fmt::memory_buffer text;
    if (relocation_active && relocation_index < 0) {
        fmt::format_to(std::back_inserter(text), "先点选要移动的设施");
    } else if (relocation_active) {
        fmt::format_to(std::back_inserter(text), "移动第 {} 个：点选绿色区域确认\n免费移动，等级和库存保留",
                       relocation_index + 1);
    } else {
        fmt::format_to(std::back_inserter(text), "{}\n{}", hint_heading(kind),
                       placement_uses_touch ? "拖至绿色区域松手放置，橙圈内需避让" : "点击绿色区域放置，橙圈内需避让");
    }
    auto* cancel = placement_cancel_button ? placement_cancel_button->as<engine::Button>() : nullptr;
    const std::string_view cancel_text = relocation_active ? "取消移动" : "取消放置";
    placement_hint_label->set_text(std::string_view(text.data(), text.size()));
    if (cancel) cancel->set_text(cancel_text);
    // Placed anew every frame, not only when the text changes: a resized window or a new interface scale
    // must not leave the hint (and its cancel button) where the old view had it, perhaps below the screen.
    placement_hint_panel->reset_size();
    const Vector2 size = placement_hint_panel->get_combined_minimum_size();
    const Vector2 viewport = _ui_viewport_size();
    placement_hint_panel->set_position(
            {(viewport.x - size.x) * 0.5, viewport.y - size.y - PLACEMENT_HINT_BOTTOM_MARGIN});
}

void RiverGame::_update_placement_preview() {
    const engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const Vector2 pointer = screen_to_world(tree->get_root()->get_mouse_position());
    if (!_placement_kind().empty()) {
        // A touch placement keeps its finger's spot; only a mouse drags the preview along.
        if (!placement_uses_touch && !tree->get_services().os.has_touchscreen()) {
            placement_preview_position = pointer;
            hatchery_preview_position = pointer;
            ice_hole_preview_position = pointer;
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

void RiverGame::_update_placement_touch_preview(Vector2 screen_position) {
    const Vector2 point = screen_to_world(screen_position);
    placement_preview_position = point;
    hatchery_preview_position = point;
    ice_hole_preview_position = point;
    queue_redraw();
}

// ---- Start-up repair ------------------------------------------------------------------------------------

bool RiverGame::_migrate_legacy_net_positions() {
    const SpotRule rule = net_rule(model.basket_is_available());
    // A hair inside the bounds, so the repaired point passes the rule however the coordinates round.
    constexpr double PROGRESS_EPSILON = 1.0e-6;
    constexpr double LATERAL_EPSILON = 0.01;
    const double lateral_limit = std::max(0.0, river_half_width() - rule.margin - LATERAL_EPSILON);
    bool changed = false;
    for (Vector2& position : model.net_positions) {
        if (_is_valid_net_position(position)) continue;
        // Older saves kept nets in screen coordinates of a fixed river; their x and y map onto the course.
        const double x = std::isfinite(position.x) ? position.x : 0.0;
        const double y = std::isfinite(position.y) ? position.y : 0.0;
        double progress = std::clamp(x / 1000.0, 0.55, 0.94);
        double lateral = std::clamp((y - 295.0) * 0.55, -120.0, 120.0);
        // A narrow watershed or a short stretch would leave that point outside the rule (the gorge allows
        // less lateral than 120) and repair it again on every start: hold it to the kind's own bounds.
        progress = std::clamp(progress, rule.min_progress + PROGRESS_EPSILON, rule.max_progress - PROGRESS_EPSILON);
        lateral = std::clamp(lateral, -lateral_limit, lateral_limit);
        Vector2 repaired = river_point(progress, lateral);
        if (!_is_valid_net_position(repaired)) {
            repaired = river_point(0.5 * (rule.min_progress + rule.max_progress), 0.0);
        }
        position = repaired;
        changed = true;
    }
    return changed;
}
