// The HUD's side of the panels and modes that other parts of the game bring: the builders the HUD calls for
// them, the refreshers it runs, and the handlers its buttons are wired to. Each builds or does the least its
// callers need until the part that owns it fills it in.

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
    weather_status_label = make_status_line(*canvas, "WeatherStatusLabel", {20.0, 16.0});
    activity_note_label = make_status_line(*canvas, "ActivityNoteLabel", {20.0, 44.0});
    activity_note_label->hide();
    _create_placement_hint(canvas);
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
