#pragma once

// A stand-in for the rewarded-video plug-in, for desktop development and tests. It remembers each request
// and hands out the events it was given, one per poll, oldest first, so a test can play an ad's course
// event by event; it can also pose as an older plug-in without the request with consent. It writes
// nothing anywhere.

#include "game/platform/bridges/tap_ad_bridge.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class SimulatedTapAdBridge final : public TapAdBridge {
public:
    struct Request {
        std::string request_id;
        bool consent = false;
        bool personalized = false;
    };

    bool has_java_method(std::string_view method) const override;
    void request_reward_with_consent(const std::string& request_id, bool consent, bool personalized) override;
    std::string poll_event() override;

    // Queued behind the events already waiting.
    void push_event(std::string event);
    // Queues "<id of the last request>|<status>"; nothing when no request was made.
    void answer_last_request(std::string_view status);
    void set_offers_request(bool offers) { offers_request_ = offers; }

    const std::vector<Request>& requests() const { return requests_; }
    int pending_event_count() const { return static_cast<int>(events_.size()); }

private:
    std::deque<std::string> events_;
    std::vector<Request> requests_;
    bool offers_request_ = true;
};
