#pragma once

// A 2x3 affine transform: columns x and y are the basis, origin the translation.
// p' = x * p.x + y * p.y + origin.

#include <cmath>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {

struct Transform2D {
    Vector2 x{1.0, 0.0};
    Vector2 y{0.0, 1.0};
    Vector2 origin{0.0, 0.0};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 origin_) : x(x_), y(y_), origin(origin_) {}

    // Scale first, then rotation, then translation: origin + R * (scale * p).
    static Transform2D from_parts(Vector2 position, double rotation, Vector2 scale = {1.0, 1.0}) {
        double c = std::cos(rotation), s = std::sin(rotation);
        return Transform2D{Vector2{c * scale.x, s * scale.x}, Vector2{-s * scale.y, c * scale.y}, position};
    }
    static constexpr Transform2D translation(Vector2 offset) { return Transform2D{{1, 0}, {0, 1}, offset}; }
    static constexpr Transform2D scaling(Vector2 scale) { return Transform2D{{scale.x, 0}, {0, scale.y}, {}}; }

    constexpr bool operator==(const Transform2D&) const = default;

    constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    constexpr Vector2 xform(Vector2 p) const { return basis_xform(p) + origin; }

    constexpr Transform2D operator*(const Transform2D& o) const {
        return Transform2D{basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    constexpr Transform2D& operator*=(const Transform2D& o) { return *this = *this * o; }

    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }

    // A degenerate transform inverts to the identity basis rather than to infinities or NaN. Testing the
    // inverted basis, not the determinant against zero, also catches a determinant so small that its
    // reciprocal overflows (a node tweened in from a scale of 1e-170).
    Transform2D affine_inverse() const {
        const double det = determinant();
        if (det != 0.0) {
            const double inv = 1.0 / det;
            Transform2D r{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
            if (r.x.is_finite() && r.y.is_finite()) {
                r.origin = -r.basis_xform(origin);
                return r;
            }
        }
        return Transform2D::translation(-origin);
    }
    Vector2 xform_inv(Vector2 p) const { return affine_inverse().xform(p); }

    double get_rotation() const { return std::atan2(x.y, x.x); }
    Vector2 get_scale() const {
        double sign = determinant() < 0.0 ? -1.0 : 1.0;
        return {x.length(), sign * y.length()};
    }
    constexpr Vector2 get_origin() const { return origin; }

    // The bounding box of a transformed rectangle.
    Rect2 xform_rect(const Rect2& r) const {
        Vector2 p0 = xform(r.position);
        Rect2 out{p0, {}};
        out = out.expand(xform(r.position + Vector2{r.size.x, 0}));
        out = out.expand(xform(r.position + Vector2{0, r.size.y}));
        out = out.expand(xform(r.end()));
        return out;
    }
};

} // namespace engine
