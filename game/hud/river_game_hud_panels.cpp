// The HUD's side of the panels and modes that other parts of the game bring: the builders the HUD calls for
// them, the refreshers it runs, and the handlers its buttons are wired to. Each builds or does the least its
// callers need until the part that owns it fills it in; the event starter and the fishing-order claim are
// complete.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "game/scene/river_game.h"

namespace {

constexpr engine::Color STATUS_LINE_COLOR = engine::Color::from_rgba8(0xff, 0xf4, 0xd9);
constexpr engine::Color STATUS_LINE_OUTLINE = engine::Color::from_rgba8(0x29, 0x48, 0x3a);
constexpr int STATUS_LINE_FONT_SIZE = 18;
constexpr int STATUS_LINE_OUTLINE_SIZE = 5;

engine::Label* make_status_line(engine::CanvasLayer& canvas, const char* name, engine::Vector2 position) {
    auto* label = canvas.make_child<engine::Label>();
    label->set_name(name);
    label->set_position(position);
    label->add_theme_font_size_override(STATUS_LINE_FONT_SIZE);
    label->add_theme_color_override(engine::ThemeColor::FontColor, STATUS_LINE_COLOR);
    label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, STATUS_LINE_OUTLINE);
    label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, STATUS_LINE_OUTLINE_SIZE);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

void RiverGame::_create_placement_feedback(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The result card, the placement overlay and its hint panel come with placement; until then only the
    // two status lines are built.
    weather_status_label = make_status_line(*canvas, "WeatherStatusLabel", {20.0, 16.0});
    activity_note_label = make_status_line(*canvas, "ActivityNoteLabel", {20.0, 44.0});
    activity_note_label->hide();
}

void RiverGame::_refresh_event_hud() {
    // The event banner comes with the HUD; until then a running event shows only in the river.
}

void RiverGame::_refresh_milestone_hud() {
    if (!milestone_counter_label || !milestone_status_label || !milestone_hud_claim_button) return;
    const int count = model.milestone_count();
    const bool all_claimed = model.all_milestones_claimed();
    const MilestoneDefinition milestone = model.current_milestone_definition();
    const std::int64_t target = all_claimed ? 1 : std::max<std::int64_t>(1, milestone.target);
    const std::int64_t value = all_claimed ? target : std::min(model.current_milestone_value(), target);
    if (task_progress) {
        task_progress->set_max(double(target));
        task_progress->set_value(double(value));
    }
    hud_text_scratch.clear();
    if (all_claimed) {
        hud_text_scratch.append("已完成");
    } else {
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}/{}", value, target);
    }
    task_progress_label->set_text(hud_text_scratch);
    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "目标 {}/{}", all_claimed ? count : model.milestone_index + 1,
                   count);
    milestone_counter_label->set_text(hud_text_scratch);
    // The guidance's task sentences and the boss's states come with the goal card; until then the
    // milestone's title stands for its task.
    hud_text_scratch.clear();
    if (all_claimed) {
        hud_text_scratch.append("经营目标已完成，用手抄网击败本关首领。");
        milestone_hud_claim_button->set_text("使用手抄网挑战首领");
        milestone_hud_claim_button->set_disabled(true);
    } else {
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}。", milestone.title);
        const bool complete = model.milestone_is_complete();
        const std::int64_t reward = model.current_milestone_reward();
        milestone_hud_claim_button->set_text(complete ? fmt::format("领取 +{} 金币", reward)
                                                      : fmt::format("奖励 +{} 金币", reward));
        milestone_hud_claim_button->set_disabled(!complete);
    }
    milestone_status_label->set_text(hud_text_scratch);
}

void RiverGame::_refresh_watershed_map_detail(std::string_view /*watershed_id*/) {
    // The watershed map comes with the HUD; until then there is no detail line to write.
}

void RiverGame::_start_next_automatic_event() {
    if (model.current_event != RiverGameModel::EVENT_NONE) return;
    const std::vector<std::string_view> available = model.available_event_ids();
    if (available.empty()) return;
    // The rotation goes on from the last automatic event; an id the watershed no longer offers restarts it.
    auto last = std::find(available.begin(), available.end(), last_event_id);
    std::string_view next = available.front();
    if (last != available.end() && std::next(last) != available.end()) next = *std::next(last);
    last_event_id = std::string(next);
    bool started = false;
    if (next == RiverGameModel::EVENT_FISH_KING_SIGHTING) {
        std::vector<std::string_view> discovered;
        for (const FishTypeRecord* type : model.watershed_fish_types()) {
            if (model.is_fish_discovered(type->id)) discovered.push_back(type->id);
        }
        if (!discovered.empty()) {
            const auto pick = rng.randi_range(0, std::int64_t(discovered.size()) - 1);
            started = model.start_fish_king_sighting(discovered[std::size_t(pick)], EVENT_DURATION);
        }
    } else {
        started = model.start_event(next, EVENT_DURATION);
    }
    // A failed start changes nothing else, so the loop tries again next frame.
    if (!started) return;
    event_cooldown_remaining = EVENT_REPEAT_DELAY;
    event_visual_pulse = 0.0;
    _seed_event_debris(next);
    _play_sfx("notice");
    _refresh_event_hud();
}

void RiverGame::_on_fishing_order_claim_pressed() {
    if (model.claim_fishing_order() > 0) {
        _play_sfx("reward");
        _refresh_hud();
    }
}

void RiverGame::_cancel_fish_discovery_animations() {
    // Discovery cards come with the fish guide; until then there is no queue to empty.
}

void RiverGame::_advance_catch_feed(double /*delta*/) {
    // The catch feed comes with the HUD; until then catches leave no entries to age.
}

void RiverGame::_clear_catch_feed() {
    // The catch feed comes with the HUD; until then there are no entries to remove.
}

// ---- Panel builders ------------------------------------------------------------------------------------

namespace {

engine::Panel* make_hidden_panel(engine::CanvasLayer& canvas, const char* name, engine::Vector2 size) {
    auto* panel = canvas.make_child<engine::Panel>(name);
    panel->set_size(size);
    panel->hide();
    return panel;
}

} // namespace

void RiverGame::_create_ecology_project_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The cleanup and project rows come with the research panel; until then it is its hidden frame.
    ecology_project_panel = make_hidden_panel(*canvas, "EcologyProjectPanel", RESEARCH_PANEL_SIZE);
}

void RiverGame::_create_fish_guide_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The species cards come with the fish guide; until then it is its hidden frame.
    fish_guide_panel = make_hidden_panel(*canvas, "FishGuidePanel", _ui_viewport_size());
}

void RiverGame::_create_fish_discovery_overlay(engine::CanvasLayer* /*canvas*/) {
    // The discovery cards come with the fish guide; until then there is no overlay.
}

void RiverGame::_create_milestone_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The milestone guide's content comes with the goal card; until then it is its hidden frame.
    milestone_panel = make_hidden_panel(*canvas, "MilestonePanel", MILESTONE_PANEL_SIZE);
}

void RiverGame::_create_watershed_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The map's routes and nodes come with the watershed map; until then it is its hidden frame.
    watershed_panel = make_hidden_panel(*canvas, "WatershedPanel", _ui_viewport_size());
}

// ---- Refreshers ----------------------------------------------------------------------------------------

void RiverGame::_refresh_fish_guide() {
    // The species cards come with the fish guide.
}

void RiverGame::_refresh_watershed_map() {
    // The map's nodes come with the watershed map.
}

void RiverGame::_refresh_upgrade_comparisons() {
    // The before-and-after captions come with the upgrade comparisons; until then rows show their own texts.
}

// ---- Handlers ------------------------------------------------------------------------------------------

void RiverGame::_on_gm_coins_button_pressed() {
    const engine::SceneTree* tree = get_tree();
    if (!gm_coins_button || !gm_coins_button->is_visible() || !tree || !tree->get_services().os.is_debug_build()) {
        return;
    }
    model.coins += GM_COIN_GRANT;
    // For this run only: the flag is not part of the saved record.
    model.test_unlock_all_watersheds = true;
    model.changed.emit();
    if (message_label) {
        message_label->set_text(
                fmt::format("GM：本次运行已解锁全部流域，增加{}金币；打开流域航图即可前往。", GM_COIN_GRANT));
    }
}

void RiverGame::_on_watershed_button_pressed() {
    // The map itself comes with the watershed map; until then the button only clears the way for it.
    for (engine::Control* panel :
         {upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel, statistics_panel}) {
        if (panel) panel->hide();
    }
    facility_focus.clear();
    if (watershed_panel) watershed_panel->show();
    _refresh_hud();
}

void RiverGame::_on_event_action_button_pressed() {
    if (model.current_event != RiverGameModel::EVENT_NONE) {
        if (message_label) {
            message_label->set_text(
                    fmt::format("{}进行中，还剩 {:.0f} 秒。", model.event_display_name(), model.event_remaining));
        }
        return;
    }
    _start_next_automatic_event();
    if (model.current_event != RiverGameModel::EVENT_NONE && message_label) {
        message_label->set_text(fmt::format("{}已触发：{}。", model.event_display_name(), model.event_description()));
    }
}

void RiverGame::_toggle_event_details() {
    // The banner's details come with the event banner; until then there is nothing to fold.
}

void RiverGame::_on_milestone_claim_button_pressed() {
    // The claim's outcome text comes with the goal card.
    if (model.claim_current_milestone() > 0) _play_sfx("reward");
    _refresh_hud();
}

void RiverGame::_on_reset_button_pressed() {
    constexpr std::int64_t CONFIRM_WINDOW_MSEC = 4000;
    const engine::SceneTree* tree = get_tree();
    const std::int64_t now = (tree && tree->get_services().clock) ? tree->get_services().clock->monotonic_msec() : 0;
    // A second press within the window confirms; the first only arms it.
    if (reset_armed_at_msec > 0 && now - reset_armed_at_msec <= CONFIRM_WINDOW_MSEC) {
        reset_armed_at_msec = 0;
        _perform_new_game();
        return;
    }
    reset_armed_at_msec = std::max<std::int64_t>(now, 1);
    if (message_label) message_label->set_text("再次点击“确认开始新游戏”将清空当前进度。");
}

void RiverGame::_begin_relocation() {
    // Moving a facility comes with the facilities' placement.
}

void RiverGame::_begin_guide_placement() {
    // Placing the gorge's guide current comes with the facilities' placement.
}
