#pragma once

// A stand-in for the PC store client's SDK, for desktop development and tests. Events pushed by a test
// arrive the way the store's callbacks do: only once poll() has run, and then all together through
// take_events(). Each call's answer can be set, and every call is counted. With auto answers on, each
// request is answered by itself as a store that lets every player in would (authorised, verified, the
// limits on with nothing to say). It writes nothing anywhere, so no account detail can leak from it.

#include "game/platform/bridges/velm_tap_pc.h"

#include <nlohmann/json.hpp>

#include <vector>

class SimulatedVelmTapPC final : public VelmTapPC {
public:
    struct Calls {
        int authorize = 0;
        int poll = 0;
        int take_events = 0;
        int enable_anti_addiction = 0;
        int shutdown = 0;
        // The number of every real-name check started, in order.
        std::vector<int> real_name_requests;
    };

    int authorize() override;
    void poll() override;
    nlohmann::json take_events() override;
    int ensure_real_name(int request_id) override;
    int enable_anti_addiction() override;
    void shutdown() override;

    // Arrives with the next poll(), behind the events already waiting.
    void push_event(nlohmann::json event);
    void set_authorize_result(int result) { authorize_result_ = result; }
    void set_real_name_result(int result) { real_name_result_ = result; }
    void set_anti_addiction_result(int result) { anti_addiction_result_ = result; }
    void set_auto_answers(bool enabled) { auto_answers_ = enabled; }

    const Calls& calls() const { return calls_; }
    bool is_shut_down() const { return calls_.shutdown > 0; }

private:
    nlohmann::json arriving_ = nlohmann::json::array();
    nlohmann::json collected_ = nlohmann::json::array();
    int authorize_result_ = AUTHORIZE_STARTED;
    int real_name_result_ = STARTED;
    int anti_addiction_result_ = STARTED;
    bool auto_answers_ = false;
    Calls calls_;
};
