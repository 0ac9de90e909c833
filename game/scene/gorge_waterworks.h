#pragma once

// The stone gorge's rod facility: a row of waterwheels that scoop fish out of the rapids on the rod cycle and
// lift them into a warehouse on the bank, which sells its stock one fish at a time on the transport's schedule
// or when the player clicks it; and a stone guide whose current bends passing fish towards its line. It also
// paints the rapids, the guide, the machines and the fish in flight. The scene owns one for the whole run and
// hands itself to every call; the warehouse stock, the transport and the guide's place are the model's.

#include <memory>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {
class Canvas;
class StyleBoxFlat;
} // namespace engine

class RiverGame;

// One fish on its way from the water to the warehouse. It is in the warehouse from the scoop on; the lift is
// only its picture.
struct GorgeLiftRecord {
    // Where the fish was when the wheel took it.
    engine::Vector2 start;
    // The centre of the wheel that took it.
    engine::Vector2 wheel;
    double time = 0.0;
    engine::TextureRef texture;
};

class GorgeWaterworks {
public:
    static constexpr double LIFT_DURATION = 1.5;
    static constexpr double UNLOAD_INTERVAL = 0.15;
    // A shipment leaves this often at transport level 1, and that many times as often at higher levels.
    static constexpr double SHIPPING_BASE_INTERVAL = 12.0;
    static constexpr double FIRST_WHEEL_PROGRESS = 0.25;
    static constexpr double WHEEL_PROGRESS_STEP = 0.105;
    static constexpr double WHEEL_BANK_INSET = 35.0;
    static constexpr double WAREHOUSE_PROGRESS = 0.57;
    static constexpr double WAREHOUSE_BANK_OFFSET = 45.0;
    static constexpr double WAREHOUSE_CLICK_RADIUS = 45.0;
    static constexpr double SCOOP_BASE_REACH = 100.0;
    static constexpr double SCOOP_REACH_PER_QUALITY = 8.0;
    static constexpr double GUIDE_BANK_CLEARANCE = 48.0;
    static constexpr double GUIDE_BASE_REACH = 180.0;
    static constexpr double GUIDE_REACH_PER_ANCHOR_LEVEL = 18.0;
    static constexpr double GUIDE_UPSTREAM_REACH = 260.0;
    static constexpr double GUIDE_DOWNSTREAM_REACH = 70.0;
    static constexpr double GUIDE_MAX_PUSH_SPEED = 72.0;

    static constexpr const char* WHEEL_TEXTURE = "assets/generated/facilities/waterwheel_simple.png";
    static constexpr const char* SUPPORT_TEXTURE = "assets/generated/facilities/waterwheel_support_simple.png";
    static constexpr const char* WAREHOUSE_TEXTURE = "assets/generated/facilities/warehouse_simple.png";

    GorgeWaterworks();
    ~GorgeWaterworks();
    GorgeWaterworks(const GorgeWaterworks&) = delete;
    GorgeWaterworks& operator=(const GorgeWaterworks&) = delete;

    // Wheel angle; it also drives the foam and the current streaks.
    double phase = 0.0;
    double scoop_elapsed = 0.0;
    double ship_elapsed = 0.0;
    double unload_elapsed = 0.0;
    bool unloading = false;
    std::vector<GorgeLiftRecord> lifts;

    // Drops what lives only while the gorge is played: the lifts, the unloading and the scoop and shipping
    // clocks (a new game, a watershed switch).
    void clear_runtime();

    // The wheels that stand: the rod count, held to what the gorge has room for.
    int wheel_count(const RiverGame& game) const;
    // Wheels alternate banks, even ones on the side the river normal points to.
    engine::Vector2 wheel_position(const RiverGame& game, int index) const;
    engine::Vector2 warehouse_position(const RiverGame& game) const;
    engine::Vector2 guide_position(const RiverGame& game) const;

    void update(RiverGame& game, double delta);
    void scoop(RiverGame& game);
    // True when the click landed on the warehouse, which then starts emptying.
    bool click(RiverGame& game, engine::Vector2 point);
    void apply_guide_current(RiverGame& game, double delta);

    void draw_rapids(RiverGame& game, engine::Canvas& canvas);
    void draw_guide(RiverGame& game, engine::Canvas& canvas);
    void draw_machines(RiverGame& game, engine::Canvas& canvas);
    void draw_rock(RiverGame& game, engine::Canvas& canvas, engine::Vector2 p, double size);

private:
    void _load_pictures(RiverGame& game);
    // One fish out of the warehouse and sold; false when it was empty.
    bool _sell_oldest(RiverGame& game);

    bool _pictures_loaded = false;
    engine::TextureRef _wheel_texture;
    engine::TextureRef _support_texture;
    engine::TextureRef _warehouse_texture;
    engine::TextureRef _rock_texture;
    std::unique_ptr<engine::StyleBoxFlat> _badge_style;
};
