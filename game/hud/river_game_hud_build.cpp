// The HUD's one build: the screen layer and every element in the order it is made (within the layer a later
// element draws over an earlier one), the facility panel with all its rows, the calls to the panel builders,
// and the closing styling pass that dresses what was built.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/style_box_texture.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/action_button.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_game.h"

using engine::Color;
using engine::Vector2;

namespace {

// Unpacks 0xRRGGBB. The cast to uint8_t keeps only the low eight bits, so a shift alone isolates a
// channel: for 0xf6e6c7 the shift by 16 gives 0xf6, the shift by 8 gives 0xe6 and the plain cast
// 0xc7. Bits above the 24th are dropped.
constexpr Color rgb(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex));
}
// Unpacks 0xRRGGBBAA, with alpha in the lowest byte: 0x18302b55 gives red 0x18, green 0x30, blue
// 0x2b and alpha 0x55, about a third opaque. A six-digit colour passed here would shift by one
// channel: 0xf6e6c7 would read as red 0x00, green 0xf6, blue 0xe6, alpha 0xc7.
constexpr Color rgba(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 24), std::uint8_t(hex >> 16), std::uint8_t(hex >> 8),
                             std::uint8_t(hex));
}

constexpr Color TEXT_DARK = RiverUIStyle::TEXT_DARK;
constexpr Color TEXT_MUTED = RiverUIStyle::TEXT_MUTED;

// Hands back the same pointer with its exact type, so a node can be made, named and stored in a
// typed member in one expression. The node must not be null.
template <typename T>
T* named(T* node, const char* name) {
    node->set_name(name);
    return node;
}

// The text is copied into a string, so the view only has to last for the call. The label belongs
// to the parent, and the returned pointer is just a handle for further setup. Size and colour are
// overrides on this one label, which the closing styling pass may replace.
engine::Label* add_label(engine::Node& parent, const char* name, std::string_view text, int font_size, Color color) {
    auto* label = parent.make_child<engine::Label>(std::string(text));
    label->set_name(name);
    label->add_theme_font_size_override(font_size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, color);
    return label;
}

// The numbers run left, top, right, bottom. Callers put their content into the returned container,
// not into the parent, or the margins would have no effect on it.
engine::MarginContainer* add_margins(engine::Node& parent, int left, int top, int right, int bottom) {
    auto* margins = parent.make_child<engine::MarginContainer>("Margins");
    margins->set_margins(left, top, right, bottom);
    return margins;
}

// The separation is the gap between neighbouring children. Pass a name where a parent gets more
// than one column or where the column is kept in a member; the default suits a lone inner column.
engine::VBoxContainer* add_column(engine::Node& parent, int separation, const char* name = "Column") {
    auto* column = parent.make_child<engine::VBoxContainer>(name);
    column->set_separation(separation);
    return column;
}

// A screen tint: lets every pointer event through and starts fully transparent.
engine::TextureRect* add_bar_icon(engine::Node& parent, const char* name, engine::TextureRef texture, double size) {
    // The icon's size comes from the square minimum size alone: the texture's own size is ignored,
    // and the picture is fitted inside with its proportions kept. Shrinking to the centre stops a
    // taller row from stretching it, and ignoring the mouse keeps the icon from taking clicks.
    auto* icon = parent.make_child<engine::TextureRect>();
    icon->set_name(name);
    icon->set_texture(std::move(texture));
    icon->set_expand_mode(engine::ExpandMode::IgnoreSize);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_custom_minimum_size({size, size});
    icon->set_v_size_flags(engine::SIZE_SHRINK_CENTER);
    icon->set_mouse_filter(engine::MouseFilter::Ignore);
    return icon;
}

engine::Button* add_square_button(engine::CanvasLayer& canvas, const char* name, std::string_view caption, double x,
                                  int font_size) {
    // The bottom buttons share y = 628 and a 72 px square, so their lower edge lies at 700. The
    // callers step x by 80 (16, 96, 176), which leaves 8 px between neighbours. The press is
    // connected by the caller, not here.
    auto* button = canvas.make_child<engine::Button>(std::string(caption));
    button->set_name(name);
    button->set_position({x, 628.0});
    button->set_size({72.0, 72.0});
    button->add_theme_font_size_override(font_size);
    return button;
}

// No separator is put between folder and name, so FACILITY_ICON_FOLDER has to bring its own. The
// icon "bait" becomes the folder followed by "bait.png". Rows with an empty icon must be filtered
// out before this call, as the card styling does.
std::string facility_icon_path(std::string_view icon) {
    std::string path(RiverGame::FACILITY_ICON_FOLDER);
    path.append(icon).append(".png");
    return path;
}

} // namespace

// ---- The facility row table ----------------------------------------------------------------------------

const std::array<RiverGame::FacilityRowDefinition, RiverGame::FACILITY_ROW_COUNT> RiverGame::FACILITY_ROWS = {{
        {&RiverGame::inlet_button, "InletButton", "inlet", "", &RiverGame::_on_inlet_button_pressed, "inlet"},
        {&RiverGame::add_hatchery_button, "AddHatcheryButton", "hatchery", "",
         &RiverGame::_on_add_hatchery_button_pressed, "nursery"},
        {&RiverGame::hatchery_speed_button, "HatcherySpeedButton", "hatchery_speed", "",
         &RiverGame::_on_hatchery_speed_button_pressed, "speed"},
        {&RiverGame::hatchery_quality_button, "HatcheryQualityButton", "hatchery_quality", "",
         &RiverGame::_on_hatchery_quality_button_pressed, "quality"},
        {&RiverGame::hand_net_size_button, "HandNetSizeButton", "hand_size", "",
         &RiverGame::_on_hand_net_size_button_pressed, "hand_net"},
        {&RiverGame::hand_net_button, "HandNetButton", "hand", "", &RiverGame::_on_hand_net_button_pressed, "hand_net"},
        {&RiverGame::auto_hand_net_button, "AutoHandNetButton", "auto_hand", "解锁自动抄网",
         &RiverGame::_on_auto_hand_net_button_pressed, "hand_net"},
        {&RiverGame::fish_king_lure_button, "FishKingLureButton", "lure", "鱼王诱饵",
         &RiverGame::_on_fish_king_lure_button_pressed, "quality"},
        {&RiverGame::net_button, "NetButton", "net", "", &RiverGame::_on_net_button_pressed, "barrier_net"},
        {&RiverGame::add_net_button, "AddNetButton", "add_net", "", &RiverGame::_on_add_net_button_pressed,
         "barrier_net"},
        {&RiverGame::net_maintenance_button, "NetMaintenanceButton", "maintenance", "",
         &RiverGame::_on_net_maintenance_button_pressed, "cleanup"},
        {&RiverGame::basket_bait_button, "BasketBaitButton", "bait", "", &RiverGame::_on_basket_bait_button_pressed,
         "bait"},
        {&RiverGame::rod_button, "RodButton", "rod", "", &RiverGame::_on_rod_button_pressed, "rod",
         RiverGame::FacilityRowPlace::RodSlot},
        {&RiverGame::rod_count_button, "RodCountButton", "rod_count", "数量", &RiverGame::_on_rod_count_button_pressed,
         "rod", RiverGame::FacilityRowPlace::RodUpgradeRow},
        {&RiverGame::rod_speed_button, "RodSpeedButton", "rod_speed", "速度", &RiverGame::_on_rod_speed_button_pressed,
         "speed", RiverGame::FacilityRowPlace::RodUpgradeRow},
        {&RiverGame::rod_quality_button, "RodQualityButton", "rod_quality", "高级",
         &RiverGame::_on_rod_quality_button_pressed, "quality", RiverGame::FacilityRowPlace::RodUpgradeRow},
        {&RiverGame::wheel_transport_button, "WheelTransportButton", "transport", "自动运鱼",
         &RiverGame::_on_wheel_transport_button_pressed, "inlet", RiverGame::FacilityRowPlace::RodUpgradeRow},
        {&RiverGame::guide_button, "GuideButton", "", "调整导流口", &RiverGame::_on_guide_button_pressed, ""},
        {&RiverGame::ice_add_hole_button, "IceAddHoleButton", "ice_hole", "开凿冰洞",
         &RiverGame::_on_ice_add_hole_button_pressed, "ice_hole"},
        {&RiverGame::ice_bait_button, "IceBaitButton", "ice_bait", "升级投饵", &RiverGame::_on_ice_bait_button_pressed,
         "bait"},
        {&RiverGame::ice_net_button, "IceNetButton", "ice_net", "扩充冰洞", &RiverGame::_on_ice_net_button_pressed,
         "barrier_net"},
        {&RiverGame::ice_pull_button, "IcePullButton", "", "立即拉网", &RiverGame::_on_ice_pull_button_pressed, ""},
        {&RiverGame::ice_auto_button, "IceAutoButton", "ice_auto", "自动收网", &RiverGame::_on_ice_auto_button_pressed,
         "barrier_net"},
}};

// ---- The build -----------------------------------------------------------------------------------------

void RiverGame::_create_hud() {
    // The tree is used without a check, so the game node must already be inside the scene tree.
    // The steps below fill the member pointers that later steps and the styling pass read, so
    // their order is part of the behaviour and not only of the drawing.
    engine::SceneTree* tree = get_tree();
    engine::TextureCache& textures = tree->get_texture_cache();
    price_coin_icon = RiverUIStyle::centered_coin(textures);
    price_lock_icon = textures.get(LOCK_ICON_PATH);

    // 1. The layer; the pause menu gets a layer of its own above it.
    auto layer = std::make_unique<engine::CanvasLayer>("HUD");
    // The layer number is set while the layer is still held locally. The next line moves the
    // ownership into the scene, after which the local pointer is empty and hud_canvas is the
    // handle to use.
    layer->set_layer(HUD_LAYER);
    hud_canvas = add_child(std::move(layer));
    engine::CanvasLayer& canvas = *hud_canvas;

    // 2. The screen tints lie under everything else of the HUD; the weather and the daylight colour them.
    _create_screen_tints(hud_canvas);

    // 3. Coins and ecology at the top; menu, map and the debug button at the bottom left.
    _create_top_status_bar(hud_canvas);

    // 4. The catch feed; the HUD layout keeps its lower edge 92 px above the bottom.
    _create_catch_feed(canvas);

    // 5. The old header card, never shown; the event banner's refresh still writes its event button.
    auto* header = canvas.make_child<engine::PanelContainer>("HeaderPanel");
    // The card is hidden at the end of this step, but it is still built in full because
    // event_action_button lives inside it and other code writes to that button.
    header->set_position({18.0, 12.0});
    header->set_size({270.0, 190.0});
    header_panel = header;
    auto* header_column = add_column(*add_margins(*header, 12, 9, 12, 9), 4);
    auto* title = add_label(*header_column, "Title", "Velmora", 24, rgb(0xfff4cf));
    title->add_theme_color_override(engine::ThemeColor::FontShadowColor, rgb(0x263b3b));
    title->add_theme_constant_override(engine::ThemeConstant::ShadowOffsetX, 2);
    title->add_theme_constant_override(engine::ThemeConstant::ShadowOffsetY, 2);
    add_label(*header_column, "Subtitle", "斜俯视像素灰盒 · 单一连续河道", 13, rgb(0xbde6dc));
    add_label(*header_column, "Controls", "左键捕鱼 / 清网\nWASD 平移 · 中键拖动 · 滚轮缩放", 14, rgb(0xeff8e8));
    add_label(*header_column, "FlowNote", "鱼速由鱼种决定 · 所有鱼共用水流", 13, rgb(0xd8f4ec));
    event_action_button = named(header_column->make_child<engine::Button>(), "EventActionButton");
    event_action_button->set_custom_minimum_size({0.0, 32.0});
    event_action_button->add_theme_font_size_override(14);
    // The lambda holds a bare this, so the connection is given this object's lifetime() to tie it
    // to the game. The other presses in this build follow the same pattern.
    event_action_button->pressed.connect(lifetime(), [this] { _on_event_action_button_pressed(); });
    header->hide();

    // 6. The event banner at the bottom left, above the bottom buttons.
    _create_event_banner(hud_canvas);

    // 7. The goal card at the top right.
    _create_goal_card(hud_canvas);

    // 8. Outcomes are written here for the record, but the line is never shown: the player reads results
    // from prices, counters, panels, sounds and the activity note.
    message_panel = canvas.make_child<engine::PanelContainer>("MessagePanel");
    message_panel->set_position({350.0, 662.0});
    message_panel->set_size({580.0, 46.0});
    message_label = add_label(*add_margins(*message_panel, 16, 8, 16, 8), "MessageLabel", "等待第一群鱼从上游进入……",
                              14, rgb(0xfff2c6));
    // With 16 px margins on both sides of the 580 px panel, 548 px are left for the text, and
    // longer outcomes wrap inside them.
    message_label->set_autowrap(true);
    message_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    message_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    message_panel->hide();

    // 9. The facility panel.
    _create_facility_panel(hud_canvas);

    // 10. The researcher's and accountant's markers stand in the world, invisible and taking no pointer: the
    // scene's picking of the bank characters reaches their handlers.
    for (auto [field, name, handler] :
         {std::tuple{&RiverGame::ecology_npc_button, "EcologyNpcButton", &RiverGame::_on_ecology_npc_button_pressed},
          std::tuple{&RiverGame::statistics_npc_button, "StatisticsNpcButton",
                     &RiverGame::_on_statistics_npc_button_pressed}}) {
        // The marker is a child of the game node, not of the HUD layer, so it is placed in world
        // coordinates and moves with the river. Both tuples of the loop must have identical
        // element types, or the braced list would not compile; another character of this kind
        // needs only one more tuple.
        auto* marker = make_child<engine::Button>();
        marker->set_name(name);
        marker->set_z_index(NPC_MARKER_Z);
        marker->add_theme_font_size_override(15);
        marker->set_position({0.0, 0.0});
        marker->set_size(LEGACY_NPC_MARKER_SIZE);
        // Zero alpha draws nothing while the node itself still counts as shown, unlike hide().
        // Together with the ignored mouse the button can then be reached only through code.
        marker->set_modulate(engine::colors::WHITE.with_alpha(0.0f));
        marker->set_mouse_filter(engine::MouseFilter::Ignore);
        // The handler is a pointer to a member function and is captured by value, because the
        // loop's variables are gone by the time the button is pressed.
        marker->pressed.connect(lifetime(), [this, handler] { (this->*handler)(); });
        this->*field = marker;
    }

    // 11. The characters' name tip: outlined white text on nothing.
    auto* hover = canvas.make_child<engine::PanelContainer>("NpcHoverPanel");
    hover->set_size({240.0, 30.0});
    // The tip must not catch the pointer: it appears near the character it names, and taking the
    // mouse itself could end the very hover that shows it. The label below ignores the mouse for
    // the same reason.
    hover->set_mouse_filter(engine::MouseFilter::Ignore);
    npc_hover_panel = hover;
    npc_hover_label = add_label(*add_margins(*hover, 10, 7, 10, 7), "NpcHoverLabel", "", 15, engine::colors::WHITE);
    // The dark outline, 4 px wide, keeps the white text readable over bright ground, since the
    // styling pass gives this panel a transparent background.
    npc_hover_label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, rgb(0x15201d));
    npc_hover_label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, 4);
    npc_hover_label->set_mouse_filter(engine::MouseFilter::Ignore);
    hover->hide();

    // 12. The arrival bubble.
    _create_npc_arrival_bubble(hud_canvas);

    // 13. The facility characters' markers.
    _create_facility_npcs();

    // 14. The panels of their own parts of the game, each given the layer.
    _create_ecology_project_panel(hud_canvas);
    // These panels come after the status bar, goal card and facility panel, so at an equal z index
    // they draw over them, and the later ones over the earlier ones. Moving a call changes what
    // covers what. They also have to exist before step 15, which reads their member pointers.
    _create_fish_guide_panel(hud_canvas);
    _create_fish_discovery_overlay(hud_canvas);
    _create_milestone_panel(hud_canvas);
    _create_placement_feedback(hud_canvas);
    _create_watershed_panel(hud_canvas);
    _create_statistics_panel(hud_canvas);

    // 15. The styling pass; each step overrides what an earlier one set on the same element.
    _hide_redundant_close_buttons(this);
    // The panel styles come before the walk over the whole tree, and the special cases come after
    // both. A style set here can therefore still be replaced below, but not the other way round.
    _apply_major_panel_styles();
    _style_ui_tree(this);
    // The goal card first got the plain light panel from _apply_major_panel_styles, and this
    // replaces it. Run before that call, it would be lost.
    if (side_panel) side_panel->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::goal_card_style());
    // Only these three take the character panel look; the fish guide, milestone and watershed
    // panels keep what _apply_major_panel_styles gave them. A panel that was not built is skipped.
    for (engine::Control* panel : {ecology_project_panel, upgrade_panel, statistics_panel}) {
        if (panel)
            panel->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::npc_panel_style(textures));
    }
    // The card styles come after the tree walk so that the cards end with their own look and not
    // the general one for buttons.
    _apply_research_card_styles();
    _apply_facility_project_card_styles();
    // No null checks are needed here: the three buttons were made by _create_top_status_bar in
    // step 3 and the reset button by _create_goal_card in step 7. Making either step conditional
    // would require checks on these lines.
    RiverUIStyle::apply_bottom_button(*menu_button, textures, "menu");
    RiverUIStyle::apply_bottom_button(*map_button, textures, "map");
    RiverUIStyle::apply_bottom_button(*gm_coins_button, textures, "gm");
    RiverUIStyle::apply_button(*reset_button, ButtonTone::Danger);

    // The refresh that model changes queue runs once a frame, at the repaint, after every stage that could
    // have changed the model; the layout then takes in what it wrote before anything is drawn.
    engine::NodeRef<RiverGame> self(this);
    hud_refresh_hook.install(*tree, [self, tree] {
        // The hook is installed on the tree, so it looks the game up anew through the reference at
        // each run instead of trusting a captured this. Once the game is gone, the lookup yields
        // null and the run does nothing.
        RiverGame* game = self.get();
        if (!game) return;
        // The flag collapses many model changes into one refresh: five changes before a repaint
        // still cost a single _refresh_hud. The layout must follow the refresh, since new texts
        // can change minimum sizes. If the tree has no Gui, only the layout is skipped.
        if (game->hud_refresh_pending) {
            game->_refresh_hud();
            if (engine::Gui* gui = engine::Gui::find(tree)) gui->layout_all();
        }
        // Runs at every repaint, with or without a pending refresh, and after the refresh when
        // there was one.
        game->_settle_world_repaint();
    });
}

// Builds the centred bar with coins and ecology, then the three bottom-left buttons, then two
// hidden labels. The buttons and hidden labels hang on the canvas itself, not in the bar, so the
// bar's width does not affect them. The figures are left for the refresh to fill in.
void RiverGame::_create_top_status_bar(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    engine::TextureCache& textures = get_tree()->get_texture_cache();
    auto* bar = canvas->make_child<engine::PanelContainer>("TopStatusPanel");
    bar->set_size({354.0, 72.0});
    // Half of the width left over goes on each side: on a viewport 1280 wide, (1280 - 354) / 2
    // puts the bar at x = 463. The literal 354 must stay equal to the width set on the line above,
    // or the bar is off centre from the start.
    bar->set_position({(UI_VIEWPORT_SIZE.x - 354.0) * 0.5, 12.0});
    // A purse too long for the bar widens it on both sides, so it stays centred: the coins are never cut.
    bar->set_h_grow_direction(engine::GrowDirection::Both);
    top_status_panel = bar;
    auto* row = add_margins(*bar, 10, 5, 10, 5)->make_child<engine::HBoxContainer>("Row");
    row->set_alignment(engine::BoxAlignment::Center);
    // With no automatic gap, the spacing comes from the pieces themselves: 6 px after the coin, a
    // 24 px divider and 8 px before the ecology icon. The vertical margins leave 62 of the 72 px,
    // enough for the 48 px divider and the icons of 36 and 38 px.
    row->set_separation(0);
    add_bar_icon(*row, "CoinIcon", RiverUIStyle::centered_coin(textures), 36.0);
    // At the larger interface scales the coin figure fills its label: a little air keeps it off the coin.
    row->make_child<engine::Control>("CoinGap")->set_custom_minimum_size({6.0, 0.0});
    // add_child takes over the new label and returns the pointer that is kept, so the name can be
    // set afterwards. The refresh writes through this member.
    top_coins_label = row->add_child(_new_top_status_label(108.0));
    top_coins_label->set_name("TopCoinsLabel");
    auto* divider = add_label(*row, "Divider", "│", 25, rgb(0x9b6444));
    divider->set_custom_minimum_size({24.0, 48.0});
    divider->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    divider->set_vertical_alignment(engine::VerticalAlignment::Center);
    row->make_child<engine::Control>("Spacer")->set_custom_minimum_size({8.0, 0.0});
    add_bar_icon(*row, "EcologyIcon", textures.get(ECOLOGY_ICON_PATH), 38.0);
    top_ecology_label = row->add_child(_new_top_status_label(62.0));
    top_ecology_label->set_name("TopEcologyLabel");

    menu_button = add_square_button(*canvas, "MenuButton", "菜单", 16.0, 17);
    menu_button->pressed.connect(lifetime(), [this] { _open_game_menu(); });
    map_button = add_square_button(*canvas, "MapButton", "流域地图", 96.0, 16);
    map_button->set_tooltip_text("打开流域地图");
    map_button->pressed.connect(lifetime(), [this] { _on_watershed_button_pressed(); });
    // Two members now point at one button: hiding, disabling or restyling through either one
    // changes both.
    watershed_button = map_button;
    gm_coins_button = add_square_button(*canvas, "GmCoinsButton", "GM", 176.0, 16);
    gm_coins_button->set_tooltip_text("调试：解锁全部流域（本次运行），增加1000金币");
    gm_coins_button->pressed.connect(lifetime(), [this] { _on_gm_coins_button_pressed(); });
    // A developer's tool: a debug build shows it, no other build ever does.
    gm_coins_button->hide();
    // The button is hidden first and shown only through this call, so a refusal leaves it hidden.
    _set_gm_button_visible(get_tree()->get_services().os.is_debug_build());

    // Kept written by the refresh, never shown.
    top_phase_label = canvas->add_child(_new_top_status_label(0.0));
    top_phase_label->set_name("TopPhaseLabel");
    top_phase_label->hide();
    top_fish_label = canvas->add_child(_new_top_status_label(0.0));
    top_fish_label->set_name("TopFishLabel");
    top_fish_label->hide();
}

// Builds the foldable event notice: a flat summary button, with a detail label and a gap below it
// that start hidden. Hidden children take no room in the column, so the folded banner is only as
// tall as the summary. _toggle_event_details is what a press on the summary runs.
void RiverGame::_create_event_banner(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto* banner = canvas->make_child<engine::PanelContainer>("EventBanner");
    banner->set_custom_minimum_size({230.0, 0.0});
    banner->set_position({16.0, 540.0});
    // The zero height is deliberate: the container grows to what its visible content needs, at
    // least the summary's 44 px. The y of 540 is only a start value, which the resize handler
    // below replaces.
    banner->set_size({230.0, 0.0});
    event_banner = banner;
    auto* column = add_column(*add_margins(*banner, 0, 0, 0, 0), 2);
    event_summary_button = named(column->make_child<engine::Button>(), "EventSummaryButton");
    event_summary_button->set_custom_minimum_size({0.0, 44.0});
    event_summary_button->set_flat(true);
    event_summary_button->add_theme_font_size_override(18);
    event_summary_button->pressed.connect(lifetime(), [this] { _toggle_event_details(); });
    event_detail_label = add_label(*column, "EventDetailLabel", "", 16, TEXT_DARK);
    event_detail_label->set_custom_minimum_size({210.0, 0.0});
    event_detail_label->set_autowrap(true);
    event_detail_label->hide();
    // This adds air under the open details. It is a separate node and starts hidden like the
    // label, so both have to be shown and hidden together or the folded banner would keep an empty
    // strip.
    event_detail_gap = named(column->make_child<engine::Control>(), "EventDetailGap");
    event_detail_gap->set_custom_minimum_size({0.0, EVENT_DETAIL_GAP});
    event_detail_gap->set_mouse_filter(engine::MouseFilter::Ignore);
    event_detail_gap->hide();
    // The details fold open upwards: the lower edge stays 110 px above the bottom, above the bottom buttons.
    banner->resized.connect(lifetime(), [this] {
        // The top is computed from the current height. On a viewport 720 high, a folded banner of
        // 44 px sits at y = 566; unfolded to 144 px it sits at 466, and in both cases the lower
        // edge is at 610. Only the position is set here, so the handler does not trigger itself
        // through another resize.
        event_banner->set_position({16.0, _ui_viewport_size().y - 110.0 - event_banner->get_size().y});
    });
    banner->hide();
}

// Builds the card with empty texts that _refresh_milestone_hud fills in. That refresh returns at
// once unless the counter label, the status label and the claim button all exist, so these three
// must stay part of the card.
void RiverGame::_create_goal_card(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto* card = canvas->make_child<engine::PanelContainer>("SidePanel");
    card->set_position({968.0, 12.0});
    card->set_size({300.0, 190.0});
    side_panel = card;
    auto* column = add_column(*add_margins(*card, 16, 14, 16, 14), 8);

    // The folding controls are kept in their members but take no part in the card: the toggle is
    // disabled and hidden, and so is the summary line under it.
    side_toggle_button = named(column->make_child<engine::Button>("当前发展目标"), "SideToggleButton");
    side_toggle_button->set_custom_minimum_size({0.0, 38.0});
    side_toggle_button->set_text_alignment(engine::HorizontalAlignment::Left);
    side_toggle_button->set_clip_text(true);
    side_toggle_button->set_disabled(true);
    side_toggle_button->hide();
    side_collapsed_summary_label = add_label(*column, "SideCollapsedSummaryLabel", "", 13, rgb(0xe8eee6));
    side_collapsed_summary_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    side_collapsed_summary_label->hide();

    side_scroll = named(column->make_child<engine::ScrollContainer>(), "SideScroll");
    // Both directions are switched off, so the container does not scroll. It serves as the part of
    // the card that takes the height left in the column.
    side_scroll->set_horizontal_scroll_mode(engine::ScrollMode::Disabled);
    side_scroll->set_vertical_scroll_mode(engine::ScrollMode::Disabled);
    side_scroll->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    auto* content = add_column(*side_scroll, 8, "SideContentColumn");
    // The card's 300 px less two 16 px margins leave 268 px, so this minimum and the 200 px of the
    // task sentence both fit without widening the card.
    content->set_custom_minimum_size({218.0, 0.0});
    side_content_column = content;

    auto* header = content->make_child<engine::HBoxContainer>("HeaderRow");
    milestone_counter_label = add_label(*header, "MilestoneCounterLabel", "", 14, TEXT_DARK);
    milestone_counter_label->set_custom_minimum_size({0.0, 22.0});
    milestone_counter_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    // The counter takes the free width of the row, which pushes the progress numbers to the right
    // edge.
    milestone_counter_label->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    task_progress_label = add_label(*header, "TaskProgressLabel", "", 14, rgb(0x8c754d));

    auto* spacer = content->make_child<engine::Control>("Spacer");
    spacer->set_custom_minimum_size({0.0, 15.0});
    spacer->hide();
    // The old card's lines: the refresh still writes three of them, nothing shows them.
    add_label(*content, "SectionLabel", "河段进度", 16, TEXT_DARK)->hide();
    coins_label = add_label(*content, "CoinsLabel", "", 22, TEXT_DARK);
    stats_label = add_label(*content, "StatsLabel", "", 14, TEXT_DARK);
    stats_label->set_autowrap(true);
    stats_label->set_custom_minimum_size({235.0, 50.0});
    ecology_label = add_label(*content, "EcologyLabel", "", 13, TEXT_DARK);
    ecology_label->set_autowrap(true);
    ecology_label->set_custom_minimum_size({235.0, 42.0});
    for (engine::Label* legacy : {coins_label, stats_label, ecology_label}) legacy->hide();

    milestone_status_label = add_label(*content, "MilestoneStatusLabel", "", 18, TEXT_DARK);
    // The height is reserved up front, so a short sentence does not pull the bar and the claim
    // button upwards. A text that needs more than 48 px still makes the label grow.
    milestone_status_label->set_custom_minimum_size({200.0, 48.0});
    milestone_status_label->set_autowrap(true);

    // The refresh sets the range and the value. It raises the target to at least 1 and caps the
    // value at the target, so the bar does not get an empty range or run over: a value of 12
    // against a target of 10 shows as 10 of 10. With all milestones claimed it shows 1 of 1.
    task_progress = named(content->make_child<engine::ProgressBar>(), "TaskProgress");
    task_progress->set_custom_minimum_size({0.0, 5.0});
    task_progress->set_mouse_filter(engine::MouseFilter::Ignore);
    auto track = _make_panel_style(rgb(0xe5d8b9), rgb(0xe5d8b9), 0, 3);
    auto fill = _make_panel_style(rgb(0x7b9563), rgb(0x7b9563), 0, 3);
    task_progress->add_theme_stylebox_override(engine::ThemeStyle::Background, track);
    task_progress->add_theme_stylebox_override(engine::ThemeStyle::Fill, fill);

    // A claim sounds its reward alone: the action is connected before the button is added.
    milestone_hud_claim_button = named(add_button_with_action(*content, std::make_unique<engine::Button>(), lifetime(),
                                                              [this] { _on_milestone_claim_button_pressed(); }),
                                       "MilestoneClaimButton");
    // The button has no caption or enabled state yet; both come from the refresh. The claim button
    // of the guide runs the same handler, so a change to claiming has to suit both places.
    milestone_hud_claim_button->set_custom_minimum_size({0.0, 42.0});
    // The refresh sets the size again from CLAIM_FONT_SIZE, also 16. Changing the number only here
    // would last until the first refresh.
    milestone_hud_claim_button->add_theme_font_size_override(16);

    reset_button = named(content->make_child<engine::Button>(), "ResetButton");
    reset_button->set_custom_minimum_size({0.0, 34.0});
    reset_button->pressed.connect(lifetime(), [this] { _on_reset_button_pressed(); });
    reset_button->hide();
}

// Builds one shared panel for all facilities: it makes a button for each entry of FACILITY_ROWS
// and stores it both in the entry's own member and in facility_row_states. Later code finds rows
// through either route. The panel is left hidden.
void RiverGame::_create_facility_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    engine::TextureCache& textures = get_tree()->get_texture_cache();
    auto* panel = canvas->make_child<engine::PanelContainer>("UpgradePanel");
    panel->set_position({18.0, 565.0});
    panel->set_size(FACILITY_PANEL_SIZE);
    upgrade_panel = panel;
    auto* column = add_column(*add_margins(*panel, 62, 14, 62, 42), 7);

    upgrade_title_label =
            add_label(*column, "UpgradeTitleLabel", "河岸设施区 · 河流研究员已在草坪负责生态工程", 19, TEXT_DARK);
    upgrade_title_label->set_custom_minimum_size({0.0, 74.0});
    upgrade_title_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    upgrade_title_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    column->make_child<engine::Control>("Gap")->set_custom_minimum_size({0.0, 14.0});
    upgrade_status_label = add_label(*column, "UpgradeStatusLabel", "", 14, TEXT_MUTED);
    upgrade_status_label->set_custom_minimum_size({0.0, 24.0});
    upgrade_status_label->hide();
    facility_tip_label = add_label(*column, "FacilityTipLabel", "", 18, TEXT_MUTED);
    facility_tip_label->set_autowrap(true);
    facility_tip_label->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* list = add_column(*column, 6, "RowList");
    // Together with the side margins of 62 px each, this makes the panel at least 644 px wide.
    list->set_custom_minimum_size({520.0, 0.0});
    // Both containers are made when the first row needs them, so their place in the list follows
    // the table. The rod row creates the slot right after the bait row; the rod count row then
    // creates the upgrade column inside the slot, and the three rows after it reuse that column.
    // The guide row goes back to the plain list and lands below the slot.
    engine::VBoxContainer* slot = nullptr;
    engine::VBoxContainer* upgrades = nullptr;
    for (std::size_t i = 0; i < FACILITY_ROWS.size(); ++i) {
        // The index ties the two arrays together: entry i of the table owns state i. Reordering
        // the table therefore changes both the order on screen and the meaning of each state
        // index.
        const FacilityRowDefinition& definition = FACILITY_ROWS[i];
        engine::Node* parent = list;
        if (definition.place != FacilityRowPlace::List) {
            if (!slot) {
                slot = add_column(*list, 6, "RodSlot");
                rod_slot = slot;
                upgrades = nullptr;
            }
            parent = slot;
            if (definition.place == FacilityRowPlace::RodUpgradeRow) {
                if (!upgrades) {
                    upgrades = add_column(*slot, 6, "RodUpgradeRow");
                    rod_upgrade_row = upgrades;
                }
                parent = upgrades;
            }
        }
        // The lambda gets its own copy of the member function pointer, so it needs nothing from
        // the loop once the button is pressed.
        const auto handler = definition.handler;
        auto press = [this, handler] { (this->*handler)(); };
        // The secondary rows (the ones named at build: automation, lure, the rod upgrades, the ice rows) are
        // compact upgrade buttons; the primary rows and the guide's action are plain buttons.
        const bool secondary = !definition.text_at_build.empty() && definition.field != &RiverGame::guide_button;
        engine::Button* row = nullptr;
        if (secondary) {
            // The press action goes into the builder, so this branch makes no connection of its
            // own. The automatic hand net, named in the table, comes this way; the inlet, whose
            // text is empty there, takes the other branch.
            row = parent->add_child(_create_compact_upgrade_button(definition.text_at_build, press));
        } else {
            // Primary rows start without a caption, which has to be written later. The guide row
            // also comes through here, with its text from the table.
            row = parent->make_child<engine::Button>(std::string(definition.text_at_build));
            row->set_text_alignment(engine::HorizontalAlignment::Left);
            row->pressed.connect(lifetime(), press);
        }
        row->set_name(std::string(definition.name));
        // This assignment is what fills guide_button, ice_pull_button and basket_bait_button,
        // which the lines after the loop use without a check. Removing one of those rows from the
        // table would leave its pointer unset there.
        this->*definition.field = row;
        facility_row_states[i].button = row;
    }
    // The guide button is an action, not a card.
    RiverUIStyle::apply_button(*guide_button);
    // The height and font size are set after apply_button, so they hold whatever that style chose.
    // The card styling leaves this row alone because its icon is empty.
    guide_button->set_custom_minimum_size({0.0, GUIDE_BUTTON_HEIGHT});
    guide_button->add_theme_font_size_override(18);
    ice_pull_button->hide();
    // The bait row comes dressed as a card; the styling pass finds it dressed and adds nothing twice.
    basket_bait_button->set_custom_minimum_size({0.0, FACILITY_CARD_HEIGHT});
    RiverUIStyle::apply_facility_button(*basket_bait_button);
    // The name matches the icon of the bait row in the table, so the later card styling asks for
    // the same picture. Change the two together.
    _attach_facility_button_icon(basket_bait_button, facility_icon_path("bait"));
    _attach_facility_purchase_button(basket_bait_button);

    auto* actions = column->make_child<engine::HBoxContainer>("ActionRow");
    actions->set_alignment(engine::BoxAlignment::End);
    relocate_button = named(actions->make_child<engine::Button>("移动设施"), "RelocateButton");
    relocate_button->set_custom_minimum_size({140.0, 44.0});
    RiverUIStyle::apply_button(*relocate_button);
    relocate_button->add_theme_font_size_override(20);
    relocate_button->pressed.connect(lifetime(), [this] { _begin_relocation(); });
    // Only where the edition has rewarded ads, with or without an ad service.
    if (_edition_offers_rewarded_ads()) {
        // The member is assigned only in this branch. Code that touches the button elsewhere has
        // to allow for editions where it was not made.
        panel_max_ad_button = named(actions->make_child<engine::Button>("观看广告一键满级"), "PanelMaxAdButton");
        panel_max_ad_button->set_icon(textures.get(AD_VIDEO_ICON_PATH));
        panel_max_ad_button->set_custom_minimum_size({290.0, 40.0});
        RiverUIStyle::apply_button(*panel_max_ad_button);
        panel_max_ad_button->add_theme_font_size_override(20);
        panel_max_ad_button->pressed.connect(lifetime(), [this] { _request_panel_max_ad(); });
    }
    facility_close_button = named(actions->make_child<engine::Button>("关闭设施面板"), "FacilityCloseButton");
    facility_close_button->set_custom_minimum_size({0.0, 28.0});
    facility_close_button->pressed.connect(lifetime(), [this] { _on_close_facility_panel_pressed(); });
    panel->hide();
}

// Builds the speech bubble of an arriving character. It is a plain panel, not a container, so its
// children are not arranged for it: the tail gets a fixed position and the margins are stretched
// over the bubble by a preset. The name and the text stay empty until a character arrives.
void RiverGame::_create_npc_arrival_bubble(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto* bubble = canvas->make_child<engine::Panel>("NpcArrivalBubble");
    bubble->set_size({380.0, 150.0});
    bubble->set_mouse_filter(engine::MouseFilter::Ignore);
    bubble->set_z_index(ARRIVAL_BUBBLE_Z);
    auto style = RiverUIStyle::panel_style("card");
    style->anti_aliasing_size = 1.0;
    // Alpha 0x55 makes the shadow about one third opaque, and the offset below moves it 3 px down
    // so that the bubble seems to float.
    style->shadow_color = rgba(0x18302b55);
    style->shadow_size = 5;
    style->shadow_offset = {0.0, 3.0};
    bubble->add_theme_stylebox_override(engine::ThemeStyle::Panel, std::move(style));
    npc_arrival_bubble = bubble;

    auto* tail = add_label(*bubble, "Tail", "▼", 22, rgb(0xf7eee1));
    tail->set_position(NPC_ARRIVAL_TAIL_POSITION);
    tail->set_size(NPC_ARRIVAL_TAIL_SIZE);
    tail->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    tail->set_vertical_alignment(engine::VerticalAlignment::Center);
    // The tail is a text character, so its edge is drawn as a text outline and not as a border.
    tail->add_theme_color_override(engine::ThemeColor::FontOutlineColor, rgb(0xb77659));
    tail->add_theme_constant_override(engine::ThemeConstant::OutlineSize, 2);
    tail->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* margins = add_margins(*bubble, 15, 11, 15, 9);
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    margins->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* column = add_column(*margins, 4);
    npc_arrival_name_label = add_label(*column, "NpcArrivalNameLabel", "", 18, TEXT_DARK);
    npc_arrival_text_label = add_label(*column, "NpcArrivalTextLabel", "", 18, TEXT_MUTED);
    // The side margins leave 350 of the 380 px, so 346 fits. Of the 150 px of height, 130 remain
    // between the margins; after these 62 px and two gaps of 4 px, 60 px are left for the name and
    // the hint. A larger minimum here eats into that.
    npc_arrival_text_label->set_custom_minimum_size({346.0, 62.0});
    npc_arrival_text_label->set_autowrap(true);
    npc_arrival_hint_label = add_label(*column, "NpcArrivalHintLabel", "轻触继续 · 6秒后自动收起", 15, rgb(0x9a614d));
    npc_arrival_hint_label->set_horizontal_alignment(engine::HorizontalAlignment::Right);
    // The casts give the list one element type: a column and labels have different pointer types,
    // from which the loop could not deduce a common one.
    for (engine::Control* control :
         {static_cast<engine::Control*>(column), static_cast<engine::Control*>(npc_arrival_name_label),
          static_cast<engine::Control*>(npc_arrival_text_label),
          static_cast<engine::Control*>(npc_arrival_hint_label)}) {
        // The bubble, its tail and its margins already ignore the mouse. One child that did not
        // would swallow taps on its own area, while the rest of the bubble let them through.
        control->set_mouse_filter(engine::MouseFilter::Ignore);
    }
    bubble->hide();
}

// ---- The styling pass ----------------------------------------------------------------------------------

void RiverGame::_apply_major_panel_styles() {
    // The top bar's own inner margins place its row; the bar style's margins on top would push it past 72 px.
    if (top_status_panel) {
        auto bar = RiverUIStyle::hud_bar_style();
        // With the style's margins at zero, the 5 px above and below from _create_top_status_bar
        // are the only vertical padding, and the row keeps its 62 px.
        bar->set_content_margin_all(0.0);
        top_status_panel->add_theme_stylebox_override(engine::ThemeStyle::Panel, std::move(bar));
    }
    if (header_panel) RiverUIStyle::apply_panel(*header_panel, "dark");
    if (event_banner) {
        auto banner = _make_panel_style(rgb(0xf6e6c7), rgb(0xa47a49), 1, 8);
        // The banner's inner margin container is all zeros, so the side padding comes only from
        // this style. It leaves 214 of the 230 px, just enough for the detail label's minimum of
        // 210.
        banner->set_content_margin(engine::Side::Left, 8.0);
        banner->set_content_margin(engine::Side::Right, 8.0);
        banner->set_content_margin(engine::Side::Top, 0.0);
        banner->set_content_margin(engine::Side::Bottom, 0.0);
        event_banner->add_theme_stylebox_override(engine::ThemeStyle::Panel, std::move(banner));
    }
    if (event_summary_button) {
        // Empty boxes in these four states let the banner's own background show through, so
        // hovering, pressing or focusing does not draw a button shape on it. The text colours
        // below are made equal for the same states, so the caption does not change either.
        for (engine::ThemeStyle slot : {engine::ThemeStyle::Normal, engine::ThemeStyle::Hover,
                                        engine::ThemeStyle::Pressed, engine::ThemeStyle::Focus}) {
            event_summary_button->add_theme_stylebox_override(slot, std::make_shared<engine::StyleBoxEmpty>());
        }
        for (engine::ThemeColor colour : {engine::ThemeColor::FontColor, engine::ThemeColor::FontHoverColor,
                                          engine::ThemeColor::FontPressedColor, engine::ThemeColor::FontFocusColor}) {
            event_summary_button->add_theme_color_override(colour, TEXT_DARK);
        }
    }
    // For the goal card and the facility panel this is only a base: _create_hud replaces both
    // panel boxes after the tree walk.
    if (side_panel) RiverUIStyle::apply_panel(*side_panel, "light");
    if (upgrade_panel) RiverUIStyle::apply_panel(*upgrade_panel, "light");
    if (message_panel) RiverUIStyle::apply_panel(*message_panel, "toast");
    for (engine::Control* panel :
         {ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel, statistics_panel}) {
        // A builder that left its pointer null costs only its own panel here; the rest of the list
        // is still styled.
        if (!panel) continue;
        RiverUIStyle::apply_panel(*panel, "light");
        _style_panel_text(panel);
    }
    if (fish_guide_panel) {
        // The guide fills the window and hides the river beneath it from drawing, so rounded corners would open
        // onto nothing: its parchment runs square into the window's corners.
        auto page_style = RiverUIStyle::panel_style("light");
        // Full opacity matters because nothing is drawn behind the page. This box replaces the
        // light one that the loop above gave the guide, so it has to come after that loop.
        page_style->bg_color.a = 1.0f;
        page_style->set_corner_radius_all(0);
        fish_guide_panel->add_theme_stylebox_override(engine::ThemeStyle::Panel, std::move(page_style));
    }
    // Every label built so far in these three turns dark: the divider, the goal card's progress and the
    // facility panel's status line and tip included.
    for (engine::Control* panel : {top_status_panel, side_panel, upgrade_panel}) _style_panel_text(panel);
    if (npc_hover_panel) {
        // Without an override the container would draw its default panel box behind the name.
        npc_hover_panel->add_theme_stylebox_override(
                engine::ThemeStyle::Panel,
                _make_panel_style(engine::colors::TRANSPARENT, engine::colors::TRANSPARENT, 0, 0));
    }
}

// Turns the facility rows into cards. It reads the buttons from facility_row_states, so it must
// run after _create_facility_panel.
void RiverGame::_apply_facility_project_card_styles() {
    for (std::size_t i = 0; i < FACILITY_ROWS.size(); ++i) {
        const FacilityRowDefinition& definition = FACILITY_ROWS[i];
        engine::Button* row = facility_row_states[i].button;
        // An empty icon marks a row that is an action and not a card: the guide button and the
        // immediate net pull are passed over and keep their own size and look.
        if (definition.icon.empty() || !row) continue;
        // Only the height is set; the row's present minimum width is read back and kept, since the
        // setter takes both at once.
        row->set_custom_minimum_size({row->get_custom_minimum_size().x, FACILITY_CARD_HEIGHT});
        RiverUIStyle::apply_facility_button(*row);
        _attach_facility_button_icon(row, facility_icon_path(definition.icon));
        _attach_facility_purchase_button(row);
    }
}

// The result says whether the request was carried out, not whether the button is now visible:
// hiding an existing button returns true in any build. It returns false if the button is not built
// yet or if showing it is refused, and then nothing changes.
bool RiverGame::_set_gm_button_visible(bool visible) {
    if (!gm_coins_button) return false;
    const engine::SceneTree* tree = get_tree();
    // The build is checked here as well as by the caller, so another caller passing true cannot
    // show the button outside a debug build. Without a tree the check cannot be made, and that
    // counts as a refusal.
    if (visible && !(tree && tree->get_services().os.is_debug_build())) return false;
    gm_coins_button->set_visible(visible);
    return true;
}
