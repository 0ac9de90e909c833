#pragma once

// A box drawn from shapes alone: a rounded, bordered rectangle with an optional soft drop shadow and an
// antialiased edge. Panels, buttons, cards and bars of the interface are all made of these; the corners
// are tessellated with as many segments as their on-screen radius needs.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/render/style_box.h"

namespace engine {

enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

// Triangles with a colour per vertex, in the style box's local space.
struct ColoredGeometry {
    std::vector<Vector2> points;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    void clear() {
        points.clear();
        colors.clear();
        indices.clear();
    }
};

class StyleBoxFlat : public StyleBox {
public:
    // Content margins start unset (negative): an unset side keeps the border's width as its margin.
    StyleBoxFlat() { set_content_margin_all(-1.0); }

    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<int, 4> border_width{0, 0, 0, 0};  // by Side
    std::array<int, 4> corner_radius{0, 0, 0, 0}; // by Corner
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.6f};
    int shadow_size = 0;
    Vector2 shadow_offset;
    bool anti_aliasing = true;
    double anti_aliasing_size = 1.0; // screen pixels

    void set_border_width_all(int width) { border_width.fill(width); }
    void set_corner_radius_all(int radius) { corner_radius.fill(radius); }
    void set_border_width(Side side, int width) { border_width[static_cast<int>(side)] = width; }
    void set_corner_radius(Corner corner, int radius) { corner_radius[static_cast<int>(corner)] = radius; }
    int get_border_width(Side side) const { return border_width[static_cast<int>(side)]; }
    int get_corner_radius(Corner corner) const { return corner_radius[static_cast<int>(corner)]; }

    double get_margin(Side side) const override {
        double margin = get_content_margin(side);
        return margin >= 0.0 ? margin : static_cast<double>(border_width[static_cast<int>(side)]);
    }
    void draw(Canvas& canvas, const Rect2& rect) const override;

    // The triangles `draw` submits, for a rect drawn at `pixel_scale` screen pixels per unit.
    void build_geometry(const Rect2& rect, double pixel_scale, ColoredGeometry& out) const;
    // Segments along one corner of the given radius (in screen pixels): more for larger corners.
    static int corner_segments(double radius_px);

private:
    struct CacheKey {
        Vector2 size;
        double scale = 0.0;
        Color bg, border, shadow;
        std::array<int, 4> borders{};
        std::array<int, 4> radii{};
        int shadow_size = 0;
        Vector2 shadow_offset;
        bool center = true;
        bool aa = true;
        double aa_size = 1.0;
        bool operator==(const CacheKey&) const = default;
    };
    mutable CacheKey cache_key_;
    mutable bool cache_valid_ = false;
    mutable ColoredGeometry cache_;
    mutable std::vector<Vector2> moved_;
};

} // namespace engine
