// The river's sky: the weather that each watershed rolls from its own pool every 70 to 115 s, the flow of
// fish it brings, the thunderstorm's strikes, the day's light, and the marks of it all on screen — the tints
// and cinematic bars over the whole screen, and in the world the clouds, wind streaks, the lightning bolt, rain
// and snow. The weather changes only while play runs; a paint only reads it.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/color_rect.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

// Keeps one current weather with its countdowns and turns it into screen tints and world marks. A
// roll picks an id from the watershed's pool, and the other methods look that id up in the
// WEATHERS table for darkness, strength and particle count. The cinematic update runs the storm's
// timers and colours the overlays, while the draw methods read the same flash, strike position and
// serial to paint the bolt. World marks are computed from index and ambient clock, so painting
// changes no state. The overlays are created on first need, and the updates do nothing until a HUD
// canvas exists.
constexpr std::string_view THUNDERSTORM = "thunderstorm";
// These ids are compared as text with current_weather and must match the ids in the pools and in
// WEATHERS; a mismatch raises no error and falls back to neutral behaviour.
constexpr std::string_view SNOW = "snow";
constexpr std::string_view HEAVY_SNOW = "heavy_snow";
constexpr std::string_view BLIZZARD = "blizzard";
constexpr std::string_view RAIN = "rain";
constexpr std::string_view HEAVY_RAIN = "heavy_rain";

// The order of each pool matters: a repeat of the current weather moves on to the entry after it.
constexpr std::array<std::string_view, 6> FOREST_POOL = {"clear",      "cloudy",       "rain",
                                                         "heavy_rain", "thunderstorm", "mist"};
// Snow after snow is the source's way; its two snow entries let snowfall follow snowfall.
constexpr std::array<std::string_view, 5> SNOW_POOL = {"snow", "snow", "heavy_snow", "blizzard", "clear"};
constexpr std::array<std::string_view, 4> GORGE_POOL = {"clear", "wind", "rain", "heavy_rain"};
// Also serves any watershed id that _weather_pool does not recognise.
constexpr std::array<std::string_view, 6> VALLEY_POOL = {"clear",      "cloudy",       "rain",
                                                         "heavy_rain", "thunderstorm", "wind"};

// Seconds from a weather roll to the first strike; the interval below applies between later
// strikes.
constexpr double FIRST_STRIKE_MIN = 1.6;
constexpr double FIRST_STRIKE_MAX = 4.0;
constexpr double STRIKE_INTERVAL_MIN = 2.6;
constexpr double STRIKE_INTERVAL_MAX = 6.4;
// Fractions of the view's width, which keep the top of the bolt away from the side edges.
constexpr double STRIKE_PROGRESS_MIN = 0.14;
constexpr double STRIKE_PROGRESS_MAX = 0.86;

// The overlay colours have zero alpha, so a new overlay stays invisible until an update gives it
// its real opacity.
constexpr Color DAY_NIGHT_BASE = {0.04f, 0.08f, 0.18f, 0.0f};
constexpr Color WEATHER_DARK_BASE = {0.03f, 0.07f, 0.1f, 0.0f};
constexpr Color WEATHER_DARK = {0.025f, 0.065f, 0.085f, 0.0f};
constexpr Color FLASH_BASE = {0.78f, 0.91f, 1.0f, 0.0f};
constexpr Color FLASH = {0.76f, 0.89f, 1.0f, 0.0f};
constexpr Color CINEMATIC_BAR = {0.015f, 0.025f, 0.03f, 0.0f};
constexpr Color CLOUD = {0.08f, 0.15f, 0.18f, 1.0f};
constexpr Color WIND_STREAK = {0.88f, 0.95f, 0.88f, 1.0f};
constexpr Color SNOWFLAKE = {0.94f, 0.98f, 1.0f, 1.0f};
constexpr Color RAIN_STREAK = {0.72f, 0.88f, 0.95f, 1.0f};
constexpr Color BOLT_GLOW = {0.39f, 0.64f, 0.89f, 1.0f};
constexpr Color BOLT_CORE = {0.9f, 0.97f, 1.0f, 1.0f};

// The bolt needs one point more than this, because its start is a point too.
constexpr int BOLT_SEGMENTS = 7;

Color at_alpha(Color color, double alpha) { return color.with_alpha(float(std::clamp(alpha, 0.0, 1.0))); }

} // namespace

// Looked up by id, so rows may be reordered, except that the first must stay the clear weather:
// _weather_display_name uses its label for an unknown id. An id added to a pool needs a row here,
// or it has no darkness, strength or precipitation of its own.
const std::array<RiverGame::WeatherDefinition, 10> RiverGame::WEATHERS = {{
        {"clear", "晴", 1.0, false, 0.0, 0},
        {"cloudy", "多云", 1.0, false, 0.0, 0},
        {"wind", "起风", 1.0, false, 0.0, 0},
        {"rain", "小雨", 0.92, false, 0.0, 96},
        {"heavy_rain", "大雨", 0.86, true, 0.1, 210},
        {"thunderstorm", "雷雨", 0.82, true, 0.17, 286},
        {"mist", "薄雾", 0.88, false, 0.045, 0},
        {"snow", "小雪", 0.96, false, 0.0, 118},
        {"heavy_snow", "大雪", 1.05, true, 0.035, 218},
        {"blizzard", "暴雪", 1.15, true, 0.08, 310},
}};

// Returns a pointer into the static table, or null for an unknown id. Callers must handle null,
// and those here fall back to neutral values.
const RiverGame::WeatherDefinition* RiverGame::_weather_definition(std::string_view weather_id) {
    for (const WeatherDefinition& weather : WEATHERS) {
        if (weather.id == weather_id) return &weather;
    }
    return nullptr;
}

// An empty id means the current watershed. The returned span views a constant array, so it stays
// valid after the call.
std::span<const std::string_view> RiverGame::_weather_pool(std::string_view watershed_id) const {
    const std::string_view id = watershed_id.empty() ? std::string_view(model.current_watershed_id) : watershed_id;
    if (id == RiverGameModel::WATERSHED_FOREST_BEND) return FOREST_POOL;
    if (id == RiverGameModel::WATERSHED_SNOW_SOURCE) return SNOW_POOL;
    if (id == RiverGameModel::WATERSHED_STONE_GORGE) return GORGE_POOL;
    return VALLEY_POOL;
}

// Takes the random pick as an argument, so the result depends on its inputs alone. An index past
// the end is clamped to the last entry, and an empty pool gives the clear weather.
std::string_view RiverGame::_weather_from_pick(std::span<const std::string_view> pool, std::size_t pick,
                                               std::string_view current) {
    if (pool.empty()) return CLEAR_WEATHER;
    const std::string_view picked = pool[std::min(pick, pool.size() - 1)];
    if (pool.size() < 2 || picked != current) return picked;
    // In the forest pool, picking "rain" during rain gives "heavy_rain", and "mist" during mist
    // wraps round to "clear". At the source, find stops at the first "snow" whichever of the two
    // was picked, and the entry after it is "snow" again.
    const auto first = std::find(pool.begin(), pool.end(), picked);
    const auto next = std::next(first);
    return next == pool.end() ? pool.front() : *next;
}

// Replaces the weather and restarts its timers together, so nothing is left over from the previous
// weather.
void RiverGame::_roll_next_weather() {
    const std::span<const std::string_view> pool = _weather_pool();
    // The range includes both ends, hence size minus one; the cast comes first so that the
    // subtraction is signed.
    const std::size_t pick = pool.empty() ? 0 : std::size_t(rng.randi_range(0, std::int64_t(pool.size()) - 1));
    current_weather = std::string(_weather_from_pick(pool, pick, current_weather));
    weather_remaining = rng.randf_range(WEATHER_DURATION_MIN, WEATHER_DURATION_MAX);
    lightning_timer = rng.randf_range(FIRST_STRIKE_MIN, FIRST_STRIKE_MAX);
    // Ends a flash left from an earlier storm; the redraw below then removes its bolt, since the
    // cinematic update asks for none once the flash is zero.
    lightning_flash_remaining = 0.0;
    queue_redraw();
}

// Heavy snow (1.05) and blizzard (1.15) are the weathers that lengthen the interval; rain, mist
// and light snow shorten it, and an unknown weather leaves it alone.
double RiverGame::_weather_spawn_interval_multiplier() const {
    const WeatherDefinition* weather = _weather_definition(current_weather);
    return weather ? weather->spawn_interval_factor : 1.0;
}

std::string RiverGame::_weather_display_name() const {
    const WeatherDefinition* weather = _weather_definition(current_weather);
    return std::string(weather ? weather->label : WEATHERS.front().label);
}

// Empty arguments mean the current weather and watershed. A weather's own count wins; without one,
// the snow source still gets its idle flakes, so "clear" there is not empty while "clear" in the
// valley gives 0.
int RiverGame::_precipitation_count(std::string_view weather_id, std::string_view watershed_id) const {
    const WeatherDefinition* weather = _weather_definition(weather_id.empty() ? current_weather : weather_id);
    if (weather && weather->precipitation > 0) return weather->precipitation;
    const std::string_view watershed =
            watershed_id.empty() ? std::string_view(model.current_watershed_id) : watershed_id;
    return watershed == RiverGameModel::WATERSHED_SNOW_SOURCE ? SNOW_SOURCE_IDLE_FLAKES : 0;
}

bool RiverGame::_is_strong_weather() const {
    const WeatherDefinition* weather = _weather_definition(current_weather);
    return weather && weather->strong;
}

// Night alpha falls from 0.24 to 0 over the first fifth of the day, stays at 0 until 0.55, and is
// back at 0.24 by 0.7. It starts and ends a day at the same value, so the wrap does not show.
Color RiverGame::_day_night_tint(double day_cycle_seconds) {
    const double ratio = engine::fposmod(day_cycle_seconds, DAY_LENGTH_SECONDS) / DAY_LENGTH_SECONDS;
    double night = 0.24;
    if (ratio < 0.2) {
        night = engine::lerp(0.24, 0.0, ratio / 0.2);
    } else if (ratio < 0.55) {
        night = 0.0;
    } else if (ratio < 0.7) {
        night = engine::lerp(0.0, 0.24, (ratio - 0.55) / 0.15);
    }
    // The sky warms towards dusk and is gone by full night.
    const double glow = std::max(0.0, 1.0 - std::fabs(ratio - 0.64) / 0.1) * 0.07;
    return {float(0.035 + 1.6 * glow), 0.07f, 0.18f, float(night + glow)};
}

double RiverGame::_lightning_flash_alpha(double flash_remaining) {
    if (!(flash_remaining > 0.0)) return 0.0;
    const double age = LIGHTNING_FLASH_DURATION - flash_remaining;
    if (age < 0.08) return 0.46;
    if (age < 0.19) return 0.08;
    if (age < 0.27) return 0.28;
    return std::max(0.0, engine::lerp(0.16, 0.0, (age - 0.27) / 0.25));
}

// Can be called every frame: day_night_overlay marks the work as done, so a second call returns at
// once. It also returns without a canvas, leaving the pointers unset for a later attempt.
void RiverGame::_create_screen_tints(engine::CanvasLayer* canvas) {
    if (!canvas || day_night_overlay) return;
    int index = 0;
    const auto make = [&](const char* name, Color color, bool full_screen) {
        auto* rect = canvas->make_child<engine::ColorRect>(color);
        rect->set_name(name);
        // The tints cover the whole screen and would otherwise catch the mouse input meant for the
        // controls.
        rect->set_mouse_filter(engine::MouseFilter::Ignore);
        if (full_screen) rect->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
        // Below everything the HUD built before them, in the order made here.
        canvas->move_child(rect, index++);
        return rect;
    };
    day_night_overlay = make("DayNightOverlay", DAY_NIGHT_BASE, true);
    weather_dark_overlay = make("WeatherDarkOverlay", WEATHER_DARK_BASE, true);
    lightning_flash_overlay = make("LightningFlashOverlay", FLASH_BASE, true);
    // The bars skip the full-screen preset because _update_weather_cinematic sets their position
    // and size on every call.
    cinematic_top_bar = make("CinematicTopBar", CINEMATIC_BAR, false);
    cinematic_bottom_bar = make("CinematicBottomBar", CINEMATIC_BAR, false);
}

// Starts one strike: a full flash, a new wait, a new place and a new serial, which gives the bolt
// another shape. The wait is set afresh, so time by which the old timer overran is dropped.
void RiverGame::_start_lightning_strike() {
    lightning_flash_remaining = LIGHTNING_FLASH_DURATION;
    lightning_timer = rng.randf_range(STRIKE_INTERVAL_MIN, STRIKE_INTERVAL_MAX);
    lightning_strike_progress = rng.randf_range(STRIKE_PROGRESS_MIN, STRIKE_PROGRESS_MAX);
    ++lightning_strike_serial;
    queue_redraw();
}

void RiverGame::_update_day_night_overlay() {
    // The HUD build makes the tints first of all; a HUD built without them gets them here, beneath it.
    _create_screen_tints(hud_canvas);
    if (!day_night_overlay) return;
    day_night_overlay->set_color(_day_night_tint(day_cycle_time));
}

// Advances the storm before colouring the overlays, so they show this frame's flash. A negative
// delta counts as zero, and one long frame starts at most one strike.
void RiverGame::_update_weather_cinematic(double delta) {
    _create_screen_tints(hud_canvas);
    if (!weather_dark_overlay || !lightning_flash_overlay) return;
    const double step = std::max(0.0, delta);
    if (current_weather == THUNDERSTORM) {
        lightning_timer -= step;
        if (lightning_timer <= 0.0) _start_lightning_strike();
    } else {
        // Leaving the storm ends its flash at once; the next storm's first strike still waits a second.
        lightning_timer = std::max(lightning_timer, 1.0);
        lightning_flash_remaining = 0.0;
    }
    // Read before the flash ages, so that the frame in which it reaches zero still counts as
    // flashing and asks for the last redraw.
    const bool flashing = lightning_flash_remaining > 0.0;
    // A strike started this frame already ages with it.
    if (flashing) lightning_flash_remaining = std::max(0.0, lightning_flash_remaining - step);

    const WeatherDefinition* weather = _weather_definition(current_weather);
    weather_dark_overlay->set_color(at_alpha(WEATHER_DARK, weather ? weather->screen_darkness : 0.0));
    lightning_flash_overlay->set_color(at_alpha(FLASH, _lightning_flash_alpha(lightning_flash_remaining)));

    const bool strong = _is_strong_weather();
    // The view size is read on every call, so the bars follow a resized window. In weather that is
    // not strong they have zero height and zero alpha, with no easing between the two states.
    const Vector2 view = _ui_viewport_size();
    const double bar = strong ? CINEMATIC_BAR_HEIGHT : 0.0;
    const double bar_alpha = strong ? CINEMATIC_BAR_ALPHA : 0.0;
    for (engine::ColorRect* rect : {cinematic_top_bar, cinematic_bottom_bar}) {
        if (!rect) continue;
        rect->set_position({0.0, rect == cinematic_top_bar ? 0.0 : view.y - bar});
        rect->set_size({view.x, bar});
        rect->set_color(rect->get_color().with_alpha(float(bar_alpha)));
    }
    // The bolt in the world fades with the flash; the frame that ends it repaints it away.
    if (flashing) queue_redraw();
}

// Later marks cover earlier ones: clouds, then wind, then the bolt and precipitation on top.
void RiverGame::_draw_ambient_weather(engine::Canvas& canvas, Vector2 direction) {
    const double t = ambient_time;
    const bool strong = _is_strong_weather();

    // 1. Clouds drift over the open valley only; the other watersheds' skies hang behind their hills.
    if (model.current_watershed_id == RiverGameModel::WATERSHED_VALLEY_STREAM) {
        const int clouds = strong ? 9 : 5;
        const double alpha = current_weather == THUNDERSTORM ? 0.12 : (strong ? 0.075 : 0.028);
        const double speed = strong ? 18.0 : 8.0;
        const Color shade = at_alpha(CLOUD, alpha);
        for (int i = 0; i < clouds; ++i) {
            // Clouds wrap 380 units outside the world. A cloud reaches about 166 units from its
            // origin after scaling, so the jump happens beyond the edge. Adding i to the speed
            // keeps the spacing from staying fixed.
            const double x = engine::fposmod(330.0 * i + t * (speed + i), WORLD_SIZE.x + 760.0) - 380.0;
            const double y = 105.0 + engine::fposmod(263.0 * i, WORLD_SIZE.y - 120.0);
            canvas.draw_set_transform({x, y}, -0.1, {1.55, 0.72});
            // The three circles overlap, and as the shade is translucent, the cloud is darker in
            // the middle than at its rim.
            canvas.draw_circle({-28.0, 1.0}, 54.0, shade);
            canvas.draw_circle({18.0, -8.0}, 66.0, shade);
            canvas.draw_circle({64.0, 5.0}, 43.0, shade);
        }
        canvas.draw_set_transform({0.0, 0.0});
    }

    // 2. Wind streaks blow over the land in every weather.
    const int streaks = strong ? 17 : 9;
    const double alpha =
            strong ? 0.22 : (model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND ? 0.16 : 0.12);
    const double speed = strong ? 52.0 : 28.0;
    const Color streak = at_alpha(WIND_STREAK, alpha);
    const Color echo = at_alpha(WIND_STREAK, alpha * 0.65);
    for (int i = 0; i < streaks; ++i) {
        // Streaks drift along x but are drawn along the given direction. The 150-unit margin
        // exceeds the longest streak, 58 units, so a streak wraps out of the world's sight.
        const Vector2 start{engine::fposmod(251.0 * i + t * (speed + 4.0 * (i % 3)), WORLD_SIZE.x + 300.0) - 150.0,
                            85.0 + engine::fposmod(181.0 * i, WORLD_SIZE.y - 100.0)};
        // Tests the start point alone: a streak disappears while its start is over water, though
        // its far end may still reach across the bank.
        if (_is_point_in_river(start)) continue;
        const double length = (strong ? 34.0 : 22.0) + 8.0 * (i % 4);
        canvas.draw_line(start, start + direction * length, streak, 1.0);
        const Vector2 second = start + Vector2{7.0, 4.0};
        canvas.draw_line(second, second + direction * (0.55 * length), echo, 1.0);
    }

    // 3.
    _draw_precipitation(canvas, direction);
}

// The bolt comes first, before the early return, so it does not depend on the particle count and
// lies beneath the rain.
void RiverGame::_draw_precipitation(engine::Canvas& canvas, Vector2 direction) {
    _draw_lightning_effect(canvas);
    const int count = _precipitation_count();
    if (count <= 0 || !camera) return;

    // The marks fill a field a little larger than the view and follow the camera, so the sky never runs out.
    const double zoom = std::max(0.1, camera->get_zoom());
    const Vector2 view = _ui_viewport_size() / zoom;
    const double margin = 140.0 / zoom;
    const Vector2 field = view + Vector2{2.0 * margin, 2.0 * margin};
    const Vector2 origin = camera->get_position() - view * 0.5 - Vector2{margin, margin};
    // At least 1, because fmod by zero gives NaN and the marks would have no position.
    const double field_x = std::max(1.0, std::floor(field.x));
    const double field_y = std::max(1.0, std::floor(field.y));
    const double t = ambient_time;

    // The snow source counts as snowing in every weather, which lets its idle flakes fall as snow
    // under a clear sky.
    const bool snowing = current_weather == SNOW || current_weather == HEAVY_SNOW || current_weather == BLIZZARD ||
                         model.current_watershed_id == RiverGameModel::WATERSHED_SNOW_SOURCE;
    if (snowing) {
        const bool blizzard = current_weather == BLIZZARD;
        const double drift = blizzard ? 128.0 : (current_weather == HEAVY_SNOW ? 76.0 : 52.0);
        const Color trail = at_alpha(SNOWFLAKE, 0.42);
        for (int i = 0; i < count; ++i) {
            const double di = i;
            // The squared term breaks up the regular rows that a plain multiple of the index would
            // make. In a 780 by 500 field, flake 10 starts at 2670 mod 780 = 330 across and 1430
            // mod 500 = 430 down.
            const double seed_x = std::fmod(197.0 * di + 7.0 * di * di, field_x);
            const double seed_y = std::fmod(113.0 * di + 3.0 * di * di, field_y);
            const Vector2 at{origin.x + engine::fposmod(seed_x + t * drift * (0.65 + 0.08 * (i % 5)), field.x),
                             origin.y + engine::fposmod(seed_y + t * (46.0 + 5.0 * (i % 7)), field.y)};
            // Every thirteenth flake is larger and brighter, with a radius of 4 to 6 against 1.3
            // to 2.6, and reads as nearer to the viewer.
            const bool foreground = i % 13 == 0;
            const double radius = foreground ? 4.0 + (i % 3) : 1.3 + 0.65 * (i % 3);
            const double alpha = foreground ? 0.8 : 0.48 + 0.08 * (i % 4);
            canvas.draw_circle(at, radius, at_alpha(SNOWFLAKE, alpha));
            if (blizzard) canvas.draw_line(at, at + direction * (foreground ? 15.0 : 9.0), trail, 1.0);
        }
        return;
    }

    // The last value is the thunderstorm's. Strength scales both speed and length, so its drops
    // fall at 527 units a second and the foreground ones are about 46 long.
    const double strength = current_weather == RAIN ? 1.0 : (current_weather == HEAVY_RAIN ? 1.42 : 1.7);
    // Leans left because the drops also move left, 92 across for 310 down; reversing one without
    // the other would make them slide sideways to their own streaks.
    const Vector2 fall = Vector2{-0.34, 1.0}.normalized();
    for (int i = 0; i < count; ++i) {
        const double di = i;
        const double seed_x = std::fmod(173.0 * di + 5.0 * di * di, field_x);
        const double seed_y = std::fmod(97.0 * di + 11.0 * di * di, field_y);
        const Vector2 start{origin.x + engine::fposmod(seed_x - t * 92.0 * strength, field.x),
                            origin.y + engine::fposmod(seed_y + t * 310.0 * strength, field.y)};
        const bool foreground = i % 15 == 0;
        const double length = (foreground ? 27.0 : 15.0 + 2.5 * (i % 4)) * strength;
        const double alpha = foreground ? 0.58 : 0.28 + 0.055 * (i % 4);
        canvas.draw_line(start, start + fall * length, at_alpha(RAIN_STREAK, alpha), foreground ? 2.0 : 1.0);
    }
}

// Rebuilds the bolt from the camera's view on every paint, so it stays at the same place on screen
// while the camera moves. Needs a thunderstorm, a flash still running and a camera.
void RiverGame::_draw_lightning_effect(engine::Canvas& canvas) {
    if (current_weather != THUNDERSTORM || !(lightning_flash_remaining > 0.0) || !camera) return;
    const double zoom = std::max(0.1, camera->get_zoom());
    const Vector2 view = _ui_viewport_size() / zoom;
    const Vector2 corner = camera->get_position() - view * 0.5;
    // One strike keeps its shape while it fades: the zigzag follows the strike's serial, not the clock.
    std::array<Vector2, BOLT_SEGMENTS + 1> bolt;
    // Starts 28 screen units above the view, so the bolt's upper end is not seen.
    bolt[0] = {corner.x + view.x * lightning_strike_progress, corner.y - 28.0 / zoom};
    for (int j = 0; j < BOLT_SEGMENTS; ++j) {
        // Gives a sideways step from -11 to 11. For serial 1 the first two are 1 - 11 = -10 and 9
        // - 11 = -2, scaled to -12 and -3.3 units.
        const double c = double((47 * lightning_strike_serial + 31 * j) % 23) - 11.0;
        // Each point builds on the previous one. The seven drops add up to 0.457 of the view's
        // height, so the bolt ends a little above the middle of the screen.
        bolt[std::size_t(j) + 1] =
                bolt[std::size_t(j)] + Vector2{c * (1.2 + 0.45 * (j % 2)), view.y * (0.055 + 0.012 * (j % 3))};
    }
    // The bolt fades evenly with the time left, while the screen flash flickers in steps. Widths
    // are divided by zoom to keep the same thickness on screen.
    const double a = std::clamp(lightning_flash_remaining / LIGHTNING_FLASH_DURATION, 0.0, 1.0);
    canvas.draw_polyline(bolt, at_alpha(BOLT_GLOW, 0.28 * a), 10.0 / zoom, true);
    canvas.draw_polyline(bolt, at_alpha(BOLT_CORE, 0.92 * a), 2.6 / zoom, true);
}
