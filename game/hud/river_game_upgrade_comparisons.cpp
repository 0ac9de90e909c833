// The upgrade comparisons: every upgrade row of the facility panel, and every project row of the research
// panel, says what its next step changes instead of a plain caption, as a title over "before → after" (or
// the reason it cannot be had), with a tooltip that spells out both values and the coins still missing.
// The texts come from the guidance's previews, which try each step on a copy of the model, so a row
// always promises exactly what the purchase gives. Also here: the milestone guide's action button, which
// carries out what the guidance recommends at the moment it is pressed.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_game.h"

namespace {

constexpr std::string_view PART_SEPARATOR = " · ";
constexpr std::string_view NO_BONUS = "无加成";
// What the model's effect text says of a project that has no level yet.
constexpr std::string_view NOT_IN_EFFECT = "尚未生效";
constexpr std::string_view PLACEMENT_RUNNING = "正在选择位置 · Esc 取消";

// Up to the first blank; the whole text when it has none.
std::string_view first_word(std::string_view text) { return text.substr(0, text.find(' ')); }

// The text after its first word and the blank; the whole text when it has no blank.
std::string_view without_first_word(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

std::vector<std::string_view> split_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(PART_SEPARATOR, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + PART_SEPARATOR.size();
    }
}

// Setters that find their value in place do nothing, so an unchanged row is neither laid out nor drawn.
void set_tooltip_if_changed(engine::Control& control, const std::string& text) {
    if (control.get_tooltip_text() != text) control.set_tooltip_text(text);
}

} // namespace

std::string_view RiverGame::_shortened_comparison_after(std::string_view before, std::string_view after) {
    if (before.find(' ') == std::string_view::npos || after.find(' ') == std::string_view::npos) return after;
    if (first_word(before) != first_word(after)) return after;
    return without_first_word(after);
}

std::string RiverGame::_research_comparison_lines(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> old_parts = split_parts(before);
    const std::vector<std::string_view> new_parts = split_parts(after);
    std::string lines;
    for (std::size_t i = 0; i < new_parts.size(); ++i) {
        const std::string_view part = new_parts[i];
        if (i > 0) lines.push_back('\n');
        // A part the current level lacks has no bonus yet; an unbuilt project names what it will improve.
        const std::string_view old_part = i < old_parts.size() ? old_parts[i] : NO_BONUS;
        if (old_part == NOT_IN_EFFECT) {
            lines.append(first_word(part)).push_back(' ');
            lines.append(NO_BONUS);
        } else {
            lines.append(old_part);
        }
        lines.append(COMPARISON_ARROW).append(without_first_word(part));
    }
    return lines;
}

engine::Label* RiverGame::_upgrade_comparison_label(engine::Button* button) {
    if (!button) return nullptr;
    engine::Node* found = button->find_child(UPGRADE_COMPARISON_NAME, false);
    auto* label = found ? found->as<engine::Label>() : nullptr;
    if (!label) {
        label = button->make_child<engine::Label>();
        label->set_name(std::string(UPGRADE_COMPARISON_NAME));
        label->set_anchors_preset(engine::LayoutPreset::FullRect);
        label->set_offset(engine::Side::Left, FACILITY_COMPARISON_LEFT_INSET);
        label->set_offset(engine::Side::Top, 0.0);
        label->set_offset(engine::Side::Right, -COMPARISON_RIGHT_INSET);
        label->set_offset(engine::Side::Bottom, 0.0);
        label->set_vertical_alignment(engine::VerticalAlignment::Center);
        label->set_clip_text(true);
        // The pointer resting on the words shows the tooltip; a click on them goes on up and buys nothing,
        // since the row itself takes no pointer and only its badge does.
        label->set_mouse_filter(engine::MouseFilter::Pass);
        label->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    }
    label->add_theme_font_size_override(FACILITY_COMPARISON_FONT_SIZE);
    return label;
}

bool RiverGame::_upgrade_comparison_covers(const engine::Button* row) const {
    return row && upgrade_panel && upgrade_panel->is_visible_in_tree() && row->is_visible_in_tree() &&
           row->find_child(UPGRADE_COMPARISON_NAME, false) != nullptr;
}

void RiverGame::_refresh_upgrade_comparisons() {
    // Each preview copies the model, so only the rows on screen are worked out, and only while the panel is.
    if (upgrade_panel && upgrade_panel->is_visible_in_tree()) {
        for (const FacilityRowDefinition& definition : FACILITY_ROWS) {
            if (definition.key.empty()) continue;
            engine::Button* row = this->*definition.field;
            if (row && row->is_visible_in_tree()) _refresh_facility_comparison(row, definition.key);
        }
    }
    _refresh_research_comparisons();
}

void RiverGame::_refresh_facility_comparison(engine::Button* row, std::string_view key) {
    const UpgradePreviewRecord preview = player_guidance.preview(model, key);

    std::string& text = comparison_text_scratch;
    text.assign(preview.title).push_back('\n');
    if ((key == "add_net" && net_placement_active) || (key == "ice_hole" && ice_hole_placement_active)) {
        text.append(PLACEMENT_RUNNING);
    } else if (preview.available) {
        text.append(preview.before).append(COMPARISON_ARROW);
        text.append(_shortened_comparison_after(preview.before, preview.after));
    } else {
        text.append(preview.reason);
    }

    std::string& tooltip = comparison_tooltip_scratch;
    tooltip.clear();
    fmt::format_to(std::back_inserter(tooltip), "当前：{}\n升级后：{}", preview.before, preview.after);
    // The purse plays no part in the preview: an unaffordable step shows its effect and here its shortfall.
    // A step that can be had now has nothing more to say, and the tooltip ends without a blank line.
    if (preview.available && model.coins < preview.cost) {
        fmt::format_to(std::back_inserter(tooltip), "\n金币不足，还差 {}",
                       std::max<std::int64_t>(0, preview.cost - model.coins));
    } else if (!preview.reason.empty()) {
        tooltip.append("\n").append(preview.reason);
    }
    if (key == "hand" || key == "net" || key == "rod_quality") tooltip.append("\n").append(CATCH_RATE_NOTE);

    engine::Label* label = _upgrade_comparison_label(row);
    label->set_text(text);
    set_tooltip_if_changed(*label, tooltip);
    // The price badge already took the price out of the caption; the label says the rest.
    row->set_text("");
    if (FacilityRowState* state = _facility_row_state(row); state && state->badge) {
        set_tooltip_if_changed(*state->badge, tooltip);
    }
}

// ---- Research rows -------------------------------------------------------------------------------------

void RiverGame::_refresh_research_comparisons() {
    if (!ecology_project_panel || !ecology_project_panel->is_visible_in_tree()) return;
    // The research panel has already written its rows' states, badges and hints in this refresh; the
    // cleanup row keeps a caption of its own, every project row on show gets its comparison.
    _refresh_research_cleanup_caption(cleanup_button);
    for (const EcologyProjectRow& row : ecology_project_buttons) {
        if (row.button && row.button->is_visible_in_tree()) {
            _refresh_research_project_comparison(row.button, row.project_id);
        }
    }
}

void RiverGame::_refresh_research_cleanup_caption(engine::Button* cleanup_row) {
    if (!cleanup_row) return;
    // Cleanup always costs the same and always adds five, so the row needs no preview and no label.
    std::string& text = comparison_text_scratch;
    text.clear();
    if (model.ecology_value < 100.0) {
        fmt::format_to(std::back_inserter(text), "河岸治理 · 固定\n生态 {:.0f} → {:.0f}", model.ecology_value,
                       std::min(100.0, model.ecology_value + 5.0));
    } else {
        text.append("河岸治理 · 固定\n生态已达上限");
    }
    cleanup_row->set_text(text);
}

void RiverGame::_refresh_research_project_comparison(engine::Button* row, std::string_view project_id) {
    if (!row || !row->is_visible_in_tree()) return;
    const int level = model.ecology_project_level(project_id);
    const std::string before = model.ecology_project_effect_text(project_id);
    const std::string after = model.ecology_project_effect_text(project_id, level + 1);

    // Once made, the label is taken as it is: going through the facility size on every refresh would lay
    // the row out twice each time for nothing.
    engine::Node* found = row->find_child(UPGRADE_COMPARISON_NAME, false);
    engine::Label* label = found ? found->as<engine::Label>() : nullptr;
    if (!label) label = _upgrade_comparison_label(row);
    label->set_offset(engine::Side::Left, RESEARCH_COMPARISON_LEFT_INSET);
    label->add_theme_font_size_override(RESEARCH_COMPARISON_FONT_SIZE);

    std::string& text = comparison_text_scratch;
    text.assign(model.ecology_project_definition(project_id).name);
    if (model.ecology_project_cost(project_id) <= 0) {
        text.append(" · 已完成\n").append(before);
    } else {
        text.push_back('\n');
        text.append(_research_comparison_lines(before, after));
    }
    label->set_text(text);

    std::string& tooltip = comparison_tooltip_scratch;
    tooltip.clear();
    // The row's own hint (current effect and the ecology it asks for) closes the tooltip.
    fmt::format_to(std::back_inserter(tooltip), "当前：{}\n升级后：{}", before, after);
    if (const std::string& hint = row->get_tooltip_text(); !hint.empty()) tooltip.append("\n").append(hint);
    set_tooltip_if_changed(*label, tooltip);
    row->set_text("");
    // A row locked by the river's health says why only here, so the badge the player reaches for says it too.
    if (engine::Node* badge = row->find_child(RESEARCH_BADGE_NAME, false)) {
        if (auto* control = badge->as<engine::Control>()) set_tooltip_if_changed(*control, tooltip);
    }
}

// ---- The milestone guide's action ----------------------------------------------------------------------

void RiverGame::_on_guidance_action_pressed() {
    // Asked again now: the recommendation the guide showed may have been overtaken since it was drawn.
    const GuidanceGoalRecord goal = player_guidance.goal(model);
    if (goal.action == "claim") {
        _on_milestone_claim_button_pressed();
    } else if (goal.action == "map") {
        _on_watershed_button_pressed();
    } else if (goal.action == "researcher") {
        // The opener toggles; opening the guide hid the research panel, so this press opens it.
        _on_ecology_npc_button_pressed();
    } else if (goal.action == "inlet" || goal.action == "rod" || goal.action == "net") {
        _on_facility_npc_button_pressed(goal.action);
    } else {
        _on_close_milestone_panel_pressed();
    }
}
