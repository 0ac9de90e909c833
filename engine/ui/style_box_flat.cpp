#include "engine/ui/style_box_flat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/canvas.h"

namespace engine {

namespace {

// Distances to move each side inwards (negative: outwards) from the box's outer edge.
struct Insets {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    static Insets all(double d) { return {d, d, d, d}; }
};

constexpr int MAX_SEGMENTS = 32;

struct ShapeSpec {
    Rect2 rect;
    std::array<double, 4> radius{};
    std::array<int, 4> segments{};
    // Unit arc points per corner, computed once per box and shared by all its outlines.
    Vector2 unit[4][MAX_SEGMENTS + 1];

    void prepare_arcs() {
        const double start[4] = {PI, PI * 1.5, 0.0, PI * 0.5};
        for (int c = 0; c < 4; ++c) {
            const int n = segments[c];
            for (int i = 0; i <= n; ++i) {
                const double a = start[c] + (PI * 0.5) * i / n;
                unit[c][i] = {std::cos(a), std::sin(a)};
            }
        }
    }
};

// Appends the closed outline of the shape inset by `in`: every corner contributes segments + 1 points, so
// any two outlines of one box pair up point by point into rings.
void append_outline(const ShapeSpec& shape, const Insets& in, std::vector<Vector2>& out) {
    const Rect2& r = shape.rect;
    double x0 = r.position.x + in.left;
    double y0 = r.position.y + in.top;
    double x1 = r.end().x - in.right;
    double y1 = r.end().y - in.bottom;
    // A box thinner than its insets collapses onto its middle instead of turning inside out.
    if (x1 < x0) x0 = x1 = (x0 + x1) * 0.5;
    if (y1 < y0) y0 = y1 = (y0 + y1) * 0.5;

    struct CornerPlan {
        double rx, ry;
    };
    const double tl = shape.radius[0], tr = shape.radius[1], br = shape.radius[2], bl = shape.radius[3];
    const double max_rx = (x1 - x0) * 0.5, max_ry = (y1 - y0) * 0.5;
    auto rx_of = [&](double radius, double inset) { return std::clamp(radius - inset, 0.0, max_rx); };
    auto ry_of = [&](double radius, double inset) { return std::clamp(radius - inset, 0.0, max_ry); };
    const CornerPlan plans[4] = {
            {rx_of(tl, in.left), ry_of(tl, in.top)},
            {rx_of(tr, in.right), ry_of(tr, in.top)},
            {rx_of(br, in.right), ry_of(br, in.bottom)},
            {rx_of(bl, in.left), ry_of(bl, in.bottom)},
    };
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& p = plans[c];
        double cx = (c == 0 || c == 3) ? x0 + p.rx : x1 - p.rx;
        double cy = (c == 0 || c == 1) ? y0 + p.ry : y1 - p.ry;
        const int n = shape.segments[c];
        for (int i = 0; i <= n; ++i) {
            const Vector2 u = shape.unit[c][i];
            out.push_back({cx + u.x * p.rx, cy + u.y * p.ry});
        }
    }
}

// Turns outlines of one rounded rectangle (inset by different amounts) into filled fans and rings of
// coloured triangles: the centre, the border, the shadow's falloff and the feathered edges.
class RoundedRectTessellator {
public:
    RoundedRectTessellator(const ShapeSpec& shape, ColoredGeometry& out) : shape_(shape), out_(out) {}

    std::uint32_t outline(const Insets& in, const Color& color) {
        auto first = static_cast<std::uint32_t>(out_.points.size());
        append_outline(shape_, in, out_.points);
        out_.colors.resize(out_.points.size(), color);
        return first;
    }

    std::uint32_t count() const {
        return static_cast<std::uint32_t>(4 * 1 + shape_.segments[0] + shape_.segments[1] + shape_.segments[2] +
                                          shape_.segments[3]);
    }

    // A convex fan around the outline's middle.
    void fill(const Insets& in, const Color& color) {
        std::uint32_t first = outline(in, color);
        Vector2 centre;
        const std::uint32_t n = count();
        for (std::uint32_t i = 0; i < n; ++i) centre += out_.points[first + i];
        centre /= static_cast<double>(n);
        auto middle = static_cast<std::uint32_t>(out_.points.size());
        out_.points.push_back(centre);
        out_.colors.push_back(color);
        for (std::uint32_t i = 0; i < n; ++i) {
            out_.indices.insert(out_.indices.end(), {middle, first + i, first + (i + 1) % n});
        }
    }

    void ring(const Insets& outer, const Color& outer_color, const Insets& inner, const Color& inner_color) {
        std::uint32_t a = outline(outer, outer_color);
        std::uint32_t b = outline(inner, inner_color);
        const std::uint32_t n = count();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t j = (i + 1) % n;
            out_.indices.insert(out_.indices.end(), {a + i, a + j, b + j, a + i, b + j, b + i});
        }
    }

private:
    const ShapeSpec& shape_;
    ColoredGeometry& out_;
};

} // namespace

int StyleBoxFlat::corner_segments(double radius_px) {
    if (radius_px <= 0.5) return 1;
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(2.0 * radius_px))), 2, MAX_SEGMENTS);
}

void StyleBoxFlat::build_geometry(const Rect2& rect, double pixel_scale, ColoredGeometry& out) const {
    out.clear();
    if (rect.size.x <= 0.0 || rect.size.y <= 0.0) return;
    const double scale = pixel_scale > 0.0 ? pixel_scale : 1.0;
    const double half_feather = anti_aliasing ? 0.5 * anti_aliasing_size / scale : 0.0;
    const double max_radius = std::min(rect.size.x, rect.size.y) * 0.5;

    ShapeSpec box;
    box.rect = rect;
    for (int c = 0; c < 4; ++c) {
        box.radius[c] = std::clamp(static_cast<double>(corner_radius[c]), 0.0, max_radius);
        const double reach = box.radius[c] + std::max(0, shadow_size);
        box.segments[c] = corner_segments(reach * scale);
    }
    box.prepare_arcs();

    if (shadow_size > 0 && shadow_color.a > 0.0f) {
        ShapeSpec shadow = box;
        shadow.rect.position += shadow_offset;
        RoundedRectTessellator s(shadow, out);
        const double size = shadow_size;
        // Three rings rather than one give the falloff a soft shoulder instead of a hard linear edge.
        s.fill(Insets::all(0.0), shadow_color);
        s.ring(Insets::all(-size * 0.45), shadow_color.with_alpha(shadow_color.a * 0.4f), Insets::all(0.0),
               shadow_color);
        s.ring(Insets::all(-size), shadow_color.with_alpha(0.0f), Insets::all(-size * 0.45),
               shadow_color.with_alpha(shadow_color.a * 0.4f));
    }

    RoundedRectTessellator g(box, out);
    const double bl = border_width[0], bt = border_width[1], br = border_width[2], bb = border_width[3];
    const bool has_border = (bl > 0 || bt > 0 || br > 0 || bb > 0) && border_color.a > 0.0f;
    const double h = half_feather;
    auto border_inset = [&](double width, double shift) { return width > 0 ? width + shift : h; };
    const Insets outer = Insets::all(h);
    const Insets feather_out = Insets::all(-h);

    if (draw_center && bg_color.a > 0.0f) {
        // Under a border the centre reaches half a feather beneath it, so the border's soft inner edge
        // blends into the fill instead of into whatever lies below.
        Insets centre = has_border ? Insets{border_inset(bl, -h), border_inset(bt, -h), border_inset(br, -h),
                                            border_inset(bb, -h)}
                                   : outer;
        g.fill(centre, bg_color);
        if (!has_border && h > 0.0) g.ring(feather_out, bg_color.with_alpha(0.0f), outer, bg_color);
    }
    if (has_border) {
        Insets solid_end{std::max(border_inset(bl, -h), h), std::max(border_inset(bt, -h), h),
                         std::max(border_inset(br, -h), h), std::max(border_inset(bb, -h), h)};
        g.ring(outer, border_color, solid_end, border_color);
        if (h > 0.0) {
            Insets fade_end{border_inset(bl, h), border_inset(bt, h), border_inset(br, h), border_inset(bb, h)};
            g.ring(solid_end, border_color, fade_end, border_color.with_alpha(0.0f));
            g.ring(feather_out, border_color.with_alpha(0.0f), outer, border_color);
        }
    }
}

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    // Many controls share one box at one size (the rows of a panel): the triangles are built once at the
    // origin and only moved for each rect.
    const double scale = canvas.get_context().pixel_scale;
    const CacheKey key{rect.size,     scale,       bg_color,      border_color, shadow_color,  border_width,
                       corner_radius, shadow_size, shadow_offset, draw_center,  anti_aliasing, anti_aliasing_size};
    if (!cache_valid_ || !(cache_key_ == key)) {
        build_geometry(Rect2{{}, rect.size}, scale, cache_);
        cache_key_ = key;
        cache_valid_ = true;
    }
    if (cache_.indices.empty()) return;
    moved_.resize(cache_.points.size());
    for (std::size_t i = 0; i < moved_.size(); ++i) moved_[i] = cache_.points[i] + rect.position;
    canvas.draw_colored_triangles(moved_, cache_.colors, cache_.indices);
}

} // namespace engine
