#pragma once

// The one rewarded-ad request in flight: which kind it is, in which watershed it began, and what the
// plug-in has said of it so far. It reads the plug-in's event texts for that request alone and grants the
// reward at most once, and only in the watershed where the request began. A request lives until its first
// ending status, or until the plug-in has been silent about it for too long.

#include <functional>
#include <string>
#include <string_view>

class RiverGameModel;

class RewardedAdSession {
public:
    // Kinds: the watershed's fish flow doubled for good, or every upgrade of the open panel to its top.
    static constexpr std::string_view KIND_FLOW = "flow";
    static constexpr std::string_view KIND_MAX = "max";

    static constexpr std::string_view STATUS_LOADING = "loading";
    static constexpr std::string_view STATUS_SHOWING = "showing";
    static constexpr std::string_view STATUS_REWARD = "reward";
    // Set by the scene while the consent dialog is open; the plug-in never sends it.
    static constexpr std::string_view STATUS_CONSENT = "consent";
    static constexpr std::string_view STATUS_CLOSED = "closed";
    static constexpr std::string_view STATUS_CANCELLED = "cancelled";
    static constexpr std::string_view STATUS_BRIDGE_MISSING = "bridge_missing";
    static constexpr std::string_view STATUS_TIMEOUT = "timeout";
    static constexpr std::string_view STATUS_UNAVAILABLE = "unavailable";
    static constexpr std::string_view STATUS_VIDEO_ERROR = "video_error";
    static constexpr std::string_view STATUS_CONFIGURATION_ERROR = "configuration_error";

    // A plug-in that says nothing of a request for this long has lost it: the request ends here as a
    // timeout, so the game does not stay frozen waiting for it.
    static constexpr double SILENCE_TIMEOUT_SECONDS = 90.0;
    static constexpr int REQUEST_ID_BYTES = 16;

    // The "max" grant; says whether anything was granted.
    using UpgradeAction = std::function<bool()>;

    // "" while nothing is pending; the scene treats anything else as busy.
    std::string pending_id;
    bool reward_delivered = false;
    // The last status of the current request; kept after it ends, for the scene to read.
    std::string status;
    std::string kind = std::string(KIND_FLOW);
    std::string watershed;
    UpgradeAction upgrade_action;

    // Starts a request, or refuses and changes nothing: an unknown kind, "max" without a grant, a request
    // already pending, "flow" where the boost is already on, or an id the events could not name.
    bool begin(const RiverGameModel& model, std::string_view id, std::string_view reward_kind = KIND_FLOW,
               UpgradeAction action = {});
    // Reads one event "<id>|<status>"; true exactly when this event granted the reward.
    bool receive(RiverGameModel& model, std::string_view event);
    // Counts the plug-in's silence about the pending request (not while the player is still deciding);
    // true when it ended the request as a timeout just now.
    bool advance(double delta);

    bool is_pending() const { return !pending_id.empty(); }
    double get_silence() const { return silence_; }
    // The endings after which the ad button offers another try.
    static bool offers_retry(std::string_view ending);
    // 16 bytes of the system's secure random source as 32 lowercase hexadecimal digits.
    static std::string make_request_id();

private:
    bool _grant(RiverGameModel& model);

    double silence_ = 0.0;
};
