/*
 * Turns a developer's choice in a dialog into the event texts of one request at a time. Opening a
 * request stores its id and shows the dialog; each ending queues its status words under that id
 * and then closes, which clears both. An empty id means nothing is open, so a second ending does
 * nothing. Queued events outlast the dialog and wait to be polled.
 */
#include "game/platform/desktop_ad_simulator.h"

#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "game/platform/rewarded_ad_session.h"

#include <utility>

namespace {

// The confirmation with a third answer beside its two.
class SimulatorDialog final : public engine::ConfirmationDialog {
public:
    SimulatorDialog() : ConfirmationDialog("DesktopAdSimulatorDialog") {}
    engine::Button* add_button(std::string_view text) {
        auto* button = get_button_row()->make_child<engine::Button>(std::string(text));
        button->set_custom_minimum_size({110, 40});
        return button;
    }
};

} // namespace

DesktopAdSimulator::DesktopAdSimulator(engine::Node& host) : host_(&host) {}

DesktopAdSimulator::~DesktopAdSimulator() { _close(); }

void DesktopAdSimulator::request_reward(std::string_view id) { request_reward_for_benefit(id, DEFAULT_BENEFIT); }

void DesktopAdSimulator::request_reward_for_benefit(std::string_view id, std::string_view benefit) {
    engine::Node* host = host_.get();
    if (host == nullptr) return;
    // Must run while open_id_ still holds the earlier id: with "a" open, a request for "b" first
    // queues "a|cancelled".
    if (dialog_) simulate_cancelled();
    open_id_ = std::string(id);
    auto made = std::make_unique<SimulatorDialog>();
    // The plain pointer is still needed after add_child() has taken ownership and left `made`
    // empty.
    SimulatorDialog* dialog = made.get();
    dialog->set_title(TITLE);
    std::string text = "这不是实际广告，不会请求广告服务或产生收益。\n";
    text += benefit;
    text += "\n奖励会影响当前存档。";
    dialog->set_text(text);
    dialog->set_ok_button_text(WATCHED_TEXT);
    dialog->set_cancel_button_text(CANCELLED_TEXT);
    engine::Button* failed = dialog->add_button(FAILED_TEXT);
    dialog->confirmed.connect(lifetime_, [this] { simulate_watched(); });
    dialog->canceled.connect(lifetime_, [this] { simulate_cancelled(); });
    failed->pressed.connect(lifetime_, [this] { simulate_failed(); });
    host->add_child(std::move(made));
    dialog_ = engine::NodeRef<engine::ConfirmationDialog>(dialog);
    dialog->popup_centered({570, 210});
}

engine::ConfirmationDialog* DesktopAdSimulator::get_dialog() const { return dialog_.get(); }

std::string DesktopAdSimulator::poll_event() {
    if (events_.empty()) return {};
    std::string event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void DesktopAdSimulator::simulate_watched() {
    if (open_id_.empty()) return;
    // The reward has to go first: RewardedAdSession drops its pending id at "closed" and would
    // ignore a reward that came after it.
    _queue(RewardedAdSession::STATUS_REWARD);
    _queue(RewardedAdSession::STATUS_CLOSED);
    _close();
}

void DesktopAdSimulator::simulate_cancelled() {
    if (open_id_.empty()) return;
    _queue(RewardedAdSession::STATUS_CANCELLED);
    _close();
}

void DesktopAdSimulator::simulate_failed() {
    if (open_id_.empty()) return;
    // Not a status the plug-in names: the request ends like any unknown failure.
    _queue("error_test");
    _close();
}

void DesktopAdSimulator::_queue(std::string_view status) {
    std::string event = open_id_;
    event += '|';
    event += status;
    events_.push_back(std::move(event));
}

void DesktopAdSimulator::_close() {
    // Callers queue their events before closing, because _queue() builds them from the id cleared
    // here.
    open_id_.clear();
    if (engine::ConfirmationDialog* dialog = dialog_.get()) {
        dialog->hide();
        // This can run from within the dialog's own signals, so the node is queued for freeing
        // instead of being destroyed on the spot.
        dialog->queue_free();
    }
    dialog_.reset();
}
