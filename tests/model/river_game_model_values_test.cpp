/*
 * Checks that RiverGameModel behaves as a plain value while its listeners stay with the object
 * they were attached to. Copying takes the game state without the connections, and assigning
 * replaces the state but keeps the target's own connections.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

TEST(ModelValue, CopyCarriesEveryFieldButNoListener) {
    RiverGameModel model;
    model.coins = 5000;
    model.record_catch(12, true, "鲤鱼", 3.1, true);
    ASSERT_TRUE(model.purchase_net_at({640, 280}));
    model.forest_basket_stock = {{StoredFishRecord{7, true, "鲤鱼", 2.5, false}}};
    ChangeCounter original_changes(model);

    RiverGameModel copy = model;
    EXPECT_EQ(copy.changed.connection_count(), 0u);
    EXPECT_EQ(copy.coins, model.coins);
    EXPECT_EQ(static_cast<const WatershedLocalState&>(copy), static_cast<const WatershedLocalState&>(model));
    EXPECT_EQ(copy.fish_king_weights_by_id, model.fish_king_weights_by_id);
    EXPECT_EQ(copy.forest_basket_stock, model.forest_basket_stock);

    // A preview on the copy acts exactly like the live model would, and leaves the live model alone.
    const std::int64_t price = copy.net_purchase_cost();
    ASSERT_TRUE(copy.purchase_net());
    copy.add_net_blockage(0, 40.0);
    copy.forest_basket_stock[0].clear();
    // The price was read before buying, since the purchase raises the next quote.
    EXPECT_EQ(copy.coins, model.coins - price);
    EXPECT_EQ(model.net_count(), 1);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(0), 0.0);
    EXPECT_EQ(model.forest_basket_stock[0].size(), 1u);
    EXPECT_EQ(original_changes.count, 0);
}

TEST(ModelValue, AssigningAModelKeepsTheTargetsOwnListeners) {
    RiverGameModel live;
    ChangeCounter changes(live);
    RiverGameModel loaded;
    loaded.coins = 77;
    live = loaded;
    EXPECT_EQ(live.coins, 77);
    live.record_fish_spawned();
    // Exactly one signal shows two things: the listener survived the assignment, and the
    // assignment itself sent none.
    EXPECT_EQ(changes.count, 1);
}
