/*
 * Answers a rewarded-ad request with events that are polled one at a time. A consented request
 * queues loading and showing here, while its ending comes from the ad dialog's own queue.
 */
#include "game/platform/stand_in_ad_plugin.h"

#include "game/platform/rewarded_ad_session.h"

#include <memory>
#include <utility>

namespace {

engine::CanvasLayer* make_screen_layer(engine::Node& parent) {
    auto layer = std::make_unique<engine::CanvasLayer>("StandInAdScreen");
    layer->set_layer(StandInAdPlugin::SCREEN_LAYER);
    return parent.add_child(std::move(layer));
}

} // namespace

// The ad screen is built on the layer, so layer_ must stay declared before ad_screen_: members are
// initialised in declaration order.
StandInAdPlugin::StandInAdPlugin(engine::Node& parent) : layer_(make_screen_layer(parent)), ad_screen_(*layer_.get()) {}

bool StandInAdPlugin::has_java_method(std::string_view method) const { return method == REQUEST_METHOD; }

void StandInAdPlugin::request_reward_with_consent(const std::string& request_id, bool consent, bool personalized) {
    (void)personalized;
    if (!consent) {
        // No ad is shown without the player's consent; the request ends as declined.
        events_.push_back(request_id + "|" + std::string(RewardedAdSession::STATUS_CANCELLED));
        return;
    }
    events_.push_back(request_id + "|" + std::string(RewardedAdSession::STATUS_LOADING));
    events_.push_back(request_id + "|" + std::string(RewardedAdSession::STATUS_SHOWING));
    ad_screen_.request_reward_for_benefit(request_id, BENEFIT);
}

std::string StandInAdPlugin::poll_event() {
    // This queue empties before the dialog is asked, so loading and showing come out ahead of the
    // ending even if the dialog was answered before the first poll.
    if (!events_.empty()) {
        std::string event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    return ad_screen_.poll_event();
}
