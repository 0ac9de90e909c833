#pragma once

// Shared steps of the HUD tests: opening a character's facility panel as its opener does, and models at the
// stages of a run the tests and screenshots need.

#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "game/model/river_game_model.h"
#include "game/scene/river_game.h"

namespace scene_test {

// As a click on the character would: the focus, the panel shown and centred, the HUD written.
inline void open_facility_panel(RiverGame& game, std::string_view category) {
    game.facility_focus = std::string(category);
    game.upgrade_panel->show();
    game._set_facility_focus(category);
    game._center_npc_panel(game.upgrade_panel);
    game._refresh_hud();
}

// What a facility row says of itself once its price is cut. While the panel shows the row, its comparison
// label stands in for these words and the row's own text is empty.
inline const std::string& caption_of(RiverGame& game, const engine::Button* row) {
    return game._facility_row_state(row)->cut_text;
}

// A valley some way in: a hatchery, two nets with their cleaning crew, a rod and a few levels everywhere.
inline void develop_valley(RiverGameModel& m) {
    m.hatchery_positions = {{300.0, 260.0}};
    m.hatchery_speed_level = 2;
    m.inlet_level = 3;
    m.hand_net_level = 3;
    m.hand_net_size_level = 2;
    m.auto_hand_net_level = 2;
    m.fish_king_lure_level = 1;
    m.net_owned = true;
    m.net_positions = {{735.0, 360.0}, {900.0, 450.0}};
    m.net_blockages = {0.0, 0.0};
    m.net_level = 2;
    m.manager_hired = true;
    m.manager_level = 2;
    m.rod_owned = true;
    m.rod_count = 2;
    m.rod_speed_level = 3;
    m.coins = 2600;
}

// Late in the last watershed: every facility bought, prices in the hundreds of thousands, coins past what
// 32 bits hold.
inline void develop_late_game(RiverGameModel& m) {
    m.test_unlock_all_watersheds = true;
    m.switch_watershed(RiverGameModel::WATERSHED_WETLAND_REACH);
    develop_valley(m);
    m.coins = 12'345'678'901;
}

} // namespace scene_test
