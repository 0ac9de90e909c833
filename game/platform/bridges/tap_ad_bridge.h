#pragma once

// The phone's rewarded-video plug-in as the gameplay scene speaks to it: one request per ad, made only
// after the player agreed, whose course comes back as polled event texts "<request id>|<status word>".
// Older plug-ins lack the request with consent; the scene asks before it calls.

#include <string>
#include <string_view>

class TapAdBridge {
public:
    static constexpr std::string_view REQUEST_METHOD = "requestRewardWithConsent";

    virtual ~TapAdBridge() = default;

    // Whether the plug-in offers the operation of that name.
    virtual bool has_java_method(std::string_view method) const = 0;
    // Loads and shows one rewarded video for `request_id`; `consent` is always true when the game calls.
    virtual void request_reward_with_consent(const std::string& request_id, bool consent, bool personalized) = 0;
    // The oldest waiting event, removed; "" when none is waiting.
    virtual std::string poll_event() = 0;
};
