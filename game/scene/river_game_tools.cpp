// The catching tools in the live river (hand net, nets and baskets, rods, ice holes, net maintenance), the
// watershed activities they share the frame with, and the coin bursts a sale shows.

#include <numeric>

#include "engine/render/canvas.h"
#include "game/scene/river_game.h"

bool RiverGame::_try_auto_hand_net_cast() {
    // Automatic casts come with the hand net; until then no cast is made and the timer stays due.
    return false;
}

void RiverGame::_activate_hand_net_cast(HandNetCastRecord& cast) {
    // The landing splash and catch checks come with the hand net; until then a cast only opens its circle.
    cast.phase = "active";
}

void RiverGame::_finish_hand_net_cast(HandNetCastRecord& /*cast*/) {
    // A cast's misses and combo come with the hand net.
}

void RiverGame::_check_hand_net_contacts() {
    // The hand net's catches come with the hand net; until then its circle touches nothing.
}

void RiverGame::_update_forest_baskets(double /*delta*/) {
    // The forest's baskets come with the nets in the river.
}

void RiverGame::_check_net_catches() {
    // Net catches come with the nets in the river.
}

void RiverGame::_check_debris_net() {
    // Nets clogging with debris come with the nets in the river.
}

void RiverGame::_try_rod_catches() {
    // Rod catches come with the rods in the river.
}

void RiverGame::_run_net_maintenance_cycle() {
    // Net cleaning comes with the nets in the river.
}

int RiverGame::_ice_stock_total() const {
    return std::accumulate(model.ice_hole_stocks.begin(), model.ice_hole_stocks.end(), 0);
}

void RiverGame::_pull_ice_hole_at(int /*index*/, bool /*automatic*/) {
    // Pulling an ice hole comes with the ice holes; until then the holes keep their fish.
}

void RiverGame::_update_coin_bursts(double delta) {
    if (coin_bursts.empty()) return;
    for (std::size_t i = coin_bursts.size(); i-- > 0;) {
        coin_bursts[i].age += delta;
        if (coin_bursts[i].age >= coin_bursts[i].duration) coin_bursts.erase(coin_bursts.begin() + std::ptrdiff_t(i));
    }
    if (coin_effect_layer) coin_effect_layer->queue_redraw();
}

void RiverGame::_draw_coin_bursts(engine::Canvas& /*canvas*/) {
    // The coins' flight to the counter comes with the catch pay-out.
}

void RiverGame::_update_watershed_activities(double /*delta*/) {
    // The snow, forest and gorge activities come with their watersheds.
}

void RiverGame::_reset_watershed_activities() {
    // The snow, forest and gorge activities come with their watersheds; there is nothing to reset yet.
}
