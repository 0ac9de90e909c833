// The river researcher's panel: the riverbank cleanup row and one row per research project, each a card
// whose price badge is its only clickable part; the rows' states and badges as the HUD refresh writes them;
// the badge's press; and the researcher's opener and closer.

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/card_row_parts.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_game.h"

namespace {

struct ResearchIcon {
    std::string_view project_id;
    std::string_view icon;
};

constexpr std::string_view CLEANUP_ICON = "cleanup";
constexpr std::string_view FALLBACK_RESEARCH_ICON = "reeds";
constexpr std::array<ResearchIcon, RiverGame::RESEARCH_PROJECT_COUNT> RESEARCH_ICONS = {{
        {RiverGameModel::PROJECT_REED_BUFFER, "reeds"},
        {RiverGameModel::PROJECT_SPAWNING_BED, "gravel"},
        {RiverGameModel::PROJECT_FISH_PASS, "inlet"},
        {RiverGameModel::PROJECT_FOREST_SHELTER, "tree"},
        {RiverGameModel::PROJECT_STONE_ANCHOR, "gravel"},
}};

constexpr int RESEARCH_TITLE_FONT_SIZE = 26;
constexpr int RESEARCH_ROW_FONT_SIZE = 17;
// Until its first refresh a badge's coin may be a little narrower than the refreshed one.
constexpr int RESEARCH_BADGE_ICON_WIDTH_AT_BUILD = 22;
// The comparison captions lay a label of this name over a project row.
constexpr std::string_view COMPARISON_LABEL_NAME = "UpgradeComparison";

std::string icon_path(std::string_view icon) {
    std::string path(RiverGame::FACILITY_ICON_FOLDER);
    path.append(icon).append(".png");
    return path;
}

engine::Button* add_research_row(engine::Node& page, const char* name, std::string_view text) {
    auto* row = page.make_child<engine::Button>(std::string(text));
    row->set_name(name);
    row->set_custom_minimum_size({0.0, RiverGame::RESEARCH_ROW_MIN_HEIGHT});
    row->add_theme_font_size_override(RESEARCH_ROW_FONT_SIZE);
    row->set_text_alignment(engine::HorizontalAlignment::Left);
    return row;
}

} // namespace

std::string RiverGame::_research_project_icon_path(std::string_view project_id) {
    for (const ResearchIcon& row : RESEARCH_ICONS) {
        if (row.project_id == project_id) return icon_path(row.icon);
    }
    return icon_path(FALLBACK_RESEARCH_ICON);
}

engine::Button* RiverGame::_ecology_project_button(std::string_view project_id) const {
    for (const EcologyProjectRow& row : ecology_project_buttons) {
        if (row.project_id == project_id) return row.button;
    }
    return nullptr;
}

// ---- Building ------------------------------------------------------------------------------------------

void RiverGame::_create_ecology_project_panel(engine::CanvasLayer* canvas) {
    if (!canvas || ecology_project_panel) return;
    auto* panel = canvas->make_child<engine::PanelContainer>("EcologyProjectPanel");
    // Placed when it opens.
    panel->set_size(RESEARCH_PANEL_SIZE);
    panel->hide();
    ecology_project_panel = panel;

    auto* margins = panel->make_child<engine::MarginContainer>("Margins");
    margins->set_margins(62, 14, 62, 42);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(5);

    auto* title = column->make_child<engine::Label>("河流研究");
    title->set_name("Title");
    title->set_custom_minimum_size({0.0, 74.0});
    title->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    title->set_vertical_alignment(engine::VerticalAlignment::Center);
    title->add_theme_font_size_override(RESEARCH_TITLE_FONT_SIZE);
    title->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    column->make_child<engine::Control>("Gap")->set_custom_minimum_size({0.0, 14.0});

    // The ecology figure is already in the top bar; the summary is kept current but never shown.
    auto* summary_row = column->make_child<engine::HBoxContainer>("SummaryRow");
    ecology_summary_label = summary_row->make_child<engine::Label>();
    ecology_summary_label->set_name("EcologySummaryLabel");
    ecology_summary_label->hide();
    summary_row->hide();

    auto* page = column->make_child<engine::VBoxContainer>("ProjectPage");
    page->set_separation(4);
    page->set_custom_minimum_size({470.0, 0.0});
    page->set_h_size_flags(engine::SIZE_EXPAND_FILL);

    // The before-and-after caption of the cleanup row replaces this one while the panel is open.
    cleanup_button = add_research_row(*page, "CleanupButton", "河岸治理 · 生态 +5");
    cleanup_button->pressed.connect(lifetime(), [this] { _on_cleanup_button_pressed(); });
    _attach_research_button_visual(cleanup_button, icon_path(CLEANUP_ICON));

    ecology_project_buttons.clear();
    ecology_project_buttons.reserve(RESEARCH_PROJECT_IDS.size());
    for (std::string_view project_id : RESEARCH_PROJECT_IDS) {
        const EcologyProjectDefinition definition = model.ecology_project_definition(project_id);
        engine::Button* row = add_research_row(*page, "ProjectButton", definition.name);
        row->set_name(fmt::format("ProjectButton_{}", project_id));
        row->pressed.connect(lifetime(), [this, project_id] { _on_ecology_project_button_pressed(project_id); });
        _attach_research_button_visual(row, _research_project_icon_path(project_id));
        ecology_project_buttons.push_back({project_id, row});
    }
}

void RiverGame::_attach_research_button_visual(engine::Button* row, std::string_view picture_path) {
    if (!row || row->find_child(RESEARCH_BADGE_NAME, false)) return;
    // The badge is the row's only clickable part: no hover, no press and no tooltip on the words or the icon.
    row->set_mouse_filter(engine::MouseFilter::Ignore);
    row->set_clip_contents(true);

    // 50 x 52, 14 px in from the left; the badge 114 x 48 at the right edge.
    add_card_row_icon(*row, RESEARCH_ICON_NAME, 14.0, {50.0, 52.0}, get_tree()->get_texture_cache().get(picture_path));
    add_card_row_badge(*row, RESEARCH_BADGE_NAME, {114.0, 48.0}, RESEARCH_BADGE_ICON_WIDTH_AT_BUILD, lifetime(),
                       [this, row] { _on_research_price_button_pressed(row); });
}

void RiverGame::_apply_research_card_styles() {
    if (cleanup_button) RiverUIStyle::apply_project_button(*cleanup_button);
    for (const EcologyProjectRow& row : ecology_project_buttons) {
        if (row.button) RiverUIStyle::apply_project_button(*row.button);
    }
}

// ---- Refresh -------------------------------------------------------------------------------------------

void RiverGame::_refresh_research_rows() {
    if (!ecology_project_panel || !cleanup_button) return;
    const std::int64_t coins = model.coins;
    const double ecology = model.ecology_value;
    const bool panel_open = ecology_project_panel->is_visible();

    if (ecology_summary_label) {
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "生态 {:.0f} / 100", ecology);
        ecology_summary_label->set_text(hud_text_scratch);
    }

    const std::int64_t cleanup_cost = model.cleanup_cost();
    cleanup_button->set_disabled(coins < cleanup_cost || ecology >= RiverGameModel::MAX_ECOLOGY_VALUE);
    _refresh_research_price_badge(cleanup_button, cleanup_cost);

    const bool forest = model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND;
    for (const EcologyProjectRow& row : ecology_project_buttons) {
        if (!row.button) continue;
        // The forest's baskets make the reed buffer pointless there; its row never shows.
        const bool shown = model.ecology_project_is_available(row.project_id) &&
                           !(forest && row.project_id == RiverGameModel::PROJECT_REED_BUFFER);
        row.button->set_visible(shown);
        // A hidden row is left as it was.
        if (!shown) continue;
        const EcologyProjectDefinition definition = model.ecology_project_definition(row.project_id);
        const std::int64_t cost = model.ecology_project_cost(row.project_id);
        row.button->set_disabled(cost <= 0 || coins < cost || ecology < double(definition.ecology_required));
        _refresh_research_price_badge(row.button, cost);
        // The hint and the caption are read only while the panel shows; opening it refreshes the HUD.
        if (!panel_open) continue;
        const std::string effect = model.ecology_project_effect_text(row.project_id);
        hud_text_scratch.clear();
        fmt::format_to(std::back_inserter(hud_text_scratch), "当前：{}\n生态要求：{}", effect,
                       definition.ecology_required);
        if (row.button->get_tooltip_text() != hud_text_scratch) row.button->set_tooltip_text(hud_text_scratch);
        // The before-and-after comparison lays its own caption over the row once it is there.
        if (!row.button->find_child(COMPARISON_LABEL_NAME, false)) {
            hud_text_scratch.clear();
            fmt::format_to(std::back_inserter(hud_text_scratch), "{} · L{}\n{}", definition.name,
                           model.ecology_project_level(row.project_id), effect);
            row.button->set_text(hud_text_scratch);
        }
    }
}

void RiverGame::_refresh_research_price_badge(engine::Button* row, std::int64_t cost) {
    if (!row) return;
    auto* badge = row->find_child(RESEARCH_BADGE_NAME, false);
    auto* button = badge ? badge->as<engine::Button>() : nullptr;
    if (!button) return;
    hud_text_scratch.clear();
    if (cost <= 0) {
        hud_text_scratch.append("满级");
    } else {
        // Every digit, as the top bar writes the coins: 149960 and 149999 must not read alike.
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}", cost);
    }
    button->set_text(hud_text_scratch);
    const bool disabled = row->is_disabled();
    button->set_disabled(disabled);
    button->set_icon(disabled ? price_lock_icon : price_coin_icon);
    button->add_theme_constant_override(engine::ThemeConstant::IconMaxWidth, PRICE_BADGE_ICON_WIDTH);
}

// ---- Handlers ------------------------------------------------------------------------------------------

std::string_view RiverGame::_on_research_price_button_pressed(engine::Button* row) {
    if (!row || row->is_disabled()) return {};
    const std::int64_t before = model.coins;
    row->emit_pressed();
    // A refused step spends nothing and stays quiet.
    if (model.coins >= before) return {};
    _play_sfx("upgrade");
    return "upgrade";
}

void RiverGame::_on_cleanup_button_pressed() {
    if (model.improve_ecology()) {
        _write_status_text("本次河岸治理完成：生态 +5，当前流域治理费用保持不变。");
        queue_redraw();
    } else {
        _write_status_text("金币不足，或生态已经达到上限。");
    }
}

void RiverGame::_on_ecology_npc_button_pressed() {
    if (!ecology_project_panel) return;
    const bool opening = !ecology_project_panel->is_visible();
    ecology_project_panel->set_visible(opening);
    if (opening) {
        _center_npc_panel(ecology_project_panel);
        _hide_gameplay_panels_except(ecology_project_panel);
        _write_status_text("河流研究员：各项研究最高 3 级，费用会逐级提高。");
    }
    _refresh_hud();
}
