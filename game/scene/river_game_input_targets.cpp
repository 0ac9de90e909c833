// What the scene's input reaches in topics that are still to come: the HUD's panel handlers. Each routine is
// the least its caller needs and moves to its own topic's file when that topic is built.

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

void RiverGame::_push_catch_feed(std::string_view /*fish_id*/, std::string_view /*fish_name*/, double /*weight*/,
                                 std::int64_t /*value*/, std::string_view source, bool /*rare*/, bool /*fish_king*/,
                                 bool /*new_record*/, int /*combo_level*/) {
    // Only the player's own casts are announced; the automatic net works quietly.
    if (!catch_feed || source != RiverFish::SOURCE_HAND_NET) return;
    if (active_hand_net_cast_context && active_hand_net_cast_context->automatic) return;
    // The feed's entries come with the HUD's catch feed.
}
