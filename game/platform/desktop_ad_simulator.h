#pragma once

// A development aid that imitates the rewarded-video plug-in on a desktop: instead of an ad it asks the
// developer, in a dialog, how the ad should end, and queues the events a real plug-in would send. The game
// never makes one on its own; it speaks the older request without consent, so the consent flow, which asks
// for the newer request, ends a request made through it as "bridge_missing".

#include "engine/core/signal.h"
#include "engine/scene/node_ref.h"

#include <deque>
#include <string>
#include <string_view>

namespace engine {
class ConfirmationDialog;
class Node;
} // namespace engine

class DesktopAdSimulator {
public:
    static constexpr std::string_view DEFAULT_BENEFIT = "本流域鱼流翻倍，永久保留至新游戏。";
    static constexpr std::string_view TITLE = "桌面广告流程模拟";
    static constexpr std::string_view WATCHED_TEXT = "模拟观看完成";
    static constexpr std::string_view CANCELLED_TEXT = "模拟取消";
    static constexpr std::string_view FAILED_TEXT = "模拟加载失败";

    // `host` carries the dialog; the simulator does nothing once the host is gone.
    explicit DesktopAdSimulator(engine::Node& host);
    ~DesktopAdSimulator();
    DesktopAdSimulator(const DesktopAdSimulator&) = delete;
    DesktopAdSimulator& operator=(const DesktopAdSimulator&) = delete;

    void request_reward(std::string_view id);
    // Asks how the ad for `id` ends; a request still open is cancelled first.
    void request_reward_for_benefit(std::string_view id, std::string_view benefit);
    // The oldest queued event, removed; "" when none is waiting.
    std::string poll_event();

    // The open dialog; null once it has been answered.
    engine::ConfirmationDialog* get_dialog() const;
    // Also what the dialog's three buttons do.
    void simulate_watched();
    void simulate_cancelled();
    void simulate_failed();

private:
    void _queue(std::string_view status);
    void _close();

    engine::NodeRef<engine::Node> host_;
    engine::NodeRef<engine::ConfirmationDialog> dialog_;
    std::string open_id_;
    std::deque<std::string> events_;
    engine::Lifetime lifetime_;
};
