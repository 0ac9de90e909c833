#pragma once

// What the PC store's play-time service has to tell the player, on the PC edition: short toasts in the
// top-left corner, blocking alerts one at a time, and the exit dialog when the run must end. It lies above
// the start-up gate and keeps running while the rest of the game is paused; the shell pauses play while
// it blocks and quits when it asks to. Texts from the store are shown only as plain text.

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/scene/canvas_layer.h"
#include "game/platform/anti_addiction_action_record.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class AcceptDialog;
class Label;
class PanelContainer;
} // namespace engine

class TapTapPCNotices : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 300;
    // The same toast again within this window neither shows again nor stays longer.
    static constexpr std::int64_t TOAST_REPEAT_WINDOW_MSEC = 30'000;
    static constexpr double DEFAULT_TOAST_SECONDS = 3.0;
    static constexpr double SHORTEST_TOAST_SECONDS = 1.0;
    static constexpr double LONGEST_TOAST_SECONDS = 8.0;
    static constexpr double EXIT_DIALOG_SECONDS = 5.0;
    static constexpr std::string_view ALERT_TITLE = "健康游戏提醒";
    static constexpr std::string_view EXIT_TITLE = "Velmora";
    static constexpr std::string_view EXIT_DEFAULT_TEXT = "当前账号暂时无法继续游玩，游戏将退出。";
    static constexpr std::string_view EXIT_BUTTON_TEXT = "退出游戏";
    static constexpr std::string_view DISMISS_BUTTON_TEXT = "我知道了";
    static constexpr std::string_view SAVE_FAILED_TEXT = "保存失败";

    TapTapPCNotices();
    ~TapTapPCNotices() override;

    // Shows a toast or queues an alert; other actions are not this layer's. Ignored once the exit dialog
    // has been asked for.
    void present(const AntiAddictionActionRecord& action);
    // Switches to the exit dialog for good. `retry_save` is for a run whose save on the way out failed: it
    // is tried once more when the player dismisses the dialog, and if it fails again the dialog stays and
    // says so, so the player knows what the mandatory exit is about to lose.
    void present_exit(std::string_view message, std::function<bool()> retry_save = {});

    bool is_blocking() const { return is_blocking_; }
    bool is_exiting() const { return exiting_; }
    int queued_alert_count() const { return static_cast<int>(alerts_.size()); }
    double get_toast_remaining() const { return toast_remaining_; }
    std::int64_t get_toast_deadline_msec() const { return toast_deadline_msec_; }
    double get_dialog_remaining() const { return dialog_remaining_; }
    engine::AcceptDialog* get_dialog() const { return dialog_; }
    engine::PanelContainer* get_toast() const { return toast_; }
    engine::Label* get_toast_label() const { return toast_label_; }

    // True each time an alert or the exit dialog opens, false when an alert is dismissed.
    engine::Signal<bool> blocking_changed;
    // The exit dialog was dismissed or ran out: the shell quits.
    engine::Signal<> quit_requested;

    // The store's HTML-ish text as plain text: line-break tags become line breaks, every other tag goes,
    // and the common entities are decoded once each, "&amp;" last.
    static std::string _plain_text(std::string_view value);

protected:
    void process(double delta) override;

private:
    void _show_toast(const AntiAddictionActionRecord& action);
    void _show_next();
    void _open_dialog(std::string_view title, std::string_view text, double duration);
    void _on_dialog_dismissed();
    std::int64_t _now_msec() const;

    engine::AcceptDialog* dialog_ = nullptr;
    engine::PanelContainer* toast_ = nullptr;
    engine::Label* toast_label_ = nullptr;
    std::deque<AntiAddictionActionRecord> alerts_;
    bool is_blocking_ = false;
    bool exiting_ = false;
    double toast_remaining_ = 0.0;
    std::int64_t toast_deadline_msec_ = 0;
    std::string last_toast_text_;
    // Lets the very first toast show at once.
    std::int64_t last_toast_msec_ = -TOAST_REPEAT_WINDOW_MSEC;
    double dialog_remaining_ = 0.0;
    std::string exit_text_;
    std::function<bool()> retry_save_;
    // Used when the tree hands in no clock of its own.
    engine::SystemClock system_clock_;
};
