/*
 * Plain value arithmetic on pairs of doubles, with nothing allocated or shared. Operators and
 * queries return new values; only the compound assignments change the object they are called on.
 * The measuring methods rest on one another: distances subtract and then take a length, and
 * angle_to_point subtracts and then takes an angle.
 */
#pragma once

// A 2D vector of doubles. Angles are radians from +x towards +y; with y pointing down they turn
// clockwise on screen.

#include <cmath>

namespace engine {

struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    static Vector2 from_angle(double angle) { return {std::cos(angle), std::sin(angle)}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    // Component-wise, as scales combine.
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    // Turns pixels into fractions of a size: (64, 32) / (128, 128) gives (0.5, 0.25).
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(double s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison with no tolerance, so results of rounding arithmetic can differ in the last
    // bit; a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr double dot(Vector2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies on the +y side of this direction: (1, 0) with (0, 1) gives 1. On two
    // edges of a triangle it is twice the signed area.
    constexpr double cross(Vector2 o) const { return x * o.y - y * o.x; }
    constexpr double length_squared() const { return x * x + y * y; }
    double length() const { return std::sqrt(length_squared()); }
    double angle() const { return std::atan2(y, x); }
    double angle_to_point(Vector2 to) const { return (to - *this).angle(); }
    double distance_to(Vector2 o) const { return (o - *this).length(); }
    constexpr double distance_squared_to(Vector2 o) const { return (o - *this).length_squared(); }

    // The zero vector stays zero rather than becoming NaN.
    Vector2 normalized() const {
        double l = length();
        return l == 0.0 ? Vector2{} : Vector2{x / l, y / l};
    }
    Vector2 rotated(double angle) const {
        double c = std::cos(angle), s = std::sin(angle);
        return {x * c - y * s, x * s + y * c};
    }
    // A quarter turn towards -y, so (1, 0) gives (0, -1), the opposite of rotated by +pi/2.
    constexpr Vector2 orthogonal() const { return {y, -x}; }
    // The weight is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
    constexpr Vector2 lerp(Vector2 to, double weight) const {
        return {x + (to.x - x) * weight, y + (to.y - y) * weight};
    }
    Vector2 limit_length(double max_length) const {
        double l = length();
        // (6, 8) limited to 5 is scaled by 5 / 10 to (3, 4).
        return (l > max_length && l > 0.0) ? *this * (max_length / l) : *this;
    }
    Vector2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
};

constexpr Vector2 operator*(double s, Vector2 v) { return v * s; }

} // namespace engine
