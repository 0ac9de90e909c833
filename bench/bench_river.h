#pragma once

// The gameplay scene as the benchmarks start it: the baked pictures of this build tree (wherever the benchmark
// runs from), the game's typeface, no title menu, no arrivals and a fixed seed, with its first frame run.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"

inline RiverGame* start_bench_river(engine::HeadlessApp& app, std::uint64_t seed) {
    setenv("VELMORA_DATA_ROOT", VELMORA_DATA_ROOT, 0);
    static const std::shared_ptr<engine::Font> font = engine::Font::load_default(VELMORA_DATA_ROOT);
    app.get_tree().set_default_font(font);
    auto scene = std::make_unique<RiverGame>();
    scene->show_start_menu_on_boot = false;
    scene->npc_arrival_sequences_enabled = false;
    scene->rng_seed = seed;
    RiverGame* game = app.get_tree().get_root()->add_child(std::move(scene));
    app.step(1.0 / 60.0);
    return game;
}
