#pragma once

// A river for the facility tests: no inlet batches and no debris of its own, in the watershed the test asks
// for, so every fish and piece in it is the test's. Helpers put still fish and debris at a point.

#include <string_view>
#include <vector>

#include "game/scene/debris_types.h"
#include "game/scene/river_debris.h"
#include "game/scene/river_fish.h"
#include "river_game_harness.h"

namespace scene_test {

class FacilityRiver : public RiverGameHarness {
public:
    explicit FacilityRiver(std::string_view watershed = RiverGameModel::WATERSHED_VALLEY_STREAM,
                           HarnessOptions options = {})
        : RiverGameHarness(with_unlocks(std::move(options))) {
        quiet();
        if (watershed != game().model.current_watershed_id) game().model.switch_watershed(watershed);
        game().model.coins = 100000;
    }

    // Holds the inlet and the debris timer back for the length of any test.
    void quiet() {
        game().spawn_elapsed = -1.0e6;
        game().debris_elapsed = -1.0e6;
        game().event_cooldown_remaining = 1.0e6;
    }

    // A fish that stays where it is put, of the catalogue's first tier unless told.
    RiverFish* fish_at(engine::Vector2 at, int catalog_index = 0) {
        const RiverFishType type(RiverGameModel::FISH_CATALOG[std::size_t(catalog_index)]);
        game()._spawn_fish(0.0, &type, at);
        auto* fish = game().fish_container->get_child(game().fish_container->get_child_count() - 1)->as<RiverFish>();
        fish->swim_speed = 0.0;
        // An ordinary specimen: its catch difficulty is the catalogue's own.
        fish->specimen_scale = 1.0;
        fish->is_fish_king = false;
        return fish;
    }

    // The first catalogue row of a tier.
    static int catalog_index_of_tier(int tier) {
        for (std::size_t i = 0; i < RiverGameModel::FISH_CATALOG.size(); ++i) {
            if (RiverGameModel::FISH_CATALOG[i].unlock_level == tier) return int(i);
        }
        return 0;
    }

    RiverDebris* debris_at(engine::Vector2 at, const DebrisTypeRecord& type = DEBRIS_TYPES[0]) {
        auto piece = std::make_unique<RiverDebris>();
        piece->configure(type, at, 0.0, 0.0, game().river_direction(), 1.0e6);
        return game().debris_container->add_child(std::move(piece));
    }

    std::vector<RiverFish*> live_fish() {
        std::vector<RiverFish*> out;
        for (engine::Node* node : game().fish_container->get_children()) {
            if (auto* fish = node->as<RiverFish>(); fish && !fish->is_queued_for_deletion()) out.push_back(fish);
        }
        return out;
    }

    int live_debris() {
        int count = 0;
        for (engine::Node* node : game().debris_container->get_children()) {
            if (auto* piece = node->as<RiverDebris>(); piece && !piece->is_leaving()) ++count;
        }
        return count;
    }

private:
    static HarnessOptions with_unlocks(HarnessOptions options) {
        options.arrival_sequences = false;
        auto configure = options.configure;
        options.configure = [configure](TestRiverGame& game) {
            game.test_unlock_all_watersheds = true;
            if (configure) configure(game);
        };
        return options;
    }
};

} // namespace scene_test
