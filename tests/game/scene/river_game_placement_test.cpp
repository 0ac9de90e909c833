// Placing and moving facilities, through the scene harness: each kind's spot rules at their edges, the
// allowed region's cells against those rules, what a confirmation buys or refuses, relocation from pick to
// move, the guide, the hint, the start-up repair of stored nets and the ways a placement ends.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/art/placement_region.h"
#include "river_facilities_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// ---- Spot rules -----------------------------------------------------------------------------------------

struct SpotCase {
    const char* name;
    const char* watershed;
    const char* kind;
    // Progress runs downstream along the river, and lateral is the distance in pixels from its
    // centre line; river_point turns the pair into a scene position.
    double progress;
    double lateral;
    bool valid;
};

// Switches a mode on directly, without the price and ownership checks of the begin methods. All
// four flags are assigned, so a kind entered earlier is cleared. Nets and baskets share one flag:
// the watershed decides which name _placement_kind returns, so "basket" works only in a river that
// uses baskets.
void enter_kind(TestRiverGame& game, std::string_view kind) {
    game.net_placement_active = kind == "net" || kind == "basket";
    game.hatchery_placement_active = kind == "hatchery";
    game.ice_hole_placement_active = kind == "ice";
    game.guide_placement_active = kind == "guide";
}

class SpotRules : public ::testing::TestWithParam<SpotCase> {};

TEST_P(SpotRules, AcceptOrRefuseAtTheirEdges) {
    const SpotCase& c = GetParam();
    FacilityRiver h(c.watershed);
    TestRiverGame& game = h.game();
    // Owned in every guide row, so the refusal outside the gorge comes from the place and not from
    // a missing waterwheel.
    if (std::string_view(c.kind) == "guide") game.model.rod_owned = true;
    enter_kind(game, c.kind);
    // Stops a row whose kind does not fit its watershed, which would otherwise be judged by
    // another kind's rule.
    ASSERT_EQ(game._placement_kind(), c.kind);
    EXPECT_EQ(game._placement_position_valid(game.river_point(c.progress, c.lateral)), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
        Kinds, SpotRules,
        ::testing::Values(SpotCase{"NetJustUpstreamOfItsStretch", "valley_stream", "net", 0.49, 0.0, false},
                          SpotCase{"NetAtItsFirstProgress", "valley_stream", "net", 0.5, 0.0, true},
                          SpotCase{"NetAtItsLastProgress", "valley_stream", "net", 0.97, 0.0, true},
                          SpotCase{"NetPastItsStretch", "valley_stream", "net", 0.98, 0.0, false},
                          SpotCase{"NetLineJustInTheWater", "valley_stream", "net", 0.7, 137.0, true},
                          SpotCase{"NetLineTouchingTheBank", "valley_stream", "net", 0.7, 138.0, false},
                          SpotCase{"NetOnTheBank", "valley_stream", "net", 0.7, 215.0, false},
                          SpotCase{"HatcheryUpstream", "valley_stream", "hatchery", 0.18, 0.0, true},
                          SpotCase{"HatcheryDownstream", "valley_stream", "hatchery", 0.6, 0.0, false},
                          SpotCase{"IceOutsideTheSnow", "valley_stream", "ice", 0.4, 0.0, false},
                          SpotCase{"IceInTheSnow", "snow_source", "ice", 0.4, 0.0, true},
                          SpotCase{"IcePastItsStretch", "snow_source", "ice", 0.83, 0.0, false},
                          SpotCase{"BasketHighUpTheForest", "forest_bend", "basket", 0.12, 0.0, true},
                          SpotCase{"BasketAboveItsStretch", "forest_bend", "basket", 0.11, 0.0, false},
                          SpotCase{"GuideInTheGorge", "stone_gorge", "guide", 0.2, 0.0, true},
                          SpotCase{"GuidePastItsStretch", "stone_gorge", "guide", 0.59, 0.0, false},
                          SpotCase{"GuideOutsideTheGorge", "valley_stream", "guide", 0.2, 0.0, false}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SpotRules, SpacingOfBoxesAlwaysAndOfNetsOnlyWhileOneMoves) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    const Vector2 box = game.river_point(0.2, 0.0);
    game.model.hatchery_positions = {box};
    const Vector2 along = game.river_direction();
    // The spacing includes its limit: a box 77.9 px away is too close and one at 78.0 px is
    // accepted.
    EXPECT_FALSE(game._is_valid_hatchery_position(box + along * 77.9));
    EXPECT_TRUE(game._is_valid_hatchery_position(box + along * 78.0));

    const Vector2 net = game.river_point(0.7, 0.0);
    // The second net lies far downstream, so that only the first can refuse the spots tried here.
    game.model.net_positions = {net, game.river_point(0.9, 0.0)};
    game.model.net_blockages = {0.0, 0.0};
    EXPECT_TRUE(game._is_valid_net_position(net)) << "two new nets may share a spot";
    game.net_placement_active = true;
    game.relocation_active = true;
    // Net 1 is the one being moved, so net 0 is the obstacle: 99 px from it is refused and 100 px
    // accepted. With index 0 the roles turn round, and the net's own position is left out of the
    // check.
    game.relocation_index = 1;
    EXPECT_FALSE(game._is_valid_net_position(net + along * 99.0));
    EXPECT_TRUE(game._is_valid_net_position(net + along * 100.0));
    game.relocation_index = 0;
    EXPECT_TRUE(game._is_valid_net_position(net)) << "the moved net never blocks its own spot";
}

TEST(SpotRules, NothingIsValidWithoutAPlacement) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    EXPECT_EQ(game._placement_kind(), "");
    // A net would be accepted at progress 0.5, so the refusal there comes from the missing mode
    // and not from the water.
    for (double progress : {0.1, 0.5, 0.8}) EXPECT_FALSE(game._placement_position_valid(game.river_point(progress, 0)));
}

// ---- The allowed region ---------------------------------------------------------------------------------

struct RegionCase {
    // The watershed has to allow the kind, since a river where it cannot stand yields no surface
    // for the test to walk through.
    const char* watershed;
    const char* kind;
};

class AllowedRegion : public ::testing::TestWithParam<RegionCase> {};

// Ties the drawn region to the rule that judges a click. Both must change together: a green cell
// where the rule refuses would invite the player to a spot that cannot be confirmed.
TEST_P(AllowedRegion, EveryVertexOfEveryGreenCellIsAValidSpot) {
    const RegionCase& c = GetParam();
    FacilityRiver h(c.watershed);
    TestRiverGame& game = h.game();
    // A box and a hole are set up in every case, but only the one of the kind being placed is
    // measured against below. The list must be filled before the refresh, or the region would be
    // built without a taken spot to avoid.
    game.model.hatchery_positions = {game.river_point(0.18, 0.0)};
    game.model.ice_hole_positions = {game.river_point(0.4, 40.0)};
    enter_kind(game, c.kind);
    game._refresh_placement_feedback();
    PlacementRegion* region = game.placement_region;
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->is_visible());
    ASSERT_NE(region->surface, nullptr);
    const auto& positions = region->surface->positions;
    // Positions come in groups of six, the corners of the two triangles that make up one cell.
    ASSERT_EQ(positions.size() % 6, 0u);
    for (const Vector2& p : positions) ASSERT_TRUE(game._placement_position_valid(p)) << p.x << "," << p.y;
    // Boxes keep 78 px apart and holes 92 px. The 1e-6 in the comparison allows for rounding at
    // vertices that lie right on the ring.
    const double keep_out = std::string_view(c.kind) == "hatchery" ? 78.0 : 92.0;
    if (std::string_view(c.kind) == "hatchery" || std::string_view(c.kind) == "ice") {
        const Vector2 taken = std::string_view(c.kind) == "hatchery" ? game.model.hatchery_positions[0]
                                                                     : game.model.ice_hole_positions[0];
        for (const Vector2& p : positions) ASSERT_GE(p.distance_to(taken), keep_out - 1e-6);
    }

    // Cancelling charges nothing and hides the region; starting again builds a fresh mesh.
    const std::int64_t coins = game.model.coins;
    // The count shows when the mesh is really built. A second refresh with the same signature
    // leaves it alone; cancelling empties the signature, so the next start cannot match it and
    // builds once more, giving builds + 1.
    const int builds = region->rebuild_count();
    game._refresh_placement_feedback();
    EXPECT_EQ(region->rebuild_count(), builds) << "an unchanged signature rebuilds nothing";
    game._cancel_placement();
    EXPECT_FALSE(region->is_visible());
    EXPECT_TRUE(region->signature.empty());
    EXPECT_EQ(game.model.coins, coins);
    enter_kind(game, c.kind);
    game._refresh_placement_feedback();
    EXPECT_EQ(region->rebuild_count(), builds + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AllowedRegion,
                         ::testing::Values(RegionCase{"valley_stream", "net"}, RegionCase{"forest_bend", "basket"},
                                           RegionCase{"valley_stream", "hatchery"}, RegionCase{"snow_source", "ice"}),
                         [](const auto& param_info) { return std::string(param_info.param.kind); });

TEST(AllowedRegion, NetCellsKeepToTheNetsStretch) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    enter_kind(game, "net");
    game._refresh_placement_feedback();
    ASSERT_NE(game.placement_region->surface, nullptr);
    for (const Vector2& p : game.placement_region->surface->positions) {
        // The same limits as the net's spot rows: 0.5 to 0.97 along the river, and 48 px in from
        // each bank. The tolerance is for rounding in the conversion from a position back to
        // progress.
        ASSERT_GE(game.river_progress(p), 0.5 - 1e-9);
        ASSERT_LE(game.river_progress(p), 0.97 + 1e-9);
        ASSERT_LE(std::abs(game.river_lateral_offset(p)), game.river_half_width() - 48.0 + 1e-9);
    }
}

TEST(AllowedRegion, IceOutsideTheSnowShowsNoCell) {
    FacilityRiver h;
    enter_kind(h.game(), "ice");
    h.game()._refresh_placement_feedback();
    EXPECT_TRUE(h.game().placement_region->is_visible());
    // The region can be visible and still have no surface when no cell is allowed, so code that
    // reads the surface must check it for null first.
    EXPECT_EQ(h.game().placement_region->surface, nullptr);
}

// ---- Entering a mode ------------------------------------------------------------------------------------

TEST(AddButtons, StartOnlyWhenThePurchaseIsOfferedAndAffordable) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    // One coin short is refused and the exact price is enough.
    game.model.coins = game.model.net_purchase_cost() - 1;
    EXPECT_FALSE(game._begin_net_placement());
    EXPECT_FALSE(game.net_placement_active);
    game.model.coins = game.model.net_purchase_cost();
    EXPECT_TRUE(game._begin_net_placement());
    EXPECT_EQ(game._placement_kind(), "net");
    EXPECT_EQ(game.model.coins, game.model.net_purchase_cost()) << "nothing is charged before a spot";
    EXPECT_TRUE(game.placement_hint_panel->is_visible());
    // The preview starts at progress 0.65, inside the net's stretch.
    EXPECT_NEAR(game.river_progress(game.placement_preview_position), 0.65, 1e-9);
    // Every begin method first ends the placement in progress, even if it then refuses to start
    // its own. That is why the net mode is gone after this call.
    EXPECT_FALSE(game._begin_ice_hole_placement()) << "no ice holes outside the snow";
    EXPECT_EQ(game._placement_kind(), "");
}

// Confirming acts on the relocation flag. If that flag outlived the switch to an add button, the
// next confirmation would try to move a facility the player already has and charge nothing,
// instead of buying the new one.
TEST(AddButtons, EveryAddButtonStartsFromNoPlacementSoARelocationNeverLingers) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.net_positions = {game.river_point(0.65, 0.0)};
    game.model.net_blockages = {0.0};
    game.model.net_owned = true;
    // The focused facility panel decides which kind _begin_relocation picks up, so it has to be
    // set before the call.
    game.facility_focus = "net";
    game._begin_relocation();
    ASSERT_TRUE(game.relocation_active);
    ASSERT_TRUE(game._begin_hatchery_placement());
    EXPECT_FALSE(game.relocation_active);
    EXPECT_FALSE(game.net_placement_active);
    EXPECT_EQ(game._placement_kind(), "hatchery");
    EXPECT_NEAR(game.river_progress(game.hatchery_preview_position), 0.2, 1e-9);
    const std::int64_t coins = game.model.coins;
    // Read before the purchase, since the cost comes from the model, whose count of boxes the
    // purchase changes.
    const std::int64_t price = game.model.hatchery_purchase_cost();
    EXPECT_TRUE(game._place_pending_hatchery(game.river_point(0.2, 0.0)));
    EXPECT_EQ(game.model.coins, coins - price) << "bought, not moved";
}

TEST(AddButtons, ClosingThePanelsDuringANetRelocationEndsTheRelocation) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.net_positions = {game.river_point(0.65, 0.0)};
    game.model.net_blockages = {0.0};
    game.model.net_owned = true;
    game.facility_focus = "net";
    game._begin_relocation();
    // The first call on a facility only picks it, which sets relocation_index to 0. The value -1
    // means that nothing is picked.
    game._relocate_at(game.river_point(0.65, 0.0));
    ASSERT_EQ(game.relocation_index, 0);
    game._close_all_gameplay_panels();
    EXPECT_FALSE(game.relocation_active);
    EXPECT_EQ(game.relocation_index, -1);
    EXPECT_EQ(game._placement_kind(), "");
    // A new net is bought now, not the old one moved.
    ASSERT_TRUE(game._begin_net_placement());
    EXPECT_TRUE(game._place_pending_net(game.river_point(0.8, 0.0)));
    // Two nets prove a purchase; a move left over from before would have kept the count at one.
    EXPECT_EQ(game.model.net_count(), 2);
}

// ---- Confirming -----------------------------------------------------------------------------------------

TEST(Confirming, AnInvalidSpotKeepsTheModeAndTheCoins) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game._begin_net_placement());
    const std::int64_t coins = game.model.coins;
    // Progress 0.7 suits a net, so only the 30 px beyond the bank can cause the refusal.
    EXPECT_FALSE(game._place_pending_net(game.river_point(0.7, game.river_half_width() + 30.0)));
    // A bad spot leaves the mode on so that the player can click again, unlike a refused purchase,
    // which ends it.
    EXPECT_TRUE(game.net_placement_active);
    EXPECT_EQ(game.model.coins, coins);
    EXPECT_EQ(game.model.net_count(), 0);
}

TEST(Confirming, ARefusedPurchaseEndsTheModeWithNothingCharged) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    ASSERT_TRUE(game._begin_net_placement());
    // The mode was entered with enough money, and the coins drop only afterwards. The spot itself
    // is valid, so this reaches the purchase's own check of the price.
    game.model.coins = 1; // spent meanwhile
    EXPECT_FALSE(game._place_pending_net(game.river_point(0.7, 0.0)));
    EXPECT_FALSE(game.net_placement_active);
    EXPECT_EQ(game.model.coins, 1);
    EXPECT_EQ(game.model.net_count(), 0);
}

// A new net must not catch what has already swum past it. On purchase, everything downstream is
// marked as checked by the net's index, here 0, as if the net had judged it. With the net at 0.72,
// the fish and debris at 0.8 get the mark, while those at 0.6 stay unmarked and will still meet
// the net.
TEST(Confirming, ABoughtNetJudgesOnlyWhatIsStillUpstreamOfIt) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    RiverFish* above = h.fish_at(game.river_point(0.6, 0.0));
    RiverFish* below = h.fish_at(game.river_point(0.8, 0.0));
    RiverDebris* trash_above = h.debris_at(game.river_point(0.6, 10.0));
    RiverDebris* trash_below = h.debris_at(game.river_point(0.8, 10.0));
    ASSERT_TRUE(game._begin_net_placement());
    const std::int64_t price = game.model.net_purchase_cost();
    const std::int64_t coins = game.model.coins;
    ASSERT_TRUE(game._place_pending_net(game.river_point(0.72, 0.0)));
    EXPECT_EQ(game.model.coins, coins - price);
    EXPECT_EQ(game._placement_kind(), "");
    EXPECT_EQ(above->checked_net_ids.count(0), 0u);
    EXPECT_EQ(below->checked_net_ids.count(0), 1u);
    EXPECT_EQ(trash_above->checked_net_ids.count(0), 0u);
    EXPECT_EQ(trash_below->checked_net_ids.count(0), 1u);
}

TEST(Confirming, ABoxOrAHoleRestartsItsTimer) {
    FacilityRiver h("snow_source");
    TestRiverGame& game = h.game();
    // Both timers start part-way, so the zeros below can only come from the purchases. A new box
    // or hole then waits a full interval rather than paying out on time gathered before it stood.
    game.hatchery_elapsed = 3.0;
    game.ice_gather_elapsed = 3.0;
    ASSERT_TRUE(game._begin_hatchery_placement());
    EXPECT_TRUE(game._place_pending_hatchery(game.river_point(0.2, 0.0)));
    EXPECT_EQ(game.hatchery_elapsed, 0.0);
    ASSERT_TRUE(game._begin_ice_hole_placement());
    // 0.9 lies past the stretch for holes. The refusal keeps the mode, so the next line can
    // confirm a good spot without starting again.
    EXPECT_FALSE(game._place_pending_ice_hole(game.river_point(0.9, 0.0)));
    EXPECT_TRUE(game._place_pending_ice_hole(game.river_point(0.5, 0.0)));
    EXPECT_EQ(game.ice_gather_elapsed, 0.0);
    EXPECT_EQ(game.model.ice_hole_count(), 1);
}

TEST(Confirming, TheGuideMovesFreeOnlyInTheGorgeWithTheWaterwheel) {
    {
        FacilityRiver h;
        // Owned here, so that the watershed is the only reason left to refuse.
        h.game().model.rod_owned = true;
        EXPECT_FALSE(h.game()._begin_guide_placement()) << "outside the gorge";
    }
    FacilityRiver h("stone_gorge");
    TestRiverGame& game = h.game();
    EXPECT_FALSE(game._begin_guide_placement()) << "before the waterwheel is owned";
    game.model.rod_owned = true;
    ASSERT_TRUE(game._begin_guide_placement());
    // The preview starts where the guide already stands, because the guide is adjusted rather than
    // bought; the coins are compared below for the same reason.
    EXPECT_EQ(game.placement_preview_position,
              game.river_point(game.model.gorge_guide_progress, game.model.gorge_guide_lateral));
    const std::int64_t coins = game.model.coins;
    EXPECT_FALSE(game._place_guide({-9999.0, -9999.0}));
    EXPECT_TRUE(game.guide_placement_active);
    EXPECT_TRUE(game._place_guide(game.river_point(0.2, 0.0)));
    EXPECT_NEAR(game.model.gorge_guide_progress, 0.2, 1e-9);
    EXPECT_FALSE(game.guide_placement_active);
    EXPECT_EQ(game.model.coins, coins);
    EXPECT_EQ(game.activity_note_label->get_text(), "导流口已调整");
    EXPECT_FALSE(game.save_dirty) << "saved at once";
}

// ---- Relocation -----------------------------------------------------------------------------------------

TEST(Relocation, PicksUnder82PxThenMovesKeepingEverythingButThePlace) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    const Vector2 old_spot = game.river_point(0.65, 0.0);
    game.model.net_positions = {old_spot};
    // Blockage and level get values other than their starting ones, so that a move which reset
    // them would show.
    game.model.net_blockages = {45.0};
    game.model.net_owned = true;
    game.model.net_level = 3;
    game.facility_focus = "net";
    game._begin_relocation();
    ASSERT_TRUE(game.relocation_active);
    ASSERT_TRUE(game.net_placement_active);
    EXPECT_EQ(game.placement_hint_label->get_text(), "先点选要移动的设施");
    EXPECT_EQ(game.placement_cancel_button->as<engine::Button>()->get_text(), "取消移动");

    // While relocating, the same confirm call has two steps: it picks a facility first and moves
    // it on a later call. It returns true only when a move is done, so a successful pick returns
    // false as well. The pick distance leaves out its limit, and exactly 82 px misses.
    EXPECT_FALSE(game._place_pending_net(old_spot + game.river_direction() * 82.0)) << "82 px is too far";
    EXPECT_EQ(game.relocation_index, -1);
    EXPECT_FALSE(game._place_pending_net(old_spot));
    EXPECT_EQ(game.relocation_index, 0) << "the first click only picks";
    EXPECT_EQ(game.model.net_positions[0], old_spot);
    // The hint counts from one, so index 0 is shown as number 1.
    EXPECT_EQ(game.placement_hint_label->get_text(), "移动第 1 个：点选绿色区域确认\n免费移动，等级和库存保留");

    EXPECT_FALSE(game._place_pending_net({-9999.0, -9999.0}));
    EXPECT_TRUE(game.relocation_active) << "a refused spot keeps the pick and the mode";
    EXPECT_EQ(game.relocation_index, 0);

    const std::int64_t coins = game.model.coins;
    const Vector2 new_spot = game.river_point(0.75, 0.0);
    EXPECT_TRUE(game._place_pending_net(new_spot));
    EXPECT_EQ(game.model.net_positions[0], new_spot);
    EXPECT_EQ(game.model.coins, coins);
    EXPECT_EQ(game.model.net_level, 3);
    EXPECT_EQ(game.model.net_blockage_at(0), 45.0);
    EXPECT_FALSE(game.relocation_active);
    EXPECT_EQ(game._placement_kind(), "");
    EXPECT_EQ(game.activity_note_label->get_text(), "已移动 · 等级和库存保留");
    // The move is written to disk at once and leaves nothing pending.
    EXPECT_TRUE(h.save_exists());
    EXPECT_FALSE(game.save_dirty);
}

TEST(Relocation, AMovedBasketReleasesItsFishAndKeepsItsStock) {
    FacilityRiver h("forest_bend");
    TestRiverGame& game = h.game();
    game.model.net_positions = {game.river_point(0.3, 0.0)};
    game.model.net_blockages = {0.0};
    game.model.net_owned = true;
    ASSERT_TRUE(game.model.store_basket_fish(0, {12, false, "白条鱼", 0.3, false}));
    // Two fish show the two things a move must handle: one already heading for the basket, and one
    // that has passed it and carries its mark.
    RiverFish* homing = h.fish_at(game.river_point(0.3, 100.0));
    ASSERT_TRUE(homing->attract_to_basket(0, game.model.net_positions[0]));
    RiverFish* passed = h.fish_at(game.river_point(0.7, 0.0));
    passed->checked_net_ids.insert(0);
    game.facility_focus = "net";
    game._begin_relocation();
    ASSERT_EQ(game._placement_kind(), "basket");
    // This click on the basket's own position only picks it; the next call makes the move.
    game._place_pending_net(game.model.net_positions[0]);
    ASSERT_TRUE(game._place_pending_net(game.river_point(0.5, 0.0)));
    // Without this release the fish would go on swimming towards a spot where the basket no longer
    // stands. It loses its target and takes up the river's direction again.
    EXPECT_EQ(homing->basket_target_id, -1);
    EXPECT_EQ(homing->swim_direction, game.river_direction());
    EXPECT_EQ(game.model.basket_stock_count(0), 1);
    // The fish at 0.7 is also downstream of the new spot at 0.5, so its old mark stays right.
    EXPECT_EQ(passed->checked_net_ids.count(0), 1u) << "marks are only added";
}

TEST(Relocation, MovesHatcheriesAndIceHolesFromTheirPanels) {
    FacilityRiver h("snow_source");
    TestRiverGame& game = h.game();
    game.model.ice_hole_positions = {game.river_point(0.3, 0.0), game.river_point(0.6, 0.0)};
    game.model.ice_hole_stocks = {4, 2};
    // Behind the "rod" panel in this watershed are the ice holes, and behind "inlet" the
    // hatcheries.
    game.facility_focus = "rod";
    game._begin_relocation();
    ASSERT_EQ(game._placement_kind(), "ice");
    game._relocate_at(game.model.ice_hole_positions[1]);
    ASSERT_EQ(game.relocation_index, 1);
    // Hole 0 stands still while hole 1 is moved, so its 92 px ring applies and 91 px is refused.
    // The pick survives the refusal, and the next line can try again.
    EXPECT_FALSE(game._relocate_at(game.model.ice_hole_positions[0] + game.river_direction() * 91.0))
            << "another hole is nearer than 92 px";
    EXPECT_TRUE(game._relocate_at(game.model.ice_hole_positions[1])) << "its own old spot counts as a move";
    // The stock stays with its index: hole 1 still holds 2 after the move.
    EXPECT_EQ(game.model.ice_hole_stocks[1], 2);

    game.model.hatchery_positions = {game.river_point(0.2, 0.0)};
    game.facility_focus = "inlet";
    game._begin_relocation();
    ASSERT_EQ(game._placement_kind(), "hatchery");
    game._relocate_at(game.model.hatchery_positions[0]);
    EXPECT_TRUE(game._relocate_at(game.river_point(0.3, 20.0)));

    game.facility_focus = "hand_net";
    game._begin_relocation();
    EXPECT_FALSE(game.relocation_active) << "nothing movable behind the hand-net panel";
}

TEST(Relocation, TheRegionRingsEveryFacilityAndFreesThePickedOnesSpot) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.hatchery_positions = {game.river_point(0.2, 0.0), game.river_point(0.3, 0.0)};
    game.facility_focus = "inlet";
    game._begin_relocation();
    PlacementRegion* region = game.placement_region;
    const auto near_first = [&] {
        // Reads the surface afresh on each call, since a rebuild may replace it, and treats a
        // region without cells as having none near the box.
        if (!region->surface) return false;
        for (const Vector2& p : region->surface->positions) {
            if (p.distance_to(game.model.hatchery_positions[0]) < 78.0) return true;
        }
        return false;
    };
    // Nothing is picked yet, so every box keeps its 78 px ring clear. Picking the first box takes
    // it out of the check and cells appear around it. No refresh is called here: _begin_relocation
    // and _relocate_at bring the region up to date themselves.
    EXPECT_FALSE(near_first());
    game._relocate_at(game.model.hatchery_positions[0]);
    ASSERT_EQ(game.relocation_index, 0);
    EXPECT_TRUE(near_first()) << "once picked, its own spot no longer keeps cells from being green";
}

// ---- Hint -----------------------------------------------------------------------------------------------

TEST(PlacementHint, NamesTheKindInMouseOrTouchWording) {
    struct HintCase {
        const char* watershed;
        // Called once the river of the row exists. The same begin call gives the net text in the
        // valley and the basket text in the forest, since the watershed chooses the kind.
        std::function<bool(TestRiverGame&)> begin;
        const char* text;
    };
    const HintCase cases[] = {
            {"valley_stream", [](TestRiverGame& g) { return g._begin_net_placement(); },
             "拦河网 · 河道后半段\n点击绿色区域放置，橙圈内需避让"},
            {"forest_bend", [](TestRiverGame& g) { return g._begin_net_placement(); },
             "鱼篓 · 河道内\n点击绿色区域放置，橙圈内需避让"},
            {"valley_stream", [](TestRiverGame& g) { return g._begin_hatchery_placement(); },
             "养殖箱 · 河道上游\n点击绿色区域放置，橙圈内需避让"},
            {"snow_source", [](TestRiverGame& g) { return g._begin_ice_hole_placement(); },
             "冰洞 · 河道中上段\n点击绿色区域放置，橙圈内需避让"},
    };
    for (const HintCase& c : cases) {
        FacilityRiver h(c.watershed);
        ASSERT_TRUE(c.begin(h.game())) << c.text;
        EXPECT_EQ(h.game().placement_hint_label->get_text(), c.text);
        EXPECT_EQ(h.game().placement_cancel_button->as<engine::Button>()->get_text(), "取消放置");
    }
    // Touch input changes only the second line of the hint, from clicking a green cell to dragging
    // onto it and letting go; the first line still names the kind and its stretch.
    HarnessOptions touch;
    touch.touchscreen = true;
    FacilityRiver h("valley_stream", touch);
    ASSERT_TRUE(h.game()._begin_net_placement());
    EXPECT_EQ(h.game().placement_hint_label->get_text(), "拦河网 · 河道后半段\n拖至绿色区域松手放置，橙圈内需避让");
}

TEST(PlacementHint, TheCancelButtonEndsThePlacementUnbought) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    const std::int64_t coins = game.model.coins;
    ASSERT_TRUE(game._begin_net_placement());
    // Goes through the button's own signal, so the test also fails if the button is no longer
    // connected to the cancel action.
    game.placement_cancel_button->as<engine::Button>()->emit_pressed();
    EXPECT_EQ(game._placement_kind(), "");
    EXPECT_FALSE(game.placement_hint_panel->is_visible());
    EXPECT_EQ(game.model.coins, coins);
}

TEST(PlacementHint, StandsCentredAtTheBottomOfTheViewAfterAResizeOrANewScale) {
    struct ViewChange {
        const char* name;
        Vector2 start;
        Vector2 end;
        const char* scale;
    };
    const ViewChange changes[] = {
            {"a larger window", {1280.0, 720.0}, {1920.0, 1080.0}, "standard"},
            {"a shorter window", {1920.0, 1080.0}, {1280.0, 720.0}, "standard"},
            {"a larger interface scale", {1280.0, 720.0}, {1280.0, 720.0}, "large"},
            {"a window and scale at once", {1600.0, 900.0}, {1280.0, 720.0}, "compact"},
    };
    for (const ViewChange& c : changes) {
        HarnessOptions options;
        options.canvas_size = c.start;
        FacilityRiver h("valley_stream", options);
        TestRiverGame& game = h.game();
        ASSERT_TRUE(game._begin_net_placement()) << c.name;
        // Lays the panel out at the first size, so that the checks below measure how it follows a
        // change and not just a first layout.
        h.step();
        h.app().set_canvas_size(c.end);
        game._apply_ui_scale_mode(c.scale);
        h.step();
        engine::Control* panel = game.placement_hint_panel;
        const Vector2 size = panel->get_size();
        // The panel has to shrink as well as grow. If it kept an earlier, larger size after a
        // change to a smaller scale, it would be centred by the wrong width and stand too high.
        EXPECT_EQ(size, panel->get_combined_minimum_size()) << c.name << ": shrunk to the scaled text";
        // Half of the free width lies on each side: a panel 300 px wide in a 1280 px view would
        // stand at x = 490. The half-pixel tolerance allows for rounding to whole pixels.
        EXPECT_NEAR(panel->get_position().x, (c.end.x - size.x) * 0.5, 0.5) << c.name;
        EXPECT_NEAR(panel->get_position().y, c.end.y - size.y - RiverGame::PLACEMENT_HINT_BOTTOM_MARGIN, 0.5) << c.name;
        const engine::Rect2 cancel = game.placement_cancel_button->get_global_rect();
        EXPECT_LE(cancel.end().y, c.end.y) << c.name << ": the cancel button stays on the screen";
    }
}

TEST(PlacementHint, TheGuidePreviewStartsOnTheStoneWhereTheGuideIsDrawn) {
    FacilityRiver h("stone_gorge");
    TestRiverGame& game = h.game();
    game.model.rod_owned = true;
    // A stored guide beyond the reach the stone is drawn within.
    game.model.gorge_guide_progress = 0.9;
    game.model.gorge_guide_lateral = 290.0;
    ASSERT_TRUE(game._begin_guide_placement());
    // The first check shows that the preview uses the position where the guide is drawn. The
    // second shows that the stored values really lie elsewhere; without it the test would still
    // pass if the two positions happened to agree.
    EXPECT_EQ(game.placement_preview_position, game.gorge_works.guide_position(game));
    EXPECT_NE(game.placement_preview_position, game.river_point(0.9, 290.0));
}

// ---- Picking --------------------------------------------------------------------------------------------

TEST(Picking, BasketsByTheirWidthNetsAlongAndAcrossHolesByTheirRadius) {
    {
        FacilityRiver h("forest_bend");
        TestRiverGame& game = h.game();
        const Vector2 basket = game.river_point(0.5, 0.0);
        game.model.net_positions = {basket};
        game.model.net_level = 1;
        // A basket is picked within a radius that grows with the net level. At level 1 a click 39
        // px away still hits; at level 5 the limit lies between 53 and 53.5 px.
        EXPECT_EQ(game._net_at_position(basket + game.river_normal() * 39.0), 0);
        EXPECT_EQ(game._net_at_position(basket + game.river_normal() * 60.0), -1) << "radius 39 at level 1";
        game.model.net_level = 5;
        EXPECT_EQ(game._net_at_position(basket + game.river_normal() * 53.0), 0);
        EXPECT_EQ(game._net_at_position(basket + game.river_normal() * 53.5), -1);
    }
    {
        FacilityRiver h;
        TestRiverGame& game = h.game();
        const Vector2 net = game.river_point(0.6, 0.0);
        // Two nets 15 px apart along the river, close enough for one click to reach both.
        game.model.net_positions = {net, net + game.river_direction() * 15.0};
        EXPECT_EQ(game._net_at_position(net + game.river_normal() * 60.0), 0);
        EXPECT_EQ(game._net_at_position(net + game.river_normal() * 61.0), -1);
        // Nets reach further across the river than along it: 60 px across still hits, but 21 px
        // upstream already misses.
        EXPECT_EQ(game._net_at_position(net - game.river_direction() * 21.0), -1);
        // The click is 10 px from the first net and 5 px from the second, so index 1 is returned
        // although index 0 also matches.
        EXPECT_EQ(game._net_at_position(net + game.river_direction() * 10.0), 1) << "the nearer net wins";
        EXPECT_EQ(game._ice_hole_at_position(net), -1) << "no holes outside the snow";
    }
    FacilityRiver h("snow_source");
    TestRiverGame& game = h.game();
    game.model.ice_hole_positions = {game.river_point(0.4, 0.0)};
    game.model.ice_net_level = 1;
    // At level 1 a hole is hit at 37 px and missed at 37.5 px.
    EXPECT_EQ(game._ice_hole_at_position(game.river_point(0.4, 37.0)), 0);
    EXPECT_EQ(game._ice_hole_at_position(game.river_point(0.4, 37.5)), -1);
}

// ---- Start-up repair ------------------------------------------------------------------------------------

TEST(NetRepair, AStrayValleyNetMovesIntoTheRiverAndIsSaved) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.net_positions = {{800.0, 330.0}, game.river_point(0.7, 0.0)};
    game.model.net_blockages = {0.0, 10.0};
    // Returns whether any net was moved, which tells the caller that there is something to save.
    EXPECT_TRUE(game._migrate_legacy_net_positions());
    EXPECT_NEAR(game.river_progress(game.model.net_positions[0]), 0.8, 1e-9);
    EXPECT_NEAR(game.river_lateral_offset(game.model.net_positions[0]), 19.25, 1e-9);
    // Compared exactly: a net that already passes is left untouched, not converted to river
    // coordinates and back, which could shift it slightly.
    EXPECT_EQ(game.model.net_positions[1], game.river_point(0.7, 0.0));
    EXPECT_FALSE(game._migrate_legacy_net_positions()) << "nothing left to repair";
}

TEST(NetRepair, ARepairedPointAlwaysPassesItsOwnWatershedsRule) {
    // Far from the river, on either side: the old mapping would put the gorge's nets outside its narrow water.
    const std::array<Vector2, 4> strays = {{{-500.0, -500.0}, {3000.0, 2000.0}, {600.0, 900.0}, {1200.0, -50.0}}};
    for (const char* watershed : {"valley_stream", "forest_bend", "snow_source", "stone_gorge", "wetland_reach"}) {
        FacilityRiver h(watershed);
        TestRiverGame& game = h.game();
        game.model.net_positions.assign(strays.begin(), strays.end());
        game.model.net_blockages.assign(strays.size(), 0.0);
        EXPECT_TRUE(game._migrate_legacy_net_positions()) << watershed;
        // No relocation is running, so spacing between nets is not part of this check and repaired
        // nets may end up close together.
        for (const Vector2& p : game.model.net_positions) EXPECT_TRUE(game._is_valid_net_position(p)) << watershed;
        // The repair has to satisfy the rule it tests with. If a repaired point still failed, each
        // start would move the nets again and mark the save as changed.
        EXPECT_FALSE(game._migrate_legacy_net_positions()) << watershed << ": repaired once, not on every start";
    }
}

TEST(NetRepair, StartUpEmitsTheChangeSoTheRepairIsSaved) {
    HarnessOptions options;
    // Writes a save with a stray net into the folder before the game starts, so that the scene's
    // own loading and repair run on it. A failed ASSERT_TRUE in here leaves only the lambda, not
    // the test.
    options.prepare_user_dir = [](const std::filesystem::path& dir) {
        RiverGameModel model;
        model.net_positions = {{800.0, 330.0}};
        model.net_blockages = {0.0};
        model.net_owned = true;
        RiverSaveStore store(dir);
        ASSERT_TRUE(store.save_model(model, dir / "savegame.json"));
    };
    RiverGameHarness h(options);
    // Shows that the prepared save was really loaded, and stops the test before net 0 is read from
    // an empty list.
    ASSERT_EQ(h.game().model.net_positions.size(), 1u);
    EXPECT_NEAR(h.game().river_progress(h.game().model.net_positions[0]), 0.8, 1e-9);
    // The repair is marked as a change still to be written, so the corrected position reaches the
    // disk with the next save.
    EXPECT_TRUE(h.game().save_dirty);
}

} // namespace
} // namespace scene_test
