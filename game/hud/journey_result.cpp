/*
 * Builds the end-of-watershed card once, in the constructor, and afterwards only rewrites its
 * labels. The constructor leaves the card hidden and keeps pointers to the labels and buttons that
 * change or are clicked; present() reads the model, fills the labels, shows the card and resizes
 * it. Both buttons hide the card, and the explore button then emits map_requested, so opening the
 * map is left to the listener.
 */
#include "game/hud/journey_result.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/hud_number_format.h"
#include "game/hud/river_ui_style.h"
#include "game/model/river_game_model.h"

namespace {

using engine::Color;

constexpr Color CARD_FILL = Color::from_rgba8(0xff, 0xf2, 0xd8);
constexpr Color CARD_BORDER = Color::from_rgba8(0xb1, 0x85, 0x4c);
constexpr Color CARD_SHADOW{0.15f, 0.1f, 0.04f, 0.25f};
constexpr Color KICKER_COLOR = Color::from_rgba8(0x9a, 0x79, 0x3e);
constexpr Color HEADING_COLOR = Color::from_rgba8(0x57, 0x3a, 0x27);
constexpr Color TILE_FILL = Color::from_rgba8(0xef, 0xe2, 0xc5);
constexpr Color CAPTION_COLOR = Color::from_rgba8(0x87, 0x70, 0x54);
constexpr Color VALUE_COLOR = Color::from_rgba8(0x4b, 0x51, 0x37);

constexpr double CARD_MARGIN = 22.0;
constexpr double BUTTON_MIN_HEIGHT = 46.0;

// Labels ignore the mouse, so text lying on the card or a tile does not take pointer events
// itself.
engine::Label* make_label(engine::Node& parent, std::string_view text, int font_size, Color color,
                          engine::HorizontalAlignment align = engine::HorizontalAlignment::Left) {
    auto* label = parent.make_child<engine::Label>(std::string(text));
    label->add_theme_font_size_override(font_size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, color);
    label->set_horizontal_alignment(align);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

// A minimum width of zero with the expand flag lets the buttons of a row share its width. The font
// size is set after apply_button, so 18 stands whatever the shared style chose.
engine::Button* make_button(engine::Node& parent, std::string_view text) {
    auto* button = parent.make_child<engine::Button>(std::string(text));
    button->set_custom_minimum_size({0.0, BUTTON_MIN_HEIGHT});
    button->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    RiverUIStyle::apply_button(*button);
    button->add_theme_font_size_override(18);
    return button;
}

} // namespace

JourneyResult::JourneyResult() : PanelContainer("JourneyResult") {
    hide();
    set_z_index(Z_INDEX);
    // Only the width has a floor; the zero height leaves the card free to follow its texts when
    // present() calls reset_size().
    set_custom_minimum_size({MIN_WIDTH, 0.0});

    auto frame = std::make_shared<engine::StyleBoxFlat>();
    frame->bg_color = CARD_FILL;
    frame->border_color = CARD_BORDER;
    frame->set_border_width_all(2);
    frame->set_corner_radius_all(16);
    frame->shadow_color = CARD_SHADOW;
    frame->shadow_size = 8;
    frame->shadow_offset = {0.0, 4.0};
    frame->set_content_margin_all(CARD_MARGIN);
    add_theme_stylebox_override(engine::ThemeStyle::Panel, frame);

    auto* column = make_child<engine::VBoxContainer>("Column");
    column->set_separation(14);

    make_label(*column, "流 域 通 关", 14, KICKER_COLOR, engine::HorizontalAlignment::Center);
    heading = make_label(*column, "", 28, HEADING_COLOR, engine::HorizontalAlignment::Center);

    auto* grid = column->make_child<engine::GridContainer>("Metrics");
    grid->set_columns(2);
    grid->add_theme_constant_override(engine::ThemeConstant::HSeparation, 12);
    grid->add_theme_constant_override(engine::ThemeConstant::VSeparation, 10);
    // One style object is handed to all the tiles, since they differ only in their texts.
    auto tile_style = std::make_shared<engine::StyleBoxFlat>();
    tile_style->bg_color = TILE_FILL;
    tile_style->set_corner_radius_all(8);
    tile_style->set_content_margin_all(10.0);
    // Ties metrics[i] to METRIC_CAPTIONS[i]. The two arrays must keep the same length, and
    // present() writes by fixed index, so reordering the captions means reordering its lines too.
    for (std::size_t i = 0; i < METRIC_CAPTIONS.size(); ++i) {
        auto* tile = grid->make_child<engine::PanelContainer>();
        tile->set_h_size_flags(engine::SIZE_EXPAND_FILL);
        tile->set_mouse_filter(engine::MouseFilter::Ignore);
        tile->add_theme_stylebox_override(engine::ThemeStyle::Panel, tile_style);
        auto* lines = tile->make_child<engine::VBoxContainer>();
        lines->set_separation(4);
        lines->set_mouse_filter(engine::MouseFilter::Ignore);
        make_label(*lines, METRIC_CAPTIONS[i], 14, CAPTION_COLOR);
        metrics[i] = make_label(*lines, "0", 24, VALUE_COLOR);
    }

    summary = make_label(*column, "", 16, CAPTION_COLOR, engine::HorizontalAlignment::Center);

    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_separation(12);
    continue_button = make_button(*buttons, "继续经营");
    explore = make_button(*buttons, "流域航图");
    // Both handlers capture this, so neither may run once the card is gone.
    continue_button->pressed.connect(lifetime(), [this] { hide(); });
    explore->pressed.connect(lifetime(), [this] { _on_explore_pressed(); });
}

std::string JourneyResult::_number(std::int64_t value) { return compact_number(value); }

// All but the reward is read from the model at this moment, so call it while current_watershed_id
// still names the beaten watershed. Later changes in the model reach the card only through another
// call.
void JourneyResult::present(const RiverGameModel& model, std::int64_t reward) {
    const std::string& watershed = model.current_watershed_id;
    const WatershedCollectionProgress collection = model.watershed_collection_progress(watershed);
    heading->set_text(model.current_watershed_definition().name);
    metrics[0]->set_text(_number(model.watershed_caught) + " 条");
    // A reward of 123456 reads "+12.3万".
    metrics[1]->set_text("+" + _number(reward));
    metrics[2]->set_text(fmt::format("{} / {}", collection.discovered, collection.total));
    // The completion is a fraction, rounded to the nearest whole percent: 0.994 reads "99%", while
    // 0.996 already reads "100%".
    metrics[3]->set_text(fmt::format("{}%", std::lround(model.watershed_completion(watershed) * 100.0)));
    // The lava watershed is the journey's last.
    summary->set_text(model.geothermal_is_available() ? "全部流域已通关 · 收藏仍可继续"
                                                      : "下一流域已解锁 · 也可留下继续经营");
    show();
    // Shrinks to the new texts; the scene's layout then centres it.
    reset_size();
}

void JourneyResult::advance(double /*delta*/) {}

void JourneyResult::_on_explore_pressed() {
    // Hiding first means that a listener called by the emit already finds the card closed.
    hide();
    map_requested.emit();
}
