#pragma once

// The phone store's login plug-in as the gate sees it: the login protocol of every bridge, plus the
// privacy consent the plug-in keeps itself and its own privacy screen, whose answer comes back through
// poll_event() as one of the two privacy events.

#include "game/platform/bridges/access_bridge.h"

#include <string_view>

class TapAccessBridge : public AccessBridge {
public:
    static constexpr std::string_view EVENT_PRIVACY_ACCEPTED = "privacy_accepted";
    static constexpr std::string_view EVENT_PRIVACY_ERROR = "privacy_error";

    // Whether the player has already consented, as the plug-in remembers it.
    virtual bool has_engine_privacy_consent() = 0;
    virtual void set_privacy_accepted(bool accepted) = 0;
    // Shows the plug-in's own privacy screen; the answer arrives later as an event.
    virtual void show_privacy() = 0;
};
