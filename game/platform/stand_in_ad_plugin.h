#pragma once

// The phone edition's rewarded-video plug-in while the real one is not part of the build: it takes the
// request with consent like the plug-in, reports that the ad loads and shows, and in place of the video
// puts up the development ad dialog, where whoever plays picks how the ad ends (watched, cancelled or failed
// to load). The picked ending comes back as the plug-in's events, so the consent dialog, the frozen play,
// the reward and the failures all run as they would with the plug-in. No ad service is asked and nothing is
// earned; the screen lies above the game's own ad shield and consent dialog, below the start-up gate.

#include "engine/scene/canvas_layer.h"
#include "engine/scene/node_ref.h"
#include "game/platform/bridges/tap_ad_bridge.h"
#include "game/platform/desktop_ad_simulator.h"

#include <deque>
#include <string>
#include <string_view>

class StandInAdPlugin final : public TapAdBridge {
public:
    // Above the scene's ad shield (89) and the consent dialog (90), as the plug-in's own screen would be.
    static constexpr int SCREEN_LAYER = 95;
    // The stand-in cannot tell the two kinds apart; the consent dialog has just said what the ad gives.
    static constexpr std::string_view BENEFIT = "奖励为观看前同意时所说明的加成。";

    // Puts the ad screen's layer under `parent`; once that is gone, a request shows no dialog.
    explicit StandInAdPlugin(engine::Node& parent);

    bool has_java_method(std::string_view method) const override;
    void request_reward_with_consent(const std::string& request_id, bool consent, bool personalized) override;
    std::string poll_event() override;

    // The dialog standing in for the video, and how its answers are given.
    DesktopAdSimulator& get_ad_screen() { return ad_screen_; }
    engine::CanvasLayer* get_screen_layer() const { return layer_.get(); }

private:
    engine::NodeRef<engine::CanvasLayer> layer_;
    DesktopAdSimulator ad_screen_;
    // What the plug-in says before the video ends, ahead of the ending the dialog queues.
    std::deque<std::string> events_;
};
