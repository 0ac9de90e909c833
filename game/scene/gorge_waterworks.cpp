// The gorge's waterwheels, warehouse and guide current, and their painting.

#include "game/scene/gorge_waterworks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/style_box_flat.h"
#include "game/art/biome_art.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

namespace {

using engine::Color;
using engine::Vector2;

constexpr Color STREAK{0.76f, 0.93f, 0.87f, 0.42f};
constexpr Color FOAM = Color::from_rgba8(0xc6, 0xe4, 0xd5);
constexpr Color BADGE_TEXT = Color::from_rgba8(0xff, 0xf3, 0xd6);
constexpr Color BADGE_FILL = Color::from_rgba8(0x42, 0x33, 0x23);
constexpr Color BADGE_BORDER = Color::from_rgba8(0xd8, 0xb6, 0x75);
constexpr Color BUCKET = Color::from_rgba8(0xd5, 0xae, 0x70);

constexpr int BADGE_FONT_SIZE = 26;
constexpr double BADGE_HEIGHT = 38.0;
constexpr double WHEEL_WIDTH = 70.0;
constexpr double SUPPORT_WIDTH = 82.0;
constexpr double WAREHOUSE_WIDTH = 72.0;
// A lifted fish rises to this height above the wheel's point before it swings over to the warehouse.
constexpr double WHEEL_TOP_RISE = 57.0;

// The mid-river rocks of the rapids: progress along the river, offset across it.
struct RapidsRock {
    double progress;
    double lateral;
};
constexpr std::array<RapidsRock, 5> RAPIDS_ROCKS = {
        {{0.14, -46.0}, {0.34, 18.0}, {0.48, -28.0}, {0.73, 53.0}, {0.91, -15.0}}};

// Scales a picture to the given width and keeps its proportions: 64 by 32 at width 70 becomes 70
// by 35. A missing picture, or one without width, gives a square, which also avoids dividing by
// zero.
Vector2 sized_by_width(const engine::TextureRef& texture, double width) {
    if (!texture || texture->get_width() <= 0) return {width, width};
    return {width, width * texture->size().y / texture->size().x};
}

// The shared test for fish that the wheels may lift and the guide may push. The null check comes
// first because the callers pass the result of a cast that fails for other nodes.
bool takes_part(const RiverFish* fish) {
    return fish && !fish->is_queued_for_deletion() && !fish->is_captured() && !fish->is_fish_king;
}

} // namespace

GorgeWaterworks::GorgeWaterworks() = default;
// Destroying _badge_style needs the complete StyleBoxFlat type, which is included above.
GorgeWaterworks::~GorgeWaterworks() = default;

// Drops only what is in motion: fish in the air, a running sale and the two clocks. Stored fish
// belong to the model and are not touched here.
void GorgeWaterworks::clear_runtime() {
    lifts.clear();
    unloading = false;
    scoop_elapsed = 0.0;
    ship_elapsed = 0.0;
}

// Held to at least one wheel and at most the model's maximum, whatever count the model carries. It
// does not test ownership; the callers check rod_owned themselves.
int GorgeWaterworks::wheel_count(const RiverGame& game) const {
    return std::clamp(game.model.rod_count, 1, RiverGameModel::MAX_ROD_COUNT);
}

Vector2 GorgeWaterworks::wheel_position(const RiverGame& game, int index) const {
    // Even wheels stand on the positive lateral side and odd ones opposite, each one step farther
    // along the river than the one before.
    const double side = index % 2 == 0 ? 1.0 : -1.0;
    return game.river_point(FIRST_WHEEL_PROGRESS + WHEEL_PROGRESS_STEP * index,
                            side * (game.river_half_width() - WHEEL_BANK_INSET));
}

Vector2 GorgeWaterworks::warehouse_position(const RiverGame& game) const {
    return game.river_point(WAREHOUSE_PROGRESS, game.river_half_width() + WAREHOUSE_BANK_OFFSET);
}

Vector2 GorgeWaterworks::guide_position(const RiverGame& game) const {
    // Never negative, since std::clamp needs its lower bound not to exceed the upper one. In a
    // river narrower than the clearance the guide sits on the centre line.
    const double reach = std::max(0.0, game.river_half_width() - GUIDE_BANK_CLEARANCE);
    return game.river_point(std::clamp(game.model.gorge_guide_progress, RiverGameModel::GORGE_GUIDE_MIN_PROGRESS,
                                       RiverGameModel::GORGE_GUIDE_MAX_PROGRESS),
                            std::clamp(game.model.gorge_guide_lateral, -reach, reach));
}

// The order matters: running lifts age before scoop() adds new ones, so a new lift is first drawn
// at its start. The sale comes last, so fish lifted in this frame already hold it back.
void GorgeWaterworks::update(RiverGame& game, double delta) {
    RiverGameModel& model = game.model;
    if (!model.waterwheel_is_available()) {
        clear_runtime();
        return;
    }
    const double interval = model.rod_interval();
    // Each wheel turns once per scoop cycle.
    if (interval > 0.0) phase += delta * engine::TAU / interval;
    for (GorgeLiftRecord& lift : lifts) lift.time += delta;
    // Finished lifts must go, not only for the picture: the warehouse sells nothing while any
    // remain in the list. The fish themselves were stored when they were scooped.
    std::erase_if(lifts, [](const GorgeLiftRecord& lift) { return lift.time >= LIFT_DURATION; });
    if (!model.rod_owned) return;

    apply_guide_current(game, delta);

    scoop_elapsed += delta;
    if (scoop_elapsed >= interval) {
        // The excess is dropped: a long frame scoops once, never a backlog of cycles.
        scoop_elapsed = 0.0;
        scoop(game);
    }

    // Before the transport is bought the clock keeps running, so the first shipment after the purchase leaves
    // at once when a full interval has already gone by. Past the longest interval it has nothing more to tell.
    ship_elapsed = std::min(ship_elapsed + delta, SHIPPING_BASE_INTERVAL);
    // The transport level divides the base interval, so level 2 ships twice as often as level 1.
    // The test for a level above zero comes first and keeps the division valid.
    const int transport = std::min(model.gorge_transport_level, RiverGameModel::MAX_GORGE_TRANSPORT_LEVEL);
    if (transport > 0 && ship_elapsed >= SHIPPING_BASE_INTERVAL / transport) {
        ship_elapsed = 0.0;
        unloading = true;
    }

    // The warehouse waits for the fish still in the air, then sells one fish per step and never two in one
    // frame, however long the frame.
    if (unloading && lifts.empty()) {
        unload_elapsed += delta;
        if (unload_elapsed >= UNLOAD_INTERVAL) {
            unload_elapsed = 0.0;
            // The sale runs on until the store is found empty, so fish stored meanwhile are sold
            // too, and a shipment ends one step after its last fish.
            if (!_sell_oldest(game)) unloading = false;
        }
    }
}

// Takes one fish out of the model and reports it as caught at the warehouse, with the waterwheel
// as its source. False means the model had none to give, which ends the unloading in update().
bool GorgeWaterworks::_sell_oldest(RiverGame& game) {
    std::optional<StoredFishRecord> fish = game.model.take_waterwheel_fish();
    if (!fish) return false;
    game._on_fish_caught(fish->value, fish->rare, warehouse_position(game), RiverFish::SOURCE_WATERWHEEL, fish->name,
                         fish->weight, fish->king);
    return true;
}

void GorgeWaterworks::scoop(RiverGame& game) {
    if (!game.fish_container) return;
    RiverGameModel& model = game.model;
    // Quality sets three things at once: the reach, the highest tier a wheel can lift (one above
    // the quality) and the catch per wheel and turn. At quality 1 each wheel takes at most one
    // fish, of tier 2 or lower.
    const int quality = std::max(1, model.rod_quality_level);
    const double reach = SCOOP_BASE_REACH + SCOOP_REACH_PER_QUALITY * quality;
    // A copy of the list, unlike the loop in apply_guide_current(), because fish are removed while
    // it is walked.
    const std::vector<engine::Node*> children = game.fish_container->get_children();
    for (int i = 0; i < wheel_count(game); ++i) {
        const Vector2 wheel = wheel_position(game, i);
        int taken = 0;
        for (engine::Node* node : children) {
            auto* fish = node->as<RiverFish>();
            // Tested again for every wheel, since the copied list still holds fish that an earlier
            // wheel has removed.
            if (!takes_part(fish)) continue;
            if (fish->get_position().distance_to(wheel) > reach || fish->fish_tier > quality + 1) continue;
            // The king flag is always false here because takes_part() has already turned the fish
            // king away.
            const StoredFishRecord record{fish->coin_value, fish->is_rare, fish->fish_name, fish->specimen_weight,
                                          false};
            // A full warehouse stops every wheel: nothing is taken until fish are sold.
            if (!model.store_waterwheel_fish(record)) return;
            // The lift keeps its own position and texture, because the fish leaves the river on
            // the next line while its picture still has to fly. Storing comes before both, so a
            // refused fish stays in the water.
            lifts.push_back({fish->get_position(), wheel, 0.0, fish->get_texture()});
            // Stored, not caught: the coins, counts and sound come when the warehouse sells it.
            fish->remove_silently();
            if (++taken >= quality) break;
        }
    }
}

// True means the click was used. Clicking an empty warehouse also counts; the sale then stops at
// its first step.
bool GorgeWaterworks::click(RiverGame& game, Vector2 point) {
    if (!game.model.waterwheel_is_available() || !game.model.rod_owned) return false;
    if (point.distance_to(warehouse_position(game)) > WAREHOUSE_CLICK_RADIUS) return false;
    // Emptied through the same one-fish-at-a-time sale as a shipment, transport bought or not.
    unloading = true;
    return true;
}

// Pushes fish sideways towards the line through the guide along the river, inside a box with
// separate upstream and downstream limits and a width that grows with the stone anchor level.
void GorgeWaterworks::apply_guide_current(RiverGame& game, double delta) {
    if (!game.model.waterwheel_is_available() || !game.model.rod_owned || !game.fish_container) return;
    const Vector2 g = guide_position(game);
    const Vector2 d = game.river_direction();
    const Vector2 n = game.river_normal();
    const double reach =
            GUIDE_BASE_REACH +
            GUIDE_REACH_PER_ANCHOR_LEVEL * game.model.ecology_project_level(RiverGameModel::PROJECT_STONE_ANCHOR);
    const double step = GUIDE_MAX_PUSH_SPEED * delta;
    // By index: a drift neither adds nor removes fish, and the frame needs no copy of the list.
    for (int i = 0; i < game.fish_container->get_child_count(); ++i) {
        auto* fish = game.fish_container->get_child(i)->as<RiverFish>();
        if (!takes_part(fish)) continue;
        // The two signs differ on purpose: along is positive downstream of the guide, while across
        // points from the fish to the guide line, so it can be used directly as the push.
        const double along = (fish->get_position() - g).dot(d);
        const double across = (g - fish->get_position()).dot(n);
        if (along < -GUIDE_UPSTREAM_REACH || along > GUIDE_DOWNSTREAM_REACH || std::abs(across) > reach) continue;
        // Only sideways, so the fish keeps its pace down the river.
        fish->apply_current_drift(n * std::clamp(across, -step, step));
    }
}

// Runs on first drawing, since the cache belongs to the scene tree. Without a tree it returns with
// the flag unset, so a later call tries again; the flag is set last, once the badge style exists.
void GorgeWaterworks::_load_pictures(RiverGame& game) {
    if (_pictures_loaded) return;
    engine::SceneTree* tree = game.get_tree();
    if (!tree) return;
    engine::TextureCache& cache = tree->get_texture_cache();
    _wheel_texture = cache.get(WHEEL_TEXTURE);
    _support_texture = cache.get(SUPPORT_TEXTURE);
    _warehouse_texture = cache.get(WAREHOUSE_TEXTURE);
    _rock_texture = cache.get(BiomeArt::LIMESTONE);
    _badge_style = std::make_unique<engine::StyleBoxFlat>();
    _badge_style->bg_color = BADGE_FILL;
    _badge_style->border_color = BADGE_BORDER;
    _badge_style->set_border_width_all(2);
    _badge_style->set_corner_radius_all(7);
    _pictures_loaded = true;
}

void GorgeWaterworks::draw_rock(RiverGame& game, engine::Canvas& canvas, Vector2 p, double size) {
    _load_pictures(game);
    if (!_rock_texture) return;
    // The size is half the drawn width, and the picture is centred on the point.
    const Vector2 extent = sized_by_width(_rock_texture, 2.0 * size);
    canvas.draw_texture_rect(_rock_texture, {p - extent * 0.5, extent});
}

void GorgeWaterworks::draw_guide(RiverGame& game, engine::Canvas& canvas) {
    if (!game.model.rod_owned) return;
    // While the player is placing the guide, the preview position is drawn instead of the saved
    // one; the current itself keeps following the saved one.
    const Vector2 p = game.guide_placement_active ? game.placement_preview_position : guide_position(game);
    const Vector2 d = game.river_direction();
    const Vector2 n = game.river_normal();
    for (const double s : {-1.0, 1.0}) {
        // A V of stones opening upstream.
        for (int k = 0; k < 3; ++k) draw_rock(game, canvas, p + n * (s * (32.0 + 25.0 * k)) - d * (23.0 * k), 17.0);
        // The streaks run from 130 upstream and 90 to the side to a shared point 65 downstream on
        // the axis, so both sides close in like the current they stand for.
        const Vector2 start = p - d * 130.0 + n * (s * 90.0);
        const Vector2 end = p + d * 65.0;
        const Vector2 along = (end - start).normalized();
        for (int k = 0; k < 4; ++k) {
            // Four streaks a quarter of the path apart, so one leaves the end as another starts.
            // fposmod keeps t in [0, 1) as the phase grows.
            const double t = engine::fposmod(0.25 * phase + 0.25 * k, 1.0);
            const Vector2 at = start + (end - start) * t;
            canvas.draw_line(at, at + along * 16.0, STREAK, 2.0, true);
        }
    }
}

void GorgeWaterworks::draw_rapids(RiverGame& game, engine::Canvas& canvas) {
    if (!game.model.waterwheel_is_available()) return;
    draw_guide(game, canvas);
    const Vector2 d = game.river_direction();
    const double flow_angle = d.angle();
    for (std::size_t k = 0; k < RAPIDS_ROCKS.size(); ++k) {
        const Vector2 rock = game.river_point(RAPIDS_ROCKS[k].progress, RAPIDS_ROCKS[k].lateral);
        // Foam drifts off downstream of each rock and fades as it goes.
        for (int j = 0; j < 3; ++j) {
            // The distance drifted, wrapping at 38: at phase 0 the three arcs stand at 0, 12 and
            // 24. The alpha reaches zero at 38, so the jump back to the rock does not show.
            const double o = engine::fposmod(12.0 * phase + 12.0 * j, 38.0);
            canvas.draw_arc(rock + d * (22.0 + o), 16.0 + 0.3 * o, flow_angle - 1.1, flow_angle + 1.1, 12,
                            FOAM.with_alpha(float((1.0 - o / 38.0) * 0.45)), 2.0);
        }
        // Drawn after its foam so that the stone covers the near arcs. The sizes cycle through 18,
        // 22 and 26.
        draw_rock(game, canvas, rock, 18.0 + 4.0 * double(k % 3));
    }
}

void GorgeWaterworks::draw_machines(RiverGame& game, engine::Canvas& canvas) {
    const RiverGameModel& model = game.model;
    // The tree is tested before the pictures are loaded, so _badge_style is certain to exist when
    // the badge is drawn below.
    if (!model.waterwheel_is_available() || !model.rod_owned || !game.get_tree()) return;
    _load_pictures(game);
    for (int i = 0; i < wheel_count(game); ++i) {
        const Vector2 wheel = wheel_position(game, i);
        if (_support_texture) {
            const Vector2 size = sized_by_width(_support_texture, SUPPORT_WIDTH);
            canvas.draw_texture_rect(_support_texture, {wheel + Vector2{-size.x * 0.5, -42.0}, size});
        }
        if (_wheel_texture) {
            const Vector2 size = sized_by_width(_wheel_texture, WHEEL_WIDTH);
            // The wheel is drawn centred on the origin of a transform placed at its hub, so it
            // turns about its own middle. The transform has to be put back, or everything drawn
            // afterwards would be shifted and rotated.
            canvas.draw_set_transform(wheel + Vector2{0.0, -12.0}, phase);
            canvas.draw_texture_rect(_wheel_texture, {size * -0.5, size});
            canvas.draw_set_transform({0.0, 0.0});
        }
    }

    const Vector2 warehouse = warehouse_position(game);
    if (_warehouse_texture) {
        const Vector2 size = sized_by_width(_warehouse_texture, WAREHOUSE_WIDTH);
        canvas.draw_texture_rect(_warehouse_texture, {warehouse - size * 0.5, size});
    }
    if (const std::shared_ptr<engine::Font>& font = game.get_tree()->get_default_font()) {
        std::array<char, 32> buffer{};
        const auto written = fmt::format_to_n(buffer.data(), buffer.size(), "{} / {}", model.gorge_wheel_stock.size(),
                                              model.waterwheel_capacity());
        // format_to_n reports the length the full text would have had, which may exceed the
        // buffer, so the view is cut to what was really written.
        const std::string_view text(buffer.data(), std::min(written.size, buffer.size()));
        const double width = font->get_string_width(text, BADGE_FONT_SIZE);
        // The box is 24 wider than the text, 12 on each side, which is why the text starts 12 in
        // from the corner.
        const Vector2 corner = warehouse + Vector2{-width * 0.5 - 12.0, -68.0};
        canvas.draw_style_box(*_badge_style, {corner, {width + 24.0, BADGE_HEIGHT}});
        // Centred in the box: the baseline sits half the glyphs' height below the box's middle.
        const double baseline = corner.y + BADGE_HEIGHT * 0.5 +
                                (font->get_ascent(BADGE_FONT_SIZE) - font->get_descent(BADGE_FONT_SIZE)) * 0.5;
        canvas.draw_string(*font, {corner.x + 12.0, baseline}, text, engine::HorizontalAlignment::Left, -1.0,
                           BADGE_FONT_SIZE, BADGE_TEXT);
    }

    for (const GorgeLiftRecord& lift : lifts) {
        const double t = std::clamp(lift.time / LIFT_DURATION, 0.0, 1.0);
        const Vector2 top = lift.wheel + Vector2{0.0, -WHEEL_TOP_RISE};
        // The first half of the lift goes from the river to the top of the wheel, the second from
        // there to the warehouse: t = 0.25 is halfway up and t = 0.75 halfway across. Both parts
        // meet at the top, so the path has no jump.
        const Vector2 at = t < 0.5 ? lift.start.lerp(top, 2.0 * t) : top.lerp(warehouse, 2.0 * t - 1.0);
        // The bucket: a half circle opening upwards under the fish.
        canvas.draw_arc(at + Vector2{0.0, 3.0}, 14.0, 0.0, engine::PI, 12, BUCKET, 3.0);
        if (lift.texture) canvas.draw_texture_rect(lift.texture, {at - Vector2{13.0, 9.0}, {26.0, 18.0}});
    }
}
