#pragma once

// A river of one watershed for the activity tests: the arrivals off, nothing entering on its own (no inlet
// batches, debris, ice gathering or river events), the river cleared, so every fish is the test's own.

#include <string_view>
#include <vector>

#include "game/scene/river_fish.h"
#include "river_game_harness.h"

namespace scene_test {

class WatershedRiver : public RiverGameHarness {
public:
    explicit WatershedRiver(std::string_view watershed) : RiverGameHarness(options()) {
        change_model([&](RiverGameModel& m) {
            m.test_unlock_all_watersheds = true;
            m.switch_watershed(watershed);
        });
        game()._clear_runtime_entities();
        flush_frame();
        hold_timers();
    }

    // After _clear_runtime_entities, which restarts the timers.
    void hold_timers() {
        TestRiverGame& g = game();
        g.spawn_elapsed = -1.0e6;
        g.debris_elapsed = -1.0e6;
        g.ice_gather_elapsed = -1.0e6;
        g.event_cooldown_remaining = 1.0e6;
    }

    std::vector<RiverFish*> live_fish() {
        std::vector<RiverFish*> out;
        for (engine::Node* node : game().fish_container->get_children()) {
            if (auto* fish = node->as<RiverFish>(); fish && !fish->is_queued_for_deletion()) out.push_back(fish);
        }
        return out;
    }

    // A fish of the watershed's first type at `at`, still unless given a speed.
    RiverFish* fish_at(engine::Vector2 at, double speed = 0.0) {
        const RiverFishType type(*game().model.watershed_fish_types().front());
        game()._spawn_fish(0.0, &type, at);
        RiverFish* fish = live_fish().back();
        fish->swim_speed = speed;
        fish->is_rare = false;
        fish->is_fish_king = false;
        return fish;
    }

private:
    static HarnessOptions options() {
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }
};

} // namespace scene_test
