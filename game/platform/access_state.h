#pragma once

// Whether the player may play, whether a login request is under way, and the line the login screen shows.
// The login bridges report each outcome as an integer result code in text form; receive() turns a code
// into permission and message. Exactly one code lets the player in: every other one, including codes no
// row below names, keeps the game closed.

#include <array>
#include <string>
#include <string_view>

class AccessState {
public:
    // The codes the store, the bridges and the gate itself report.
    static constexpr int CODE_PASSED = 500;
    static constexpr int CODE_SIGNED_OUT = 1000;
    static constexpr int CODE_SIGNED_OUT_BY_STORE = 1001;
    static constexpr int CODE_OUTSIDE_PLAY_HOURS = 1030;
    static constexpr int CODE_PLAY_TIME_USED_UP = 1050;
    static constexpr int CODE_AGE_REQUIREMENT = 1100;
    static constexpr int CODE_UNREADABLE_EVENT = 1200;
    static constexpr int CODE_REAL_NAME_CANCELLED = 9002;
    static constexpr int CODE_LOGIN_CANCELLED = -2;
    static constexpr int CODE_CONNECTION_FAILED = -3;
    static constexpr int CODE_NO_BRIDGE = -4;
    static constexpr int CODE_SILENT_REFUSAL = -5;

    static constexpr std::string_view LOGGING_IN_TEXT = "正在登录中…";
    static constexpr std::string_view GENERAL_FAILURE_TEXT = "验证失败，请检查网络后重试。";

    struct CodeMessage {
        int code = 0;
        std::string_view message;
    };
    static constexpr std::array<CodeMessage, 12> CODE_MESSAGES = {{
            {CODE_PASSED, "验证通过，可以开始游戏。"},
            {CODE_SIGNED_OUT, "已退出账号，请重新登录。"},
            {CODE_SIGNED_OUT_BY_STORE, "已退出账号，请重新登录。"},
            {CODE_OUTSIDE_PLAY_HOURS, "当前时段不可游玩，请退出游戏或切换账号。"},
            {CODE_PLAY_TIME_USED_UP, "今日可玩时长已用完，请退出游戏或切换账号。"},
            {CODE_AGE_REQUIREMENT, "当前账号不符合游戏年龄要求。"},
            {CODE_REAL_NAME_CANCELLED, "实名认证已取消，完成认证后才能进入游戏。"},
            {CODE_LOGIN_CANCELLED, "登录已取消，可以重新尝试。"},
            {CODE_CONNECTION_FAILED, "连接超时，请检查网络后重试。"},
            {CODE_NO_BRIDGE, "游戏服务尚未配置完成，请联系开发者。"},
            {CODE_SILENT_REFUSAL, ""},
            {CODE_UNREADABLE_EVENT, GENERAL_FAILURE_TEXT},
    }};

    bool allowed = false;
    bool busy = false;
    std::string message;

    // A login request starts: play stops until its answer arrives.
    void begin();
    // A request has ended with `code`.
    void receive(int code);

    // The line shown for a code; the general failure for every code without a row.
    static std::string_view message_for(int code);
    // A bridge event as a code. The text comes from outside the game: anything but a plain decimal
    // integer within the range of a code (no blanks, no plus sign) is the unreadable-event code.
    static int parse_code(std::string_view event);
    // Whether a code clears the remembered login (a sign-out or a silent refusal).
    static bool forgets_login(int code);
};
