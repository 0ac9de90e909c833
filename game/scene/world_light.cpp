/*
 * Draws a single texture with additive blending and keeps brightness out of the drawing, in the
 * node's self-modulate tint. Changing the energy therefore only recomputes the tint, while a new
 * area or texture queues a redraw. A directional light gets its white pixel in the constructor; a
 * point light draws nothing until set_texture supplies a texture, such as one from
 * make_radial_gradient.
 */
#include "game/scene/world_light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/canvas.h"

WorldLight::WorldLight(std::string name, Shape shape, engine::Color color, double energy)
    : engine::Node2D(std::move(name)), shape_(shape), color_(color), energy_(energy) {
    set_blend_mode(engine::BlendMode::Add);
    if (shape_ == Shape::Directional) {
        texture_ = engine::Texture::from_pixels(1, 1, std::vector<std::uint8_t>(4, 255), "world-light-white");
    }
    apply_tint();
}

void WorldLight::set_energy(double energy) {
    if (energy == energy_) return;
    energy_ = energy;
    apply_tint();
}

void WorldLight::set_area(const engine::Rect2& area) {
    area_ = area;
    queue_redraw();
}

void WorldLight::set_texture(engine::TextureRef texture) {
    texture_ = std::move(texture);
    queue_redraw();
}

// The energy scales the added colour through the tint, so the list recorded once stays valid.
void WorldLight::apply_tint() {
    // Negative energy counts as zero, so a light can add nothing but never darken.
    const float e = static_cast<float>(std::max(0.0, energy_));
    set_self_modulate(engine::Color{color_.r * e, color_.g * e, color_.b * e, 1.0f});
}

void WorldLight::draw(engine::Canvas& canvas) {
    if (!texture_) return;
    if (shape_ == Shape::Directional) {
        // Stretched from a texture rather than filled: untextured geometry loses its additive blend on the
        // software renderer and would paint the world over.
        canvas.draw_texture_rect(texture_, area_);
        return;
    }
    const engine::Vector2 size = texture_->size();
    canvas.draw_texture(texture_, size * -0.5);
}

engine::TextureRef WorldLight::make_radial_gradient(int size) {
    // At least one pixel, so `half` is never zero in the divisions below.
    size = std::max(1, size);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
    const double half = size * 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5 - half) / half;
            const double dy = (y + 0.5 - half) / half;
            const double t = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            // For size 4, pixel (1, 1) has dx = dy = -0.25, so t is about 0.646 and alpha 165;
            // corner (0, 0) lies beyond distance 1 and clamps to 0.
            rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(t * 255.0));
        }
    }
    return engine::Texture::from_pixels(size, size, std::move(rgba), "world-light-gradient");
}
