// The scene's side of the catch feed: the feed replaces the empty area the HUD keeps for it at the left
// edge, hears of every sale and reports the player's own hand-net catches, ages with running play only and
// is emptied with the river's other runtime entities.

#include "engine/scene/canvas_layer.h"
#include "game/hud/river_catch_feed.h"
#include "game/scene/river_game.h"

void RiverGame::_create_catch_feed(engine::CanvasLayer& canvas) {
    catch_feed_widget = canvas.make_child<RiverCatchFeed>();
    catch_feed = catch_feed_widget;
    // 250 x 302; the HUD layout keeps its lower edge 92 px above the bottom on any canvas.
    catch_feed->set_position({18.0, UI_VIEWPORT_SIZE.y - 302.0 - 92.0});
    catch_feed->set_size({250.0, 302.0});
}

void RiverGame::_push_catch_feed(std::string_view fish_id, std::string_view fish_name, double weight,
                                 std::int64_t value, std::string_view source, bool rare, bool fish_king,
                                 bool new_record, int combo_level) {
    if (!catch_feed_widget) return;
    // Only the player's own casts are announced; nets, rods and the automatic net work quietly.
    const bool automatic_cast = active_hand_net_cast_context && active_hand_net_cast_context->automatic;
    if (!RiverCatchFeed::admits(source, automatic_cast)) return;
    catch_feed_widget->push_catch(RiverCatchFeed::make_entry(fish_id, fish_name, weight, value, source, rare, fish_king,
                                                             new_record, combo_level));
}

void RiverGame::_advance_catch_feed(double delta) {
    // The loop calls this on frames of running play only, so the cards stand still while play is paused.
    if (catch_feed_widget) catch_feed_widget->advance(delta);
}

void RiverGame::_clear_catch_feed() {
    if (catch_feed_widget) catch_feed_widget->clear_entries();
}
