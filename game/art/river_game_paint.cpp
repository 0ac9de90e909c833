// The world painting of the gameplay scene and the weather services the frame loop calls. The painter only
// reads the scene and the model; it changes no game state.

#include <algorithm>
#include <array>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "game/scene/river_game.h"

EnvironmentVisualState RiverGame::_environment_visual_state(double ecology) {
    EnvironmentVisualState state;
    const double r = std::clamp(ecology / 100.0, 0.0, 1.0);
    state.ecology_ratio = r;
    state.water_clarity = std::clamp(0.24 + 0.7 * r, 0.18, 0.94);
    state.bank_life = std::clamp(0.25 + 0.75 * r, 0.18, 1.0);
    state.pollution = std::clamp(0.08 + 0.46 * (1.0 - r), 0.04, 0.58);
    state.fish_vitality = std::clamp(0.72 + 0.44 * r, 0.68, 1.16);
    state.sparkle = std::clamp(state.water_clarity * r, 0.0, 1.0);
    state.foam = std::clamp(state.pollution * 0.26, 0.0, 0.22);
    return state;
}

void RiverGame::draw(engine::Canvas& canvas) { _draw_world(canvas); }

void RiverGame::_draw_world(engine::Canvas& canvas) {
    // The full painting (terrain, banks, water flow, facilities, characters, weather) comes with the world
    // painter; until then the ground and the water are flat colours of the watershed.
    const WatershedDefinition& watershed = model.current_watershed_definition();
    const engine::Color white = engine::colors::WHITE;
    const engine::Color ground = engine::Color::from_rgba8(0x6f, 0x9a, 0x52) *
                                 engine::Color::from_hex(watershed.ground_tint).value_or(white);
    const engine::Color water =
            engine::Color::from_rgba8(0x4a, 0x9c, 0xb4) * engine::Color::from_hex(watershed.water_tint).value_or(white);
    canvas.draw_rect(world_background_rect(), ground);
    const double h = river_half_width();
    const std::array<engine::Vector2, 4> river = {
            river_point(RIVER_VISUAL_START_PROGRESS, -h), river_point(RIVER_VISUAL_END_PROGRESS, -h),
            river_point(RIVER_VISUAL_END_PROGRESS, h), river_point(RIVER_VISUAL_START_PROGRESS, h)};
    canvas.draw_colored_polygon(river, water);
}

void RiverGame::_roll_next_weather() {
    // Each watershed's weather pool comes with the world's weather; until then the sky stays clear and only
    // the next roll is timed.
    current_weather = "clear";
    weather_remaining = rng.randf_range(WEATHER_DURATION_MIN, WEATHER_DURATION_MAX);
    queue_redraw();
}

double RiverGame::_weather_spawn_interval_multiplier() const {
    static constexpr std::array<std::pair<std::string_view, double>, 7> FACTORS = {{
            {"rain", 0.92},
            {"heavy_rain", 0.86},
            {"thunderstorm", 0.82},
            {"mist", 0.88},
            {"blizzard", 1.15},
            {"heavy_snow", 1.05},
            {"snow", 0.96},
    }};
    for (const auto& [id, factor] : FACTORS) {
        if (current_weather == id) return factor;
    }
    return 1.0;
}

std::string RiverGame::_weather_display_name() const {
    // The weather's names come with the world's weather; until then the sky is always clear.
    return "晴";
}

void RiverGame::_update_day_night_overlay() {
    // The day and night tint comes with the world's weather and light overlays.
}

void RiverGame::_update_weather_cinematic(double /*delta*/) {
    // Lightning and the weather's darkening come with the world's weather.
}
