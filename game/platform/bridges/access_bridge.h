#pragma once

// What the start-up gate asks of a login bridge: start a login, restore a remembered one, sign out, and
// hand over the outcomes one by one when polled. The gate never waits: every outcome arrives later as
// an event text, a result code in decimal. Both the phone store's plug-in and the PC store session speak
// this; only the phone plug-in adds the privacy operations (TapAccessBridge).

#include <string>

class AccessBridge {
public:
    virtual ~AccessBridge() = default;

    // Starts an interactive login.
    virtual void login() = 0;
    // Restores the remembered login without asking the player.
    virtual void restore_session() = 0;
    virtual void logout() = 0;
    // The oldest pending event, removed; "" when nothing is pending.
    virtual std::string poll_event() = 0;
};
