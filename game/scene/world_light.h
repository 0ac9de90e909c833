#pragma once

// A light over the river world: the sun, which brightens the whole ground evenly, or a point light whose
// glow fades from its centre. Both add their colour times their energy to what lies below them, so the
// day and night cycle only changes energies and never repaints.

#include <string>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/render/texture.h"
#include "engine/scene/node_2d.h"

class WorldLight : public engine::Node2D {
public:
    enum class Shape { Directional, Point };

    // Point lights draw their texture centred on their position; directional ones cover their area evenly.
    WorldLight(std::string name, Shape shape, engine::Color color, double energy);

    Shape get_shape() const { return shape_; }
    engine::Color get_color() const { return color_; }
    double get_energy() const { return energy_; }
    void set_energy(double energy);
    void set_area(const engine::Rect2& area);
    void set_texture(engine::TextureRef texture);

    // A square glow, opaque white at the centre fading to transparent at the edge of its inscribed circle.
    static engine::TextureRef make_radial_gradient(int size);

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void apply_tint();

    Shape shape_;
    engine::Color color_;
    double energy_ = 0.0;
    engine::Rect2 area_;
    engine::TextureRef texture_;
};
