// The watershed map: a full-screen parchment page on which the five watersheds stand as node buttons joined
// in chapter order by inked arrows. Each node tells its journey status and the income it earns while the
// player is elsewhere; the card at the bottom sums up the current watershed, or the one under the pointer.
// Pressing an open node travels there.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/core/strings.h"
#include "engine/render/canvas.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/river_ui_style.h"
#include "game/hud/watershed_routes.h"
#include "game/scene/river_game.h"

using engine::Color;
using engine::Vector2;

namespace {

constexpr int MAP_Z = 180;
// Position first, then size: a patch 100 wide and 90 high taken from the map picture itself, so a
// new picture needs plain paper at this spot or its details repeat all over the page.
constexpr engine::Rect2 BACKING_REGION = {{760.0, 800.0}, {100.0, 90.0}};
// Keeps the map area from being squeezed flat by the column; any height beyond this comes from its
// expand flag.
constexpr double MAP_AREA_MIN_HEIGHT = 500.0;

constexpr int TITLE_FONT_SIZE = 18;
constexpr int STATUS_FONT_SIZE = 15;
constexpr int INCOME_FONT_SIZE = 15;
constexpr int DETAIL_FONT_SIZE = 17;
constexpr Color TITLE_COLOR = Color::from_rgba8(0x4d, 0x38, 0x24);
constexpr Color STATUS_COLOR = Color::from_rgba8(0x82, 0x70, 0x52);
constexpr Color INCOME_COLOR = Color::from_rgba8(0x5b, 0x48, 0x2e);
constexpr Color INCOME_OUTLINE = Color::from_rgba8(0xff, 0xf0, 0xd0);
constexpr int INCOME_OUTLINE_SIZE = 3;
// The income line rides across the node's top edge, a little wider than the node.
constexpr double INCOME_OVERHANG = 35.0;
// Both offsets count from the node's top edge, negative being upward, so the line fills a strip 22
// high that ends 5 above the node.
constexpr double INCOME_TOP = -27.0;
constexpr double INCOME_BOTTOM = -5.0;

constexpr std::string_view CURRENT_PREFIX = "当前 · ";
// Said of a beaten watershed that can still be improved; the map's short statuses leave it out.
constexpr std::string_view STILL_IMPROVABLE = " · 可继续完善";

// The colours that differ between node states. The hover border is the same for each state and
// therefore stands apart from this struct, as do the shadows.
struct NodeLook {
    Color fill;
    Color border;
    Color hover_fill;
};
// By style key: locked, open, current (also when not open).
constexpr NodeLook LOCKED_LOOK = {Color::from_rgba8(0xf1, 0xe5, 0xcc), Color::from_rgba8(0x84, 0x77, 0x5e),
                                  Color::from_rgba8(0xf3, 0xe9, 0xd3)};
constexpr NodeLook OPEN_LOOK = {Color::from_rgba8(0xd8, 0xa3, 0x6d), Color::from_rgba8(0x6d, 0x46, 0x37),
                                Color::from_rgba8(0xdd, 0xb0, 0x81)};
constexpr NodeLook CURRENT_LOOK = {Color::from_rgba8(0xf0, 0xcf, 0x78), Color::from_rgba8(0xff, 0xf0, 0xa8),
                                   Color::from_rgba8(0xf2, 0xd6, 0x8b)};
constexpr Color HOVER_BORDER = Color::from_rgba8(0xff, 0xf0, 0xb0);
constexpr Color NODE_SHADOW = {0.08f, 0.12f, 0.1f, 0.45f};
constexpr Color NODE_HOVER_SHADOW = {0.08f, 0.12f, 0.1f, 0.55f};

// The worn edge of the paper: the picture fades into parchment, with a faint brown age line under it.
constexpr Color PAPER_EDGE_COLOR = Color::from_rgba8(0xf3, 0xe4, 0xc4);
constexpr Color PAPER_AGE_COLOR = Color::from_rgba8(0x8a, 0x62, 0x38, 0x4c);
constexpr double PAPER_EDGE_DEPTH = 30.0;
constexpr double PAPER_AGE_DEPTH = 64.0;

// A band along each edge of `size`, `color` at the edge fading to nothing `depth` inside.
void draw_edge_fade(engine::Canvas& canvas, Vector2 size, double depth, Color color) {
    // Same red, green and blue with zero alpha, so only the opacity changes across the band and
    // the tint does not drift on the way in.
    const Color clear = color.with_alpha(0.0f);
    // The depth is capped at half the shorter side so that opposite bands meet in the middle
    // instead of crossing: a 1000 by 100 area with depth 64 gets min(64, 500, 50) = 50.
    const double d = std::min({depth, size.x * 0.5, size.y * 0.5});
    // A control without width or height has no band to draw.
    if (d <= 0.0) return;
    // Outer and inner corners run in the same order, clockwise from the top left, so one index
    // picks matching corners from both.
    const std::array<Vector2, 4> outer = {Vector2{0.0, 0.0}, {size.x, 0.0}, {size.x, size.y}, {0.0, size.y}};
    const std::array<Vector2, 4> inner = {Vector2{d, d}, {size.x - d, d}, {size.x - d, size.y - d}, {d, size.y - d}};
    // Each side is a trapezoid cut diagonally at its ends. Neighbouring bands share that diagonal
    // and do not overlap, which would blend a translucent colour twice in the corners.
    for (std::size_t side = 0; side < 4; ++side) {
        const std::size_t next = (side + 1) % 4;
        // The trapezoid as two triangles sharing the diagonal from outer[side] to inner[next]. For
        // side 3, next wraps to 0 and the left band closes the ring.
        const std::array<Vector2, 6> points = {outer[side], outer[next], inner[next],
                                               outer[side], inner[next], inner[side]};
        // Matches the points one for one: outer corners take the full colour, inner corners the
        // clear one. Reordering one list means reordering the other.
        const std::array<Color, 6> colors = {color, color, clear, color, clear, clear};
        canvas.draw_colored_triangles(points, colors);
    }
}

// Builds a new box per call, with the rounding and the downward shadow offset common to the node
// looks; the caller decides how many style slots share it.
std::shared_ptr<engine::StyleBoxFlat> node_box(Color fill, Color border, int border_width, Color shadow,
                                               int shadow_size) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = fill;
    box->border_color = border;
    box->set_border_width_all(border_width);
    box->set_corner_radius_all(9);
    box->shadow_color = shadow;
    box->shadow_size = shadow_size;
    box->shadow_offset = {0.0, 3.0};
    return box;
}

// Null for an id that is not one of the five watersheds.
const WatershedDefinition* catalog_row(std::string_view watershed_id) {
    // The result points into the model's static catalog, so callers only read it and do not own
    // it.
    for (const WatershedDefinition& row : RiverGameModel::WATERSHED_CATALOG) {
        if (row.id == watershed_id) return &row;
    }
    return nullptr;
}

// The model's journey status as the map shows it: without the note that a beaten river can still improve.
void append_journey_status(std::string& out, const RiverGameModel& model, std::string_view watershed_id) {
    // The string must stay in a named local: the view below looks into it and would dangle over a
    // temporary.
    const std::string status = model.watershed_journey_status(watershed_id);
    std::string_view view = status;
    // Cuts out the first occurrence wherever it stands and keeps the text on both sides, so a
    // status "A", the note, then "B" comes out as "AB". The result is appended, which lets a
    // caller put a prefix in the buffer first.
    if (const std::size_t cut = view.find(STILL_IMPROVABLE); cut != std::string_view::npos) {
        out.append(view.substr(0, cut)).append(view.substr(cut + STILL_IMPROVABLE.size()));
    } else {
        out.append(view);
    }
}

// The parent owns the label and the returned pointer is only borrowed. Ignoring the mouse matters
// here: the labels lie on a button, and the pointer has to reach that button through them.
engine::Label* add_node_label(engine::Node& parent, const char* name) {
    auto* label = parent.make_child<engine::Label>();
    label->set_name(name);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

// Sets overrides on the label itself, so calling it again simply replaces the earlier values. A
// null label is skipped.
void set_label_look(engine::Label* label, int font_size, Color color) {
    if (!label) return;
    label->add_theme_font_size_override(font_size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, color);
}

} // namespace

// Entries without a button are passed over, so a lookup before the panel is built gives null, as
// does an unknown id. The pointer refers to an entry of the member array.
RiverGame::WatershedMapNode* RiverGame::_watershed_map_node(std::string_view watershed_id) {
    for (WatershedMapNode& node : watershed_map_nodes) {
        if (node.button && node.watershed_id == watershed_id) return &node;
    }
    return nullptr;
}

// Builds the page once, hidden, and keeps raw pointers to the parts that later refreshes write to;
// the scene tree owns the controls. The tree is used straight away for the texture cache, so the
// game node must already be in it. Steps that add children to the map area also fix what is
// painted over what.
void RiverGame::_create_watershed_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    engine::TextureCache& textures = get_tree()->get_texture_cache();
    const engine::TextureRef picture = textures.get(WATERSHED_MAP_PICTURE_PATH);

    // 1. The page covers the whole interface and keeps the pointer off the river under it.
    auto* page = canvas->make_child<engine::Panel>("WatershedPanel");
    page->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    page->set_z_index(MAP_Z);
    page->set_mouse_filter(engine::MouseFilter::Stop);
    page->hide();
    // Stored before the handler is connected, since the handler reads this member.
    watershed_panel = page;
    // The map is written only while it is open (every HUD refresh would otherwise rebuild its texts for
    // nobody), so it catches up with the river the moment it opens, however it is opened.
    page->visibility_changed.connect(lifetime(), [this] {
        // The signal also fires when the page is hidden, hence the visibility test.
        if (watershed_panel && watershed_panel->is_visible()) _refresh_watershed_map();
    });

    // 2. The plain parchment of the picture, tiled behind everything.
    auto* backing = page->make_child<engine::TextureRect>();
    backing->set_name("Backing");
    backing->set_texture(picture);
    backing->set_region(BACKING_REGION);
    backing->set_expand_mode(engine::ExpandMode::IgnoreSize);
    backing->set_stretch_mode(engine::StretchMode::Tile);
    backing->set_texture_filter(engine::TextureFilter::Linear);
    backing->set_mouse_filter(engine::MouseFilter::Ignore);
    backing->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

    // 3. The header and the map area.
    auto* margins = page->make_child<engine::MarginContainer>("Margins");
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    margins->set_margins(26, 18, 26, 20);
    margins->set_mouse_filter(engine::MouseFilter::Pass);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(8);
    column->set_mouse_filter(engine::MouseFilter::Pass);
    auto* header = column->make_child<engine::HBoxContainer>("Header");
    header->set_separation(16);
    auto* title = header->make_child<engine::Label>("流域航图");
    title->set_name("Title");
    title->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    title->set_vertical_alignment(engine::VerticalAlignment::Center);
    title->add_theme_font_size_override(28);
    title->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    auto* back = header->make_child<engine::Button>("返回河流");
    back->set_name("BackButton");
    back->set_custom_minimum_size({112.0, 40.0});
    back->pressed.connect(lifetime(), [this] { _on_close_watershed_panel_pressed(); });

    auto* area = column->make_child<engine::Control>("MapCanvas");
    // No minimum width is asked for, as the column already gives its full width.
    area->set_custom_minimum_size({0.0, MAP_AREA_MIN_HEIGHT});
    area->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    // The covering landscape and node parts that reach past the area are cut at its border instead
    // of running into the header.
    area->set_clip_contents(true);
    area->set_mouse_filter(engine::MouseFilter::Pass);
    watershed_map_canvas = area;

    // 4. Back to front: the landscape with its worn paper edge, the routes, the card, the nodes.
    auto* landscape = area->make_child<engine::TextureRect>();
    landscape->set_name("Landscape");
    landscape->set_texture(picture);
    landscape->set_expand_mode(engine::ExpandMode::IgnoreSize);
    // Fills the area without distortion and crops what sticks out, so how much of the picture
    // shows depends on the area's proportions.
    landscape->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    landscape->set_texture_filter(engine::TextureFilter::Linear);
    landscape->set_mouse_filter(engine::MouseFilter::Ignore);
    landscape->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* paper_edge = area->make_child<engine::Control>("PaperEdge");
    paper_edge->set_mouse_filter(engine::MouseFilter::Ignore);
    paper_edge->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    paper_edge->set_draw_delegate([paper_edge](engine::Canvas& draw) {
        const Vector2 size = paper_edge->get_size();
        // The wide, faint age band goes down first and the narrower opaque paper band over it. In
        // the other order the brown would tint the paper edge.
        draw_edge_fade(draw, size, PAPER_AGE_DEPTH, PAPER_AGE_COLOR);
        draw_edge_fade(draw, size, PAPER_EDGE_DEPTH, PAPER_EDGE_COLOR);
    });
    // The bands are computed from the control's size, so a new size needs a new drawing. Capturing
    // the raw pointer works because the signal belongs to that same control.
    paper_edge->resized.connect(lifetime(), [paper_edge] { paper_edge->queue_redraw(); });

    // Ownership passes to the map area; the member keeps the plain pointer that add_child returns.
    // It has to be set before the node loop, which registers each button with it.
    auto routes = std::make_unique<WatershedRoutes>();
    routes->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    watershed_routes = area->add_child(std::move(routes));

    auto* card = area->make_child<engine::PanelContainer>("DetailCard");
    // Anchors are fractions of the map area, so the card scales with it: in an area 1000 wide and
    // 500 high they lie at 180 and 820 across, 410 and 490 down.
    card->set_anchor(engine::Side::Left, 0.18);
    card->set_anchor(engine::Side::Top, 0.82);
    card->set_anchor(engine::Side::Right, 0.82);
    card->set_anchor(engine::Side::Bottom, 0.98);
    card->set_mouse_filter(engine::MouseFilter::Ignore);
    card->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::panel_style("card"));
    auto* card_margins = card->make_child<engine::MarginContainer>("Margins");
    card_margins->set_margins(18, 10, 18, 10);
    card_margins->set_mouse_filter(engine::MouseFilter::Ignore);
    watershed_detail_label = card_margins->make_child<engine::Label>();
    watershed_detail_label->set_name("DetailLabel");
    watershed_detail_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    watershed_detail_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    watershed_detail_label->set_autowrap(true);
    watershed_detail_label->set_mouse_filter(engine::MouseFilter::Ignore);
    set_label_look(watershed_detail_label, DETAIL_FONT_SIZE, RiverUIStyle::TEXT_DARK);

    // 5. The nodes, in catalog order, each centred on its point of the map whatever its size.
    watershed_select_buttons.clear();
    // The index ties the position table to the node array, and the refresh prints it as the
    // chapter number. The node array therefore needs at least as many entries as the table, in the
    // same order.
    for (std::size_t i = 0; i < watershed_map_node_positions.size(); ++i) {
        const auto& [watershed_id, center] = watershed_map_node_positions[i];
        auto* button = area->make_child<engine::Button>();
        button->set_name(fmt::format("WatershedNode_{}", watershed_id));
        button->set_custom_minimum_size(WATERSHED_MAP_NODE_SIZE);
        button->add_theme_font_size_override(17);
        // Opposite anchors share one point, so the offsets alone set the size. With center.x =
        // 0.25 in an area 1000 wide, the node reaches half its width to either side of 250 and
        // keeps its size when the area is resized.
        button->set_anchor(engine::Side::Left, center.x);
        button->set_anchor(engine::Side::Right, center.x);
        button->set_anchor(engine::Side::Top, center.y);
        button->set_anchor(engine::Side::Bottom, center.y);
        button->set_offset(engine::Side::Left, -WATERSHED_MAP_NODE_SIZE.x * 0.5);
        button->set_offset(engine::Side::Right, WATERSHED_MAP_NODE_SIZE.x * 0.5);
        button->set_offset(engine::Side::Top, -WATERSHED_MAP_NODE_SIZE.y * 0.5);
        button->set_offset(engine::Side::Bottom, WATERSHED_MAP_NODE_SIZE.y * 0.5);
        // If the labels need more room than the given size, the button grows equally to both sides
        // and its centre stays on the map point.
        button->set_h_grow_direction(engine::GrowDirection::Both);
        button->set_v_grow_direction(engine::GrowDirection::Both);
        // An owned copy for the handlers, which run long after this loop and so each capture the
        // string by value.
        const std::string id(watershed_id);
        button->mouse_entered.connect(lifetime(), [this, id] { _on_watershed_map_node_hovered(id); });
        button->mouse_exited.connect(lifetime(), [this] { _on_watershed_map_node_hover_exited(); });
        button->pressed.connect(lifetime(), [this, id] { _on_watershed_select_button_pressed(id); });

        auto* inset = button->make_child<engine::MarginContainer>("Inset");
        inset->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
        inset->set_margins(8, 8, 8, 8);
        inset->set_mouse_filter(engine::MouseFilter::Ignore);
        auto* labels = inset->make_child<engine::VBoxContainer>("Labels");
        labels->set_separation(6);
        labels->set_alignment(engine::BoxAlignment::Center);
        labels->set_mouse_filter(engine::MouseFilter::Ignore);
        WatershedMapNode& node = watershed_map_nodes[i];
        // Puts each field back to its default, the cached style key included, so nothing recorded
        // for an earlier button carries over to this one.
        node = {};
        node.watershed_id = watershed_id;
        node.button = button;
        node.title_label = add_node_label(*labels, "TitleLabel");
        node.status_label = add_node_label(*labels, "StatusLabel");
        // A child of the button rather than of the label column: the column would confine it to
        // the inset, while here its offsets may reach beyond the node's sides and top.
        node.income_label = add_node_label(*button, "IncomeLabel");
        node.income_label->set_anchor(engine::Side::Right, 1.0);
        node.income_label->set_offset(engine::Side::Left, -INCOME_OVERHANG);
        node.income_label->set_offset(engine::Side::Right, INCOME_OVERHANG);
        node.income_label->set_offset(engine::Side::Top, INCOME_TOP);
        node.income_label->set_offset(engine::Side::Bottom, INCOME_BOTTOM);
        node.income_label->set_vertical_alignment(engine::VerticalAlignment::Center);

        watershed_routes->add_destination(button);
        // Emplacing keeps an existing entry for the same id, which is why the map is emptied
        // before the loop; otherwise a rebuild would leave old button pointers in it.
        watershed_select_buttons.emplace(id, button);
    }
}

// Rewrites the card, then each node's texts, look and enabled state from the model. It returns
// early while the interface is not built or the page is closed, so callers need not check either.
void RiverGame::_refresh_watershed_map() {
    if (!watershed_detail_label || !watershed_button) return;
    if (!watershed_panel || !watershed_panel->is_visible()) return;
    // Each refresh that gets this far puts the current watershed on the card, whatever it showed
    // before.
    _refresh_watershed_map_detail(model.current_watershed_id);
    for (std::size_t i = 0; i < watershed_map_nodes.size(); ++i) {
        WatershedMapNode& node = watershed_map_nodes[i];
        if (!node.button) continue;
        const std::string_view id = node.watershed_id;
        const bool current = id == model.current_watershed_id;

        // One member buffer serves the texts in turn: clear, fill, hand over. The card text uses
        // it too, so that call must not move between a clear and its set_text.
        hud_text_scratch.clear();
        if (current) hud_text_scratch.append(CURRENT_PREFIX);
        append_journey_status(hud_text_scratch, model, id);
        node.status_label->set_text(hud_text_scratch);

        const WatershedDefinition* row = catalog_row(id);
        hud_text_scratch.clear();
        // The number is the array index plus one, so the entry at index 1 begins with "2". An id
        // without a catalog row shows the id itself in place of a name.
        fmt::format_to(std::back_inserter(hud_text_scratch), "{}  {}", i + 1,
                       row ? std::string_view(row->name) : std::string_view(id));
        node.title_label->set_text(hud_text_scratch);
        // The child labels carry the node's wording; text on the button itself would be drawn in
        // the same place.
        node.button->set_text("");

        hud_text_scratch.clear();
        // The rate is turned from seconds to minutes and shown without decimals: 0.25 gives "+15",
        // 0.02 gives 1.2 and shows "+1". The lead word differs because the current watershed earns
        // this only after the player leaves.
        fmt::format_to(std::back_inserter(hud_text_scratch), "{} +{:.0f} 金币/分", current ? "离开后" : "后台",
                       model.watershed_background_income_rate(id) * 60.0);
        node.income_label->set_text(hud_text_scratch);

        // Set again on every refresh: the interface-scale pass must not grow what has to fit inside a node.
        set_label_look(node.title_label, TITLE_FONT_SIZE, TITLE_COLOR);
        set_label_look(node.status_label, STATUS_FONT_SIZE, STATUS_COLOR);
        set_label_look(node.income_label, INCOME_FONT_SIZE, INCOME_COLOR);
        node.income_label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, INCOME_OUTLINE);
        node.income_label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, INCOME_OUTLINE_SIZE);

        // Besides locked nodes this also disables the current one, as there is nowhere to travel.
        node.button->set_disabled(!_watershed_map_node_state(id).enabled);
        _apply_watershed_map_node_style(node, id);
    }
    if (watershed_map_canvas) watershed_map_canvas->queue_redraw();
}

// Writes the card for one watershed. An unknown id leaves the previous text standing.
void RiverGame::_refresh_watershed_map_detail(std::string_view watershed_id) {
    if (!watershed_detail_label) return;
    if (!catalog_row(watershed_id)) return;
    const WatershedCollectionProgress collection = model.watershed_collection_progress(watershed_id);
    hud_text_scratch.clear();
    append_journey_status(hud_text_scratch, model, watershed_id);
    // Completion is a fraction rounded to whole percent, so 0.426 reads 43%. The undiscovered
    // count is held at zero should discovered exceed total; with 12 in total and 9 discovered it
    // reads 3.
    fmt::format_to(std::back_inserter(hud_text_scratch), " · 完善度 {}%\n未发现 {} 种 · 鱼王 {}/{}",
                   static_cast<long long>(std::lround(model.watershed_completion(watershed_id) * 100.0)),
                   std::max(0, collection.total - collection.discovered), collection.fish_kings, collection.total);
    watershed_detail_label->set_text(hud_text_scratch);
    set_label_look(watershed_detail_label, DETAIL_FONT_SIZE, RiverUIStyle::TEXT_DARK);
}

// Packs two facts into the style key: 2 for current plus 1 for open. That gives 0 locked, 1 open,
// 2 current but not open, 3 current and open. Only key 1 is enabled.
RiverGame::WatershedMapNodeState RiverGame::_watershed_map_node_state(bool current, bool unlocked, bool implemented) {
    const bool open = unlocked && implemented;
    return {!current && open, (current ? 2 : 0) + (open ? 1 : 0)};
}

// Gathers the three facts from the model and leaves the rule to the overload above, so enabling
// and styling follow the same decision.
RiverGame::WatershedMapNodeState RiverGame::_watershed_map_node_state(std::string_view watershed_id) const {
    return _watershed_map_node_state(watershed_id == model.current_watershed_id,
                                     model.watershed_is_unlocked(watershed_id),
                                     RiverGameModel::watershed_is_implemented(watershed_id));
}

void RiverGame::_apply_watershed_map_node_style(WatershedMapNode& node, std::string_view watershed_id) {
    if (!node.button) return;
    // The key is taken afresh from the model, so this agrees with the disabled flag set just
    // before it in the refresh.
    const int key = _watershed_map_node_state(watershed_id).style_key;
    // Boxes are rebuilt only when the node's state changes.
    if (key == node.watershed_style_key) return;
    node.watershed_style_key = key;
    // Keys 2 and 3 both count as current and look alike; the current look wins over open or
    // locked.
    const bool current = key >= 2;
    const NodeLook& look = current ? CURRENT_LOOK : key == 1 ? OPEN_LOOK : LOCKED_LOOK;
    // One box is shared by the four slots, so altering it later would alter them together.
    // Disabled is among them because the current node is disabled and must still show its own
    // colours, not a greyed default.
    const auto flat = node_box(look.fill, look.border, current ? 3 : 2, NODE_SHADOW, 5);
    for (engine::ThemeStyle slot : {engine::ThemeStyle::Normal, engine::ThemeStyle::Disabled,
                                    engine::ThemeStyle::Pressed, engine::ThemeStyle::Focus}) {
        node.button->add_theme_stylebox_override(slot, flat);
    }
    // Hover gets a separate box with a brighter border and a deeper shadow.
    node.button->add_theme_stylebox_override(engine::ThemeStyle::Hover,
                                             node_box(look.hover_fill, HOVER_BORDER, 3, NODE_HOVER_SHADOW, 7));
}
