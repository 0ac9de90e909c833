// The goal card in the top-right corner and the milestone guide behind it. The card shows where the player
// stands in the watershed's chain of milestones: a counter, a bar with its numbers, the task in one sentence
// and the claim button, enabled only once the milestone is complete. After the last claim the card turns to
// the boss. The guide repeats the claim with a longer text; no control of the play screen opens it, but the
// refresh keeps it current.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/action_button.h"
#include "game/hud/player_guidance.h"
#include "game/hud/river_ui_style.h"
#include "game/model/boss_definition.h"
#include "game/scene/river_boss.h"
#include "game/scene/river_game.h"

using engine::Color;

namespace {

constexpr int CLAIM_FONT_SIZE = 16;
constexpr Color CLAIM_DISABLED_FILL = Color::from_rgba8(0xef, 0xe2, 0xc5);
constexpr Color CLAIM_DISABLED_TEXT = Color::from_rgba8(0x87, 0x70, 0x54);
constexpr int CLAIM_DISABLED_RADIUS = 8;
constexpr Color GUIDE_CLAIM_DISABLED_TEXT = Color::from_rgba8(0xae, 0xb8, 0xb2);
constexpr std::string_view BRACKET_OPEN = "（";
constexpr std::string_view FULL_STOP = "。";

// The guidance line without its bracketed count, ending in exactly one "。".
void append_task_sentence(std::string& out, std::string_view task) {
    task = task.substr(0, task.find(BRACKET_OPEN));
    if (task.ends_with(FULL_STOP)) task.remove_suffix(FULL_STOP.size());
    out.append(task).append(FULL_STOP);
}

// The action is connected before the button is added, so a press that claims sounds its reward alone.
template <typename Action>
engine::Button* add_guide_button(engine::Node& parent, const char* name, std::string_view text, double height,
                                 const engine::Lifetime& owner, Action&& action) {
    engine::Button* button = add_button_with_action(parent, std::make_unique<engine::Button>(std::string(text)), owner,
                                                    std::forward<Action>(action));
    button->set_name(name);
    button->set_custom_minimum_size({0.0, height});
    return button;
}

} // namespace

void RiverGame::_refresh_milestone_hud() {
    if (!milestone_counter_label || !milestone_status_label || !milestone_hud_claim_button) return;
    engine::Button& claim = *milestone_hud_claim_button;
    claim.add_theme_font_size_override(CLAIM_FONT_SIZE);
    // Made once and kept: the refresh runs on every model change.
    if (!milestone_claim_disabled_style) {
        milestone_claim_disabled_style = std::make_shared<engine::StyleBoxFlat>();
        milestone_claim_disabled_style->bg_color = CLAIM_DISABLED_FILL;
        milestone_claim_disabled_style->set_corner_radius_all(CLAIM_DISABLED_RADIUS);
    }
    if (claim.get_theme_stylebox(engine::ThemeStyle::Disabled) != milestone_claim_disabled_style.get()) {
        claim.add_theme_stylebox_override(engine::ThemeStyle::Disabled, milestone_claim_disabled_style);
    }
    claim.add_theme_color_override(engine::ThemeColor::FontDisabledColor, CLAIM_DISABLED_TEXT);

    const int count = model.milestone_count();
    const bool all_claimed = model.all_milestones_claimed();
    const MilestoneDefinition milestone = model.current_milestone_definition();
    const std::int64_t target = all_claimed ? 1 : std::max<std::int64_t>(1, milestone.target);
    const std::int64_t value = all_claimed ? target : std::min(model.current_milestone_value(), target);
    if (task_progress) {
        task_progress->set_max(double(target));
        task_progress->set_value(double(value));
    }
    if (task_progress_label) {
        hud_text_scratch.clear();
        if (all_claimed) {
            hud_text_scratch.append("已完成");
        } else {
            fmt::format_to(std::back_inserter(hud_text_scratch), "{}/{}", value, target);
        }
        task_progress_label->set_text(hud_text_scratch);
    }

    const PlayerGuidance& guidance = player_guidance;
    if (milestone_detail_label) {
        GuidanceGoalRecord& goal = guidance_goal_scratch;
        guidance.goal_into(model, goal);
        milestone_detail_label->set_text(goal.detail);
        if (milestone_action_button) {
            milestone_action_button->set_text(goal.button);
            milestone_action_button->set_visible(goal.action != "claim");
        }
    }
    if (milestone_claim_button) {
        milestone_claim_button->set_visible(!all_claimed);
        milestone_claim_button->add_theme_color_override(engine::ThemeColor::FontDisabledColor,
                                                         GUIDE_CLAIM_DISABLED_TEXT);
    }

    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "目标 {}/{}", all_claimed ? count : model.milestone_index + 1,
                   count);
    milestone_counter_label->set_text(hud_text_scratch);

    if (!all_claimed) {
        guidance_task_scratch.clear();
        guidance.append_task_text(model, guidance_task_scratch);
        hud_text_scratch.clear();
        append_task_sentence(hud_text_scratch, guidance_task_scratch);
        milestone_status_label->set_text(hud_text_scratch);
        const bool complete = model.milestone_is_complete();
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "{} +{} 金币", complete ? "领取" : "奖励",
                       model.current_milestone_reward());
        claim.set_text(hud_text_scratch);
        claim.set_disabled(!complete);
        if (milestone_claim_button) {
            milestone_claim_button->set_text(hud_text_scratch);
            milestone_claim_button->set_disabled(!complete);
        }
        return;
    }

    // Every milestone is claimed: the card now speaks of the boss.
    claim.set_disabled(true);
    const bool final_watershed = model.geothermal_is_available();
    if (model.boss_defeated) {
        milestone_status_label->set_text(final_watershed ? "全部流域已通关，可以继续收集鱼种、完善渔场。"
                                                         : "本关已通关，点击左下角地图前往下一流域。");
        claim.set_text(final_watershed ? "全部流域已通关" : "下一流域已解锁");
        return;
    }
    const BossDefinition boss = boss_definition_for(model.current_watershed_id);
    hud_text_scratch.clear();
    fmt::format_to(std::back_inserter(hud_text_scratch), "经营目标已完成，用手抄网击败{}，即可{}。",
                   boss.empty() ? std::string_view("本关首领") : boss.name,
                   final_watershed ? "完成最终关卡" : "解锁下一流域");
    milestone_status_label->set_text(hud_text_scratch);
    const engine::SceneTree* tree = get_tree();
    const engine::Node* live = (tree && current_boss) ? tree->instance_from_id(current_boss) : nullptr;
    const RiverBoss* entering = live ? live->as<RiverBoss>() : nullptr;
    claim.set_text(entering && entering->entering ? "首领正从上游游入" : "使用手抄网挑战首领");
}

void RiverGame::_create_milestone_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto* panel = canvas->make_child<engine::Panel>("MilestonePanel");
    panel->set_position({500.0, 175.0});
    panel->set_size(MILESTONE_PANEL_SIZE);
    panel->hide();
    milestone_panel = panel;
    // A guide whose text grew is centred again once the frame's changes are in.
    panel->minimum_size_changed.connect(
            lifetime(), [this] { get_tree()->call_deferred(this, [this] { _center_npc_panel(milestone_panel); }); });

    auto* margins = panel->make_child<engine::MarginContainer>("Margins");
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    margins->set_margins(18, 14, 18, 36);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(10);

    auto* title = column->make_child<engine::Label>("流域发展指引");
    title->set_name("Title");
    title->add_theme_font_size_override(21);
    title->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);

    milestone_detail_label = column->make_child<engine::Label>();
    milestone_detail_label->set_name("DetailLabel");
    milestone_detail_label->set_custom_minimum_size({520.0, 235.0});
    milestone_detail_label->set_autowrap(true);
    milestone_detail_label->add_theme_font_size_override(21);
    milestone_detail_label->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);

    milestone_claim_button = add_guide_button(*column, "ClaimButton", "", 38.0, lifetime(),
                                              [this] { _on_milestone_claim_button_pressed(); });
    // Carries out what the guidance recommends at the moment of the press: claim, the map, a character's
    // panel, or back to the river.
    milestone_action_button =
            add_guide_button(*column, "ActionButton", "", 38.0, lifetime(), [this] { _on_guidance_action_pressed(); });
    add_guide_button(*column, "BackButton", "返回河面（Esc）", 32.0, lifetime(),
                     [this] { _on_close_milestone_panel_pressed(); });
}
