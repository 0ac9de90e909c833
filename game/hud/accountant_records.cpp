/*
 * Builds a grid of captioned figures and keeps it in step with the game model. Entering the tree
 * creates the tiles and records their labels by key; refresh then gathers the model's figures,
 * compares them with those last shown and rewrites the texts only on a difference. The key strings
 * tie the tile table, the label maps and refresh together, so a renamed key must change in all of
 * them.
 */
#include "game/hud/accountant_records.h"

#include <memory>

#include <fmt/format.h>

#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/hud_number_format.h"
#include "game/model/river_game_model.h"

namespace {

using engine::Color;

constexpr Color TILE_FILL = Color::from_rgba8(0xef, 0xe2, 0xc5);
constexpr Color CAPTION_COLOR = Color::from_rgba8(0x87, 0x70, 0x54);
constexpr Color VALUE_COLOR = Color::from_rgba8(0x4b, 0x51, 0x37);
constexpr int TILE_CORNER_RADIUS = 8;
constexpr double TILE_MARGIN = 10.0;
constexpr int COLUMN_GAP = 14;
constexpr int ROW_GAP = 12;
constexpr int TILE_LINE_GAP = 4;
constexpr int CAPTION_FONT_SIZE = 16;
constexpr int VALUE_FONT_SIZE = 24;

// The parent owns the label; the returned pointer is only for later text changes and is valid as
// long as the label stays in the tree.
engine::Label* make_tile_label(engine::Node& parent, std::string_view text, int font_size, Color color) {
    auto* label = parent.make_child<engine::Label>(std::string(text));
    label->add_theme_font_size_override(font_size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, color);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

AccountantRecords::AccountantRecords() : VBoxContainer("AccountantRecords") {}

std::string AccountantRecords::_compact(std::int64_t value) { return compact_number(value); }

void AccountantRecords::enter_tree() {
    set_name("AccountantRecords");
    // Entering the tree again finds the maps filled and keeps the existing tiles, where a second
    // build would add a duplicate grid.
    if (values.empty()) _build_tiles();
}

void AccountantRecords::_build_tiles() {
    auto* grid = make_child<engine::GridContainer>("Grid");
    // Two columns turn the six tiles into three rows.
    grid->set_columns(2);
    grid->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    grid->add_theme_constant_override(engine::ThemeConstant::HSeparation, COLUMN_GAP);
    grid->add_theme_constant_override(engine::ThemeConstant::VSeparation, ROW_GAP);

    // One box serves every tile: none of them ever changes it.
    auto tile_style = std::make_shared<engine::StyleBoxFlat>();
    tile_style->bg_color = TILE_FILL;
    tile_style->set_corner_radius_all(TILE_CORNER_RADIUS);
    tile_style->set_content_margin_all(TILE_MARGIN);

    for (const Tile& row : TILES) {
        auto* tile = grid->make_child<engine::PanelContainer>(std::string(row.key));
        tile->set_h_size_flags(engine::SIZE_EXPAND_FILL);
        tile->set_mouse_filter(engine::MouseFilter::Ignore);
        tile->add_theme_stylebox_override(engine::ThemeStyle::Panel, tile_style);
        auto* column = tile->make_child<engine::VBoxContainer>("Column");
        column->set_separation(TILE_LINE_GAP);
        column->set_mouse_filter(engine::MouseFilter::Ignore);
        captions.emplace(std::string(row.key), make_tile_label(*column, row.caption, CAPTION_FONT_SIZE, CAPTION_COLOR));
        // The zero stands only until the first refresh that runs after the build.
        values.emplace(std::string(row.key), make_tile_label(*column, "0", VALUE_FONT_SIZE, VALUE_COLOR));
    }
}

void AccountantRecords::_set_value(std::string_view key, const std::string& text) {
    // A key without a tile is ignored silently, so a misspelt one shows up only as a figure that
    // never changes.
    if (auto found = values.find(key); found != values.end()) found->second->set_text(text);
}

void AccountantRecords::refresh(const RiverGameModel& model) {
    // Returns before shown_ is set; otherwise figures noted before the tiles existed could make
    // the first real refresh look unchanged.
    if (values.empty()) return;
    const WatershedCollectionProgress collection = model.watershed_collection_progress(model.current_watershed_id);
    // Filled by position, so the order must follow the fields of Figures. Several neighbours share
    // a type, and swapping them would still compile.
    const Figures figures{model.watershed_caught,    model.watershed_fishing_income,
                          collection.discovered,     collection.fish_kings,
                          collection.total,          model.trash_cleared,
                          model.fishing_order_index, model.watershed_income_complete};
    // An empty shown_ equals no figures, so the first refresh writes even when every count is
    // zero. A newly displayed value has to join Figures too, or its changes alone would not get
    // past this line.
    if (shown_ == figures) return;
    shown_ = figures;
    _set_value("total", _compact(model.watershed_caught));
    _set_value("income", _compact(model.watershed_fishing_income));
    _set_value("collection", fmt::format("{} / {}", collection.discovered, collection.total));
    // Kings are counted against the same species total as discoveries: 2 kings among 12 species
    // read "2 / 12".
    _set_value("kings", fmt::format("{} / {}", collection.fish_kings, collection.total));
    _set_value("trash", _compact(model.trash_cleared));
    _set_value("orders", _compact(model.fishing_order_index));
    // Both captions are written from here, so the full one returns when the flag turns true again.
    // TILES[1] is taken by position and has to remain the income row.
    if (auto caption = captions.find("income"); caption != captions.end()) {
        // Saves from before the income was kept per watershed hold only what came in since.
        caption->second->set_text(model.watershed_income_complete ? TILES[1].caption : PARTIAL_INCOME_CAPTION);
    }
}
