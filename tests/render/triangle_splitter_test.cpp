#include "engine/render/triangle_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace engine;

namespace {

OutputVertex vertex(float x, float y, float u, float v, std::uint8_t r = 255) {
    OutputVertex o;
    o.x = x;
    o.y = y;
    o.u = u;
    o.v = v;
    o.r = r;
    return o;
}

double area_of(const std::vector<OutputVertex>& vertices, const std::vector<int>& indices) {
    double total = 0.0;
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        const OutputVertex& a = vertices[std::size_t(indices[k])];
        const OutputVertex& b = vertices[std::size_t(indices[k + 1])];
        const OutputVertex& c = vertices[std::size_t(indices[k + 2])];
        total += std::fabs(double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y)) * 0.5;
    }
    return total;
}

} // namespace

TEST(TriangleSplitter, SmallTrianglesAndWellMappedRectanglesStandAsTheyAre) {
    TriangleSplitter splitter;
    // A rectangle showing the whole 64-texel picture, and a triangle across a grid line but smaller than a
    // cell: the rasteriser draws both right.
    const std::vector<OutputVertex> vertices = {vertex(0, 0, 0, 0),    vertex(512, 0, 1, 0),   vertex(512, 512, 1, 1),
                                                vertex(0, 512, 0, 1),  vertex(450, 450, 0, 0), vertex(560, 450, 1, 0),
                                                vertex(560, 560, 1, 1)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    EXPECT_FALSE(splitter.split(vertices, indices, {1280, 720, 64, 64}));
}

TEST(TriangleSplitter, RectanglesTheShortcutWouldMisdrawAreFannedRoundTheirCentre) {
    struct Case {
        const char* what;
        float u_span;
        int texture_size; // 0: untextured
        bool fanned;
    };
    const Case cases[] = {
            {"a tenth of a 4-texel picture", 0.1f, 4, true},
            {"a texel and a half", 0.375f, 4, true},
            {"untextured, added", 0.0f, 0, true},
            {"three texels", 0.75f, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float u0 = 0.1f, u1 = u0 + c.u_span;
        const std::vector<OutputVertex> vertices = {vertex(10, 10, u0, u0, 0), vertex(90, 10, u1, u0, 40),
                                                    vertex(90, 90, u1, u1, 80), vertex(10, 90, u0, u1, 40)};
        const std::vector<int> indices = {0, 1, 2, 2, 3, 0};
        TriangleSplitter splitter;
        const bool reshaped = splitter.split(vertices, indices, {640, 360, c.texture_size, c.texture_size});
        ASSERT_EQ(reshaped, c.fanned);
        if (!reshaped) continue;
        const auto& out = splitter.vertices();
        ASSERT_EQ(out.size(), 9u);
        EXPECT_EQ(splitter.indices().size(), 12u);
        EXPECT_NEAR(area_of(out, splitter.indices()), 80.0 * 80.0, 1e-3);
        // The centre carries the mean of the corners.
        EXPECT_FLOAT_EQ(out[4].x, 50.0f);
        EXPECT_FLOAT_EQ(out[4].y, 50.0f);
        EXPECT_FLOAT_EQ(out[4].u, (u0 + u1) * 0.5f);
        EXPECT_EQ(int(out[4].r), 40);
        // Every triangle has the centre as a corner, so no two of them make a rectangle.
        for (std::size_t k = 0; k < splitter.indices().size(); k += 3) EXPECT_EQ(splitter.indices()[k], 4);
    }
}

TEST(TriangleSplitter, WindowQuadIsCutIntoCellsThatCoverItExactly) {
    TriangleSplitter splitter;
    const std::vector<OutputVertex> vertices = {vertex(0, 0, 0, 0, 0), vertex(1280, 0, 1, 0, 0),
                                                vertex(1280, 720, 1, 1, 200), vertex(0, 720, 0, 1, 200),
                                                // A glyph-sized quad far from the grid lines stays whole.
                                                vertex(10, 10, 0, 0), vertex(20, 10, 1, 0), vertex(20, 20, 1, 1)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    ASSERT_TRUE(splitter.split(vertices, indices, {1280, 720, 64, 64}));

    const auto& out = splitter.vertices();
    const auto& cut = splitter.indices();
    EXPECT_NEAR(area_of(out, cut), 1280.0 * 720.0 + 50.0, 1e-3);
    // The small triangle keeps its own vertices and indices.
    EXPECT_EQ((std::vector<int>{cut.end() - 3, cut.end()}), (std::vector<int>{4, 5, 6}));
    for (std::size_t k = 0; k + 2 < cut.size() - 3; k += 3) {
        float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
        for (std::size_t q = 0; q < 3; ++q) {
            const OutputVertex& v = out[std::size_t(cut[k + q])];
            lo_x = std::min(lo_x, v.x);
            hi_x = std::max(hi_x, v.x);
            lo_y = std::min(lo_y, v.y);
            hi_y = std::max(hi_y, v.y);
            // Every attribute follows the position as it did over the whole quad.
            EXPECT_NEAR(v.u, v.x / 1280.0f, 1e-5f);
            EXPECT_NEAR(v.v, v.y / 720.0f, 1e-5f);
            EXPECT_NEAR(double(v.r), v.y / 720.0 * 200.0, 1.01);
        }
        EXPECT_EQ(std::floor(lo_x / TriangleSplitter::CELL), std::ceil(hi_x / TriangleSplitter::CELL) - 1);
        EXPECT_EQ(std::floor(lo_y / TriangleSplitter::CELL), std::ceil(hi_y / TriangleSplitter::CELL) - 1);
    }
}

TEST(TriangleSplitter, PartsOffTheTargetAreLeftOut) {
    TriangleSplitter splitter;
    // A world quad reaching far past every edge: only the cells that reach the screen (2 x 1) are kept.
    const std::vector<OutputVertex> vertices = {vertex(-4000, -4000, 0, 0), vertex(100000, -4000, 1, 0),
                                                vertex(100000, 100000, 1, 1), vertex(-4000, 100000, 0, 1)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(splitter.split(vertices, indices, {640, 360, 64, 64}));
    EXPECT_NEAR(area_of(splitter.vertices(), splitter.indices()), 2.0 * 512.0 * 512.0, 1e-2);
    for (std::size_t k = vertices.size(); k < splitter.vertices().size(); ++k) {
        EXPECT_GE(splitter.vertices()[k].x, 0.0f);
        EXPECT_LE(splitter.vertices()[k].x, 1024.0f);
        EXPECT_GE(splitter.vertices()[k].y, 0.0f);
        EXPECT_LE(splitter.vertices()[k].y, 512.0f);
    }
}

TEST(TriangleSplitter, SharedEdgeIsCutAtTheSamePointsFromBothSides) {
    // Two triangles sharing a slanted edge, walked in opposite directions.
    const std::vector<OutputVertex> vertices = {vertex(13.3f, 7.1f, 0, 0), vertex(1201.7f, 611.9f, 1, 1),
                                                vertex(40.0f, 650.0f, 0, 1), vertex(1100.0f, 20.0f, 1, 0)};
    const OutputVertex& a = vertices[0];
    const OutputVertex& b = vertices[1];
    // The points each triangle's pieces put on the shared edge, its ends left out.
    auto points_on_edge = [&](const std::vector<int>& triangle) {
        TriangleSplitter splitter;
        EXPECT_TRUE(splitter.split(vertices, triangle, {1280, 720, 64, 64}));
        std::set<std::pair<float, float>> on_edge;
        for (std::size_t k = vertices.size(); k < splitter.vertices().size(); ++k) {
            const OutputVertex& v = splitter.vertices()[k];
            const double side = double(b.x - a.x) * double(v.y - a.y) - double(b.y - a.y) * double(v.x - a.x);
            const bool end = (v.x == a.x && v.y == a.y) || (v.x == b.x && v.y == b.y);
            if (std::fabs(side) < 1.0 && !end) on_edge.emplace(v.x, v.y);
        }
        return on_edge;
    };
    const auto first = points_on_edge({0, 1, 2});
    // The edge crosses two vertical grid lines and one horizontal one.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, points_on_edge({1, 0, 3}));
}
