/*
 * Checks the access state by itself, without a tree, a bridge or a clock. begin() opens a request,
 * receive() turns a code into allowed, busy and message, and parse_code() turns event text into a
 * code, with 1200 for whatever it cannot read. Among the codes tested, 500 alone allows play.
 * Table rows each use a new AccessState, so their order does not matter.
 */
#include "game/platform/access_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AccessState, OnlyThePassCodeAllowsPlay) {
    for (int code : {1000, 1001, 1030, 1050, 1100, 1200, 9002, -2, -3, -4, 42}) {
        SCOPED_TRACE(code);
        AccessState state;
        // Play is allowed first, so the loop proves that each code withdraws it, not merely that
        // it fails to grant it. The -5 is absent because its message is empty.
        state.receive(500);
        ASSERT_TRUE(state.allowed);
        state.receive(code);
        EXPECT_FALSE(state.allowed);
        EXPECT_FALSE(state.busy);
        EXPECT_FALSE(state.message.empty());
    }
}

struct CodeCase {
    int code;
    const char* message;
};

const CodeCase CODE_CASES[] = {
        {500, "验证通过，可以开始游戏。"},
        {1000, "已退出账号，请重新登录。"},
        {1001, "已退出账号，请重新登录。"},
        {1030, "当前时段不可游玩，请退出游戏或切换账号。"},
        {1050, "今日可玩时长已用完，请退出游戏或切换账号。"},
        {1100, "当前账号不符合游戏年龄要求。"},
        {9002, "实名认证已取消，完成认证后才能进入游戏。"},
        {-2, "登录已取消，可以重新尝试。"},
        {-3, "连接超时，请检查网络后重试。"},
        {-4, "游戏服务尚未配置完成，请联系开发者。"},
        {-5, ""},
        {1200, "验证失败，请检查网络后重试。"},
        {42, "验证失败，请检查网络后重试。"},
        {0, "验证失败，请检查网络后重试。"},
};

TEST(AccessState, EveryCodeShowsItsMessage) {
    for (const CodeCase& row : CODE_CASES) {
        SCOPED_TRACE(row.code);
        AccessState state;
        state.begin();
        state.receive(row.code);
        EXPECT_EQ(state.message, row.message);
        EXPECT_EQ(state.allowed, row.code == 500);
        EXPECT_FALSE(state.busy);
    }
}

TEST(AccessState, ARequestWithdrawsPlayUntilItsAnswer) {
    AccessState state;
    state.receive(500);
    state.begin();
    EXPECT_FALSE(state.allowed);
    EXPECT_TRUE(state.busy);
    state.receive(1050);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(state.message, "今日可玩时长已用完，请退出游戏或切换账号。");
}

struct ParseCase {
    const char* event;
    int code;
};

// Event texts come from a plug-in outside the game: only a plain decimal integer in range is a code.
const ParseCase PARSE_CASES[] = {
        {"500", 500},
        {"-3", -3},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 1200},
        {"-2147483649", 1200},
        {"99999999999999999999999", 1200},
        {"privacy_accepted", 1200},
        {" 500", 1200},
        {"500 ", 1200},
        {"+500", 1200},
        {"500x", 1200},
        {"5e2", 1200},
        {"0x1f4", 1200},
        {"--5", 1200},
        {"-", 1200},
        {"", 1200},
};

TEST(AccessState, EventTextsAreReadStrictly) {
    for (const ParseCase& row : PARSE_CASES) {
        SCOPED_TRACE(row.event);
        // Both ends of the 32-bit range still count as codes; one step beyond, such as 2147483648,
        // gives 1200 and not a wrapped number.
        EXPECT_EQ(AccessState::parse_code(row.event), row.code);
    }
    // The length of 4 keeps the zero byte, which a const char* row would lose.
    EXPECT_EQ(AccessState::parse_code(std::string("500\0", 4)), 1200);
}

TEST(AccessState, SignOutsAndSilentRefusalsForgetTheLogin) {
    for (int code : {1000, 1001, -5}) EXPECT_TRUE(AccessState::forgets_login(code)) << code;
    // A timeout or used-up play time keeps the login remembered, so a later start can restore it.
    for (int code : {500, 1030, 1050, 1100, 1200, 9002, -2, -3, -4}) EXPECT_FALSE(AccessState::forgets_login(code));
}

} // namespace
