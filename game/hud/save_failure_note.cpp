/*
 * Builds a panel with a heading and a body label near the top of the screen and counts down how
 * long it stays up. The constructor makes the nodes once and leaves them hidden; show_failure
 * fills in the body, starts the countdown and shows the layer, and process runs the time down
 * until dismiss hides it. remaining_ is the state they share: above zero a showing is under way.
 */
#include "game/hud/save_failure_note.h"

#include <fmt/format.h>

#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/river_ui_style.h"

namespace {

constexpr engine::Color NOTE_TEXT = engine::Color::from_rgba8(0xff, 0xf4, 0xd9);
constexpr engine::Color HEADING_TEXT = engine::Color::from_rgba8(0xff, 0xd3, 0x7a);
constexpr double PANEL_WIDTH = 720.0;
constexpr double TOP_MARGIN = 86.0;

engine::Label* add_line(engine::Control& parent, const char* name, int size, engine::Color colour) {
    auto* label = parent.make_child<engine::Label>();
    label->set_name(name);
    label->add_theme_font_size_override(size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, colour);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_autowrap(true);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

SaveFailureNote::SaveFailureNote() : engine::CanvasLayer("SaveFailureNote") {
    set_layer(LAYER);
    panel_ = make_child<engine::PanelContainer>();
    panel_->set_name("Panel");
    panel_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::panel_style("toast"));
    // A note, not a dialog: whatever is open beneath it keeps taking the player's clicks.
    panel_->set_mouse_filter(engine::MouseFilter::Ignore);
    // Centred across the top, clear of the HUD's top bar and of the dialogs that sit in the middle.
    panel_->set_anchor(engine::Side::Left, 0.5);
    panel_->set_anchor(engine::Side::Right, 0.5);
    // Both side anchors sit at 0.5, so offsets of -360 and 360 give a panel 720 wide around the
    // middle.
    panel_->set_offset(engine::Side::Left, -PANEL_WIDTH * 0.5);
    panel_->set_offset(engine::Side::Right, PANEL_WIDTH * 0.5);
    panel_->set_offset(engine::Side::Top, TOP_MARGIN);
    // The same offset as the top, so no height is asked for here; the wrapped body varies in
    // length with the error.
    panel_->set_offset(engine::Side::Bottom, TOP_MARGIN);
    auto* column = panel_->make_child<engine::VBoxContainer>();
    column->set_separation(6);
    column->set_mouse_filter(engine::MouseFilter::Ignore);
    heading_ = add_line(*column, "Heading", 26, HEADING_TEXT);
    heading_->set_text(HEADING);
    body_ = add_line(*column, "Body", 20, NOTE_TEXT);
    hide();
}

SaveFailureNote::~SaveFailureNote() = default;

// Adds its own full stop after the reason, so `error` should come without one. When out_of_room is
// set, `error` is not used.
std::string SaveFailureNote::explanation(std::string_view error, bool out_of_room) {
    if (out_of_room) return fmt::format("{}。请清理磁盘空间后再退出。游戏仍在运行，进度不会丢失。", OUT_OF_ROOM_TEXT);
    return fmt::format("{}。请排除问题后再退出。游戏仍在运行，进度不会丢失。", error);
}

void SaveFailureNote::show_failure(std::string_view error, bool out_of_room) {
    body_->set_text(explanation(error, out_of_room));
    // Set, not added: a second failure 5 seconds into a showing brings it back to 12 seconds, not
    // to 19.
    remaining_ = DURATION;
    show();
}

void SaveFailureNote::dismiss() {
    remaining_ = 0.0;
    hide();
}

void SaveFailureNote::process(double delta) {
    if (remaining_ <= 0.0) return;
    remaining_ -= delta;
    // Ending through dismiss also clears the overshoot: 0.010 left and a delta of 0.016 would
    // otherwise leave -0.006.
    if (remaining_ <= 0.0) dismiss();
}
