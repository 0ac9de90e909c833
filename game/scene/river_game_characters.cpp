// The bank characters: which one lies under a point, the hover ring and name tip, the invisible markers that
// follow their feet, the centring of their panels, and the arrival sequence that introduces each one the first
// time it becomes available in a run: the camera glides to it and zooms in, a speech bubble holds for a while,
// and the camera glides back to exactly where it was.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"
#include "game/art/npc_art.h"
#include "game/hud/river_ui_style.h"
#include "game/model/bank_character_definition.h"
#include "game/scene/river_game.h"

using engine::Vector2;

const std::array<RiverGame::NpcArrivalIntro, 7> RiverGame::NPC_ARRIVAL_INTROS = {{
        {"hand_net", "手抄网渔夫", "点击有鱼经过的河面抛出手抄网，鱼游进网圈就有机会被捕获。"},
        {"rod", "钓鱼佬", "点击我购买第一根鱼竿，让它自动捕鱼；金币不足时先用手抄网捕鱼赚钱。"},
        {"ice_master", "打窝仙人", "我是打窝仙人。开凿冰洞、持续投饵聚鱼，再用围网一次收获；往后还能自动拉网。"},
        {"net", "拦河网工匠", "点击我购买拦河网，再放到河面的绿色区域，让经过的鱼自动入网。"},
        {"inlet", "入水口工程师", "点击我升级入水口，让更多鱼游入河流，并逐步解锁新鱼种。"},
        {"accountant", "渔场账房", "点击我查看订单，按要求捕鱼后回来领取金币，也能查看累计捕获记录。"},
        {"researcher", "河流研究员", "点击我查看生态研究，选择可负担的项目升级，让渔场持续增产。"},
}};

namespace {

constexpr std::string_view GEOTHERMAL_INTRO_NAME = "地热工程师";
constexpr std::string_view GEOTHERMAL_INTRO_TEXT =
        "我负责建设地热泉。冷却循环缩短育鱼周期，矿晶提高育成鱼售价；放出的鱼要用手抄网或拦河网收获。";
// The bubble keeps clear of the top status bar and the bottom buttons.
constexpr double BUBBLE_EDGE_MARGIN_X = 16.0;
constexpr double BUBBLE_TOP_MARGIN = 70.0;
constexpr double BUBBLE_BOTTOM_MARGIN = 24.0;
// The bubble stands this far above the feet, in world pixels, so it clears the figure at any zoom.
constexpr double BUBBLE_FEET_CLEARANCE = 112.0;
// Each try at fitting the bubble's lines takes this much off their scaled type.
constexpr double BUBBLE_TYPE_SHRINK_STEP = 0.05;
// The bubble's inner margin on the left and right, and the air between the tail and the hint.
constexpr double BUBBLE_SIDE_PADDING = 15.0;
constexpr double BUBBLE_TAIL_GAP = 6.0;

double smooth_step(double r) { return r * r * (3.0 - 2.0 * r); }

bool any_visible(std::initializer_list<engine::Control*> panels) {
    return std::any_of(panels.begin(), panels.end(),
                       [](engine::Control* panel) { return panel && panel->is_visible_in_tree(); });
}

} // namespace

// ---- Markers ------------------------------------------------------------------------------------------------

void RiverGame::_create_facility_npcs() {
    facility_npc_categories.clear();
    facility_npc_world_positions.clear();
    facility_npc_buttons.clear();
    _create_facility_npc_button("入水口工程师", inlet_engineer_feet_position(), "inlet");
    _create_facility_npc_button("手抄网渔夫", hand_net_fisher_feet_position(), "hand_net");
    _create_facility_npc_button("拦河网工匠", net_craftsman_feet_position(), "net");
    _create_facility_npc_button("钓鱼佬", rod_keeper_feet_position(), "rod");
    inlet_npc_button = facility_npc_buttons[0];
    hand_net_npc_button = facility_npc_buttons[1];
    net_npc_button = facility_npc_buttons[2];
    rod_npc_button = facility_npc_buttons[3];
    _refresh_facility_npc_positions();
}

void RiverGame::_create_facility_npc_button(std::string_view label_text, Vector2 world_position,
                                            std::string_view category) {
    // Clicks reach the characters through the picking, never through the marker: it only holds the place,
    // in the world beside its character, above the world's own drawing.
    auto* marker = make_child<engine::Button>();
    marker->set_name(std::string(category) + "NpcButton");
    marker->set_text(label_text);
    marker->add_theme_font_size_override(14);
    // The status text the HUD writes into it must not widen it past the character it stands over.
    marker->set_clip_text(true);
    marker->set_size(FACILITY_NPC_MARKER_SIZE);
    marker->set_z_index(NPC_MARKER_Z);
    marker->set_modulate(engine::colors::WHITE.with_alpha(0.0f));
    marker->set_mouse_filter(engine::MouseFilter::Ignore);
    facility_npc_buttons.push_back(marker);
    facility_npc_world_positions.push_back(world_position);
    facility_npc_categories.emplace_back(category);
}

void RiverGame::_refresh_facility_npc_positions() {
    const std::array<Vector2, 4> feet = {inlet_engineer_feet_position(), hand_net_fisher_feet_position(),
                                         net_craftsman_feet_position(), rod_keeper_feet_position()};
    facility_npc_world_positions.assign(feet.begin(), feet.end());
    for (std::size_t i = 0; i < facility_npc_buttons.size() && i < feet.size(); ++i) {
        engine::Button* marker = facility_npc_buttons[i];
        marker->set_position(feet[i] + FACILITY_NPC_MARKER_OFFSET);
        marker->set_visible(model.npc_is_unlocked(FACILITY_NPC_IDS[i]));
    }
}

void RiverGame::_refresh_legacy_npc_positions() {
    // The markers stand in the world, so they are placed in world points: the camera carries them along.
    if (ecology_npc_button) ecology_npc_button->set_position(researcher_feet_position() + LEGACY_NPC_MARKER_OFFSET);
    if (statistics_npc_button)
        statistics_npc_button->set_position(accountant_feet_position() + LEGACY_NPC_MARKER_OFFSET);
    _refresh_npc_unlock_visibility();
}

void RiverGame::_refresh_npc_unlock_visibility() {
    for (std::size_t i = 0; i < facility_npc_buttons.size() && i < FACILITY_NPC_IDS.size(); ++i) {
        facility_npc_buttons[i]->set_visible(model.npc_is_unlocked(FACILITY_NPC_IDS[i]));
    }
    if (ecology_npc_button) ecology_npc_button->set_visible(model.npc_is_unlocked("researcher"));
    if (statistics_npc_button) statistics_npc_button->set_visible(model.npc_is_unlocked("accountant"));

    bool cleared = false;
    if (hovered_facility_npc_id >= 0 &&
        (hovered_facility_npc_id >= int(FACILITY_NPC_IDS.size()) ||
         !model.npc_is_unlocked(FACILITY_NPC_IDS[std::size_t(hovered_facility_npc_id)]))) {
        hovered_facility_npc_id = -1;
        cleared = true;
    }
    if (hovered_legacy_npc && !model.npc_is_unlocked(hovered_legacy_npc_key)) {
        hovered_legacy_npc = false;
        hovered_legacy_npc_key.clear();
        hovered_legacy_npc_position = {};
        cleared = true;
    }
    if (cleared) queue_redraw();
    if (npc_hover_panel && hovered_facility_npc_id < 0 && !hovered_legacy_npc) npc_hover_panel->hide();
}

// ---- Picking and hover --------------------------------------------------------------------------------------

RiverGame::NpcHit RiverGame::_npc_at_world_position(Vector2 world_position) const {
    NpcHit best;
    double best_distance = NPC_HIT_RADIUS;
    // "<=" everywhere: a later character wins a tie, also where two pictures overlap.
    const auto consider = [&](NpcHit candidate, std::string_view key) {
        double distance = candidate.position.distance_to(world_position);
        if (NpcArt::destination_rect(candidate.position, key).has_point(world_position)) distance = 0.0;
        if (distance <= best_distance) {
            best_distance = distance;
            best = std::move(candidate);
        }
    };
    const std::array<Vector2, 4> feet = {inlet_engineer_feet_position(), hand_net_fisher_feet_position(),
                                         net_craftsman_feet_position(), rod_keeper_feet_position()};
    for (std::size_t i = 0; i < FACILITY_NPC_IDS.size(); ++i) {
        const std::string_view id = FACILITY_NPC_IDS[i];
        if (!model.npc_is_unlocked(id)) continue;
        consider({"facility", int(i), std::string(id), {}, feet[i]}, NpcArt::key_for(model, id));
    }
    if (model.npc_is_unlocked("researcher")) {
        consider({"legacy", -1, "researcher", "河流研究员", researcher_feet_position()}, "researcher");
    }
    if (model.npc_is_unlocked("accountant")) {
        consider({"legacy", -1, "accountant", "渔场账房", accountant_feet_position()}, "accountant");
    }
    return best;
}

void RiverGame::_update_hovered_npc() {
    engine::SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return;
    const Vector2 pointer = tree->get_root()->get_mouse_position();
    const NpcHit hit = _pointer_over_game_ui(pointer) ? NpcHit{} : _npc_at_world_position(screen_to_world(pointer));
    const int index = hit.kind == "facility" ? hit.index : -1;
    const bool legacy = hit.kind == "legacy";
    const std::string_view key = legacy ? std::string_view(hit.id) : std::string_view();
    const bool changed =
            index != hovered_facility_npc_id || legacy != hovered_legacy_npc || key != hovered_legacy_npc_key;
    hovered_facility_npc_id = index;
    hovered_legacy_npc = legacy;
    hovered_legacy_npc_key = key;
    hovered_legacy_npc_position = hit.empty() ? Vector2{} : hit.position;
    if (changed) queue_redraw();
}

std::string RiverGame::_facility_npc_hover_text(int index) const {
    switch (index) {
    case 0:
        return "入水口工程师";
    case 1:
        return "手抄网渔夫";
    case 2:
        return model.basket_is_available() ? "林湾鱼篓匠" : "拦河网工匠";
    case 3:
        return model.npc_display_name("rod");
    default:
        return {};
    }
}

void RiverGame::_refresh_npc_hover_panel() {
    if (!npc_hover_panel || !npc_hover_label) return;
    const bool facility = hovered_facility_npc_id >= 0 && hovered_facility_npc_id < int(FACILITY_NPC_IDS.size());
    if (!facility && !hovered_legacy_npc) {
        npc_hover_panel->hide();
        return;
    }
    if (!facility) {
        // The researcher and the accountant stand clear of the screen's edges; their tip is never pushed in.
        npc_hover_label->set_text(hovered_legacy_npc_key == "researcher" ? "河流研究员" : "渔场账房");
        npc_hover_panel->set_position(world_to_screen(hovered_legacy_npc_position) + NPC_HOVER_TIP_OFFSET);
        npc_hover_panel->show();
        return;
    }
    npc_hover_label->set_text(_facility_npc_hover_text(hovered_facility_npc_id));
    const Vector2 feet = facility_npc_world_positions.size() > std::size_t(hovered_facility_npc_id)
                                 ? facility_npc_world_positions[std::size_t(hovered_facility_npc_id)]
                                 : Vector2{};
    const Vector2 area = _ui_viewport_size();
    const Vector2 size = npc_hover_panel->get_size();
    const Vector2 wanted = world_to_screen(feet) + NPC_HOVER_TIP_OFFSET;
    const double max_x = std::max(NPC_HOVER_TIP_MARGIN, area.x - size.x - NPC_HOVER_TIP_MARGIN);
    const double max_y = std::max(NPC_HOVER_TIP_MARGIN, area.y - size.y - NPC_HOVER_TIP_MARGIN);
    npc_hover_panel->set_position(
            {std::clamp(wanted.x, NPC_HOVER_TIP_MARGIN, max_x), std::clamp(wanted.y, NPC_HOVER_TIP_MARGIN, max_y)});
    npc_hover_panel->show();
}

// ---- Panel centring -----------------------------------------------------------------------------------------

void RiverGame::_center_npc_panel(engine::Control* panel) {
    if (!panel) return;
    if (panel == statistics_panel) panel->set_size(STATISTICS_PANEL_SIZE);
    if (panel == milestone_panel) panel->set_size(MILESTONE_PANEL_SIZE);
    const Vector2 area = _ui_viewport_size();
    const Vector2 size = panel->get_size();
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

// ---- Arrival queue ------------------------------------------------------------------------------------------

void RiverGame::_queue_newly_unlocked_npc_arrivals() {
    // Runs on every model change: walks the fixed order instead of building the model's list.
    for (std::string_view id : NPC_UNLOCK_ORDER) {
        if (!model.npc_is_unlocked(id)) continue;
        if (std::find(announced_npc_ids.begin(), announced_npc_ids.end(), id) != announced_npc_ids.end()) continue;
        if (npc_arrival_sequences_enabled) {
            _queue_npc_arrival(id);
        } else {
            announced_npc_ids.emplace_back(id);
        }
    }
}

void RiverGame::_queue_npc_arrival(std::string_view npc_id) {
    if (!npc_arrival_sequences_enabled || _npc_arrival_intro(npc_id).id.empty()) return;
    if (std::find(announced_npc_ids.begin(), announced_npc_ids.end(), npc_id) != announced_npc_ids.end()) return;
    // Announced when queued: a character dropped from the queue is never introduced in this run.
    announced_npc_ids.emplace_back(npc_id);
    npc_arrival_queue.emplace_back(npc_id);
}

RiverGame::NpcArrivalIntro RiverGame::_npc_arrival_intro(std::string_view npc_id) const {
    const auto row = std::find_if(NPC_ARRIVAL_INTROS.begin(), NPC_ARRIVAL_INTROS.end(),
                                  [npc_id](const NpcArrivalIntro& intro) { return intro.id == npc_id; });
    if (row == NPC_ARRIVAL_INTROS.end()) return {};
    NpcArrivalIntro intro = *row;
    // The rod keeper's spot belongs to someone else in two watersheds; the springs' engineer comes first.
    if (npc_id == "rod" && model.geothermal_is_available()) {
        intro.name = GEOTHERMAL_INTRO_NAME;
        intro.text = GEOTHERMAL_INTRO_TEXT;
    } else if ((npc_id == "rod" || npc_id == "ice_master") && model.ice_fishing_is_available()) {
        const NpcArrivalIntro& ice = NPC_ARRIVAL_INTROS[2];
        intro.name = ice.name;
        intro.text = ice.text;
    }
    return intro;
}

Vector2 RiverGame::_npc_arrival_world_position(std::string_view npc_id) const {
    if (npc_id == "hand_net") return hand_net_fisher_feet_position();
    if (npc_id == "rod" || npc_id == "ice_master") return rod_keeper_feet_position();
    if (npc_id == "net") return net_craftsman_feet_position();
    if (npc_id == "inlet") return inlet_engineer_feet_position();
    if (npc_id == "accountant") return accountant_feet_position();
    if (npc_id == "researcher") return researcher_feet_position();
    return river_point(0.5, 0.0);
}

// ---- Arrival sequence ---------------------------------------------------------------------------------------

bool RiverGame::_start_next_npc_arrival() {
    // The queue waits, keeping its ids, while the player is busy with a placement or a panel, and while the
    // watershed's result card is up: an introduction would hide the result of a boss win.
    if (!_placement_kind().empty() || relocation_active) return false;
    if (any_visible({upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel,
                     statistics_panel, journey_result})) {
        return false;
    }
    while (!npc_arrival_queue.empty()) {
        std::string id = std::move(npc_arrival_queue.front());
        npc_arrival_queue.erase(npc_arrival_queue.begin());
        // A character locked again since it was queued (its watershed left behind) is dropped for good.
        if (!model.npc_is_unlocked(id)) continue;

        npc_arrival_active = true;
        npc_arrival_id = std::move(id);
        npc_arrival_phase = "focus";
        npc_arrival_elapsed = 0.0;
        const Vector2 position = camera ? camera->get_position() : Vector2{};
        const double zoom = camera ? camera->get_zoom() : 1.0;
        npc_arrival_camera_return_position = position;
        npc_arrival_camera_return_zoom = zoom;
        npc_arrival_camera_phase_start_position = position;
        npc_arrival_camera_phase_start_zoom = zoom;
        const Vector2 focus = _npc_arrival_world_position(npc_arrival_id) - Vector2{0.0, NPC_ARRIVAL_FOCUS_LIFT};
        npc_arrival_focus_position = {std::clamp(focus.x, 0.0, WORLD_SIZE.x), std::clamp(focus.y, 0.0, WORLD_SIZE.y)};

        camera_drag_active = false;
        _close_all_gameplay_panels();
        hovered_facility_npc_id = -1;
        hovered_legacy_npc = false;
        hovered_legacy_npc_key.clear();
        if (npc_hover_panel) npc_hover_panel->hide();
        if (npc_arrival_bubble) npc_arrival_bubble->hide();
        _reset_pointer_gestures();

        const NpcArrivalIntro intro = _npc_arrival_intro(npc_arrival_id);
        if (npc_arrival_name_label) npc_arrival_name_label->set_text(intro.name);
        if (npc_arrival_text_label) npc_arrival_text_label->set_text(intro.text);
        _fit_npc_arrival_bubble();
        return true;
    }
    return false;
}

bool RiverGame::_update_npc_arrival_sequence(double delta) {
    if (!npc_arrival_sequences_enabled) {
        if (npc_arrival_active || !npc_arrival_queue.empty()) _cancel_npc_arrival_sequence(true);
        return false;
    }
    if (!npc_arrival_active && !_start_next_npc_arrival()) return false;
    // The frame that starts a sequence already counts towards it.
    npc_arrival_elapsed += std::max(0.0, delta);

    if (npc_arrival_phase == "focus") {
        const double e = smooth_step(std::clamp(npc_arrival_elapsed / NPC_ARRIVAL_FOCUS_DURATION, 0.0, 1.0));
        _apply_npc_arrival_camera(npc_arrival_camera_phase_start_position.lerp(npc_arrival_focus_position, e),
                                  engine::lerp(npc_arrival_camera_phase_start_zoom, NPC_ARRIVAL_FOCUS_ZOOM, e));
        // Asked every frame of the glide; the audio plays a key at most once per its own interval, so it
        // sounds once as the camera sets off.
        _play_sfx("notice");
        if (npc_arrival_elapsed >= NPC_ARRIVAL_FOCUS_DURATION) {
            npc_arrival_phase = "hold";
            npc_arrival_elapsed = 0.0;
            if (npc_arrival_bubble) npc_arrival_bubble->show();
        }
    } else if (npc_arrival_phase == "hold") {
        _apply_npc_arrival_camera(npc_arrival_focus_position, NPC_ARRIVAL_FOCUS_ZOOM);
        if (npc_arrival_elapsed >= NPC_ARRIVAL_HOLD_DURATION) _begin_npc_arrival_return();
    } else if (npc_arrival_phase == "return") {
        const double r = std::clamp(npc_arrival_elapsed / NPC_ARRIVAL_RETURN_DURATION, 0.0, 1.0);
        const double e = smooth_step(r);
        _apply_npc_arrival_camera(npc_arrival_camera_phase_start_position.lerp(npc_arrival_camera_return_position, e),
                                  engine::lerp(npc_arrival_camera_phase_start_zoom, npc_arrival_camera_return_zoom, e));
        if (r >= 1.0) _finish_npc_arrival_sequence();
    }
    _update_npc_arrival_bubble_position();
    queue_redraw();
    return true;
}

void RiverGame::_advance_npc_arrival_sequence() {
    if (!npc_arrival_active) return;
    if (npc_arrival_phase == "focus") {
        npc_arrival_phase = "hold";
        npc_arrival_elapsed = 0.0;
        _apply_npc_arrival_camera(npc_arrival_focus_position, NPC_ARRIVAL_FOCUS_ZOOM);
        if (npc_arrival_bubble) npc_arrival_bubble->show();
    } else if (npc_arrival_phase == "hold") {
        _begin_npc_arrival_return();
    } else {
        _finish_npc_arrival_sequence();
    }
    _update_npc_arrival_bubble_position();
    queue_redraw();
}

void RiverGame::_begin_npc_arrival_return() {
    npc_arrival_phase = "return";
    npc_arrival_elapsed = 0.0;
    if (camera) {
        npc_arrival_camera_phase_start_position = camera->get_position();
        npc_arrival_camera_phase_start_zoom = camera->get_zoom();
    }
    if (npc_arrival_bubble) npc_arrival_bubble->hide();
}

void RiverGame::_finish_npc_arrival_sequence() {
    // The exact values, not the end of a glide: the player finds the river as they left it.
    _apply_npc_arrival_camera(npc_arrival_camera_return_position, npc_arrival_camera_return_zoom);
    if (npc_arrival_bubble) npc_arrival_bubble->hide();
    npc_arrival_active = false;
    npc_arrival_id.clear();
    npc_arrival_phase = "idle";
    npc_arrival_elapsed = 0.0;
}

void RiverGame::_cancel_npc_arrival_sequence(bool clear_queue) {
    if (npc_arrival_active) {
        _apply_npc_arrival_camera(npc_arrival_camera_return_position, npc_arrival_camera_return_zoom);
    }
    // The ids stay announced, so a cleared character is not introduced again in this run.
    if (clear_queue) npc_arrival_queue.clear();
    if (npc_arrival_bubble) npc_arrival_bubble->hide();
    npc_arrival_active = false;
    npc_arrival_id.clear();
    npc_arrival_phase = "idle";
    npc_arrival_elapsed = 0.0;
}

void RiverGame::_apply_npc_arrival_camera(Vector2 position, double zoom) {
    if (!camera) return;
    camera->set_position(position);
    camera->set_zoom(zoom);
}

void RiverGame::_fit_npc_arrival_bubble() {
    if (!npc_arrival_bubble || !npc_arrival_name_label || !npc_arrival_text_label || !npc_arrival_hint_label) return;
    // The bubble keeps its size and its tail at every interface scale: grown, it covered the top bar and the
    // head of the character it introduces. Where the scaled type would spill over its edge, the type shrinks.
    engine::Control* column = npc_arrival_name_label->get_parent_control();
    engine::Control* margins = column ? column->get_parent_control() : nullptr;
    if (!margins) return;
    npc_arrival_bubble->set_size(NPC_ARRIVAL_BUBBLE_SIZE);
    if (auto* tail = dynamic_cast<engine::Control*>(npc_arrival_bubble->find_child("Tail", false))) {
        if (tail->base_font_size) tail->add_theme_font_size_override(*tail->base_font_size);
        tail->set_position(NPC_ARRIVAL_TAIL_POSITION);
        tail->set_size(NPC_ARRIVAL_TAIL_SIZE);
    }
    engine::Control* const lines[] = {npc_arrival_name_label, npc_arrival_text_label, npc_arrival_hint_label};
    // Every try starts from the type the interface scale gives, so one long introduction never leaves the
    // next one small.
    const double factor = _ui_scale_factor(ui_scale_mode);
    std::array<int, std::size(lines)> scaled{};
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const std::optional<int>& base = lines[i]->base_font_size;
        scaled[i] =
                base ? std::max(MIN_HUD_FONT_SIZE, int(std::lround(*base * factor))) : lines[i]->get_theme_font_size();
    }
    // The hint runs right-aligned along the lower edge and must end short of the tail on its left.
    const double hint_room = NPC_ARRIVAL_BUBBLE_SIZE.x - BUBBLE_SIDE_PADDING -
                             (NPC_ARRIVAL_TAIL_POSITION.x + NPC_ARRIVAL_TAIL_SIZE.x) - BUBBLE_TAIL_GAP;
    int hint_cap = scaled.back();
    for (; hint_cap > NPC_ARRIVAL_MIN_FONT_SIZE; --hint_cap) {
        npc_arrival_hint_label->add_theme_font_size_override(hint_cap);
        if (npc_arrival_hint_label->get_combined_minimum_size().x <= hint_room) break;
    }
    for (double shrink = 1.0;; shrink -= BUBBLE_TYPE_SHRINK_STEP) {
        bool smallest = true;
        for (std::size_t i = 0; i < scaled.size(); ++i) {
            int size = std::max(NPC_ARRIVAL_MIN_FONT_SIZE, int(std::lround(scaled[i] * shrink)));
            if (lines[i] == npc_arrival_hint_label) size = std::min(size, hint_cap);
            smallest = smallest && size == NPC_ARRIVAL_MIN_FONT_SIZE;
            lines[i]->add_theme_font_size_override(size);
        }
        if (smallest ||
            margins->get_combined_minimum_height_for_width(NPC_ARRIVAL_BUBBLE_SIZE.x) <= NPC_ARRIVAL_BUBBLE_SIZE.y) {
            break;
        }
    }
}

void RiverGame::_update_npc_arrival_bubble_position() {
    if (!npc_arrival_active || !npc_arrival_bubble || !npc_arrival_bubble->is_visible()) return;
    const Vector2 size = npc_arrival_bubble->get_size();
    const Vector2 area = _ui_viewport_size();
    const double zoom = camera ? camera->get_zoom() : 1.0;
    const Vector2 feet = world_to_screen(_npc_arrival_world_position(npc_arrival_id));
    const Vector2 wanted = feet - Vector2{size.x * 0.5, size.y + BUBBLE_FEET_CLEARANCE * zoom};
    const double max_x = std::max(BUBBLE_EDGE_MARGIN_X, area.x - size.x - BUBBLE_EDGE_MARGIN_X);
    const double max_y = std::max(BUBBLE_TOP_MARGIN, area.y - size.y - BUBBLE_BOTTOM_MARGIN);
    npc_arrival_bubble->set_position(
            {std::clamp(wanted.x, BUBBLE_EDGE_MARGIN_X, max_x), std::clamp(wanted.y, BUBBLE_TOP_MARGIN, max_y)});
}
