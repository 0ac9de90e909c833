/*
 * Runs the PC login as a stage machine. login() asks the store SDK to authorise; advance() then
 * polls the bridge each frame, turns its events into records and passes them to handlers that
 * accept only what fits the current stage. Authorization leads to RealName, AntiAddiction and
 * Complete. A refused authorisation goes to Retry, while timeouts and later failures go through
 * _fail(), which nothing here undoes. Results wait as number strings for poll_event(); the shell
 * reads the flags and take_notices().
 */
#include "game/platform/tap_tap_pc_session.h"

#include "game/platform/access_state.h"
#include "game/platform/bridges/velm_tap_pc.h"
#include "game/platform/pc_bridge_event_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

// bridge_ is declared before sdk_ready_, so it is filled first and the null test must read the
// member: the parameter is already moved from. A true sdk_ready_ therefore implies a bridge, which
// login() relies on.
TapTapPCSession::TapTapPCSession(std::shared_ptr<VelmTapPC> bridge, bool sdk_ready)
    : bridge_(std::move(bridge)), sdk_ready_(sdk_ready && bridge_ != nullptr) {}

// -- The gate's login bridge -----------------------------------------------------------------------

void TapTapPCSession::login() {
    if (exit_requested_) return;
    if (!sdk_ready_) {
        // Without the store client nothing will ever answer, and the gate would wait for good: the
        // player is told to start the game from the client instead.
        _fail(STORE_CLIENT_MISSING_TEXT);
        return;
    }
    // A login while a check is pending, or after the checks have passed, changes nothing, so
    // repeated presses cannot restart the clock.
    if (stage_ != PcSessionStage::Idle && stage_ != PcSessionStage::Retry) return;
    allowed_ = false;
    _enter_waiting_stage(PcSessionStage::Authorization);
    const int started = bridge_->authorize();
    // An authorisation that is already running counts as started: the stage is waiting, and its
    // Auth event will serve this attempt too.
    if (started != VelmTapPC::AUTHORIZE_STARTED && started != VelmTapPC::AUTHORIZE_ALREADY_RUNNING) {
        stage_ = PcSessionStage::Retry;
        _queue_code(AccessState::CODE_CONNECTION_FAILED);
    }
}

void TapTapPCSession::restore_session() { login(); }

void TapTapPCSession::logout() {
    if (!exit_requested_) _fail(SIGNED_OUT_TEXT);
}

std::string TapTapPCSession::poll_event() {
    // An empty string means that no code is pending; real codes are decimal text and never empty.
    if (access_events_.empty()) return {};
    std::string code = std::move(access_events_.front());
    access_events_.pop_front();
    return code;
}

// -- Driving the SDK -------------------------------------------------------------------------------

void TapTapPCSession::advance(double delta) {
    if (!sdk_ready_ || !bridge_ || exit_requested_) return;
    bridge_->poll();
    const nlohmann::json events = bridge_->take_events();
    if (events.is_array()) {
        for (const nlohmann::json& event : events) {
            // _fail() may run inside a handler; the rest of the batch is then dropped, so the
            // first reason for ending stays the one shown.
            if (exit_requested_) break;
            _handle(PcBridgeEventRecord::from_json(event));
        }
    }
    if (exit_requested_) return;
    const bool waiting = stage_ == PcSessionStage::Authorization || stage_ == PcSessionStage::RealName ||
                         stage_ == PcSessionStage::AntiAddiction;
    if (!waiting) return;
    // A NaN added once would make every later comparison false and the timeout would never fire,
    // so odd deltas add nothing.
    if (std::isfinite(delta) && delta > 0.0) elapsed_ += delta;
    // Events are handled first, so an answer that arrives in the last frame still counts: entering
    // the next stage has already set the clock to zero.
    if (elapsed_ >= STAGE_TIMEOUT_SECONDS) _fail(TIMEOUT_TEXT);
}

void TapTapPCSession::_handle(const PcBridgeEventRecord& event) {
    switch (event.type) {
    case PcBridgeEventType::Auth:
        _on_auth(event);
        break;
    case PcBridgeEventType::RealName:
        _on_real_name(event);
        break;
    case PcBridgeEventType::Actions:
        _on_actions(event);
        break;
    case PcBridgeEventType::Other:
        break;
    }
}

void TapTapPCSession::_on_auth(const PcBridgeEventRecord& event) {
    if (stage_ != PcSessionStage::Authorization) return;
    if (event.status != PcBridgeEventRecord::AUTH_AUTHORISED) {
        // A refused authorisation may be tried again from the login screen.
        stage_ = PcSessionStage::Retry;
        _queue_code(event.status == PcBridgeEventRecord::AUTH_CANCELLED ? AccessState::CODE_LOGIN_CANCELLED
                                                                        : AccessState::CODE_CONNECTION_FAILED);
        return;
    }
    _enter_waiting_stage(PcSessionStage::RealName);
    // The id changes before the request goes out, so the answer can be matched to it; the first
    // check has id 1.
    ++request_id_;
    if (bridge_->ensure_real_name(request_id_) != VelmTapPC::STARTED) _fail(REAL_NAME_NOT_STARTED_TEXT);
}

void TapTapPCSession::_on_real_name(const PcBridgeEventRecord& event) {
    // Answers to an older check are dropped: only the one asked last decides.
    if (stage_ != PcSessionStage::RealName || event.request_id != request_id_) return;
    if (event.error || event.status != PcBridgeEventRecord::REAL_NAME_VERIFIED) {
        _fail(REAL_NAME_NOT_PASSED_TEXT);
        return;
    }
    _enter_waiting_stage(PcSessionStage::AntiAddiction);
    if (bridge_->enable_anti_addiction() != VelmTapPC::STARTED) _fail(LIMITS_NOT_STARTED_TEXT);
}

void TapTapPCSession::_on_actions(const PcBridgeEventRecord& event) {
    // Batches still matter after Complete, because an end-of-run action may come while the game is
    // being played.
    if (stage_ != PcSessionStage::AntiAddiction && stage_ != PcSessionStage::Complete) return;
    auto end = std::find_if(event.actions.begin(), event.actions.end(), [](const AntiAddictionActionRecord& action) {
        return action.action == AntiAddictionActionRecord::ACTION_END_OF_RUN;
    });
    if (end != event.actions.end()) {
        // The end wins over everything else the batch says: no toast is shown on the way out.
        _fail(end->description ? std::string_view(*end->description) : END_OF_RUN_TEXT);
        return;
    }
    for (const AntiAddictionActionRecord& action : event.actions) {
        if (action.action == AntiAddictionActionRecord::ACTION_TOAST ||
            action.action == AntiAddictionActionRecord::ACTION_ALERT) {
            notices_.push_back(action);
        }
    }
    // The first batch, even an empty one, says the limits are on: the checks are passed.
    if (stage_ == PcSessionStage::AntiAddiction) {
        stage_ = PcSessionStage::Complete;
        allowed_ = true;
        _queue_code(AccessState::CODE_PASSED);
    }
}

void TapTapPCSession::_enter_waiting_stage(PcSessionStage stage) {
    stage_ = stage;
    elapsed_ = 0.0;
}

void TapTapPCSession::_queue_code(int code) { access_events_.push_back(std::to_string(code)); }

// The message is copied because the view may point into the event being handled. The old codes
// must be cleared before the refusal is queued, or the refusal would be lost with them.
void TapTapPCSession::_fail(std::string_view message) {
    allowed_ = false;
    exit_requested_ = true;
    stage_ = PcSessionStage::Blocked;
    error_message_ = std::string(message);
    // A gate that still polls sees one refusal and nothing that came before it.
    access_events_.clear();
    _queue_code(AccessState::CODE_AGE_REQUIREMENT);
}

// -- For the shell ---------------------------------------------------------------------------------

void TapTapPCSession::shutdown() {
    allowed_ = false;
    // From here advance() returns at once, so the stopped SDK is not polled again.
    sdk_ready_ = false;
    if (bridge_) bridge_->shutdown();
}

std::vector<AntiAddictionActionRecord> TapTapPCSession::take_notices() {
    std::vector<AntiAddictionActionRecord> taken(std::make_move_iterator(notices_.begin()),
                                                 std::make_move_iterator(notices_.end()));
    // Moving the elements out leaves their emptied shells in the deque, so it still has to be
    // cleared.
    notices_.clear();
    return taken;
}
