#pragma once

// The PC edition's login: drives the store client's SDK through authorisation, the real-name check and
// the play-time limits, and serves the start-up gate as its login bridge, reporting each outcome as a
// result code. It also collects the play-time notices for the shell to show and says when the run must
// end, and why. It keeps no token and no account detail: the SDK holds those, the session only stages.

#include "game/platform/anti_addiction_action_record.h"
#include "game/platform/bridges/access_bridge.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VelmTapPC;
struct PcBridgeEventRecord;

enum class PcSessionStage { Idle, Authorization, RealName, AntiAddiction, Complete, Retry, Blocked };

class TapTapPCSession final : public AccessBridge {
public:
    // A waiting stage that hears nothing for this long ends the run.
    static constexpr double STAGE_TIMEOUT_SECONDS = 120.0;

    static constexpr std::string_view SIGNED_OUT_TEXT = "请退出游戏，在 TapTap PC 客户端切换账号后重新启动。";
    static constexpr std::string_view STORE_CLIENT_MISSING_TEXT =
            "未连接到 TapTap PC 客户端，请从 TapTap PC 客户端启动游戏。";
    static constexpr std::string_view REAL_NAME_NOT_STARTED_TEXT =
            "实名认证检查未能启动，请检查网络并从 TapTap 重新启动游戏。";
    static constexpr std::string_view REAL_NAME_NOT_PASSED_TEXT = "实名认证未完成，完成认证后才能进入游戏。";
    static constexpr std::string_view LIMITS_NOT_STARTED_TEXT =
            "防沉迷检查未能启动，请检查网络并从 TapTap 重新启动游戏。";
    static constexpr std::string_view END_OF_RUN_TEXT = "当前账号暂时无法继续游玩，游戏将保存并退出。";
    static constexpr std::string_view TIMEOUT_TEXT = "验证等待超时，请检查网络并从 TapTap 重新启动游戏。";

    // `sdk_ready`: the store SDK is running (the shell starts it before making the session).
    TapTapPCSession(std::shared_ptr<VelmTapPC> bridge, bool sdk_ready);

    // ---- The gate's login bridge ----------------------------------------------------------------------
    // Starts the checks. Without a running SDK the run ends at once: nothing would ever answer.
    void login() override;
    // The same checks: a remembered login starts them without a button press.
    void restore_session() override;
    // The account cannot be switched inside the game, so signing out ends the run.
    void logout() override;
    std::string poll_event() override;

    // ---- For the shell --------------------------------------------------------------------------------
    // Once per frame, before anything else reads the session.
    void advance(double delta);
    // Stops the SDK; safe to call twice (the exit path and the end of the program).
    void shutdown();
    // The queued toasts and alerts, oldest first, removed from the session.
    std::vector<AntiAddictionActionRecord> take_notices();

    bool is_allowed() const { return allowed_; }
    bool is_sdk_ready() const { return sdk_ready_; }
    bool is_exit_requested() const { return exit_requested_; }
    // Why the run ends; the exit dialog shows it.
    const std::string& get_error_message() const { return error_message_; }
    PcSessionStage get_stage() const { return stage_; }
    double get_elapsed() const { return elapsed_; }
    int get_request_id() const { return request_id_; }
    const std::deque<AntiAddictionActionRecord>& get_notices() const { return notices_; }
    int pending_code_count() const { return static_cast<int>(access_events_.size()); }

    // Ends the run: refuses play, blocks every later request and leaves the gate a single refusal.
    void _fail(std::string_view message);

private:
    void _handle(const PcBridgeEventRecord& event);
    void _on_auth(const PcBridgeEventRecord& event);
    void _on_real_name(const PcBridgeEventRecord& event);
    void _on_actions(const PcBridgeEventRecord& event);
    void _enter_waiting_stage(PcSessionStage stage);
    void _queue_code(int code);

    std::shared_ptr<VelmTapPC> bridge_;
    bool sdk_ready_ = false;
    bool allowed_ = false;
    PcSessionStage stage_ = PcSessionStage::Idle;
    double elapsed_ = 0.0;
    int request_id_ = 0;
    std::deque<std::string> access_events_;
    std::deque<AntiAddictionActionRecord> notices_;
    bool exit_requested_ = false;
    std::string error_message_;
};
