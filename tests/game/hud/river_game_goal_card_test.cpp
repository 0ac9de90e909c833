// The goal card and the milestone guide: the counter, the bar and its numbers, the task sentence cut from the
// guidance, the claim button's words and state, and the boss's states once every milestone is claimed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "game/hud/player_guidance.h"
#include "game/model/boss_definition.h"
#include "game/scene/river_boss.h"
#include "river_game_panels_fixture.h"

namespace scene_test {
namespace {

// Builds the claim button's whole text, such as "领取 +50 金币" for a reward of 50. The verb is "奖励"
// while the milestone is open and "领取" once it can be claimed. std::to_string writes every digit
// without grouping, so the button is expected to do the same for the rewards compared here.
std::string reward_text(const char* verb, std::int64_t reward) {
    return std::string(verb) + " +" + std::to_string(reward) + " 金币";
}

// A boss in the river as the scene keeps it: in the boss container, known by its instance id.
RiverBoss* add_live_boss(RiverGame& game, bool entering) {
    // The container takes ownership of the boss. The pointer returned here is borrowed and the
    // game itself is given only the instance id, so setting current_boss is what makes this boss
    // the live one.
    RiverBoss* boss = game.boss_container->add_child(std::make_unique<RiverBoss>());
    boss->entering = entering;
    game.current_boss = boss->get_instance_id();
    return boss;
}

// Sets the unlock flag before switching, so the switch already sees it. When the model is in the
// wanted watershed, no switch is made and its state there stays as it was.
void travel_to(RiverGameHarness& h, std::string_view watershed) {
    h.change_model([&](RiverGameModel& m) {
        m.test_unlock_all_watersheds = true;
        if (m.current_watershed_id != watershed) m.switch_watershed(watershed);
    });
}

TEST(GoalCard, AnOpenMilestoneShowsItsTaskAndTheRewardItWillPay) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    game._refresh_hud();
    EXPECT_EQ(game.milestone_counter_label->get_text(), "目标 1/" + std::to_string(game.model.milestone_count()));
    EXPECT_EQ(game.task_progress_label->get_text(), "0/1");
    // The guidance's bracketed count is cut off; the sentence ends in exactly one "。".
    const std::string task = PlayerGuidance{}.task_text(game.model);
    // Without a bracket in the guidance, find gives npos and substr would return the whole
    // sentence, so the cut below would go untested. With one, find gives the byte offset where the
    // full-width bracket begins, and cutting there never splits a character.
    ASSERT_NE(task.find("（"), std::string::npos);
    EXPECT_EQ(game.milestone_status_label->get_text(), task.substr(0, task.find("（")) + "。");
    EXPECT_EQ(game.milestone_hud_claim_button->get_text(), reward_text("奖励", game.model.current_milestone_reward()));
    EXPECT_TRUE(game.milestone_hud_claim_button->is_disabled());
    EXPECT_EQ(game.milestone_hud_claim_button->get_theme_font_size(), 16);
}

// The first milestone asks for one fish, as the "0/1" of the test above shows. With 40 caught,
// both the bar and its label must stop at the target: 1 of 1, not 40/1.
TEST(GoalCard, AValueAboveTheTargetFillsTheBarAndOffersTheClaim) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.watershed_caught = 40; });
    game._refresh_hud();
    EXPECT_DOUBLE_EQ(game.task_progress->get_max(), 1.0);
    EXPECT_DOUBLE_EQ(game.task_progress->get_value(), 1.0);
    EXPECT_EQ(game.task_progress_label->get_text(), "1/1");
    EXPECT_EQ(game.milestone_hud_claim_button->get_text(), reward_text("领取", game.model.current_milestone_reward()));
    EXPECT_FALSE(game.milestone_hud_claim_button->is_disabled());
    // The guide says the same, and hides its action while the step is the claim itself.
    EXPECT_EQ(game.milestone_claim_button->get_text(), game.milestone_hud_claim_button->get_text());
    EXPECT_FALSE(game.milestone_claim_button->is_disabled());
    EXPECT_TRUE(game.milestone_claim_button->is_visible());
    EXPECT_FALSE(game.milestone_action_button->is_visible());
    EXPECT_EQ(game.milestone_detail_label->get_text(), PlayerGuidance{}.goal(game.model).detail);
}

TEST(GoalCard, ASentenceWithoutABracketIsShownWholeWithOneFullStop) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    travel_to(h, RiverGameModel::WATERSHED_STONE_GORGE);
    h.change_model([](RiverGameModel& m) {
        // Raises the index directly instead of claiming, so no claim runs on the way. The check
        // for the end comes first: a definition is read only while a milestone is left, and the
        // loop also ends if the id is never met.
        while (!m.all_milestones_claimed() && m.current_milestone_definition().id != "gorge_anchor_one") {
            ++m.milestone_index;
        }
    });
    // Stops the test if the walk ended elsewhere, so that a changed milestone list is reported as
    // such and not as a wrong sentence.
    ASSERT_EQ(game.model.current_milestone_definition().id, "gorge_anchor_one");
    game._refresh_hud();
    EXPECT_EQ(game.milestone_status_label->get_text(), "找研究员建设石锚导流桩，再到水轮匠处设置导流口。");
}

TEST(GoalCard, TheRewardShownIsTheWatershedsScaledOne) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    travel_to(h, RiverGameModel::WATERSHED_SNOW_SOURCE);
    game._refresh_hud();
    const std::int64_t scaled = game.model.current_milestone_reward();
    // If the watershed paid the plain reward, both numbers would be equal and the text check below
    // could not tell which one the button shows.
    ASSERT_NE(scaled, game.model.current_milestone_definition().reward);
    EXPECT_EQ(game.milestone_hud_claim_button->get_text(), reward_text("奖励", scaled));
}

// One state of the goal card after the last milestone. A "%s" in the sentence marks the place of
// the boss's name; the button text is compared exactly as written.
struct BossStateCase {
    const char* name;
    std::string_view watershed;
    bool boss_defeated;
    // -1 no live boss, 0 one that has swum in, 1 one still swimming in.
    int live_boss;
    const char* sentence;
    const char* button;
};

class GoalCardBoss : public ::testing::TestWithParam<BossStateCase> {};

TEST_P(GoalCardBoss, TurnsToTheBossOnceEveryMilestoneIsClaimed) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    const BossStateCase& c = GetParam();
    // The journey comes first so that the milestones finished next are counted in the case's own
    // watershed. The live boss is added last, just before the card is written.
    travel_to(h, c.watershed);
    h.change_model([&](RiverGameModel& m) { finish_milestones(m, c.boss_defeated); });
    if (c.live_boss >= 0) add_live_boss(game, c.live_boss == 1);
    game._refresh_hud();
    const std::string count = std::to_string(game.model.milestone_count());
    // With all milestones claimed the counter rests at the last one: with 12 of them it reads
    // 12/12, never 13/12.
    EXPECT_EQ(game.milestone_counter_label->get_text(), "目标 " + count + "/" + count);
    EXPECT_EQ(game.task_progress_label->get_text(), "已完成");
    EXPECT_DOUBLE_EQ(game.task_progress->get_value(), game.task_progress->get_max());
    const std::string boss(boss_definition_for(c.watershed).name);
    std::string sentence = c.sentence;
    // The 2 is the length of "%s". The sentences for a beaten boss have no such mark and are
    // compared unchanged.
    if (const std::size_t at = sentence.find("%s"); at != std::string::npos) sentence.replace(at, 2, boss);
    EXPECT_EQ(game.milestone_status_label->get_text(), sentence);
    EXPECT_EQ(game.milestone_hud_claim_button->get_text(), c.button);
    EXPECT_TRUE(game.milestone_hud_claim_button->is_disabled());
    // The guide drops its claim button altogether, while the card's button keeps its place as a
    // disabled line telling the boss's state.
    EXPECT_FALSE(game.milestone_claim_button->is_visible());
}

// Only a boss still swimming in changes the button. One that has arrived reads the same as none at
// all, and the sentence is the same in all three states. The last watershed has its own wording
// because no further one can be unlocked.
INSTANTIATE_TEST_SUITE_P(
        States, GoalCardBoss,
        ::testing::Values(BossStateCase{"BossNotYetInTheRiver", RiverGameModel::WATERSHED_VALLEY_STREAM, false, -1,
                                        "经营目标已完成，用手抄网击败%s，即可解锁下一流域。", "使用手抄网挑战首领"},
                          BossStateCase{"BossSwimmingIn", RiverGameModel::WATERSHED_VALLEY_STREAM, false, 1,
                                        "经营目标已完成，用手抄网击败%s，即可解锁下一流域。", "首领正从上游游入"},
                          BossStateCase{"BossHasEntered", RiverGameModel::WATERSHED_FOREST_BEND, false, 0,
                                        "经营目标已完成，用手抄网击败%s，即可解锁下一流域。", "使用手抄网挑战首领"},
                          BossStateCase{"BossBeaten", RiverGameModel::WATERSHED_STONE_GORGE, true, -1,
                                        "本关已通关，点击左下角地图前往下一流域。", "下一流域已解锁"},
                          BossStateCase{"LastBossAlive", RiverGameModel::WATERSHED_WETLAND_REACH, false, -1,
                                        "经营目标已完成，用手抄网击败%s，即可完成最终关卡。", "使用手抄网挑战首领"},
                          BossStateCase{"LastBossBeaten", RiverGameModel::WATERSHED_WETLAND_REACH, true, -1,
                                        "全部流域已通关，可以继续收集鱼种、完善渔场。", "全部流域已通关"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MilestoneGuide, IsBuiltHiddenAtItsSizeAndItsBackButtonClosesIt) {
    RiverGameHarness h(quiet_river());
    TestRiverGame& game = h.game();
    EXPECT_FALSE(game.milestone_panel->is_visible());
    EXPECT_EQ(game.milestone_panel->get_size(), RiverGame::MILESTONE_PANEL_SIZE);
    // The panel has to be open before the press: it is built hidden, so the last check would
    // otherwise pass even if the button did nothing.
    game.milestone_panel->show();
    auto* back = game.milestone_panel->find_child("BackButton", true)->as<engine::Button>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_text(), "返回河面（Esc）");
    // Emits the signal directly, so this covers the button's connection and not whether a pointer
    // can reach it.
    back->emit_pressed();
    EXPECT_FALSE(game.milestone_panel->is_visible());
}

} // namespace
} // namespace scene_test
