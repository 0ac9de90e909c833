/*
 * Checks how store notices are shown, on a clock that the tests move by hand. Toasts are brief and
 * never block; alerts block play and wait in a queue; the exit dialog pushes both aside and leads
 * to quitting. The rig records each blocking and quit signal, so the tests can check the sequence
 * of changes as well as the final state. Text from the store is reduced to plain text before it is
 * shown.
 */
#include "game/platform/tap_tap_pc_notices.h"

#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "tests/platform/platform_test_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

AntiAddictionActionRecord toast(std::optional<std::string> title, std::optional<std::string> description,
                                std::optional<double> duration = std::nullopt) {
    return {AntiAddictionActionRecord::ACTION_TOAST, std::move(title), std::move(description), duration};
}
AntiAddictionActionRecord alert(std::optional<std::string> title, std::string description,
                                std::optional<double> duration = std::nullopt) {
    return {AntiAddictionActionRecord::ACTION_ALERT, std::move(title), std::move(description), duration};
}

struct NoticesRig {
    NoticesRig() {
        // The tree takes ownership, so notices is a plain pointer that is valid only while the
        // tree lives. The handlers below write into the rig through this, so the rig must not be
        // copied or moved.
        notices = tree.add(std::make_unique<TapTapPCNotices>());
        notices->blocking_changed.connect([this](bool blocked) { blocking.push_back(blocked); });
        notices->quit_requested.connect([this] { ++quits; });
    }
    std::int64_t now() const { return tree.clock.monotonic_msec(); }
    // Measured from the clock's present time, so right after a toast appears this is its full
    // length.
    std::int64_t toast_time_left_msec() const { return notices->get_toast_deadline_msec() - now(); }
    void dismiss() { notices->get_dialog()->get_ok_button()->emit_pressed(); }

    platform_test::TestTree tree;
    TapTapPCNotices* notices = nullptr;
    std::vector<bool> blocking;
    int quits = 0;
};

// -- Toasts ----------------------------------------------------------------------------------------

TEST(TapTapPCNotices, AToastShowsPlainTextInTheCornerAndGoesAway) {
    NoticesRig rig;
    EXPECT_EQ(rig.notices->get_layer(), TapTapPCNotices::LAYER);
    EXPECT_FALSE(rig.notices->get_toast()->is_visible());
    rig.notices->present(
            toast("<b>健康提醒</b>", "您是<font color=\"#ff0000\"><b>成年人账号</b></font>", 4294967295.0));
    rig.tree.frame(0.0);
    EXPECT_TRUE(rig.notices->get_toast()->is_visible());
    EXPECT_EQ(rig.notices->get_toast_label()->get_text(), "健康提醒\n您是成年人账号");
    // 4294967295 seconds is cut to 8 seconds before it becomes a deadline.
    EXPECT_EQ(rig.toast_time_left_msec(), 8000) << "an absurd duration stays the longest a toast may";
    EXPECT_EQ(rig.notices->get_toast()->get_global_rect().position, (engine::Vector2{24, 24}));
    EXPECT_GE(rig.notices->get_toast()->get_size().x, 500);
    EXPECT_EQ(rig.notices->get_toast()->get_mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_FALSE(rig.notices->is_blocking()) << "toasts never block";

    // Seven of the eight seconds pass, which leaves 1.0. The next second reaches the deadline
    // exactly, and the toast is already gone at that point, not one frame later.
    rig.tree.frame(7.0);
    EXPECT_TRUE(rig.notices->get_toast()->is_visible());
    EXPECT_DOUBLE_EQ(rig.notices->get_toast_remaining(), 1.0);
    rig.tree.frame(1.0);
    EXPECT_FALSE(rig.notices->get_toast()->is_visible());
    EXPECT_TRUE(rig.blocking.empty());
}

TEST(TapTapPCNotices, TheSameToastWithinThirtySecondsIsIgnored) {
    NoticesRig rig;
    rig.notices->present(toast("提醒", "休息一下"));
    const std::int64_t first_deadline = rig.notices->get_toast_deadline_msec();

    // One millisecond short of the window. The first toast ran out long ago, yet the repeat is
    // still ignored: the window counts from when it was shown, not from when it vanished.
    rig.tree.clock.advance_msec(29'999);
    rig.notices->present(toast("提醒", "休息一下"));
    EXPECT_EQ(rig.notices->get_toast_deadline_msec(), first_deadline) << "neither shown again nor lengthened";

    rig.notices->present(toast("提醒", "另一条"));
    EXPECT_EQ(rig.toast_time_left_msec(), 3000) << "a different text shows at once";
    // Only the latest text is remembered. The other toast has replaced it, so the first text
    // counts as new although it was shown less than 30 seconds ago.
    rig.notices->present(toast("提醒", "休息一下"));
    EXPECT_EQ(rig.toast_time_left_msec(), 3000) << "the window holds for the last text only";

    rig.tree.clock.advance_msec(30'000);
    rig.notices->present(toast("提醒", "休息一下"));
    const std::int64_t shown_at = rig.now();
    rig.tree.clock.advance_msec(30'000);
    rig.notices->present(toast("提醒", "休息一下"));
    // The window is closed at exactly 30,000 ms. The new deadline is that moment plus the 3000 ms
    // a toast gets when no duration is given.
    EXPECT_EQ(rig.notices->get_toast_deadline_msec(), shown_at + 30'000 + 3000) << "at 30,000 ms it shows again";
}

TEST(TapTapPCNotices, ToastDurationsAreClampedToOneToEightSeconds) {
    struct Case {
        const char* name;
        std::optional<double> duration;
        std::int64_t shown_msec;
    };
    // There are two rules here. A duration that is missing, not positive or not finite becomes the
    // default of 3 seconds, infinity included; a usable one is held between 1 and 8, so 0.5 gives
    // 1000 ms and 9 gives 8000 ms.
    const Case cases[] = {
            {"missing", std::nullopt, 3000},
            {"zero", 0.0, 3000},
            {"negative", -4.0, 3000},
            {"half a second", 0.5, 1000},
            {"one second", 1.0, 1000},
            {"two and a half", 2.5, 2500},
            {"eight", 8.0, 8000},
            {"nine", 9.0, 8000},
            {"not a number", std::numeric_limits<double>::quiet_NaN(), 3000},
            {"infinite", std::numeric_limits<double>::infinity(), 3000},
    };
    NoticesRig rig;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The row's name serves as the title so that every text differs. With equal texts the
        // clock standing still would make each later toast a repeat, and it would be ignored.
        rig.notices->present(toast(row.name, "", row.duration));
        EXPECT_EQ(rig.toast_time_left_msec(), row.shown_msec);
    }
}

// -- Alerts ----------------------------------------------------------------------------------------

TEST(TapTapPCNotices, AlertsBlockOneAtATime) {
    NoticesRig rig;
    rig.notices->present(alert("<b>第一条</b>", "内容&amp;说明"));
    rig.notices->present(alert(std::nullopt, "第二条"));
    engine::AcceptDialog* dialog = rig.notices->get_dialog();
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_title(), "第一条");
    EXPECT_EQ(dialog->get_text(), "内容&说明");
    EXPECT_EQ(dialog->get_ok_button()->get_text(), "我知道了");
    // The count covers waiting alerts only, not the one on screen.
    EXPECT_EQ(rig.notices->queued_alert_count(), 1);
    EXPECT_TRUE(rig.notices->is_blocking());
    rig.tree.frame(0.0);
    EXPECT_GE(dialog->get_size().x, 560);
    EXPECT_GE(dialog->get_size().y, 220);

    rig.tree.frame(60.0);
    EXPECT_TRUE(dialog->is_visible()) << "without a duration an alert stays until dismissed";
    // Dismissing the first alert opens the second within the same call, with no frame in between.
    rig.dismiss();
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_title(), "健康游戏提醒") << "an alert without a title gets the game's own";
    EXPECT_EQ(rig.notices->queued_alert_count(), 0);

    // Closing the dialog by cancelling counts as a dismissal too, so an alert cannot be left
    // blocking that way.
    rig.notices->get_dialog()->canceled.emit();
    EXPECT_FALSE(rig.notices->is_blocking());
    // Each alert reports its own pair. Blocking is lifted for a moment between the two, although
    // the next one opens at once.
    EXPECT_EQ(rig.blocking, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(rig.quits, 0);
}

TEST(TapTapPCNotices, AnAlertWithADurationClosesItself) {
    NoticesRig rig;
    rig.notices->present(alert("提醒", "两秒", 2.0));
    rig.tree.frame(1.5);
    EXPECT_TRUE(rig.notices->get_dialog()->is_visible());
    // 1.5 and 0.5 seconds add up to the 2.0 asked for, and the alert closes on reaching it.
    rig.tree.frame(0.5);
    EXPECT_FALSE(rig.notices->get_dialog()->is_visible());
    EXPECT_EQ(rig.blocking, (std::vector<bool>{true, false}));
}

TEST(TapTapPCNotices, OtherActionsAreNotShown) {
    NoticesRig rig;
    // Values other than the toast and alert actions are dropped without a signal, even though
    // these records carry a full text and a duration.
    for (int action : {0, 3, 4, -1}) {
        rig.notices->present({action, "标题", "内容", 5.0});
    }
    EXPECT_FALSE(rig.notices->get_toast()->is_visible());
    EXPECT_FALSE(rig.notices->get_dialog()->is_visible());
    EXPECT_TRUE(rig.blocking.empty());
}

// -- The exit dialog -------------------------------------------------------------------------------

TEST(TapTapPCNotices, TheExitDialogReplacesEverythingAndQuitsAfterFiveSeconds) {
    NoticesRig rig;
    rig.notices->present(toast("提醒", "休息"));
    rig.notices->present(alert("一", "一"));
    rig.notices->present(alert("二", "二"));
    rig.notices->present_exit("<b>当前时段不可游玩</b>");
    engine::AcceptDialog* dialog = rig.notices->get_dialog();
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_title(), "Velmora");
    EXPECT_EQ(dialog->get_text(), "当前时段不可游玩");
    EXPECT_EQ(dialog->get_ok_button()->get_text(), "退出游戏");
    EXPECT_FALSE(rig.notices->get_toast()->is_visible());
    EXPECT_EQ(rig.notices->queued_alert_count(), 0);
    // One true comes from the first alert and one from the exit dialog. No false lies between
    // them, so play is not released for a moment, and the queued second alert adds nothing.
    EXPECT_EQ(rig.blocking, (std::vector<bool>{true, true})) << "the open alert closed without a dismissal";

    // Once the exit has begun, later notices are discarded and not queued, so they can neither
    // cover the reason nor delay the quit.
    rig.notices->present(alert("三", "三"));
    rig.notices->present(toast("新的", "提醒"));
    EXPECT_EQ(rig.notices->queued_alert_count(), 0);
    EXPECT_FALSE(rig.notices->get_toast()->is_visible());

    rig.tree.frame(4.9);
    EXPECT_EQ(rig.quits, 0);
    // 4.9 and 0.1 seconds make the full five, and the quit is signalled once.
    rig.tree.frame(0.1);
    EXPECT_EQ(rig.quits, 1);
    EXPECT_TRUE(rig.notices->is_blocking()) << "the game stays blocked until it has quit";
}

TEST(TapTapPCNotices, AnEmptyExitReasonGetsTheGamesOwn) {
    NoticesRig rig;
    rig.notices->present_exit("");
    EXPECT_EQ(rig.notices->get_dialog()->get_text(), TapTapPCNotices::EXIT_DEFAULT_TEXT);
    rig.dismiss();
    EXPECT_EQ(rig.quits, 1);
}

TEST(TapTapPCNotices, AFailedSaveIsTriedOnceMoreAndShownIfItStillFails) {
    struct Case {
        const char* name;
        bool retry_succeeds;
    };
    for (const Case row : {Case{"the retry saves", true}, Case{"the retry fails too", false}}) {
        SCOPED_TRACE(row.name);
        NoticesRig rig;
        int tries = 0;
        // The callback returns whether the save worked. It runs when the exit dialog is dismissed,
        // and its answer decides between quitting at once and showing the failure.
        rig.notices->present_exit("再见", [&] {
            ++tries;
            return row.retry_succeeds;
        });
        EXPECT_EQ(tries, 0) << "nothing is retried before the player has read the reason";
        rig.dismiss();
        EXPECT_EQ(tries, 1);
        if (row.retry_succeeds) {
            EXPECT_EQ(rig.quits, 1);
            continue;
        }
        EXPECT_EQ(rig.quits, 0);
        EXPECT_TRUE(rig.notices->get_dialog()->is_visible());
        // The original reason is kept and the failure is added on a new line, so the player still
        // sees why the game is closing.
        EXPECT_EQ(rig.notices->get_dialog()->get_text(), "再见\n保存失败");
        // The dialog gets five more seconds after the failed retry. Running out of them quits
        // without a third attempt, which is why tries stays at 1.
        rig.tree.frame(5.0);
        EXPECT_EQ(rig.quits, 1) << "the exit stays mandatory";
        EXPECT_EQ(tries, 1);
    }
}

// -- Plain text ------------------------------------------------------------------------------------

TEST(TapTapPCNotices, PlainTextStripsMarkupAndDecodesEntitiesOnce) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Tags go first and entities are decoded afterwards, so "&lt;b&gt;" ends as a visible "<b>"
    // and is not removed as a tag. Decoding is a single pass: "&amp;lt;" gives "&lt;" and stops
    // there. In "<<b>>" the tag runs from the first "<" to the first ">", which leaves one ">". A
    // "<" that is never closed stays as text.
    const Case cases[] = {
            {"", ""},
            {"纯文本", "纯文本"},
            {"上<br>下", "上\n下"},
            {"上<BR/>下", "上\n下"},
            {"上<br />下", "上\n下"},
            {"上< Br\t/ >下", "上\n下"},
            {"上</br>下", "上下"},
            {"<brx>上", "上"},
            {"<font color=\"#ffcc00\">成年人账号</font>", "成年人账号"},
            {"<b><i>粗</i></b>", "粗"},
            {"a < b", "a < b"},
            {"a > b", "a > b"},
            {"<<b>>", ">"},
            {"&lt;b&gt;词&lt;/b&gt;", "<b>词</b>"},
            {"甲&nbsp;乙", "甲 乙"},
            {"&quot;引&quot; &#39;号&#39;", "\"引\" '号'"},
            {"&amp;lt;", "&lt;"},
            {"&amp;amp;", "&amp;"},
            {"&unknown; &", "&unknown; &"},
            {"<b>未闭合", "未闭合"},
            {"未闭合<b", "未闭合<b"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(TapTapPCNotices::_plain_text(row.input), row.expected);
    }
}

} // namespace
