// What a mouse press on the HUD's buttons sounds like, through the app-wide audio service on a fake device:
// a price badge that buys sounds "upgrade" and a claim sounds "reward", each without the click; a button
// without an effect of its own clicks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../scene/river_game_harness.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "game/shell/game_audio.h"
#include "river_game_hud_fixture.h"
#include "river_game_panels_fixture.h"

namespace scene_test {
namespace {

struct PressCase {
    const char* name;
    // Sets the scene up and returns the button the mouse presses.
    std::function<engine::Button*(RiverGameHarness&)> prepare;
    // The effect the press plays besides the click, or empty.
    std::string_view effect;
    int clicks;
    // What the press did, so a silent refusal cannot pass.
    std::function<bool(TestRiverGame&)> acted;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

engine::Button* child_button(engine::Button* row, std::string_view name) {
    return row->find_child(name, false)->as<engine::Button>();
}

class PressSound : public ::testing::TestWithParam<PressCase> {
protected:
    // How often the effect of `key` was started on any channel of the device.
    int starts_of(std::string_view key) const {
        std::string_view path;
        for (const GameAudio::SoundEntry& row : GameAudio::SOUNDS) {
            if (row.key == key) path = row.path;
        }
        int starts = 0;
        for (int channel = 0; channel < device->channel_count(); ++channel) {
            if (engine::ends_with(device->channel_path(channel), path)) starts += device->channel_start_count(channel);
        }
        return starts;
    }

    std::shared_ptr<engine::FakeAudioBackend> device = std::make_shared<engine::FakeAudioBackend>();
};

TEST_P(PressSound, PlaysTheButtonsOwnEffectAloneOrElseTheClick) {
    const PressCase& c = GetParam();
    device->set_default_duration(0.5);
    HarnessOptions options = quiet_river();
    options.audio_backend = device;
    RiverGameHarness h(options);
    engine::Button* button = c.prepare(h);
    h.step_frames(2);
    ASSERT_TRUE(button->is_visible_in_tree());
    ASSERT_FALSE(button->is_disabled());
    const engine::Rect2 rect = button->get_global_rect();
    h.click(rect.position + rect.size * 0.5);
    h.step();
    EXPECT_TRUE(c.acted(h.game()));
    if (!c.effect.empty()) {
        EXPECT_EQ(starts_of(c.effect), 1);
    }
    EXPECT_EQ(starts_of("click"), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
        Buttons, PressSound,
        ::testing::Values(PressCase{"FacilityBadge",
                                    [](RiverGameHarness& h) {
                                        h.change_model([](RiverGameModel& m) { m.coins = 1000; });
                                        open_facility_panel(h.game(), "hand_net");
                                        return child_button(h.game().hand_net_size_button,
                                                            RiverGame::FACILITY_BADGE_NAME);
                                    },
                                    "upgrade", 0, [](TestRiverGame& g) { return g.model.coins < 1000; }},
                          PressCase{"ResearchBadge",
                                    [](RiverGameHarness& h) {
                                        h.change_model([](RiverGameModel& m) {
                                            m.coins = 5000;
                                            m.ecology_value = 45.0;
                                        });
                                        h.game()._on_ecology_npc_button_pressed();
                                        return child_button(
                                                h.game()._ecology_project_button(RiverGameModel::PROJECT_REED_BUFFER),
                                                RiverGame::RESEARCH_BADGE_NAME);
                                    },
                                    "upgrade", 0,
                                    [](TestRiverGame& g) {
                                        return g.model.ecology_project_level(RiverGameModel::PROJECT_REED_BUFFER) == 1;
                                    }},
                          PressCase{"GoalCardClaim",
                                    [](RiverGameHarness& h) {
                                        h.change_model([](RiverGameModel& m) { m.watershed_caught = 3; });
                                        return h.game().milestone_hud_claim_button;
                                    },
                                    "reward", 0, [](TestRiverGame& g) { return g.model.milestone_index == 1; }},
                          PressCase{"FishingOrderClaim",
                                    [](RiverGameHarness& h) {
                                        h.change_model([](RiverGameModel& m) { m.fishing_order_progress = 1'000'000; });
                                        h.game()._on_statistics_npc_button_pressed();
                                        return h.game().statistics_order_claim_button;
                                    },
                                    "reward", 0, [](TestRiverGame& g) { return g.model.fishing_order_index == 1; }},
                          // The map has no sound of its own: the click is its only one.
                          PressCase{"MapButton", [](RiverGameHarness& h) { return h.game().map_button; }, "", 1,
                                    [](TestRiverGame& g) { return g.watershed_panel->is_visible(); }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace scene_test
