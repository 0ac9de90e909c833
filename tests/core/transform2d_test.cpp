/*
 * Checks that inverting a 2D transform undoes it, and that one which cannot be inverted still
 * yields finite numbers. Invertible cases send points out and back again; degenerate ones must
 * fall back to a translation by the negated origin, in both affine_inverse and xform_inv.
 */
#include "engine/core/transform2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Transform2D;
using engine::Vector2;

namespace {

bool is_finite(const Transform2D& t) { return t.x.is_finite() && t.y.is_finite() && t.origin.is_finite(); }

} // namespace

// The tiny scale has a determinant of about 1e-300, whose reciprocal still fits in a double, so a
// fixed threshold near zero would wrongly treat it as degenerate.
TEST(Transform2DInverse, UndoesTheTransform) {
    const Transform2D cases[] = {
            Transform2D{},
            Transform2D::from_parts({40.0, -12.0}, 0.7, {2.0, 0.5}),
            Transform2D::from_parts({-3.0, 9.0}, -2.1, {-1.0, 3.0}),    // mirrored
            Transform2D{{1.0, 0.0}, {0.5, 1.0}, {7.0, 7.0}},            // sheared
            Transform2D::from_parts({0.0, 0.0}, 0.5, {1e-150, 1e-150}), // tiny, yet invertible
    };
    const Vector2 points[] = {{0.0, 0.0}, {13.0, -4.0}, {-250.0, 600.0}};
    for (const Transform2D& t : cases) {
        const Transform2D inverse = t.affine_inverse();
        for (Vector2 p : points) {
            const Vector2 back = inverse.xform(t.xform(p));
            // The tolerance grows with the coordinate: for 600 it is about 6e-7, for 0 it stays at
            // 1e-9.
            EXPECT_NEAR(back.x, p.x, 1e-9 * (1.0 + std::abs(p.x))) << t.x.x << " " << t.y.y;
            EXPECT_NEAR(back.y, p.y, 1e-9 * (1.0 + std::abs(p.y))) << t.x.x << " " << t.y.y;
        }
    }
}

TEST(Transform2DInverse, DegenerateTransformsInvertToThePlainOffset) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vector2 origin{30.0, -8.0};
    // In the third row the determinant is 2 * 2 - 1 * 4 = 0 although no axis is zero.
    const Transform2D cases[] = {
            Transform2D::from_parts(origin, 0.4, {0.0, 0.0}),
            Transform2D::from_parts(origin, 1.0, {0.0, 2.0}),
            Transform2D{{2.0, 1.0}, {4.0, 2.0}, origin}, // both axes along one line
            // A determinant of about 1e-340 is not zero, yet its reciprocal overflows.
            Transform2D::from_parts(origin, 0.0, {1e-170, 1e-170}),
            Transform2D::from_parts(origin, 0.3, {1e-170, 1e-170}),
            Transform2D{{nan, 0.0}, {0.0, 1.0}, origin},
    };
    for (const Transform2D& t : cases) {
        const Transform2D inverse = t.affine_inverse();
        EXPECT_TRUE(is_finite(inverse)) << t.x.x << " " << t.x.y << " " << t.y.x << " " << t.y.y;
        EXPECT_EQ(inverse, Transform2D::translation(-origin));
        // With the axes ignored just the offset is taken away: (31 - 30, -6 + 8) = (1, 2).
        EXPECT_EQ(t.xform_inv({31.0, -6.0}), Vector2(1.0, 2.0));
    }
}
