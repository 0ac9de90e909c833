// Where the platform services reach into the scene: the start-up gate's poll and its access changes, the
// weather status line with the activity note beneath it, and the sound wrapper. The rewarded-ad flow has its
// own file (river_game_rewarded_ads.cpp).

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "game/platform/access_gate.h"
#include "game/scene/river_game.h"
#include "game/shell/game_audio.h"
#include "game/shell/river_game_start_menu.h"

bool RiverGame::_poll_access_gate() {
    // The gate also takes in the store's pending login results here.
    return !access_gate || access_gate->poll();
}

bool RiverGame::_access_denied() const { return access_gate && !access_gate->state.allowed; }

void RiverGame::_on_access_changed(bool allowed) {
    if (!allowed) {
        if (_ad_consent_dialog_visible()) _cancel_ad_consent_dialog();
        // Whatever happens at the gate next (a sign-out, a closed app), the run so far is on disk.
        _flush_pending_save();
        gameplay_active = false;
        camera_drag_active = false;
        // Nothing may be bought or moved while the gate's screens are up.
        _cancel_placement();
    }
    // After any change the player goes on from the menu, once the gate lets them.
    _refresh_start_menu_snapshot(false);
    if (start_menu) start_menu->show_menu(false);
}

void RiverGame::_refresh_weather_status() {
    if (!weather_status_label) return;
    const bool visible = gameplay_active && !_start_menu_visible() && !_access_denied();
    weather_status_label->set_visible(visible);
    if (activity_note_label) activity_note_label->set_visible(visible && activity_note_remaining > 0.0);
    if (!visible) return;
    // Called every frame: the text only changes with the weather, so it is formatted only then.
    const WeatherDefinition* weather = _weather_definition(current_weather);
    if (weather_status_written && weather == weather_status_definition) return;
    weather_status_definition = weather;
    weather_status_written = true;
    const double factor = _weather_spawn_interval_multiplier();
    const long percent = factor > 0.0 ? std::lround((1.0 / factor - 1.0) * 100.0) : 0;
    const std::string flow = percent == 0 ? std::string("鱼流正常") : fmt::format("鱼流{:+d}%", percent);
    weather_status_label->set_text(fmt::format("{} · {}", _weather_display_name(), flow));
}

void RiverGame::_play_sfx(std::string_view key) {
    // Never under the menu, the fish guide opened from it, or the gate's screens.
    if (!gameplay_active || _access_denied()) return;
    engine::SceneTree* tree = get_tree();
    if (auto* audio = tree ? tree->get_app_node_as<GameAudio>(GameAudio::NODE_NAME) : nullptr) audio->play(key);
}
