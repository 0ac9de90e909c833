/*
 * Models a rectangle as a corner plus a size and derives the far edges from them whenever they are
 * needed. The tests compare edges directly, while the combining methods work out near and far
 * corners and turn them back into a position and size. Nothing here normalises a negative size, so
 * callers who want meaningful edges must keep sizes at zero or above.
 */
#pragma once

// An axis-aligned rectangle: a position (top-left) and a size.

#include <algorithm>

#include "engine/core/vector2.h"

namespace engine {

struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 position_, Vector2 size_) : position(position_), size(size_) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5; }
    constexpr double get_area() const { return size.x * size.y; }
    // Stricter than testing get_area() for a positive result: two negative sides multiply to a
    // positive area but are refused here.
    constexpr bool has_area() const { return size.x > 0.0 && size.y > 0.0; }

    // The far edges are outside, so neighbouring rectangles never both claim a point.
    constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict comparisons mean rectangles that only share an edge do not intersect: x spans 0..10
    // and 10..20 fail on 10 < 10.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Shared edges are allowed, so a rectangle encloses itself.
    constexpr bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x && o.end().y <= end().y;
    }
    // An empty rectangle (zero size) where the two do not overlap.
    constexpr Rect2 intersection(const Rect2& o) const {
        double x0 = std::max(position.x, o.position.x);
        double y0 = std::max(position.y, o.position.y);
        double x1 = std::min(end().x, o.end().x);
        double y1 = std::min(end().y, o.end().y);
        if (x1 <= x0 || y1 <= y0) return Rect2{x0, y0, 0.0, 0.0};
        return Rect2{x0, y0, x1 - x0, y1 - y0};
    }
    // An empty rectangle still counts by its position, so merging with one can stretch the result.
    constexpr Rect2 merge(const Rect2& o) const {
        double x0 = std::min(position.x, o.position.x);
        double y0 = std::min(position.y, o.position.y);
        double x1 = std::max(end().x, o.end().x);
        double y1 = std::max(end().y, o.end().y);
        return Rect2{x0, y0, x1 - x0, y1 - y0};
    }
    // A point beyond the far side lands on the new far edge, which has_point() excludes: a 10 by
    // 10 rectangle at 0,0 expanded to (15, 5) becomes 15 wide, yet has_point() is false for it.
    constexpr Rect2 expand(Vector2 p) const {
        double x0 = std::min(position.x, p.x);
        double y0 = std::min(position.y, p.y);
        double x1 = std::max(end().x, p.x);
        double y1 = std::max(end().y, p.y);
        return Rect2{x0, y0, x1 - x0, y1 - y0};
    }
    // A negative amount shrinks, without a floor: width 4 grown by -3 becomes -2.
    constexpr Rect2 grow(double by) const {
        return Rect2{position.x - by, position.y - by, size.x + 2.0 * by, size.y + 2.0 * by};
    }
    constexpr Rect2 grow_individual(double left, double top, double right, double bottom) const {
        return Rect2{position.x - left, position.y - top, size.x + left + right, size.y + top + bottom};
    }
};

} // namespace engine
