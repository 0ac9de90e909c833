// Selling a catch: the one place a fish turns into coins, booked by the tool that took it, and the coins
// that pop out of the catch and fly to the counter. The model is credited at once; the coins are a picture.

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

namespace {

constexpr engine::Color COIN_RIM = engine::Color::from_rgba8(0x5a, 0x3b, 0x22);
constexpr engine::Color COIN_FACE = engine::Color::from_rgba8(0xf4, 0xbd, 0x42);
constexpr engine::Color RARE_COIN_FACE = engine::Color::from_rgba8(0xff, 0xf0, 0x9a);
constexpr engine::Color COIN_HIGHLIGHT = engine::Color::from_rgba8(0xff, 0xf4, 0xb8);
constexpr engine::Color AMOUNT_TEXT = engine::Color::from_rgba8(0xff, 0xf3, 0xa6);
constexpr engine::Color AMOUNT_OUTLINE{0.18f, 0.12f, 0.07f, 1.0f};
// The amount rides on the first coin for a little over half of its flight.
constexpr double AMOUNT_VISIBLE_UNTIL = 0.58;

engine::Color faded(engine::Color color, double alpha) { return color.with_alpha(float(color.a * alpha)); }

} // namespace

void RiverGame::_on_fish_caught(std::int64_t value, bool rare, engine::Vector2 world_position, std::string_view source,
                                std::string_view fish_name, double specimen_weight, bool is_fish_king) {
    const bool hand_net = source == RiverFish::SOURCE_HAND_NET;
    const bool automatic_cast = active_hand_net_cast_context && active_hand_net_cast_context->automatic;
    const std::int64_t base = model.scaled_fish_value(value);
    // The context is only set while the hand net captures, so every other catch sells without a combo.
    const int combo_level =
            hand_net && active_hand_net_cast_context && !automatic_cast ? active_hand_net_cast_context->combo_level : 0;
    const std::int64_t sale =
            combo_level > 0 ? engine::round_half_away(double(base) * _hand_net_combo_multiplier(combo_level)) : base;
    if (sale > 0) _play_sfx("coin");

    const std::string fish_id = RiverGameModel::fish_id_from_name(fish_name);
    const bool first_discovery = hand_net && !fish_id.empty() && !model.is_fish_discovered(fish_id);
    if (is_fish_king) {
        _play_sfx("legendary");
    } else if (first_discovery) {
        _play_sfx("discovery");
    } else if (!hand_net || automatic_cast) {
        _play_sfx("auto_catch");
    }

    const double previous_best = fish_id.empty() ? 0.0 : model.fish_best_weight(fish_id);
    std::int64_t king_reward = 0;
    if (source == RiverFish::SOURCE_SHORE_ROD || source == RiverFish::SOURCE_WATERWHEEL) {
        king_reward = model.record_rod_catch(sale, rare, fish_name, specimen_weight, is_fish_king);
    } else if (source == RiverFish::SOURCE_RIVER_NET) {
        king_reward = model.record_net_catch(sale, rare, fish_name, specimen_weight, is_fish_king);
    } else {
        // The hand net, and any tool without its own books, counts as a hand-net catch.
        king_reward = model.record_catch(sale, rare, fish_name, specimen_weight, is_fish_king);
    }
    const bool new_record = hand_net && specimen_weight > 0.0 && specimen_weight > previous_best + 0.005;

    const std::int64_t shown = sale + king_reward;
    _spawn_coin_burst(world_position, shown, rare);
    _push_catch_feed(fish_id, fish_name, specimen_weight, shown, source, rare, is_fish_king, new_record, combo_level);
    caught_flash_position = world_position;
    net_flash = CATCH_FLASH_DURATION;
    if (first_discovery) _queue_fish_discovery_animation(fish_id);
    // The flash is a fishing mark; the model change repaints the world through the HUD refresh.
    _queue_fishing_marks_redraw();
}

void RiverGame::_spawn_coin_burst(engine::Vector2 world_position, std::int64_t value, bool rare) {
    int coins = int(std::clamp<std::int64_t>(3 + value / 18, 3, 7));
    if (rare) coins = std::min(8, coins + 1);
    for (int i = 0; i < coins; ++i) {
        // A fan over the upper half: from 25 degrees above the left through straight up to 25 above the right.
        const double direction =
                -0.86 * engine::PI + 0.72 * engine::PI * i / std::max(1, coins - 1) + rng.randf_range(-0.1, 0.1);
        const double distance = rng.randf_range(30.0, 54.0) + (i % 2 == 1 ? 8.0 : 0.0);
        CoinBurstRecord coin;
        coin.start = world_position;
        coin.scatter = world_position + engine::Vector2::from_angle(direction) * distance;
        // The coins leave one after another.
        coin.age = -0.035 * i;
        coin.duration = COIN_EFFECT_DURATION + 0.05 * (i % 3);
        coin.amount = i == 0 ? value : 0;
        coin.rare = rare;
        coin_bursts.push_back(coin);
    }
    if (coin_effect_layer) coin_effect_layer->queue_redraw();
}

void RiverGame::_update_coin_bursts(double delta) {
    if (coin_bursts.empty()) return;
    for (std::size_t i = coin_bursts.size(); i-- > 0;) {
        coin_bursts[i].age += delta;
        if (coin_bursts[i].age >= coin_bursts[i].duration) coin_bursts.erase(coin_bursts.begin() + std::ptrdiff_t(i));
    }
    if (coin_effect_layer) coin_effect_layer->queue_redraw();
}

engine::Vector2 RiverGame::_coin_collection_target_world() const {
    // Worked out at every paint, so the coins find the counter even while the camera moves.
    if (top_coins_label && top_coins_label->is_visible_in_tree()) {
        const engine::Rect2 rect = top_coins_label->get_screen_rect();
        return screen_to_world(rect.position + rect.size * 0.5);
    }
    const engine::Vector2 viewport = _ui_viewport_size();
    return screen_to_world({viewport.x * 0.5, viewport.y * 0.05});
}

engine::Vector2 RiverGame::_coin_effect_position(const CoinBurstRecord& effect) const {
    const double age = std::max(0.0, effect.age);
    const double p = effect.duration > 0.0 ? std::clamp(age / effect.duration, 0.0, 1.0) : 1.0;
    const engine::Vector2 up{0.0, -1.0};
    if (p <= COIN_SCATTER_PHASE) {
        // Pops out with a hop.
        const double s = p / COIN_SCATTER_PHASE;
        const double e = 1.0 - (1.0 - s) * (1.0 - s);
        return effect.start + (effect.scatter - effect.start) * e + up * (18.0 * std::sin(s * engine::PI));
    }
    // Arcs up and into the counter.
    const double c = (p - COIN_SCATTER_PHASE) / (1.0 - COIN_SCATTER_PHASE);
    const double e = c * c * (3.0 - 2.0 * c);
    const engine::Vector2 target = _coin_collection_target_world();
    return effect.scatter + (target - effect.scatter) * e + up * (26.0 * std::sin(c * engine::PI));
}

void RiverGame::_draw_coin_bursts(engine::Canvas& canvas) {
    if (coin_bursts.empty()) return;
    const engine::SceneTree* tree = get_tree();
    const engine::Font* font = tree && tree->get_default_font() ? tree->get_default_font().get() : nullptr;
    for (const CoinBurstRecord& coin : coin_bursts) {
        if (coin.age < 0.0) continue;
        const double p = coin.duration > 0.0 ? std::clamp(coin.age / coin.duration, 0.0, 1.0) : 1.0;
        // Opaque for most of the flight, then gone as it reaches the counter.
        const double alpha = std::clamp(3.5 * (1.0 - p), 0.0, 1.0);
        const engine::Vector2 at = _coin_effect_position(coin);
        canvas.draw_circle(at, 7.0, faded(COIN_RIM, alpha));
        canvas.draw_circle(at, 5.0, faded(coin.rare ? RARE_COIN_FACE : COIN_FACE, alpha));
        canvas.draw_rect({at + engine::Vector2{-2.0, -3.0}, {2.0, 3.0}}, faded(COIN_HIGHLIGHT, alpha));
        if (coin.amount <= 0 || p >= AMOUNT_VISIBLE_UNTIL || !font) continue;
        // No heap: the text fits the small buffer.
        std::array<char, 24> buffer{};
        const auto written = fmt::format_to_n(buffer.data(), buffer.size() - 1, "+{}", coin.amount);
        const std::string_view text(buffer.data(), std::size_t(written.size));
        const engine::Vector2 baseline = at + engine::Vector2{-28.0, -18.0};
        static constexpr std::array<engine::Vector2, 4> OUTLINE_OFFSETS = {
                {{-2.0, 0.0}, {2.0, 0.0}, {0.0, -2.0}, {0.0, 2.0}}};
        for (const engine::Vector2 offset : OUTLINE_OFFSETS) {
            canvas.draw_string(*font, baseline + offset, text, engine::HorizontalAlignment::Left, -1.0,
                               COIN_AMOUNT_FONT_SIZE, faded(AMOUNT_OUTLINE, alpha * 0.92));
        }
        canvas.draw_string(*font, baseline, text, engine::HorizontalAlignment::Left, -1.0, COIN_AMOUNT_FONT_SIZE,
                           faded(AMOUNT_TEXT, alpha));
    }
}
