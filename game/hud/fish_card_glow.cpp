#include "game/hud/fish_card_glow.h"

#include <algorithm>

#include "engine/core/color.h"
#include "engine/render/canvas.h"

namespace {

// Rings from the outside in, each a little more opaque, so the light thickens towards the fish.
constexpr int GLOW_RINGS = 6;
constexpr engine::Color PLAIN_GLOW{0.86f, 0.97f, 0.9f, 1.0f};
constexpr engine::Color CROWNED_GLOW{1.0f, 0.8f, 0.3f, 1.0f};
constexpr float PLAIN_RING_ALPHA = 0.07f;
constexpr float CROWNED_RING_ALPHA = 0.13f;

} // namespace

FishCardGlow::FishCardGlow() { set_mouse_filter(engine::MouseFilter::Ignore); }

void FishCardGlow::set_crowned(bool crowned) {
    if (crowned_ == crowned) return;
    crowned_ = crowned;
    queue_redraw();
}

void FishCardGlow::draw(engine::Canvas& canvas) {
    const engine::Vector2 size = get_size();
    if (size.x <= 0.0 || size.y <= 0.0) return;
    const engine::Vector2 centre = size * 0.5;
    // An ellipse over the box: a unit disc stretched to the box's proportions.
    const double reach = std::min(size.x, size.y) * (crowned_ ? 0.5 : 0.44);
    const double stretch = size.x / size.y;
    const engine::Color tint = crowned_ ? CROWNED_GLOW : PLAIN_GLOW;
    const float alpha = crowned_ ? CROWNED_RING_ALPHA : PLAIN_RING_ALPHA;
    canvas.draw_set_transform(centre, 0.0, {stretch * 0.8, 1.0});
    for (int ring = 0; ring < GLOW_RINGS; ++ring) {
        const double radius = reach * (1.0 - 0.14 * ring);
        canvas.draw_circle({0.0, 0.0}, radius, tint.with_alpha(alpha));
    }
    canvas.draw_set_transform({0.0, 0.0});
}
