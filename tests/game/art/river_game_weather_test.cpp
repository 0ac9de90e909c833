// The river's sky: the weather rolled from each watershed's pool, its effect on the fish flow, the
// thunderstorm's strikes, the screen tints and bars, the day's light, and the weather's marks in the world read
// back as draw commands. No pixels are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "game/art/world_paint_test_support.h"
#include "game/scene/river_game_harness.h"

namespace scene_test {
namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawCommandKind;
using engine::DrawList;

// Drives the weather, lightning and daylight code and checks the state, the overlay nodes or the
// recorded draw commands that result. The fixture tests set public fields such as current_weather,
// weather_remaining and lightning_timer by hand, then step the loop or record a single paint call.
// The plain tests call static functions with bare numbers or build a game without a harness. Where
// a case steps the loop under a chosen sky, weather_remaining must be long enough, or a roll would
// replace that sky before the checks. The colours here pick one sort of mark out of a draw list.
constexpr Color RAIN_STREAK = {0.72f, 0.88f, 0.95f, 1.0f};
constexpr Color SNOWFLAKE = {0.94f, 0.98f, 1.0f, 1.0f};
// The alpha of 1 in these constants plays no part in the matching: the wind test finds its streaks
// by colour first and then compares their alpha, such as 0.12, separately.
constexpr Color CLOUD = {0.08f, 0.15f, 0.18f, 1.0f};
constexpr Color WIND_STREAK = {0.88f, 0.95f, 0.88f, 1.0f};

// Matches on command kind as well as colour, because flakes and blizzard trails share SNOWFLAKE
// and differ only in being circles or lines.
int count_of(const DrawList& list, DrawCommandKind kind, Color rgb) {
    return int(std::count_if(list.commands().begin(), list.commands().end(),
                             [&](const DrawCommand& c) { return c.kind == kind && same_rgb(c.color, rgb); }));
}

// Adds one shortcut to the world-painting fixture, which supplies the game, the harness h,
// use_watershed and record.
class WeatherTest : public WorldPaintTest {
protected:
    // Records the whole ambient weather pass, with clouds, wind and precipitation in one list, so
    // callers must filter by kind and colour. Tests that need a single effect record its own draw
    // method instead.
    DrawList paint_weather() {
        return record(
                [this](engine::Canvas& canvas) { game()._draw_ambient_weather(canvas, game().river_direction()); });
    }
};

// Covers the pure choice behind a roll: the pool entry at the pick is taken unless it equals the
// current weather, in which case the entry after that weather's first place in the pool is used,
// wrapping at the end.
TEST(WeatherFromPickTest, ARepeatTakesTheEntryAfterItsFirstPlaceInThePool) {
    static constexpr std::array<std::string_view, 5> SNOW = {"snow", "snow", "heavy_snow", "blizzard", "clear"};
    static constexpr std::array<std::string_view, 4> GORGE = {"clear", "wind", "rain", "heavy_rain"};
    static constexpr std::array<std::string_view, 1> ONLY = {"mist"};
    struct Case {
        std::span<const std::string_view> pool;
        std::size_t pick;
        std::string_view current, expected;
    };
    // In SNOW, picking blizzard during a blizzard moves from index 3 to 4 and gives clear, while
    // picking clear during clear wraps from 4 to 0 and gives snow. Snow at pick 1 still yields
    // snow, since the search finds index 0 and the next entry is snow again. A one-entry pool
    // wraps onto itself, an empty pool gives clear, and pick 9 in the four-entry GORGE is held to
    // the last entry, heavy_rain; wrapping it would give index 1, wind.
    const std::vector<Case> cases = {
            {SNOW, 0, "snow", "snow"},
            {SNOW, 1, "snow", "snow"},
            {SNOW, 3, "blizzard", "clear"},
            {SNOW, 4, "clear", "snow"},
            {SNOW, 2, "snow", "heavy_snow"},
            {GORGE, 3, "heavy_rain", "clear"},
            {GORGE, 0, "clear", "wind"},
            {GORGE, 2, "clear", "rain"},
            {ONLY, 0, "mist", "mist"},
            {{}, 0, "rain", "clear"},
            {GORGE, 9, "thunderstorm", "heavy_rain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RiverGame::_weather_from_pick(c.pool, c.pick, c.current), c.expected)
                << c.current << " pick " << c.pick;
    }
}

// Rolls often enough for the set of results to equal the expected pool, which proves both that no
// foreign weather appears and that each listed one can. The sky left by one watershed carries into
// the next, but only results of a roll enter the set.
TEST_F(WeatherTest, EachWatershedRollsOnlyFromItsOwnPoolAndTheSkyChanges) {
    struct Case {
        const char* watershed;
        std::set<std::string> pool;
        // Snow may follow snow at the source; everywhere else a roll always changes the sky.
        bool snow_may_repeat;
    };
    const std::vector<Case> cases = {
            {"valley_stream", {"clear", "cloudy", "rain", "heavy_rain", "thunderstorm", "wind"}, false},
            {"wetland_reach", {"clear", "cloudy", "rain", "heavy_rain", "thunderstorm", "wind"}, false},
            {"forest_bend", {"clear", "cloudy", "rain", "heavy_rain", "thunderstorm", "mist"}, false},
            {"snow_source", {"snow", "heavy_snow", "blizzard", "clear"}, true},
            {"stone_gorge", {"clear", "wind", "rain", "heavy_rain"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        use_watershed(c.watershed);
        std::set<std::string> seen;
        bool snow_repeated = false;
        for (int roll = 0; roll < 400; ++roll) {
            // This has to be a copy, because the roll overwrites current_weather and a reference
            // would always compare equal to the new value.
            const std::string before = game().current_weather;
            // A running flash is planted before each roll so that the zero checked below shows the
            // roll cleared it.
            game().lightning_flash_remaining = 0.3;
            game()._roll_next_weather();
            const std::string& now = game().current_weather;
            seen.insert(now);
            if (now == before) {
                EXPECT_TRUE(c.snow_may_repeat && now == "snow") << now;
                snow_repeated = true;
            }
            EXPECT_GE(game().weather_remaining, RiverGame::WEATHER_DURATION_MIN);
            EXPECT_LE(game().weather_remaining, RiverGame::WEATHER_DURATION_MAX);
            // The wait for a first strike after a roll, 1.6 to 4 seconds, has its own range; the
            // gaps between later strikes run from 2.6 to 6.4 seconds.
            EXPECT_GE(game().lightning_timer, 1.6);
            EXPECT_LE(game().lightning_timer, 4.0);
            EXPECT_EQ(game().lightning_flash_remaining, 0.0);
        }
        // Equality works in both directions here, so adding or removing a weather in a watershed's
        // pool means changing this table too.
        EXPECT_EQ(seen, c.pool);
        EXPECT_EQ(snow_repeated, c.snow_may_repeat);
    }
}

// The remaining time is shorter than one frame, so a single active step is enough to trigger a
// roll, while the three idle steps before it must leave both the weather and its clock untouched.
TEST_F(WeatherTest, TheLoopRollsNewWeatherWhenItsTimeRunsOutAndOnlyWhilePlayRuns) {
    game().current_weather = "clear";
    game().weather_remaining = 0.01;
    game().gameplay_active = false;
    h.step_frames(3);
    EXPECT_EQ(game().current_weather, "clear");
    EXPECT_DOUBLE_EQ(game().weather_remaining, 0.01);
    game().gameplay_active = true;
    h.step();
    EXPECT_NE(game().current_weather, "clear");
    // One frame of slack is allowed because the fresh duration may already have been counted down
    // within the step that rolled it.
    EXPECT_GE(game().weather_remaining, RiverGame::WEATHER_DURATION_MIN - FRAME);
}

// Ties the per-weather lookups together in one table, so that a new weather has to agree in name,
// fish factor, strength, mark count and status text.
TEST_F(WeatherTest, EveryWeatherHasItsNameFlowAndMarks) {
    struct Case {
        const char* id;
        const char* label;
        double factor;
        bool strong;
        int marks_in_valley, marks_at_source;
        const char* status;
    };
    // The status percentage is the reciprocal of the interval factor, less one: rain gives 1 /
    // 0.92 = 1.087, shown as +9%, and a blizzard gives 1 / 1.15 = 0.870, shown as -13%. The snow
    // source shows 72 marks where the valley has none. The unknown id hail falls back to the
    // values of clear.
    const std::vector<Case> cases = {
            {"clear", "晴", 1.0, false, 0, 72, "晴 · 鱼流正常"},
            {"cloudy", "多云", 1.0, false, 0, 72, "多云 · 鱼流正常"},
            {"wind", "起风", 1.0, false, 0, 72, "起风 · 鱼流正常"},
            {"rain", "小雨", 0.92, false, 96, 96, "小雨 · 鱼流+9%"},
            {"heavy_rain", "大雨", 0.86, true, 210, 210, "大雨 · 鱼流+16%"},
            {"thunderstorm", "雷雨", 0.82, true, 286, 286, "雷雨 · 鱼流+22%"},
            {"mist", "薄雾", 0.88, false, 0, 72, "薄雾 · 鱼流+14%"},
            {"snow", "小雪", 0.96, false, 118, 118, "小雪 · 鱼流+4%"},
            {"heavy_snow", "大雪", 1.05, true, 218, 218, "大雪 · 鱼流-5%"},
            {"blizzard", "暴雪", 1.15, true, 310, 310, "暴雪 · 鱼流-13%"},
            {"hail", "晴", 1.0, false, 0, 72, "晴 · 鱼流正常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        game().current_weather = c.id;
        EXPECT_EQ(game()._weather_display_name(), c.label);
        EXPECT_DOUBLE_EQ(game()._weather_spawn_interval_multiplier(), c.factor);
        EXPECT_EQ(game()._is_strong_weather(), c.strong);
        // An empty weather argument means the current weather. The third call below names the
        // weather outright and expects the valley's count in the gorge, so the extra flakes belong
        // to the source alone.
        EXPECT_EQ(game()._precipitation_count({}, "valley_stream"), c.marks_in_valley);
        EXPECT_EQ(game()._precipitation_count({}, "snow_source"), c.marks_at_source);
        EXPECT_EQ(game()._precipitation_count(c.id, "stone_gorge"), c.marks_in_valley);
        game()._refresh_weather_status();
        EXPECT_EQ(game().weather_status_label->get_text(), c.status);
    }
}

// Brackets the moment of spawning between two steps: nothing may appear 0.05 s before the scaled
// wait ends, and exactly one batch must have appeared 0.05 s after it.
TEST_F(WeatherTest, TheWeatherStretchesOrShortensTheWaitForTheNextBatchOfFish) {
    struct Case {
        const char* weather;
        double factor;
    };
    // Rain brings fish sooner, snowstorms later; the wait changes the moment the weather does.
    const std::vector<Case> cases = {{"clear", 1.0}, {"wind", 1.0},        {"rain", 0.92},    {"thunderstorm", 0.82},
                                     {"mist", 0.88}, {"heavy_snow", 1.05}, {"blizzard", 1.15}};
    // Read once before the loop, as the base wait that every factor scales.
    const double interval = game().model.spawn_interval();
    // Far enough from the clear-weather wait that a tenth of a second tells the factors apart.
    ASSERT_GT(interval * 0.05, 0.1);
    // Each case restarts the spawn clock and gives the weather 1000 seconds, so neither the
    // previous case nor a roll can shift the measured wait.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        game().current_weather = c.weather;
        game().weather_remaining = 1000.0;
        game().spawn_elapsed = 0.0;
        const std::int64_t spawned = game().model.fish_spawned;
        h.step(interval * c.factor - 0.05);
        EXPECT_EQ(game().model.fish_spawned, spawned);
        EXPECT_NEAR(game().spawn_elapsed, interval * c.factor - 0.05, 1e-9);
        h.step(0.1);
        EXPECT_EQ(game().model.fish_spawned - spawned, game().model.spawn_batch_size());
        // The time beyond the wait is carried over instead of dropped. The second step runs 0.1 s,
        // of which 0.05 s finishes the wait and 0.05 s already counts towards the next batch.
        EXPECT_NEAR(game().spawn_elapsed, 0.05, 1e-9);
        EXPECT_EQ(game().current_weather, c.weather);
    }
}

// Calls the weather update directly with fixed steps, which keeps the roll timer and the rest of
// the loop out of the strike timing.
TEST_F(WeatherTest, ThunderstormsStrikeEveryFewSecondsAndOtherWeatherNever) {
    game().current_weather = "thunderstorm";
    game().lightning_timer = 0.01;
    const int serial = game().lightning_strike_serial;
    game()._update_weather_cinematic(0.02);
    EXPECT_EQ(game().lightning_strike_serial, serial + 1);
    // The strike ages in the frame that starts it.
    EXPECT_NEAR(game().lightning_flash_remaining, RiverGame::LIGHTNING_FLASH_DURATION - 0.02, 1e-9);

    // Starts at zero because the call above has just struck, so the first gap in the loop is
    // measured like the others.
    double since_strike = 0.0;
    int strikes = 0;
    // Five minutes of storm in 20 ms frames.
    for (int frame = 0; frame < 15000; ++frame) {
        const int before = game().lightning_strike_serial;
        game()._update_weather_cinematic(0.02);
        since_strike += 0.02;
        if (game().lightning_strike_serial == before) continue;
        ++strikes;
        // The 0.021 s of slack covers one 20 ms frame plus rounding, as a strike can only be
        // noticed at a frame's end.
        EXPECT_GE(since_strike, 2.6 - 0.021);
        EXPECT_LE(since_strike, 6.4 + 0.021);
        // The progress is the bolt's place across the view. On a 1280 px width, 0.14 to 0.86 keeps
        // its top between about 179 and 1101 px from the left edge.
        EXPECT_GE(game().lightning_strike_progress, 0.14);
        EXPECT_LE(game().lightning_strike_progress, 0.86);
        EXPECT_GE(game().lightning_timer, 2.6 - 0.021);
        since_strike = 0.0;
    }
    // Over 300 seconds, gaps near the middle of the range, 4.5 s, would give about 66 strikes.
    EXPECT_GT(strikes, 50);

    // Leaving the storm ends its flash at once and leaves the next first strike at least a second off.
    game().lightning_flash_remaining = 0.4;
    // Only 0.2 s is left, so a timer that kept running in calm weather would strike almost at
    // once. Each calm sky then runs for 600 frames of 0.05 s, or 30 s, well past the longest gap
    // between strikes.
    game().lightning_timer = 0.2;
    for (const char* calm : {"clear", "heavy_rain", "blizzard"}) {
        game().current_weather = calm;
        const int before = game().lightning_strike_serial;
        for (int frame = 0; frame < 600; ++frame) game()._update_weather_cinematic(0.05);
        EXPECT_EQ(game().lightning_strike_serial, before) << calm;
        EXPECT_EQ(game().lightning_flash_remaining, 0.0) << calm;
        EXPECT_GE(game().lightning_timer, 1.0) << calm;
    }
}

// The function takes the time remaining, so each age is subtracted from the full duration before
// the call.
TEST(LightningFlashTest, AStrikeIsAFlashAGapASecondFlashAndAFade) {
    struct Case {
        double age, alpha;
    };
    // The pairs sit on either side of the steps: 0.46 until 0.08 s, 0.08 until 0.19 s, then 0.28
    // until 0.27 s. From there the alpha fades from 0.16 and has halved to 0.08 by 0.395 s. Moving
    // a boundary breaks the pair next to it.
    const std::vector<Case> cases = {{0.0, 0.46},  {0.079, 0.46}, {0.08, 0.08}, {0.18, 0.08},
                                     {0.19, 0.28}, {0.26, 0.28},  {0.27, 0.16}, {0.395, 0.08}};
    for (const Case& c : cases) {
        EXPECT_NEAR(RiverGame::_lightning_flash_alpha(RiverGame::LIGHTNING_FLASH_DURATION - c.age), c.alpha, 1e-9)
                << c.age;
    }
    // Zero or negative time left must give no flash at all, and the value just before the end must
    // approach zero so that the fade does not finish with a jump.
    EXPECT_EQ(RiverGame::_lightning_flash_alpha(0.0), 0.0);
    EXPECT_EQ(RiverGame::_lightning_flash_alpha(-1.0), 0.0);
    EXPECT_NEAR(RiverGame::_lightning_flash_alpha(1e-9), 0.0, 1e-6);
}

// The tint is the sum of a night layer and a dusk glow; green and blue stay fixed, and only alpha
// and red move.
TEST(DayNightTintTest, NightFadesAtDawnReturnsAtDuskAndTheSkyGlowsBetween) {
    struct Case {
        double ratio, alpha, red;
    };
    // Night alpha falls from 0.24 to 0 over the first fifth of the day and climbs back between
    // 0.55 and 0.7. The glow peaks at 0.64 and is gone 0.1 to either side. At 0.7 the night is
    // full and the glow is at 0.4 of its peak, so alpha is 0.24 + 0.07 * 0.4 = 0.268, and red
    // gains 1.6 times the glow's share.
    const std::vector<Case> cases = {
            {0.0, 0.24, 0.035},
            {0.1, 0.12, 0.035},
            {0.2, 0.0, 0.035},
            {0.35, 0.0, 0.035},
            {0.54, 0.0, 0.035},
            {0.55, 0.0 + 0.07 * 0.1, 0.035 + 1.6 * 0.007},
            {0.64, 0.24 * 0.6 + 0.07, 0.035 + 1.6 * 0.07},
            {0.7, 0.24 + 0.07 * 0.4, 0.035 + 1.6 * 0.028},
            {0.74, 0.24, 0.035},
            {0.82, 0.24, 0.035},
            {0.999, 0.24, 0.035},
    };
    for (const Case& c : cases) {
        const Color tint = RiverGame::_day_night_tint(c.ratio * RiverGame::DAY_LENGTH_SECONDS);
        EXPECT_NEAR(tint.a, c.alpha, 1e-5) << c.ratio;
        EXPECT_NEAR(tint.r, c.red, 1e-5) << c.ratio;
        EXPECT_NEAR(tint.g, 0.07, 1e-6);
        EXPECT_NEAR(tint.b, 0.18, 1e-6);
    }
}

// Checks the overlays' place in the tree first, then their colours and sizes for each weather, and
// last what happens when play stops.
TEST_F(WeatherTest, TheScreenTintsLieBeneathTheWholeHudAndFollowTheSky) {
    h.step();
    ASSERT_TRUE(game().day_night_overlay && game().weather_dark_overlay && game().lightning_flash_overlay &&
                game().cinematic_top_bar && game().cinematic_bottom_bar);
    const std::vector<engine::Node*> order = {game().day_night_overlay, game().weather_dark_overlay,
                                              game().lightning_flash_overlay, game().cinematic_top_bar,
                                              game().cinematic_bottom_bar};
    // Holding child indices 0 to 4 puts these nodes before the rest of the HUD, which therefore
    // draws over them. They cover the screen, so they must also ignore the mouse or they would
    // take clicks meant for the controls and the world.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->get_parent(), game().hud_canvas);
        EXPECT_EQ(order[i]->get_index(), int(i));
        EXPECT_EQ(static_cast<engine::Control*>(order[i])->get_mouse_filter(), engine::MouseFilter::Ignore);
    }

    struct Case {
        const char* weather;
        double darkness, bar_height, bar_alpha;
    };
    // The 12 px bars go with the four weathers that count as strong, but the darkening does not:
    // mist darkens by 0.045 without any bars.
    const std::vector<Case> cases = {
            {"clear", 0.0, 0.0, 0.0},          {"mist", 0.045, 0.0, 0.0},          {"rain", 0.0, 0.0, 0.0},
            {"heavy_rain", 0.1, 12.0, 0.62},   {"thunderstorm", 0.17, 12.0, 0.62}, {"snow", 0.0, 0.0, 0.0},
            {"heavy_snow", 0.035, 12.0, 0.62}, {"blizzard", 0.08, 12.0, 0.62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        game().current_weather = c.weather;
        game().weather_remaining = 100.0;
        h.step();
        EXPECT_NEAR(game().weather_dark_overlay->get_color().a, c.darkness, 1e-6);
        EXPECT_TRUE(same_rgb(game().weather_dark_overlay->get_color(), {0.025f, 0.065f, 0.085f}));
        for (engine::ColorRect* bar : {game().cinematic_top_bar, game().cinematic_bottom_bar}) {
            EXPECT_NEAR(bar->get_size().y, c.bar_height, 1e-9);
            EXPECT_NEAR(bar->get_size().x, 1280.0, 1e-9);
            EXPECT_NEAR(bar->get_color().a, c.bar_alpha, 1e-6);
            EXPECT_TRUE(same_rgb(bar->get_color(), {0.015f, 0.025f, 0.03f}));
        }
        EXPECT_EQ(game().cinematic_top_bar->get_position(), engine::Vector2(0.0, 0.0));
        // The bottom bar is anchored by its lower edge: at 12 px it starts at y = 708, and at zero
        // height it sits at 720, just off the view.
        EXPECT_EQ(game().cinematic_bottom_bar->get_position(), engine::Vector2(0.0, 720.0 - c.bar_height));
    }

    // At the dusk peak in a storm the day tint and the darkening add up.
    game().current_weather = "thunderstorm";
    // Set one frame early so that the step below lands on the peak, where alpha is 0.144 + 0.07 =
    // 0.214.
    game().day_cycle_time = 0.64 * RiverGame::DAY_LENGTH_SECONDS - FRAME;
    h.step();
    EXPECT_NEAR(game().day_night_overlay->get_color().a, 0.24 * 0.6 + 0.07, 1e-4);
    EXPECT_NEAR(game().day_night_overlay->get_color().r, 0.035 + 0.07 * 1.6, 1e-4);
    EXPECT_NEAR(game().weather_dark_overlay->get_color().a, 0.17, 1e-6);

    // Stopped play keeps the last colours and the clock.
    game().gameplay_active = false;
    const double clock = game().day_cycle_time;
    const Color tint = game().day_night_overlay->get_color();
    h.step_frames(30);
    EXPECT_EQ(game().day_cycle_time, clock);
    EXPECT_EQ(game().day_night_overlay->get_color(), tint);
}

// A game built without the harness has no overlays yet, and both updates must return without
// touching state. One second against a 0.5 s timer would otherwise have produced a strike.
TEST(WeatherWithoutHudTest, NothingCountsDownBeforeTheScreenTintsExist) {
    RiverGame game;
    game.current_weather = "thunderstorm";
    game.lightning_timer = 0.5;
    game._update_weather_cinematic(1.0);
    game._update_day_night_overlay();
    EXPECT_EQ(game.lightning_timer, 0.5);
    EXPECT_EQ(game.lightning_strike_serial, 0);
    EXPECT_EQ(game.day_night_overlay, nullptr);
}

// Links the mark counts to what is really drawn: one line for each raindrop, one circle for each
// flake, and in a blizzard a trail line for each flake as well.
TEST_F(WeatherTest, RainAndSnowFallInTheirNumbersAroundTheCamera) {
    struct Case {
        const char* watershed;
        const char* weather;
        int streaks, flakes, trails;
    };
    const std::vector<Case> cases = {
            {"valley_stream", "clear", 0, 0, 0},      {"valley_stream", "rain", 96, 0, 0},
            {"forest_bend", "heavy_rain", 210, 0, 0}, {"wetland_reach", "thunderstorm", 286, 0, 0},
            {"snow_source", "clear", 0, 72, 0},       {"snow_source", "snow", 0, 118, 0},
            {"snow_source", "blizzard", 0, 310, 310}, {"stone_gorge", "wind", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.weather);
        use_watershed(c.watershed);
        game().current_weather = c.weather;
        game().ambient_time = 37.5;
        const DrawList list = record(
                [this](engine::Canvas& canvas) { game()._draw_precipitation(canvas, game().river_direction()); });
        EXPECT_EQ(count_of(list, DrawCommandKind::Line, RAIN_STREAK), c.streaks);
        EXPECT_EQ(count_of(list, DrawCommandKind::Circle, SNOWFLAKE), c.flakes);
        EXPECT_EQ(count_of(list, DrawCommandKind::Line, SNOWFLAKE), c.trails);

        // Every mark lies in the field around the view, 140 px beyond each edge at zoom 1.
        const engine::Vector2 centre = game().camera->get_position();
        // Covers every command in the list, judging a line by its first point only. The limits are
        // 780 px across and 500 px down from the camera.
        for (const DrawCommand& command : list.commands()) {
            const engine::Vector2 at =
                    command.kind == DrawCommandKind::Circle ? command.rect.position : list.points(command)[0];
            EXPECT_LE(std::fabs(at.x - centre.x), 640.0 + 140.0 + 1e-6);
            EXPECT_LE(std::fabs(at.y - centre.y), 360.0 + 140.0 + 1e-6);
        }
    }
}

TEST_F(WeatherTest, CloudsHangOnlyOverTheValleyAndWindBlowsEverywhereButOverTheWater) {
    struct Case {
        const char* watershed;
        const char* weather;
        int cloud_discs;
        float wind_alpha;
    };
    // A thunderstorm raises the valley's clouds from 15 discs to 27. Strong weather sets the wind
    // alpha to 0.22 in each watershed listed; otherwise it is 0.16 in the forest and 0.12
    // elsewhere.
    const std::vector<Case> cases = {
            {"valley_stream", "clear", 15, 0.12f},     {"valley_stream", "thunderstorm", 27, 0.22f},
            {"valley_stream", "wind", 15, 0.12f},      {"forest_bend", "clear", 0, 0.16f},
            {"forest_bend", "thunderstorm", 0, 0.22f}, {"snow_source", "blizzard", 0, 0.22f},
            {"stone_gorge", "rain", 0, 0.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.weather);
        use_watershed(c.watershed);
        game().current_weather = c.weather;
        game().ambient_time = 12.0;
        const DrawList list = paint_weather();
        EXPECT_EQ(count_of(list, DrawCommandKind::Circle, CLOUD), c.cloud_discs);
        int streaks = 0;
        for (const DrawCommand& command : list.commands()) {
            if (command.kind != DrawCommandKind::Line || !same_rgb(command.color, WIND_STREAK)) continue;
            // Streaks with another alpha are passed over, so a wrong wind strength leaves the
            // count at zero and fails the check after the loop.
            if (std::fabs(command.color.a - c.wind_alpha) > 1e-4) continue;
            ++streaks;
            EXPECT_FALSE(game()._is_point_in_river(list.points(command)[0]));
        }
        EXPECT_GT(streaks, 0);
        // These are upper limits, not exact counts, because streaks that would start over the
        // water are left out and their number depends on the river's shape.
        EXPECT_LE(streaks, game()._is_strong_weather() ? 17 : 9);
    }
}

// Sets the flash, serial and progress by hand to show what each controls: whether a bolt appears,
// its shape and its place across the view.
TEST_F(WeatherTest, TheBoltShowsOnlyWhileAThunderstormFlashRunsAndKeepsItsShape) {
    const auto bolts = [this] {
        const DrawList list = record([this](engine::Canvas& canvas) { game()._draw_lightning_effect(canvas); });
        return list;
    };
    game().current_weather = "thunderstorm";
    game().lightning_flash_remaining = 0.0;
    EXPECT_TRUE(bolts().commands().empty());
    game().lightning_flash_remaining = 0.4;
    game().lightning_strike_serial = 5;
    game().lightning_strike_progress = 0.3;
    const DrawList first = bolts();
    // The bolt is two polylines, a 10 px one painted first and a 2.6 px one over it.
    ASSERT_EQ(first.commands().size(), 2u);
    for (const DrawCommand& command : first.commands()) {
        EXPECT_EQ(command.kind, DrawCommandKind::Polyline);
        EXPECT_EQ(command.point_count, 8u);
        EXPECT_TRUE(command.antialiased);
    }
    EXPECT_NEAR(first.commands()[0].width, 10.0, 1e-9);
    EXPECT_NEAR(first.commands()[1].width, 2.6, 1e-9);
    const engine::Vector2 top = first.points(first.commands()[0])[0];
    const engine::Vector2 centre = game().camera->get_position();
    // At progress 0.3 the top is 384 px from the view's left edge, and it starts 28 px above the
    // upper edge so that its end is not seen.
    EXPECT_NEAR(top.x, centre.x - 640.0 + 1280.0 * 0.3, 1e-6);
    EXPECT_NEAR(top.y, centre.y - 360.0 - 28.0, 1e-6);

    // The clock does not shake a strike; only the next strike draws another bolt.
    game().ambient_time += 3.0;
    const DrawList same = bolts();
    for (std::uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(same.points(same.commands()[0])[k], first.points(first.commands()[0])[k]);
    game().lightning_strike_serial = 6;
    const DrawList next = bolts();
    // Compares the second point, since the first depends on the progress and the camera, and
    // neither has changed.
    EXPECT_NE(next.points(next.commands()[0])[1], first.points(first.commands()[0])[1]);

    // The flash time is still 0.4 here, so the empty list shows that the weather itself is checked
    // too.
    game().current_weather = "heavy_rain";
    EXPECT_TRUE(bolts().commands().empty());
}

// Later commands paint over earlier ones, so the order of first appearances in the recorded list
// gives the layering.
TEST_F(WeatherTest, TheWorldPaintsTheWeatherAboveTheBanksAndBelowTheCharacters) {
    game().model.milestone_index = 6;
    game().current_weather = "rain";
    const DrawList list = record([this](engine::Canvas& canvas) { game()._draw_world(canvas); });
    int first_rain = -1;
    int bank = -1;
    int researcher = -1;
    const auto& commands = list.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Commands without a texture get an empty path, which matches neither name.
        const std::string path = commands[i].texture ? commands[i].texture->get_path() : std::string();
        if (bank < 0 && path.find("riverbank_calm") != std::string::npos) bank = int(i);
        if (researcher < 0 && path.find("researcher_simple") != std::string::npos) researcher = int(i);
        if (first_rain < 0 && commands[i].kind == DrawCommandKind::Line && same_rgb(commands[i].color, RAIN_STREAK))
            first_rain = int(i);
    }
    ASSERT_GE(bank, 0);
    ASSERT_GE(researcher, 0);
    // This also fails when no rain was drawn, because first_rain then stays at -1 while bank is at
    // least 0.
    EXPECT_LT(bank, first_rain);
    EXPECT_LT(first_rain, researcher);
}

} // namespace
} // namespace scene_test
