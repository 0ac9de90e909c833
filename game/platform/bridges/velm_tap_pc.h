#pragma once

// The PC store client's SDK as the PC store session drives it. Every answer of the store arrives later:
// poll() lets the SDK run its pending callbacks, and take_events() then hands over what they reported as
// dictionaries, oldest first. The dictionaries come from outside the game, so they are handed over raw
// and the session reads them itself (PcBridgeEventRecord).

#include <nlohmann/json_fwd.hpp>

class VelmTapPC {
public:
    // What authorize() answers when the request is under way (either form).
    static constexpr int AUTHORIZE_STARTED = 1;
    static constexpr int AUTHORIZE_ALREADY_RUNNING = 3;
    // What ensure_real_name() and enable_anti_addiction() answer when they started.
    static constexpr int STARTED = 0;

    virtual ~VelmTapPC() = default;

    // Asks the store client for the player's authorisation; the answer comes as an "auth" event.
    virtual int authorize() = 0;
    virtual void poll() = 0;
    // The events collected since the last call, as a JSON array of objects; forgets them.
    virtual nlohmann::json take_events() = 0;
    // Starts the real-name check numbered `request_id`; its answer carries the same number.
    virtual int ensure_real_name(int request_id) = 0;
    // Switches the play-time limits on; they report through "actions" events from then on.
    virtual int enable_anti_addiction() = 0;
    // Stops the SDK; a second call is harmless.
    virtual void shutdown() = 0;
};
