/*
 * Records canvas calls into a draw list and checks the triangles, vertices, commands and batches
 * that result, without putting anything on a screen. A recorded command marks its slice of the
 * index buffer with first_index and index_count, and those indices point into the list's vertices.
 * triangles_of turns a slice back into geometry, whose total area is compared with the expected
 * area and which is probed with sample points or centroids. Area alone can hide an overlap that
 * makes up for a gap, so some tests combine both kinds of check. Tests that need repeating or
 * another pixel scale change the fixture's context before they create the canvas.
 */
#include "engine/render/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

struct Triangle {
    Vector2 a, b, c;
    // The cross product is signed by the winding; dropping the sign lets clockwise and
    // counter-clockwise pieces add up instead of cancelling out.
    double area() const { return std::fabs((b - a).cross(c - a)) * 0.5; }
    // Strictly inside, so a point on an edge shared by two pieces counts for neither.
    bool contains(Vector2 p) const {
        // Each product tells on which side of an edge the point lies. Three equal signs mean
        // inside for either winding, and a triangle without area contains nothing. The products
        // scale with edge length, so eps is not a plain distance.
        double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
        const double eps = 1e-9;
        return (d1 > eps && d2 > eps && d3 > eps) || (d1 < -eps && d2 < -eps && d3 < -eps);
    }
};

std::vector<Triangle> triangles_of(const DrawList& list, const DrawCommand& command) {
    std::vector<Triangle> out;
    // Written as k + 2 < index_count because index_count - 2 would wrap round for an unsigned
    // count of 0. Six indices give k = 0 and 3; an incomplete last triple is ignored.
    for (std::uint32_t k = 0; k + 2 < command.index_count; k += 3) {
        auto v = [&](std::uint32_t i) {
            // Reads the position as stored and applies no command transform, so callers compare in
            // the same space as the vertices.
            const DrawVertex& d = list.vertices()[list.indices()[command.first_index + i]];
            return Vector2{d.x, d.y};
        };
        out.push_back({v(k), v(k + 1), v(k + 2)});
    }
    return out;
}

// Sums the cross products of neighbouring corners, with the modulo closing the outline from last
// to first. A 10 by 10 square from the origin gives 0 + 100 + 100 + 0 = 200, halved to 100. The
// outline must not cross itself.
double polygon_area(const std::vector<Vector2>& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
    return std::fabs(a) * 0.5;
}

// Counts the edges crossed by a ray from the point towards larger x; an odd number means inside,
// which also works for concave outlines.
bool point_in_polygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // The first condition is true only for edges that span the point's height, so a horizontal
        // edge is skipped before the division below could have a zero divisor.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

TextureRef checker_texture(int w, int h) {
    // All bytes are 255, so the picture is plain opaque white; what the tests use is its size and
    // its path. The size is multiplied as size_t, not int.
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 255);
    return Texture::from_pixels(w, h, std::move(rgba), "checker");
}

// GoogleTest builds a new fixture object for each test, so a changed context or a filled list does
// not leak into the next one.
class CanvasRecordingTest : public ::testing::Test {
protected:
    DrawList list;
    RecordContext context{false, TextureFilter::Nearest, 1.0};
};

} // namespace

TEST_F(CanvasRecordingTest, EachDrawTransformReplacesThePreviousOne) {
    Canvas canvas(list, context);
    // This transform must leave no trace: if the next one were combined with it, the rect would be
    // 6 wide and start at x = 100.
    canvas.draw_set_transform({100, 0}, 0.0, {3, 3});
    canvas.draw_set_transform({0, 5});
    canvas.draw_rect(Rect2{0, 0, 2, 2}, colors::WHITE);
    const DrawCommand& rect = list.commands().back();
    EXPECT_EQ(rect.transform, Transform2D::translation({0, 5}));
    Rect2 bounds = list.get_bounds();
    EXPECT_DOUBLE_EQ(bounds.position.x, 0.0);
    EXPECT_DOUBLE_EQ(bounds.position.y, 5.0);
    EXPECT_DOUBLE_EQ(bounds.size.x, 2.0);

    // Also replaces the shift of 5 in y, so the disc is centred on the origin and reaches 10 * 2 =
    // 20 along x. The earlier rect, x 0 to 2 and y 5 to 7, lies inside the disc and does not
    // affect the bounds.
    canvas.draw_set_transform_matrix(Transform2D::scaling({2, 1}));
    canvas.draw_circle({0, 0}, 10, colors::WHITE);
    Rect2 disc = list.get_bounds();
    // A disc under a non-uniform transform is an ellipse (its polygon touches the axes within a segment's sag).
    EXPECT_NEAR(disc.position.x, -20.0, 0.2);
    EXPECT_NEAR(disc.position.y, -10.0, 0.2);
}

TEST_F(CanvasRecordingTest, RepeatingPolygonCoversEveryTextureCellExactlyOnce) {
    context.repeat = true;
    Canvas canvas(list, context);
    // A long quad turned off the axes, with UVs far outside 0..1 and negative on one end.
    Vector2 dir = Vector2::from_angle(0.46), nrm{-dir.y, dir.x};
    Vector2 o{50, 80};
    std::vector<Vector2> quad = {o - nrm * 40, o + dir * 900 - nrm * 40, o + dir * 900 + nrm * 40, o + nrm * 40};
    // Over these UVs u touches 16 cells, from -4 to 11, and v touches 3, from -1 to 1. That makes
    // 48 cells, so the bound of 40 pieces below is a loose one.
    std::vector<Vector2> uvs = {{-3.3, -0.7}, {11.8, -0.7}, {11.8, 1.9}, {-3.3, 1.9}};
    canvas.draw_polygon(quad, uvs, checker_texture(64, 32));

    const DrawCommand& command = list.commands().back();
    std::vector<Triangle> pieces = triangles_of(list, command);
    ASSERT_GT(pieces.size(), 40u);
    double sum = 0.0;
    for (const Triangle& t : pieces) sum += t.area();
    // The tolerance is relative: the quad is 900 by 80, so 1e-6 of its area allows an error of
    // 0.072.
    EXPECT_NEAR(sum, polygon_area(quad), polygon_area(quad) * 1e-6); // cached vertices are floats

    // The fixed seed gives the same sequence of random numbers in every run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> along(0.0, 900.0), across(-40.0, 40.0);
    for (int k = 0; k < 4000; ++k) {
        Vector2 p = o + dir * along(rng) + nrm * across(rng);
        int hits = 0;
        for (const Triangle& t : pieces) hits += t.contains(p) ? 1 : 0;
        // At most one rather than exactly one, since a point on a shared edge counts for no piece.
        // That nothing is left uncovered follows from the area check above.
        EXPECT_LE(hits, 1) << "overlap at " << p.x << "," << p.y;
    }
    // Every piece samples inside one cell, inset by half a texel.
    for (std::uint32_t k = 0; k < command.index_count; ++k) {
        const DrawVertex& v = list.vertices()[list.indices()[command.first_index + k]];
        // Half a texel of a 64-wide picture is 0.0078125 in u. Staying that far from the border
        // keeps a filtered sample from reaching across it; the extra 1e-6 covers float rounding.
        EXPECT_GE(v.u, 0.5f / 64 - 1e-6f);
        EXPECT_LE(v.u, 1.0f - 0.5f / 64 + 1e-6f);
        EXPECT_GE(v.v, 0.5f / 32 - 1e-6f);
        EXPECT_LE(v.v, 1.0f - 0.5f / 32 + 1e-6f);
    }
}

TEST_F(CanvasRecordingTest, RepeatingPolygonGivesEachCellOnePieceWithoutCopiesOfCornersOnCellLines) {
    struct Case {
        const char* name;
        std::vector<Vector2> uvs; // over points scaled by 16 texels
        // Vertices are shared inside a cell but not between cells. The triangle over cell lines
        // has one full cell with 4 vertices and 2 triangles, plus two half cells with 3 vertices
        // and 1 triangle each: 10 and 4. The square has 4 cells of 4 and 2: 16 and 8.
        std::size_t vertices;
        std::size_t triangles;
    };
    // Pushes the corners just past the cell lines, which would touch an extra ring of cells; the
    // expected counts match the exact square, so those strips must yield no pieces.
    const double noise = 1e-12;
    const Case cases[] = {
            {"a square over four cells", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 16, 8},
            {"a triangle whose corners lie on cell lines", {{0, 0}, {2, 0}, {0, 2}}, 10, 4},
            {"a diamond with a corner on every outer edge", {{1, 0}, {2, 1}, {1, 2}, {0, 1}}, 12, 4},
            {"a square a rounding error past its cells",
             {{-noise, -noise}, {2 + noise, -noise}, {2 + noise, 2 + noise}, {-noise, 2 + noise}},
             16,
             8},
    };
    context.repeat = true;
    for (const Case& test : cases) {
        // A new list for each case, because the counts below cover everything in the list and not
        // just the last command.
        DrawList cut;
        Canvas canvas(cut, context);
        std::vector<Vector2> points;
        // One UV unit becomes 16 local units, the size of one whole tile of the 16 by 16 texture.
        for (Vector2 uv : test.uvs) points.push_back(uv * 16.0);
        canvas.draw_polygon(points, test.uvs, checker_texture(16, 16));
        EXPECT_EQ(cut.vertices().size(), test.vertices) << test.name;
        EXPECT_EQ(cut.indices().size(), test.triangles * 3) << test.name;
        double sum = 0.0;
        for (const Triangle& t : triangles_of(cut, cut.commands().back())) {
            // The smallest real piece is half a cell, 16 * 16 / 2 = 128, so a limit of 1 separates
            // slivers from pieces with a wide margin.
            EXPECT_GT(t.area(), 1.0) << test.name << ": a sliver";
            sum += t.area();
        }
        EXPECT_NEAR(sum, polygon_area(points), 1e-6) << test.name;
    }
}

TEST_F(CanvasRecordingTest, RepeatingConcavePolygonIsCutPieceByPiece) {
    context.repeat = true;
    Canvas canvas(list, context);
    std::vector<Vector2> crown = {{0, 40}, {0, 0}, {15, 25}, {30, 0}, {45, 25}, {60, 0}, {60, 40}};
    std::vector<Vector2> uvs;
    // The offset puts the cell lines at x = 8, 24, 40, 56 and y = 11.2, 27.2, away from all
    // corners, so the cuts run through the edges of the crown.
    for (Vector2 p : crown) uvs.push_back(p / 16.0 - Vector2{1.5, 0.7});
    canvas.draw_polygon(crown, uvs, checker_texture(16, 16));
    double sum = 0.0;
    for (const Triangle& t : triangles_of(list, list.commands().back())) {
        sum += t.area();
        // A piece that bridged one of the two notches could have its centroid outside the outline.
        EXPECT_TRUE(point_in_polygon(crown, (t.a + t.b + t.c) / 3.0));
    }
    EXPECT_NEAR(sum, polygon_area(crown), 1e-3);
}

TEST_F(CanvasRecordingTest, WithoutRepeatUvsAreKeptAsGiven) {
    Canvas canvas(list, context);
    std::vector<Vector2> quad = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Vector2> uvs = {{-2, 0}, {3, 0}, {3, 1}, {-2, 1}};
    canvas.draw_polygon(quad, uvs, checker_texture(8, 8));
    // The UVs span five tiles, yet the quad stays one piece with its four corners, and the
    // negative u reaches the vertex unchanged.
    EXPECT_EQ(list.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices()[0].u, -2.0f);
}

TEST_F(CanvasRecordingTest, TiledTextureRectRepeatsAtThePicturePixelSize) {
    Canvas canvas(list, context);
    // The last argument asks for tiling by itself, while the context is left as it was. A width of
    // 40 over 16-pixel tiles is 2.5 tiles, and the area stays 40 * 16 = 640.
    canvas.draw_texture_rect(checker_texture(16, 16), Rect2{0, 0, 40, 16}, true);
    double sum = 0.0;
    for (const Triangle& t : triangles_of(list, list.commands().back())) sum += t.area();
    EXPECT_NEAR(sum, 640.0, 1e-6);
    // Two whole tiles and a half one: the quad is cut into three cells, not six triangles' worth.
    EXPECT_EQ(list.vertices().size(), 12u);
}

TEST_F(CanvasRecordingTest, NonConvexPolygonIsEarClippedInsideItsOutline) {
    // A crown: three points up, two notches down.
    std::vector<Vector2> crown = {{0, 40}, {0, 0}, {15, 25}, {30, 0}, {45, 25}, {60, 0}, {60, 40}};
    Canvas canvas(list, context);
    canvas.draw_colored_polygon(crown, colors::WHITE);
    std::vector<Triangle> tris = triangles_of(list, list.commands().back());
    // A simple polygon of n corners splits into n - 2 triangles, here 7 - 2 = 5.
    ASSERT_EQ(tris.size(), crown.size() - 2);
    double sum = 0.0;
    for (const Triangle& t : tris) {
        sum += t.area();
        Vector2 centroid = (t.a + t.b + t.c) / 3.0;
        EXPECT_TRUE(point_in_polygon(crown, centroid)) << centroid.x << "," << centroid.y;
    }
    // The corners are whole numbers that a float holds exactly, so the tolerance can be far
    // tighter than for the polygon cut at cell lines.
    EXPECT_NEAR(sum, polygon_area(crown), 1e-9);

    // Clockwise input and a repeated point give the same coverage.
    std::vector<Vector2> reversed(crown.rbegin(), crown.rend());
    // Index 2 of the reversed list is the notch (45, 25). Doubling it creates an edge of no
    // length, which the clipping has to cope with; here the area is compared, not the triangle
    // count.
    reversed.insert(reversed.begin() + 2, reversed[2]);
    DrawList other;
    Canvas c2(other, context);
    c2.draw_colored_polygon(reversed, colors::WHITE);
    double sum2 = 0.0;
    for (const Triangle& t : triangles_of(other, other.commands().back())) sum2 += t.area();
    EXPECT_NEAR(sum2, polygon_area(crown), 1e-9);
}

struct JoinCase {
    // Also becomes part of the GoogleTest name, so it must be unique among the cases and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<Vector2> points;
    double width;
};

class PolylineJoinTest : public CanvasRecordingTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(PolylineJoinTest, ThickLineCoversEverySegmentsBandAndItsJoins) {
    const JoinCase& c = GetParam();
    Canvas canvas(list, context);
    canvas.draw_polyline(c.points, colors::WHITE, c.width);
    std::vector<Triangle> tris = triangles_of(list, list.commands().back());
    auto covered = [&](Vector2 p) {
        for (const Triangle& tr : tris) {
            // A point on an edge shared by two pieces belongs to neither; nudge it.
            if (tr.contains(p) || tr.contains(p + Vector2{1e-4, 1.3e-4})) return true;
        }
        return false;
    };
    double half = c.width * 0.5;
    std::mt19937 rng(3);
    // Offsets stop at 98% of the half width, because a sample right on the rim would fail the
    // strict inside test even for a correct line.
    std::uniform_real_distribution<double> t(0.0, 1.0), off(-half * 0.98, half * 0.98);
    // Each segment's own band, ends included: where consecutive bands meet is where gaps would open.
    for (std::size_t s = 0; s + 1 < c.points.size(); ++s) {
        Vector2 a = c.points[s], b = c.points[s + 1];
        Vector2 d = (b - a).normalized();
        for (int k = 0; k < 600; ++k) {
            // The first 100 of 600 samples fall in the last 5% of the segment, next to its end
            // point; the rest spread over its whole length.
            double u = k < 100 ? 1.0 - t(rng) * 0.05 : t(rng); // dense near the joint
            // Turning the unit direction by a quarter gives the segment's normal, so the offset is
            // a true distance across the band.
            Vector2 p = a.lerp(b, u) + Vector2{-d.y, d.x} * off(rng);
            EXPECT_TRUE(covered(p)) << c.name << " gap at " << p.x << "," << p.y;
        }
    }
    // The bevel or miter closes the outer wedge at least up to the chord between the two band corners.
    for (std::size_t j = 1; j + 1 < c.points.size(); ++j) {
        Vector2 p = c.points[j];
        Vector2 da = (p - c.points[j - 1]).normalized(), db = (c.points[j + 1] - p).normalized();
        // Picks the outer side of the turn, opposite to where the line bends. For the right angle
        // at (100, 0) the cross product is 1, so side is -1, and with half = 10 the two band
        // corners are (100, -10) and (110, 0).
        double side = da.cross(db) > 0.0 ? -1.0 : 1.0;
        Vector2 o0 = p + Vector2{-da.y, da.x} * (half * side), o1 = p + Vector2{-db.y, db.x} * (half * side);
        for (int k = 1; k < 20; ++k) {
            // Moves along the chord between those corners, pulled 3% towards the joint so that no
            // sample sits on the outer edge of a bevel.
            Vector2 q = p.lerp(o0.lerp(o1, k / 20.0), 0.97);
            EXPECT_TRUE(covered(q)) << c.name << " notch at joint " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Joins, PolylineJoinTest,
                         ::testing::Values(JoinCase{"gentle", {{0, 0}, {100, 10}, {200, 40}, {300, 30}}, 12.0},
                                           JoinCase{"right_angle", {{0, 0}, {100, 0}, {100, 100}}, 20.0},
                                           JoinCase{"sharp", {{0, 0}, {200, 0}, {20, 40}}, 16.0},
                                           JoinCase{"zigzag", {{0, 0}, {30, 60}, {60, 0}, {90, 60}, {120, 0}}, 10.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CanvasRecordingTest, FullArcClosesIntoARingWithoutANotch) {
    Canvas canvas(list, context);
    canvas.draw_arc({0, 0}, 50, 0.0, TAU, 33, colors::WHITE, 8.0);
    std::vector<Triangle> tris = triangles_of(list, list.commands().back());
    // Right where the ring starts and ends.
    for (double r : {46.5, 50.0, 53.5}) {
        // Slightly off the x axis, where the first and last pieces meet, because a point exactly
        // on their shared edge would count as uncovered.
        Vector2 p{r, 0.3};
        bool covered = false;
        for (const Triangle& t : tris) covered = covered || t.contains(p);
        EXPECT_TRUE(covered) << r;
    }
}

TEST_F(CanvasRecordingTest, AntialiasedStrokeAddsAOnePixelFeatherFadingToZero) {
    context.pixel_scale = 2.0; // one screen pixel is half a local unit
    Canvas canvas(list, context);
    canvas.draw_line({0, 0}, {100, 0}, Color{1, 0, 0, 1}, 4.0, true);
    double max_y = 0.0;
    for (const DrawVertex& v : list.vertices()) {
        // Half the width is 2 and the feather adds half a unit, so the outer vertices lie at 2.5
        // with no alpha. The end margins obey the same rule, so their faded vertices must also lie
        // beyond 2 in y.
        EXPECT_EQ(v.color.a, std::fabs(v.y) > 2.0 + 1e-6 ? 0.0f : 1.0f);
        max_y = std::max(max_y, double(std::fabs(v.y)));
    }
    EXPECT_NEAR(max_y, 2.5, 1e-6);
    // The ends fade over the same pixel.
    Rect2 bounds = list.get_bounds();
    EXPECT_NEAR(bounds.position.x, -0.5, 1e-6);
    EXPECT_NEAR(bounds.end().x, 100.5, 1e-6);

    DrawList hard;
    Canvas c2(hard, context);
    c2.draw_line({0, 0}, {100, 0}, Color{1, 0, 0, 1}, 4.0, false);
    // Without smoothing the line is a single quad, with no feather vertices around it.
    EXPECT_EQ(hard.vertices().size(), 4u);
}

TEST_F(CanvasRecordingTest, CircleSegmentsFollowTheRadiusOnScreen) {
    Canvas canvas(list, context);
    canvas.draw_circle({0, 0}, 1.0, colors::WHITE);
    canvas.draw_circle({0, 0}, 100.0, colors::WHITE);
    // The third circle keeps its local radius of 100 but covers 300 on screen, so it must get more
    // segments than the second. The first, of radius 1, checks the lower bound of 8.
    canvas.draw_set_transform({0, 0}, 0.0, {3, 3});
    canvas.draw_circle({0, 0}, 100.0, colors::WHITE);
    const auto& c = list.commands();
    EXPECT_LT(c[0].segments, c[1].segments);
    EXPECT_LT(c[1].segments, c[2].segments);
    EXPECT_GE(c[0].segments, 8);
}

TEST_F(CanvasRecordingTest, MissingTextureRecordsNothing) {
    Canvas canvas(list, context);
    std::vector<Vector2> quad = {{0, 0}, {1, 0}, {1, 1}};
    // The three points double as UVs. With no texture not even a command is recorded, unlike a
    // call with alpha zero, which leaves one.
    canvas.draw_polygon(quad, quad, nullptr);
    canvas.draw_texture_rect(nullptr, Rect2{0, 0, 5, 5});
    canvas.draw_texture_rect_region(nullptr, Rect2{0, 0, 5, 5}, Rect2{0, 0, 1, 1});
    canvas.draw_texture(nullptr, {0, 0});
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
}

TEST_F(CanvasRecordingTest, MeshIsSharedNotCopied) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, 0}, {10, 0}, {0, 10}};
    Canvas canvas(list, context);
    canvas.draw_set_transform({5, 5});
    // A null texture is accepted here, unlike in the textured calls, and the mesh is still
    // recorded as a batch.
    canvas.draw_mesh(mesh, nullptr, Color{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_TRUE(list.vertices().empty());
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].mesh.get(), mesh.get());
    // The transform travels with the batch, since the mesh is shared and its positions must not be
    // changed to place it.
    EXPECT_EQ(list.batches()[0].mesh_transform, Transform2D::translation({5, 5}));
    // The count includes the mesh's three positions although the list's own vertex array is empty.
    EXPECT_EQ(list.vertex_count(), 3u);
}

TEST_F(CanvasRecordingTest, RegionWithNegativeWidthMirrorsThePicture) {
    Canvas canvas(list, context);
    // The target starts at x = 48 and runs left to 0. The region covers pixels 48 to 96 of a
    // 96-wide picture, so u goes from 0.5 at x = 48 to 1.0 at x = 0.
    canvas.draw_texture_rect_region(checker_texture(96, 48), Rect2{48, 0, -48, 48}, Rect2{48, 0, 48, 48});
    const DrawCommand& command = list.commands().back();
    EXPECT_EQ(command.kind, DrawCommandKind::TextureRectRegion);
    EXPECT_EQ(command.source, (Rect2{48, 0, 48, 48}));
    // The vertex at local x = 48 samples the region's left edge.
    for (const DrawVertex& v : list.vertices()) {
        // An exact comparison works because 48 is held exactly by a float.
        if (v.x == 48.0f) {
            EXPECT_FLOAT_EQ(v.u, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(v.u, 1.0f);
        }
    }
}

TEST_F(CanvasRecordingTest, CommandsAreReadableWithTheirParameters) {
    Canvas canvas(list, context);
    TextureRef tex = checker_texture(4, 4);
    canvas.draw_set_transform({3, 4}, 0.5);
    canvas.draw_arc({1, 2}, 10, 0.1, 1.2, 12, Color{0, 1, 0, 0.5f}, 2.0);
    canvas.draw_texture_rect(tex, Rect2{0, 0, 8, 8}, false, Color{1, 1, 1, 0.25f});
    ASSERT_EQ(list.commands().size(), 2u);
    const DrawCommand& arc = list.commands()[0];
    EXPECT_EQ(arc.kind, DrawCommandKind::Arc);
    // An arc keeps its centre in rect.position and its radius in rect.size.x, so this rect is not
    // the arc's bounding box.
    EXPECT_EQ(arc.rect.position, (Vector2{1, 2}));
    EXPECT_DOUBLE_EQ(arc.rect.size.x, 10.0);
    EXPECT_EQ(arc.segments, 12);
    EXPECT_EQ(arc.color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(arc.transform, Transform2D::from_parts({3, 4}, 0.5));
    const DrawCommand& rect = list.commands()[1];
    EXPECT_EQ(rect.kind, DrawCommandKind::TextureRect);
    EXPECT_EQ(rect.texture, tex);
    EXPECT_EQ(rect.texture->get_path(), "checker");
    // The references arc and rect point into the command list, so they must not be used after this
    // call.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
}

TEST_F(CanvasRecordingTest, CallsOfAlphaZeroAreKeptAsCommandsButBuildNoTriangles) {
    const TextureRef texture = checker_texture(8, 8);
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, 0}, {10, 0}, {0, 10}};
    const Vector2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vector2 square_uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        const char* name;
        std::function<void(Canvas&, Color)> draw;
    };
    const Case cases[] = {
            {"line",
             [](Canvas& c, Color k) {
                 c.draw_line({0, 0}, {10, 10}, k, 3.0, true);
             }},
            {"polyline", [&](Canvas& c, Color k) { c.draw_polyline(square, k, 2.0); }},
            {"arc",
             [](Canvas& c, Color k) {
                 c.draw_arc({5, 5}, 5, 0.0, TAU, 16, k, 2.0);
             }},
            {"circle",
             [](Canvas& c, Color k) {
                 c.draw_circle({5, 5}, 5, k, true);
             }},
            {"filled rect",
             [](Canvas& c, Color k) {
                 c.draw_rect(Rect2{0, 0, 1280, 720}, k);
             }},
            {"outlined rect",
             [](Canvas& c, Color k) {
                 c.draw_rect(Rect2{0, 0, 10, 10}, k, false, 2.0);
             }},
            {"polygon", [&](Canvas& c, Color k) { c.draw_colored_polygon(square, k); }},
            {"triangles",
             [&](Canvas& c, Color k) {
                 // The colours differ from corner to corner but share the alpha passed in, so one
                 // argument makes the whole triangle invisible or visible.
                 const Color each[3] = {Color{1, 0, 0, k.a}, Color{0, 1, 0, k.a}, Color{0, 0, 1, k.a}};
                 // Takes the first three corners of the square, to match the three colours.
                 c.draw_colored_triangles({square, 3}, each);
             }},
            {"textured polygon", [&](Canvas& c, Color k) { c.draw_polygon(square, square_uvs, texture, k); }},
            {"texture rect",
             [&](Canvas& c, Color k) {
                 c.draw_texture_rect(texture, Rect2{0, 0, 64, 64}, true, k);
             }},
            {"region",
             [&](Canvas& c, Color k) {
                 c.draw_texture_rect_region(texture, Rect2{0, 0, 8, 8}, {0, 0, 4, 4}, k);
             }},
            {"mesh", [&](Canvas& c, Color k) { c.draw_mesh(mesh, texture, k); }},
    };
    for (const Case& test : cases) {
        list.clear();
        {
            Canvas canvas(list, context);
            test.draw(canvas, Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
        // The command stays readable even though it draws nothing, so callers can still see that
        // the call was made.
        ASSERT_EQ(list.commands().size(), 1u) << test.name;
        EXPECT_EQ(list.commands()[0].index_count, 0u) << test.name;
        EXPECT_TRUE(list.vertices().empty()) << test.name;
        EXPECT_TRUE(list.batches().empty()) << test.name;

        // The same call with any alpha at all draws.
        list.clear();
        {
            Canvas canvas(list, context);
            test.draw(canvas, Color{1.0f, 1.0f, 1.0f, 0.01f});
        }
        // Batches are checked rather than vertices, because a mesh adds a batch without adding
        // vertices to the list.
        EXPECT_FALSE(list.batches().empty()) << test.name;
    }
}
